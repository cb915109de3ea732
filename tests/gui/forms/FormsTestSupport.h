#pragma once
// Shared pieces of the forms tests: a program directory in a temporary folder, the scripted
// prompt and clipboard, data files written from records, settings files read as lines.
#include "core/store/DataFile.h"
#include "core/text/Cp932Codec.h"
#include "core/text/Stamp.h"
#include "forms/Quorix.h"
#include "platform/MemoryClipboard.h"
#include "platform/ScriptedPrompt.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QListView>
#include <QMetaType>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace quorix::test {

// The save question when the data were edited, and the question when the file changed on disk
// meanwhile.
inline const QString kEditedQuestion = QStringLiteral("ﾃﾞｰﾀが編集されています。　書き換えますか？");
inline QString ChangedElsewhere(const std::string& path) {
    return QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + QString::fromStdString(path) +
           QStringLiteral("]は他で変更されています。\r\n"
                          "はい: 他の変更と合わせて保存します。\r\n"
                          "いいえ: 他の変更を捨てて上書きします。");
}

// The moment year/month/day hour:min:sec as the program's clock reads it.
inline std::tm Moment(int year, int month, int day, int hour, int min, int sec) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    return t;
}

// The program's clock stands still at `t` until it is set again or reset (nullptr).
inline std::shared_ptr<FixedClock> FixClockAt(const std::tm& t) {
    auto clock = std::make_shared<FixedClock>(t);
    SetCurrentClock(clock);
    return clock;
}

// One record from UTF-8 texts (stored as CP932).
inline TIdRecord Rec(const std::string& id, const std::string& handle,
                     const std::string& memo1 = {}, const std::string& lastPick = {}) {
    TIdRecord r;
    r.Set(Field::ID, EncodeCp932(id));
    r.Set(Field::Handle, EncodeCp932(handle));
    r.Set(Field::Memo1, EncodeCp932(memo1));
    r.Set(Field::FirstRegist, "2020/01/02 3:04:05");
    r.Set(Field::LastPick, lastPick.empty() ? "2020/01/02 3:04:05" : lastPick);
    return r;
}

inline void WriteData(const std::string& path, const std::vector<TIdRecord>& recs) {
    TIdStore store;
    for (const auto& r : recs)
        store.Insert(r);
    SaveDataFile(path, store);
}

inline std::string ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A settings file as UTF-8 lines, without empty ones.
inline QStringList IniLines(const std::string& path) {
    const QString text = QString::fromUtf8(DecodeCp932(ReadAll(path)));
    QStringList out;
    for (QString line : text.split(u'\n')) {
        line.remove(u'\r');
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

// The result list's lines as UTF-8; with `marks`, a marked line ends in " *".
inline QStringList ResultLines(const TQuorixForm& f, bool marks = false) {
    QStringList out;
    for (int i = 0; i < f.Results.Count(); ++i)
        out << QString::fromUtf8(DecodeCp932(f.Results.At(i).Text)) +
                   (marks && f.Results.At(i).NewMark ? QStringLiteral(" *") : QString());
    return out;
}

inline bool Exists(const std::string& path) {
    return QFile::exists(QString::fromStdString(path));
}

// A program directory of its own, with the prompt and clipboard a test scripts.
struct Program {
    QTemporaryDir Dir;
    ScriptedPrompt Prompt;
    MemoryClipboard Clipboard;

    std::string Path(const std::string& name) const {
        return Dir.path().toStdString() + "/" + name;
    }
    std::string AppDir() const { return Dir.path().toStdString() + "/"; }

    FormEnv Env(std::optional<std::string> param = std::nullopt) {
        FormEnv env;
        env.Prompt = &Prompt;
        env.Clipboard = &Clipboard;
        env.ProgramFile = Path("QuorixW");
        env.AppDir = AppDir();
        env.ParamFile = std::move(param);
        return env;
    }

    // The main form after its FormCreate.
    std::unique_ptr<TQuorixForm> Start(std::optional<std::string> param = std::nullopt) {
        auto form = std::make_unique<TQuorixForm>(Env(std::move(param)));
        form->FormCreate();
        return form;
    }
};

// A program started on data.dat holding `recs`, the boxes of its start cleared.
struct StartedProgram {
    Program P;
    std::string Data;
    std::unique_ptr<TQuorixForm> F;
    explicit StartedProgram(const std::vector<TIdRecord>& recs) : Data(P.Path("data.dat")) {
        WriteData(Data, recs);
        F = P.Start(Data);
        P.Prompt.Clear();
    }
};

} // namespace quorix::test

Q_DECLARE_METATYPE(quorix::BoxAnswer)
