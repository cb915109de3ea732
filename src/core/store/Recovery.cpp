#include "core/store/Recovery.h"

#include "core/store/AtomicFile.h"
#include "core/store/IoError.h"
#include "core/store/PathParts.h"
#include "core/store/RegularFile.h"
#include "core/text/CaseFold.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {
namespace {

constexpr std::size_t kPathLimit = 4096;
constexpr std::size_t kRecordSize = TIdRecord::kSize;

std::uint64_t Fnv1a(const char* p, std::size_t n) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 0x100000001b3ull;
    }
    return h;
}

bool SameFields(const TIdRecord& a, const TIdRecord& b) {
    for (int i = 0; i < kFieldCount; ++i)
        if (a.Get(static_cast<Field>(i)) != b.Get(static_cast<Field>(i)))
            return false;
    return true;
}

bool HasOriginal(char tag) {
    return tag == 'C' || tag == 'R' || tag == 'S';
}
bool HasCurrent(char tag) {
    return tag == 'C' || tag == 'A' || tag == 'S';
}

// One ID's records in the base and here, each in ID-list order, as entries: the k-th of the
// base pairs with the k-th here, as a merge pairs them.
void AddGroup(const std::vector<const TIdRecord*>& base, const std::vector<const TIdRecord*>& ours,
              std::vector<RecoveryEntry>& out) {
    const std::size_t n = std::max(base.size(), ours.size());
    for (std::size_t k = 0; k < n; ++k) {
        RecoveryEntry e;
        if (k < base.size() && k < ours.size()) {
            e.Tag = SameFields(*base[k], *ours[k]) ? 'S' : 'C';
            e.Original = *base[k];
            e.Current = *ours[k];
        } else if (k < ours.size()) {
            e.Tag = 'A';
            e.Current = *ours[k];
        } else {
            e.Tag = 'R';
            e.Original = *base[k];
        }
        out.push_back(e);
    }
}

struct Group {
    std::vector<const TIdRecord*> Base, Ours;
};

bool GroupChanged(const Group& g) {
    if (g.Base.size() != g.Ours.size())
        return true;
    for (std::size_t k = 0; k < g.Base.size(); ++k)
        if (!SameFields(*g.Base[k], *g.Ours[k]))
            return true;
    return false;
}

std::vector<RecoveryEntry> CompareWhole(const TIdStore& store, const std::vector<TIdRecord>& base) {
    std::map<Bytes, Group> groups;
    for (const TIdRecord& r : base)
        groups[FoldCase(r.ID())].Base.push_back(&r);
    for (int i = 0; i < store.Count(); ++i) {
        const TIdRecord& r = store.IdAt(i)->Rec.Record();
        groups[FoldCase(r.ID())].Ours.push_back(&r);
    }
    std::vector<RecoveryEntry> out;
    for (const auto& [key, g] : groups)
        if (GroupChanged(g))
            AddGroup(g.Base, g.Ours, out);
    return out;
}

// A little-endian writer and a bounded reader of the layout's integers.
void PutUint(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

class Reader {
public:
    Reader(const std::string& bytes, std::size_t end) : FBytes(bytes), FEnd(end) {}
    bool Uint(std::uint64_t& v, int bytes) {
        if (FEnd - FPos < static_cast<std::size_t>(bytes))
            return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(FBytes[FPos + i]))
                 << (8 * i);
        FPos += static_cast<std::size_t>(bytes);
        return true;
    }
    bool Take(char* to, std::size_t n) {
        if (FEnd - FPos < n)
            return false;
        std::memcpy(to, FBytes.data() + FPos, n);
        FPos += n;
        return true;
    }
    bool Skip(std::size_t n) {
        if (FEnd - FPos < n)
            return false;
        FPos += n;
        return true;
    }
    std::size_t Pos() const { return FPos; }
    std::size_t Left() const { return FEnd - FPos; }

private:
    const std::string& FBytes;
    std::size_t FEnd;
    std::size_t FPos = 0;
};

