#include "core/settings/SettingsCatalogue.h"

namespace quorix {

int ReadSetting(const TIniGT& ini, const IntSetting& s) {
    return ini.ReadInteger(s.Section, s.Key, s.Default);
}

bool ReadSetting(const TIniGT& ini, const BoolSetting& s) {
    return ini.ReadBool(s.Section, s.Key, s.Default);
}

Bytes ReadSetting(const TIniGT& ini, const TextSetting& s) {
    return ini.ReadString(s.Section, s.Key, s.Default);
}

void WriteSetting(TIniGT& ini, const IntSetting& s, int value) {
    ini.WriteInteger(s.Section, s.Key, value);
}

void WriteSetting(TIniGT& ini, const BoolSetting& s, bool value) {
    ini.WriteBool(s.Section, s.Key, value);
}

void WriteSetting(TIniGT& ini, const TextSetting& s, BytesView value) {
    ini.WriteString(s.Section, s.Key, value);
}

std::string ReadStartDataFile(const TIniGT& ini, const std::string& appDir) {
    const std::string def = appDir + settings::kDefaultDataName;
    bool cut = false;
    const Bytes stored =
        ini.ReadString(settings::kDataFile.Section, settings::kDataFile.Key, def, &cut);
    if (stored.empty() || cut)
        return def;
    return stored;
}

char ReadHotKeyDefKey(const TIniGT& ini) {
    const Bytes key = ReadSetting(ini, settings::kHotKeyDefKey);
    return key.empty() ? 'A' : key[0];
}

void PutSaveStepSettings(TIniGT& ini, const SaveStepSettings& s) {
    using namespace settings;
    ini.WriteWindowPos(kPlacementSection, kPlacementKey, s.Placement);
    ini.WriteBool(kPlacementSection, kPlacementShowKey, s.ShowNormally);
    WriteSetting(ini, kDataFile, s.DataFile);
    WriteSetting(ini, kLastIdList, s.LastIdList);
    for (std::size_t i = 0; i < kTitles.size(); ++i)
        WriteSetting(ini, kTitles[i], s.Titles[i]);
    WriteSetting(ini, kStartSmall, s.StartSmall);
    WriteSetting(ini, kTaskTray, s.TaskTray);
    WriteSetting(ini, kHotKeyModFlag, s.HotKeyModFlag);
    WriteSetting(ini, kHotKeyDefKey, Bytes(1, s.HotKeyDefKey));
}

void WriteSaveStepSettings(TIniGT& ini, const SaveStepSettings& s) {
    ini.BeginUpdate();
    try {
        PutSaveStepSettings(ini, s);
    } catch (...) {
        ini.CancelUpdate();
        throw;
    }
    ini.CommitUpdate();
}

} // namespace quorix
