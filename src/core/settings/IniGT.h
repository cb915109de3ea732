#pragma once
// The settings component: reads and writes values of a settings file in the Windows INI
// format (CP932 text). Sections and keys match without regard to case; a missing file,
// section or key yields the default. Writing changes only the key written: every other line
// of the file (comments, unknown sections and keys) stays as it was.
#include "core/text/Bytes.h"

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace quorix {

enum class TIniGTDefaultDir { ddApplication, ddWindows, ddNone };

// A refused write: "%s に書き込めません" with the settings file's resolved name (UTF-8).
class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A window's placement as eight integers, stored under key + ".Flags", ".Show", ".MaxX",
// ".MaxY", ".X", ".Y", ".XSize", ".YSize" in that order. XSize and YSize are the right and
// bottom edges of the normal rectangle, not its width and height.
struct WindowPlacement {
    int Flags = 0;
    int Show = 1;
    int MaxX = -1;
    int MaxY = -1;
    int X = 0;
    int Y = 0;
    int XSize = 0;
    int YSize = 0;
};

class TIniGT {
public:
    // `programFile` is the program's own path: it gives the default file name (the program
    // file's name with ".ini"). A bare file name lies, for ddApplication, in `appDir` (with a
    // trailing "/"; the program file's directory when empty).
    explicit TIniGT(std::string programFile = {}, std::string appDir = {});

    TIniGTDefaultDir DefaultDir() const { return FDefaultDir; }
    void SetDefaultDir(TIniGTDefaultDir value); // stores it and sets FileName again

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& name); // stores and resolves the name
    // The file actually read and written.
    const std::string& ResolvedName() const { return FResolved; }
    // FileName := the program file's name with its extension replaced by ".ini", when no
    // name was set ("QuorixW" gives "QuorixW.ini").
    void SetDefaultFileName();

    // `cut`, when given, tells whether the stored value was longer than a reader sees (the
    // result is then the cut value, not the one stored).
    Bytes ReadString(BytesView section, BytesView key, BytesView def, bool* cut = nullptr) const;
    int ReadInteger(BytesView section, BytesView key, int def) const;
    bool ReadBool(BytesView section, BytesView key, bool def) const;
    // The eight values of `current`, each replaced by the stored value when there is one.
    WindowPlacement ReadWindowPos(BytesView section, BytesView key,
                                  const WindowPlacement& current) const;

    // Each write throws IniWriteError when the file cannot be written.
    void WriteString(BytesView section, BytesView key, BytesView value); // stores ｢value｣
    void WriteInteger(BytesView section, BytesView key, int value);
    void WriteBool(BytesView section, BytesView key, bool value);
    void WriteWindowPos(BytesView section, BytesView key, const WindowPlacement& placement);

    // Writes between BeginUpdate and CommitUpdate change the file once, as one set, at
    // CommitUpdate: a crash or a refused write never leaves some keys old and some new.
    // Reads in between see the new values. CommitUpdate throws IniWriteError when the file
    // cannot be written (it then stays as it was); CancelUpdate drops the writes.
    void BeginUpdate();
    void CommitUpdate();
    void CancelUpdate();

    TIniGT(const TIniGT& other);
    TIniGT& operator=(const TIniGT& other);
    TIniGT(TIniGT&&) noexcept;
    TIniGT& operator=(TIniGT&&) noexcept;
    ~TIniGT();

private:
    struct Pending;
    std::optional<Bytes> Raw(BytesView section, BytesView key, bool* cut = nullptr) const;
    void Put(BytesView section, BytesView key, BytesView value);
    void ResolveFileName();

    std::string FProgramFile;
    std::string FAppDir;
    TIniGTDefaultDir FDefaultDir = TIniGTDefaultDir::ddApplication;
    std::string FFileName;
    std::string FResolved;
    std::unique_ptr<Pending> FPending;
};

// The settings file that belongs to a data file: the same directory, the file name up to
// its first dot, then ".ini" ("/x/my.data.dat" gives "/x/my.ini").
std::string DataIniName(const std::string& dataPath);

} // namespace quorix
