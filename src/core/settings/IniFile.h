#pragma once
// The INI text of a settings file, held as its CP932 bytes. "[name]" opens a section, a line
// key=value holds a value; sections and keys match without regard to case. Reading drops the
// blanks around a value and one pair of single or double quotes enclosing all of it, and sees
// at most 1023 bytes of it. Writing a key changes that key's line only: every other line
// (comments, unknown sections and keys, blank lines) keeps its bytes, a new key goes at the
// end of its section and a new section at the end of the text. Lines may end in LF or CRLF;
// new lines follow the text's own style (LF for a new file).
#include "core/store/IoResult.h"
#include "core/text/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace quorix {

class IniFile {
public:
    // The most bytes of a value a reader sees (what a 1024-byte buffer holds).
    static constexpr std::size_t kValueLimit = 1023;

    IniFile() = default;
    explicit IniFile(Bytes content) : FContent(std::move(content)) {}

    // The largest settings file read (a settings file holds a few hundred bytes).
    static constexpr std::size_t kFileLimit = 1 << 20;

    // Reads the regular file at `path`; on failure the content is empty. Missing (ENOENT)
    // when there is no such file; NotReadable when it cannot be opened or the path names no
    // regular file (EISDIR, EINVAL) or the file is larger than kFileLimit (EFBIG); ReadError
    // when a read fails. No message: the caller decides what a failure means.
    IoResult Load(const std::string& path);
    // Replaces the file at `path` with the content, safely (temporary file, sync, rename):
    // on failure the old file stays whole. WriteError with the errno (EFBIG when the content
    // is larger than kFileLimit, which a reader would refuse) and "PATH に書き込めません".
    IoResult Save(const std::string& path) const;

    // The value of `key` in `section` as a reader sees it; nothing when there is no such key.
    // `cut` tells whether the stored value was longer than a reader sees.
    std::optional<Bytes> Read(BytesView section, BytesView key, bool* cut = nullptr) const;
    // Sets `key` in `section` to `value`. A line break cannot be held by one line: CR and LF
    // in the names or the value are written as blanks.
    void Write(BytesView section, BytesView key, BytesView value);

    const Bytes& Content() const { return FContent; }

private:
    Bytes FContent;
};

// A value read as a 32-bit integer: an optional sign, then decimal digits, or hexadecimal
// digits after "$", "0x" or "0X" (covering 32 bits: "$FFFFFFFF" is -1). Anything else,
// trailing text included, is no number.
std::optional<std::int32_t> ParseIniInteger(BytesView text);

} // namespace quorix