std::string Damaged(const std::string& name) {
    return "復元ﾌｧｲﾙ[" + name + "]は壊れているため使えません。";
}

} // namespace

std::vector<TIdRecord> RecoveryData::BaseRecords() const {
    std::vector<TIdRecord> v;
    for (const RecoveryEntry& e : Entries)
        if (HasOriginal(e.Tag))
            v.push_back(e.Original);
    return v;
}

std::vector<TIdRecord> RecoveryData::OurRecords() const {
    std::vector<TIdRecord> v;
    for (const RecoveryEntry& e : Entries)
        if (HasCurrent(e.Tag))
            v.push_back(e.Current);
    return v;
}

std::string RecoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string root;
    if (state && state[0] == '/') {
        root = state;
    } else {
        const char* home = std::getenv("HOME");
        if (home && *home) {
            root = home;
        } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
            root = pw->pw_dir;
        }
        root += "/.local/state";
    }
    return root + "/QuorixW";
}

std::string RecoveryDataPath(const std::string& dataFile) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dataFile, ec);
    if (ec)
        return dataFile;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.lexically_normal().string() : canonical.string();
}

std::string RecoveryFileFor(const std::string& dataFile) {
    const std::string full = RecoveryDataPath(dataFile);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(full.data(), full.size())));
    std::string name = NameOf(full);
    if (name.empty() || name == "/" || name == "." || name == "..")
        name = "data";
    return RecoveryFolder() + "/" + name + "." + hash + ".recovery";
}

std::vector<RecoveryEntry> CollectChanges(const TIdStore& store) {
    const TIdStore::Journal j = store.BaseJournal();
    if (j.Explicit)
        return CompareWhole(store, *j.Explicit);
    if (!j.Kept)
        return {};
    // The IDs touched: records added, removed, or handed out for change and changed.
    std::map<Bytes, std::vector<const TIdRecord*>> touched; // key: folded ID; the removed
    for (const auto& [node, original] : *j.Changed)
        if (!SameFields(original, node->Rec.Record()))
            touched[FoldCase(node->Rec.ID())];
    for (const TIdNode* node : *j.Added)
        touched[FoldCase(node->Rec.ID())];
    for (const TIdRecord& r : *j.Removed)
        touched[FoldCase(r.ID())].push_back(&r);

    std::vector<RecoveryEntry> out;
    for (const auto& [key, removed] : touched) {
        Group g;
        for (int pos = store.FindID(key); pos >= 0 && pos < store.Count(); ++pos) {
            const TIdNode* node = store.IdAt(pos);
            if (!EqualFolded(node->Rec.ID(), key))
                break;
            g.Ours.push_back(&node->Rec.Record());
            if (j.Added->count(node))
                continue;
            const auto it = j.Changed->find(node);
            g.Base.push_back(it != j.Changed->end() ? &it->second : &node->Rec.Record());
        }
        // A removed record stood after the records of its ID that are still here.
        g.Base.insert(g.Base.end(), removed.begin(), removed.end());
        if (GroupChanged(g))
            AddGroup(g.Base, g.Ours, out);
    }
    return out;
}

std::string RecoveryBytes(const RecoveryData& data) {
    std::string out = kRecoveryMagic;
    const std::string& path = data.DataFile;
    PutUint(out, path.size(), 4);
    out += path;
    const FileStamp& s = data.BaseStamp;
    PutUint(out, s.Exists ? 1 : 0, 1);
    PutUint(out, s.Device, 8);
    PutUint(out, s.Inode, 8);
    PutUint(out, static_cast<std::uint64_t>(s.ModifiedSec), 8);
    PutUint(out, static_cast<std::uint64_t>(s.ModifiedNsec), 8);
    PutUint(out, static_cast<std::uint64_t>(s.Size), 8);
    PutUint(out, data.BaseCount, 4);
    PutUint(out, (data.DataEdited ? 1 : 0) | (data.StampChanged ? 2 : 0), 1);
    PutUint(out, data.Entries.size(), 4);
    for (const RecoveryEntry& e : data.Entries) {
        out += e.Tag;
        if (HasOriginal(e.Tag))
            out.append(reinterpret_cast<const char*>(e.Original.Bytes.data()), kRecordSize);
        if (HasCurrent(e.Tag) && e.Tag != 'S')
            out.append(reinterpret_cast<const char*>(e.Current.Bytes.data()), kRecordSize);
    }
    PutUint(out, Fnv1a(out.data(), out.size()), 8);
    return out;
}

