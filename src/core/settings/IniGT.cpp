#include "core/settings/IniGT.h"

#include "core/settings/IniFile.h"
#include "core/store/FileNameCase.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace quorix {
namespace {

// The corner brackets "｢" and "｣" of the code page, which enclose stored texts.
constexpr char kOpenBracket = '\xA2';
constexpr char kCloseBracket = '\xA3';

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The per-user configuration directory, standing in for the Windows directory.
std::string ConfigDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config";
    return {};
}

} // namespace

// The set of writes being made: the file's text as read, changed in memory.
struct TIniGT::Pending {
    IniFile Ini;
    IoResult Loaded;
    Bytes Before;
};

TIniGT::TIniGT(const TIniGT& other)
    : FProgramFile(other.FProgramFile), FAppDir(other.FAppDir), FDefaultDir(other.FDefaultDir),
      FFileName(other.FFileName), FResolved(other.FResolved) {}

TIniGT& TIniGT::operator=(const TIniGT& other) {
    if (this != &other) {
        FProgramFile = other.FProgramFile;
        FAppDir = other.FAppDir;
        FDefaultDir = other.FDefaultDir;
        FFileName = other.FFileName;
        FResolved = other.FResolved;
        FPending.reset();
    }
    return *this;
}

TIniGT::TIniGT(TIniGT&&) noexcept = default;
TIniGT& TIniGT::operator=(TIniGT&&) noexcept = default;
TIniGT::~TIniGT() = default;

TIniGT::TIniGT(std::string programFile, std::string appDir)
    : FProgramFile(std::move(programFile)), FAppDir(std::move(appDir)) {
    if (FAppDir.empty())
        FAppDir = DirectoryOf(FProgramFile);
    SetFileName({});
}

void TIniGT::SetDefaultDir(TIniGTDefaultDir value) {
    FDefaultDir = value;
    SetFileName(FFileName);
}

void TIniGT::SetFileName(const std::string& name) {
    FFileName = name;
    ResolveFileName();
    // A settings file whose name differs only in letter case is the one meant.
    FResolved = MeantFileName(FResolved);
}

void TIniGT::ResolveFileName() {
    const std::string& name = FFileName;
    if (name.find('/') != std::string::npos) {
        FResolved = name;
        return;
    }
    switch (FDefaultDir) {
    case TIniGTDefaultDir::ddApplication:
        FResolved = FAppDir + name;
        break;
    case TIniGTDefaultDir::ddWindows: {
        const std::string dir = ConfigDir();
        FResolved = dir.empty() ? name : dir + "/" + name;
        break;
    }
    case TIniGTDefaultDir::ddNone:
        FResolved = name;
        break;
    }
}

void TIniGT::SetDefaultFileName() {
    if (!FFileName.empty())
        return;
    std::string base = BaseNameOf(FProgramFile);
    const auto dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    SetFileName(base + ".ini");
}

namespace {

std::optional<Bytes> ReadRaw(const std::string& file, BytesView section, BytesView key,
                             bool* cut = nullptr) {
    IniFile ini;
    if (!ini.Load(file).Ok())
        return std::nullopt; // a missing or unreadable file gives the defaults
    return ini.Read(section, key, cut);
}

// A file that exists but cannot be read (or is too large) is never replaced by one holding
// only the keys written now.
bool Replaceable(const IoResult& loaded) {
    return loaded.Ok() || loaded.Status == IoStatus::Missing;
}

void WriteRaw(const std::string& file, BytesView section, BytesView key, BytesView value) {
    IniFile ini;
    const IoResult loaded = ini.Load(file);
    if (!Replaceable(loaded))
        throw IniWriteError(file + " に書き込めません");
    const Bytes before = ini.Content();
    ini.Write(section, key, value);
    if (loaded.Ok() && ini.Content() == before)
        return; // the file holds this value already
    if (const IoResult saved = ini.Save(file); !saved.Ok())
        throw IniWriteError(saved.Message);
}

} // namespace

void TIniGT::BeginUpdate() {
    FPending = std::make_unique<Pending>();
    FPending->Loaded = FPending->Ini.Load(FResolved);
    FPending->Before = FPending->Ini.Content();
}

void TIniGT::CommitUpdate() {
    if (!FPending)
        return;
    const std::unique_ptr<Pending> p = std::move(FPending);
    if (!Replaceable(p->Loaded))
        throw IniWriteError(FResolved + " に書き込めません");
    if (p->Loaded.Ok() && p->Ini.Content() == p->Before)
        return; // the file holds these values already
    if (const IoResult saved = p->Ini.Save(FResolved); !saved.Ok())
        throw IniWriteError(saved.Message);
}

