#pragma once
// Byte streams that readers and writers work on: a file descriptor or memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorix {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `n` bytes; fewer only at the end. Returns 0 or an errno value.
    virtual int Read(void* buf, std::size_t n, std::size_t& got) = 0;
    // Reads up to `count` pieces of `size` bytes each, into `first`, `first + stride`, ...
    // as Read does (fewer bytes only at the end); `got` counts the bytes read.
    virtual int ReadSpread(unsigned char* first, std::size_t stride, std::size_t size,
                           std::size_t count, std::size_t& got);
    // Total size in bytes, or -1 when unknown.
    virtual std::int64_t Size() const = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : FBytes(bytes) {}
    int Read(void* buf, std::size_t n, std::size_t& got) override;
    std::int64_t Size() const override { return static_cast<std::int64_t>(FBytes.size()); }

private:
    std::string_view FBytes;
    std::size_t FPos = 0;
};

// Reads an open file descriptor (not closed here).
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : FFd(fd) {}
    int Read(void* buf, std::size_t n, std::size_t& got) override;
    // One system call for many pieces.
    int ReadSpread(unsigned char* first, std::size_t stride, std::size_t size, std::size_t count,
                   std::size_t& got) override;
    std::int64_t Size() const override;

private:
    int FFd;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all `n` bytes. Returns 0 or an errno value.
    virtual int Write(const void* buf, std::size_t n) = 0;
};

class StringSink : public ByteSink {
public:
    int Write(const void* buf, std::size_t n) override {
        FBytes.append(static_cast<const char*>(buf), n);
        return 0;
    }
    const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
};

} // namespace quorix