IoResult ParseRecovery(const std::string& bytes, const std::string& name, RecoveryData& out) {
    out = RecoveryData();
    IoResult r;
    const std::size_t magic = std::strlen(kRecoveryMagic);
    constexpr std::size_t kKind = 17; // "QuorixW recovery "
    if (bytes.size() < kKind || bytes.compare(0, kKind, kRecoveryMagic, kKind) != 0) {
        r.Fail(IoStatus::NotDataFile, 0, "[" + name + "]はQuorixWの復元ﾌｧｲﾙではありません。");
        return r;
    }
    if (bytes.size() < magic || bytes.compare(0, magic, kRecoveryMagic) != 0) {
        // Another version: a later program's file is kept for it, not read wrongly here.
        if (bytes.size() >= magic + 8 && bytes.compare(kKind, 1, "1") != 0) {
            r.Fail(IoStatus::NotDataFile, 0,
                   "復元ﾌｧｲﾙ[" + name + "]はこのﾊﾞｰｼﾞｮﾝでは読めない形式です。");
            return r;
        }
        r.Fail(IoStatus::NotDataFile, 0, Damaged(name));
        return r;
    }
    const auto damaged = [&] {
        out = RecoveryData();
        r.Fail(IoStatus::NotDataFile, 0, Damaged(name));
        return r;
    };
    if (bytes.size() < magic + 8)
        return damaged();
    const std::size_t body = bytes.size() - 8;
    Reader check(bytes, bytes.size());
    std::uint64_t sum = 0;
    check.Skip(body);
    check.Uint(sum, 8);
    if (sum != Fnv1a(bytes.data(), body))
        return damaged();

    Reader in(bytes, body);
    in.Skip(magic);
    std::uint64_t v = 0;
    if (!in.Uint(v, 4) || v == 0 || v > kPathLimit || v > in.Left())
        return damaged();
    out.DataFile.assign(bytes, in.Pos(), static_cast<std::size_t>(v));
    in.Skip(static_cast<std::size_t>(v));
    if (out.DataFile.find('\0') != std::string::npos)
        return damaged();
    FileStamp& s = out.BaseStamp;
    std::uint64_t exists = 0, sec = 0, nsec = 0, size = 0, count = 0, flags = 0, entries = 0;
    if (!in.Uint(exists, 1) || exists > 1 || !in.Uint(s.Device, 8) || !in.Uint(s.Inode, 8) ||
        !in.Uint(sec, 8) || !in.Uint(nsec, 8) || !in.Uint(size, 8) || !in.Uint(count, 4) ||
        !in.Uint(flags, 1) || flags > 3 || !in.Uint(entries, 4))
        return damaged();
    s.Exists = exists == 1;
    s.ModifiedSec = static_cast<std::int64_t>(sec);
    s.ModifiedNsec = static_cast<std::int64_t>(nsec);
    s.Size = static_cast<std::int64_t>(size);
    out.BaseCount = static_cast<std::uint32_t>(count);
    out.DataEdited = (flags & 1) != 0;
    out.StampChanged = (flags & 2) != 0;
    // Every entry takes at least one tag and one record: a count beyond the bytes there is
    // damage, found before anything is made for it.
    if (entries > in.Left() / (1 + kRecordSize))
        return damaged();
    out.Entries.reserve(static_cast<std::size_t>(entries));
    for (std::uint64_t i = 0; i < entries; ++i) {
        RecoveryEntry e;
        std::uint64_t tag = 0;
        if (!in.Uint(tag, 1))
            return damaged();
        e.Tag = static_cast<char>(tag);
        if (e.Tag != 'C' && e.Tag != 'A' && e.Tag != 'R' && e.Tag != 'S')
            return damaged();
        if (HasOriginal(e.Tag) &&
            !in.Take(reinterpret_cast<char*>(e.Original.Bytes.data()), kRecordSize))
            return damaged();
        if (e.Tag == 'S')
            e.Current = e.Original;
        else if (HasCurrent(e.Tag) &&
                 !in.Take(reinterpret_cast<char*>(e.Current.Bytes.data()), kRecordSize))
            return damaged();
        out.Entries.push_back(e);
    }
    if (in.Left() != 0)
        return damaged();
    return r;
}