void TIniGT::CancelUpdate() {
    FPending.reset();
}

std::optional<Bytes> TIniGT::Raw(BytesView section, BytesView key, bool* cut) const {
    if (FPending) {
        if (!Replaceable(FPending->Loaded)) {
            if (cut)
                *cut = false;
            return std::nullopt;
        }
        return FPending->Ini.Read(section, key, cut);
    }
    return ReadRaw(FResolved, section, key, cut);
}

void TIniGT::Put(BytesView section, BytesView key, BytesView value) {
    if (FPending)
        FPending->Ini.Write(section, key, value);
    else
        WriteRaw(FResolved, section, key, value);
}

Bytes TIniGT::ReadString(BytesView section, BytesView key, BytesView def, bool* cut) const {
    std::optional<Bytes> stored = Raw(section, key, cut);
    if (!stored && cut)
        *cut = false;
    const Bytes raw = stored ? std::move(*stored) : kOpenBracket + Bytes(def) + kCloseBracket;
    if (raw.size() == 2 && (raw == "\"\"" || (raw[0] == kOpenBracket && raw[1] == kCloseBracket)))
        return {};
    if (raw.size() > 2 && ((raw.front() == '"' && raw.back() == '"') ||
                           (raw.front() == kOpenBracket && raw.back() == kCloseBracket)))
        return raw.substr(1, raw.size() - 2);
    return raw;
}

int TIniGT::ReadInteger(BytesView section, BytesView key, int def) const {
    const std::optional<Bytes> stored = Raw(section, key);
    if (!stored)
        return def;
    return ParseIniInteger(*stored).value_or(def);
}

bool TIniGT::ReadBool(BytesView section, BytesView key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

WindowPlacement TIniGT::ReadWindowPos(BytesView section, BytesView key,
                                      const WindowPlacement& current) const {
    IniFile loaded;
    const IniFile* ini = &loaded;
    if (FPending) {
        if (!Replaceable(FPending->Loaded))
            return current;
        ini = &FPending->Ini;
    } else if (!loaded.Load(FResolved).Ok()) {
        return current;
    }
    const auto read = [&](const char* suffix, int def) {
        const std::optional<Bytes> v = ini->Read(section, Bytes(key) + suffix);
        return v ? ParseIniInteger(*v).value_or(def) : def;
    };
    WindowPlacement p;
    p.Flags = read(".Flags", current.Flags);
    p.Show = read(".Show", current.Show);
    p.MaxX = read(".MaxX", current.MaxX);
    p.MaxY = read(".MaxY", current.MaxY);
    p.X = read(".X", current.X);
    p.Y = read(".Y", current.Y);
    p.XSize = read(".XSize", current.XSize);
    p.YSize = read(".YSize", current.YSize);
    return p;
}

void TIniGT::WriteString(BytesView section, BytesView key, BytesView value) {
    Put(section, key, kOpenBracket + Bytes(value) + kCloseBracket);
}

void TIniGT::WriteInteger(BytesView section, BytesView key, int value) {
    Put(section, key, std::to_string(value));
}

void TIniGT::WriteBool(BytesView section, BytesView key, bool value) {
    Put(section, key, value ? "1" : "0");
}

void TIniGT::WriteWindowPos(BytesView section, BytesView key, const WindowPlacement& placement) {
    const Bytes k(key);
    WriteInteger(section, k + ".Flags", placement.Flags);
    WriteInteger(section, k + ".Show", placement.Show);
    WriteInteger(section, k + ".MaxX", placement.MaxX);
    WriteInteger(section, k + ".MaxY", placement.MaxY);
    WriteInteger(section, k + ".X", placement.X);
    WriteInteger(section, k + ".Y", placement.Y);
    WriteInteger(section, k + ".XSize", placement.XSize);
    WriteInteger(section, k + ".YSize", placement.YSize);
}

std::string DataIniName(const std::string& dataPath) {
    const std::string dir = DirectoryOf(dataPath);
    std::string name = dataPath.substr(dir.size());
    // A leading dot marks a hidden file here, not an extension: ".quorix.dat" keeps ".quorix".
    const std::size_t from = name.find_first_not_of('.');
    const std::size_t dot = from == std::string::npos ? std::string::npos : name.find('.', from);
    if (dot != std::string::npos)
        name.erase(dot);
    return dir + name + ".ini";
}

} // namespace quorix
