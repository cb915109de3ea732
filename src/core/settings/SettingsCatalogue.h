#pragma once
// Every key of the settings file with its default, in one place: the main form reads and
// the save step writes through these, so a key's name or default cannot differ between the
// two. Texts are CP932 bytes.
#include "core/settings/IniGT.h"

#include <array>
#include <string>

namespace quorix {

struct IntSetting {
    const char* Section;
    const char* Key;
    int Default;
};
struct BoolSetting {
    const char* Section;
    const char* Key;
    bool Default;
};
struct TextSetting {
    const char* Section;
    const char* Key;
    const char* Default;
};

namespace settings {

// The data file to open when the program starts without one; its default is
// kDefaultDataName in the program directory (ReadStartDataFile).
inline constexpr TextSetting kDataFile{"FileName", "Data", ""};
inline constexpr const char* kDefaultDataName = "IDHANDLE.DAT";
// Position of the selected ID (-1: none).
inline constexpr IntSetting kLastIdList{"LastData", "IDList", -1};
// The seven memo titles: "Memo1" to "Memo4", "性別", "住所", "生年月日".
inline constexpr std::array<TextSetting, 7> kTitles{{
    {"Title", "memo1", "Memo1"},
    {"Title", "memo2", "Memo2"},
    {"Title", "memo3", "Memo3"},
    {"Title", "memo4", "Memo4"},
    {"Title", "memo5", "\x90\xAB\x95\xCA"},
    {"Title", "memo6", "\x8F\x5A\x8F\x8A"},
    {"Title", "memo7", "\x90\xB6\x94\x4E\x8C\x8E\x93\xFA"},
}};
// Residency options: start minimised; live in the task tray.
inline constexpr BoolSetting kStartSmall{"Window", "Small", false};
inline constexpr BoolSetting kTaskTray{"Window", "TaskTray", false};
// The main window's placement: eight integers under "Pos.*" (TIniGT::ReadWindowPos).
inline constexpr const char* kPlacementSection = "Window";
inline constexpr const char* kPlacementKey = "Pos";
inline constexpr const char* kPlacementShowKey = "Pos.Show";
// The global hot key: modifier choice (0 CTRL, 1 SHIFT, 2 CTRL+SHIFT, 3 none) and character.
inline constexpr IntSetting kHotKeyModFlag{"HotKey", "ModFlag", 0};
inline constexpr TextSetting kHotKeyDefKey{"HotKey", "DefKey", "A"};
// In a sandbox, where the start at login goes through the desktop portal, which can be asked
// but tells nothing back later: its last answer (started at login or not).
inline constexpr BoolSetting kLoginStart{"Window", "LoginStart", false};

} // namespace settings

int ReadSetting(const TIniGT& ini, const IntSetting& s);
bool ReadSetting(const TIniGT& ini, const BoolSetting& s);
Bytes ReadSetting(const TIniGT& ini, const TextSetting& s);
void WriteSetting(TIniGT& ini, const IntSetting& s, int value);
void WriteSetting(TIniGT& ini, const BoolSetting& s, bool value);
void WriteSetting(TIniGT& ini, const TextSetting& s, BytesView value);

// The data file to open at start-up: the stored path, or `appDir` + "IDHANDLE.DAT" when none
// is stored, it is empty, or it is longer than a reader sees (a cut path names another file).
std::string ReadStartDataFile(const TIniGT& ini, const std::string& appDir);
// The hot key's character: the first byte stored, "A" when the value is empty.
char ReadHotKeyDefKey(const TIniGT& ini);

// What the save step writes.
struct SaveStepSettings {
    WindowPlacement Placement;
    bool ShowNormally = true; // neither residency option is ticked
    std::string DataFile;
    int LastIdList = -1;
    std::array<Bytes, 7> Titles;
    bool StartSmall = false;
    bool TaskTray = false;
    int HotKeyModFlag = 0;
    char HotKeyDefKey = 'A';
};

// Writes the save step's settings as one set, committed once, in this order: the window
// placement, Pos.Show (1 to show normally, else 0), the data file, the selected ID, the seven
// titles, the two residency options, the hot key. Throws IniWriteError when the file cannot
// be written; it then stays as it was.
void WriteSaveStepSettings(TIniGT& ini, const SaveStepSettings& s);
// The writes of WriteSaveStepSettings, in its order, as `ini` takes them: kept in memory
// between BeginUpdate and CommitUpdate, otherwise each one a rewrite of the file.
void PutSaveStepSettings(TIniGT& ini, const SaveStepSettings& s);

} // namespace quorix