IoResult WriteRecoveryFile(const std::string& path, const RecoveryData& data) {
    IoResult r;
    const std::string bytes = RecoveryBytes(data);
    int err = MakePrivateFolders(FolderOf(path));
    AtomicFileWriter w;
    if (!err)
        err = w.Open(path);
    if (!err)
        err = w.Write(bytes.data(), bytes.size());
    if (!err)
        err = w.Commit();
    if (err)
        r.Fail(IoStatus::WriteError, err, "書込ｴﾗｰ: " + IoErrorText(err));
    return r;
}

IoResult LoadRecoveryFile(const std::string& path, RecoveryData& out, const std::string& dataFile) {
    out = RecoveryData();
    IoResult r;
    int fd = -1;
    if (const int err = OpenRegularFile(path, fd); err) {
        r.Fail(err == ENOENT ? IoStatus::Missing : IoStatus::NotReadable, err,
               "読込ｴﾗｰ: " + IoErrorText(err));
        return r;
    }
    struct stat st {};
    std::string bytes;
    int err = ::fstat(fd, &st) != 0 ? errno : 0;
    if (!err && static_cast<std::uint64_t>(st.st_size) > kRecoveryFileLimit)
        err = EFBIG;
    if (!err)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    while (!err) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        else if (n == 0)
            break;
        else if (bytes.size() + static_cast<std::size_t>(n) > kRecoveryFileLimit)
            err = EFBIG;
        else
            bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (err) {
        r.Fail(IoStatus::ReadError, err, "読込ｴﾗｰ: " + IoErrorText(err));
        return r;
    }
    r = ParseRecovery(bytes, path, out);
    if (r.Ok() && !dataFile.empty() && out.DataFile != RecoveryDataPath(dataFile)) {
        r.Fail(IoStatus::NotDataFile, 0,
               "復元ﾌｧｲﾙ[" + path + "]は別のﾃﾞｰﾀﾌｧｲﾙ[" + out.DataFile + "]のものです。");
        out = RecoveryData();
    }
    return r;
}

std::string RecoveryNotice(const std::string& dataFile) {
    const std::string path = RecoveryFileFor(dataFile);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return "復元ﾌｧｲﾙ[" + path +
           "]があります: 保存されないまま終わった変更です。QuorixW の次の起動で戻せます。";
}

std::string RecoveryAsideName(const std::string& path) {
    for (int i = 1; i < 1000; ++i) {
        const std::string kept = path + "." + std::to_string(i);
        struct stat st {};
        if (::lstat(kept.c_str(), &st) != 0 && errno == ENOENT)
            return kept;
    }
    return path + ".1";
}

std::string KeepRecoveryAside(const std::string& path) {
    for (int i = 1; i < 1000; ++i) {
        const std::string kept = path + "." + std::to_string(i);
        // A hard link never replaces a file that is there; without links, a rename to a
        // name that is free.
        if (::link(path.c_str(), kept.c_str()) == 0) {
            ::unlink(path.c_str());
            return kept;
        }
        if (errno == EEXIST)
            continue;
        struct stat st {};
        if (::lstat(kept.c_str(), &st) != 0 && errno == ENOENT &&
            ::rename(path.c_str(), kept.c_str()) == 0)
            return kept;
        return {};
    }
    return {};
}

} // namespace quorix
