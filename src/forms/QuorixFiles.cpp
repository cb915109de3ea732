// The main window's data files: loading, the save step, save-as, switching and new data.
#include "core/settings/SettingsCatalogue.h"
#include "core/store/BackgroundLoad.h"
#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "core/store/FileNameCase.h"
#include "core/text/Cp932Codec.h"
#include "forms/MemoGrid.h"
#include "forms/Quorix.h"
#include "forms/QuorixSplash.h"
#include "platform/Clipboard.h"
#include "platform/WindowPlace.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>

#include <filesystem>
#include <sys/stat.h>

namespace quorix {
namespace {

constexpr int kProgressRange = 65535;

// The two names lead to one file: the same file where both exist, else the same path once
// "." and ".." and links are resolved.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ea, eb;
    const auto ca = std::filesystem::weakly_canonical(a, ea);
    const auto cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

} // namespace

void TQuorixForm::SetCaptionForFile() {
    setWindowTitle(QStringLiteral("QuorixWin - ") + FileNamePart(DataFileName));
    ShowUnsavedMark();
}

void TQuorixForm::ShowUnsavedMark() {
    // "QuorixWin - *members.dat" while edits are unsaved: the mark goes before the file's
    // name, so that the caption still begins as always.
    static const QString head = QStringLiteral("QuorixWin - ");
    const QString title = windowTitle();
    if (!title.startsWith(head))
        return; // no file yet
    const bool marked = title.mid(head.size()).startsWith(QLatin1Char('*'));
    if (marked == DataEdited)
        return;
    setWindowTitle(DataEdited ? head + QLatin1Char('*') + title.mid(head.size())
                              : head + title.mid(head.size() + 1));
}

LoadResult TQuorixForm::LoadWithStartLoad(const LoadProgress& progress) {
    // The start-up file is read on a thread of its own: only the first load looks, and when
    // it is this file, waits for the reading (the splash's bar moving meanwhile) and takes its
    // records. Else the reading is given up (its records freed) and the file read here.
    const std::shared_ptr<BackgroundLoad> early = std::move(FStartLoad);
    if (early && early->Path() == DataFileName && early->WaitReady(progress))
        return early->TakeInto(Store);
    if (early)
        early->Abandon();
    return LoadDataFile(DataFileName, Store, progress);
}

void TQuorixForm::LoadFileSeq() {
    QPointer<TQuorixWinSplash> splash = QuorixWinSplash;
    LoadProgress progress;
    if (splash) {
        // Each move of the bar repaints the splash at once; it moves every 50 ms and at the
        // end, which looks the same as after every record and costs a few repaints only.
        QElapsedTimer clock;
        clock.start();
        progress = [splash, clock](std::int64_t done, std::int64_t total) mutable {
            if (!splash || (done < total && !clock.hasExpired(50)))
                return;
            clock.restart();
            if (total > kProgressRange) {
                done = done * kProgressRange / total;
                total = kProgressRange;
            }
            QProgressBar* bar = splash->WaitBar;
            bar->setMaximum(static_cast<int>(total));
            bar->setValue(static_cast<int>(done));
        };
    }
    const LoadResult r = LoadWithStartLoad(progress);
    FDataStamp = r.Stamp;
    KeepMergeBase();
    FLoadShortfall = r.Status == IoStatus::NotDataFile || r.Status == IoStatus::ReadError
                         ? r.Status
                         : IoStatus::Ok;
    switch (r.Status) {
    case IoStatus::Ok:
        SetCaptionForFile();
        break;
    case IoStatus::Missing:
    case IoStatus::NotDataFile:
        FPrompt.Beep();
        FPrompt.MessageBox(BoxKind::Error, QString::fromUtf8(r.Message), BoxButtons::Ok);
        break;
    case IoStatus::ReadError:
    case IoStatus::NotReadable: // a load reports no failure of these three
    case IoStatus::WriteError:
    case IoStatus::NoMemory:
        FPrompt.MessageBox(BoxKind::Error, QString::fromUtf8(r.Message), BoxButtons::Ok);
        break;
    }
}

void TQuorixForm::ItemToMenu() {
    for (int i = 0; i < 7; ++i)
        No[i]->setText(QString::fromUtf8(DecodeCp932(MemoCell(0, i))));
}

void TQuorixForm::NewFileLoad() {
    // Field titles: seven from the settings, two fixed.
    for (int i = 0; i < 7; ++i)
        FMemoModel->SetCell(0, i, ReadSetting(IniFile, settings::kTitles[i]));
    FMemoModel->SetCell(0, 7, EncodeCp932("初回登録"));
    FMemoModel->SetCell(0, 8, EncodeCp932("最終Pick"));
    ClearMemo();
    ItemToMenu();

    // The grid shows and takes nothing.
    Memo->clearSelection();
    Memo->setCurrentIndex({});
    Memo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Memo->setEnabled(false);

    LoadFileSeq();

    HotKeyModFlag = ReadSetting(IniFile, settings::kHotKeyModFlag);
    HotKeyDefKey = ReadHotKeyDefKey(IniFile);
    SetToHotKey();

    const int last = ReadSetting(IniFile, settings::kLastIdList);
    if (last >= 0 && last < Store.Count()) {
        SetIDlistIndex(last);
        IDlistClick();
    } else {
        SetIDlistIndex(-1);
    }

    ApplyResidencySettings();

    const WindowPlacement placement = IniFile.ReadWindowPos(
        settings::kPlacementSection, settings::kPlacementKey, GetWindowPlacement(*this));
    SetWindowNormalRect(*this, placement);
    FStartShow = placement.Show;
    if (placement.Show == kShowHide && isVisible())
        hide();

    if (WinSmall->isChecked() || TaskTrayExec->isChecked())
        ApplicationMinimize();

    LastClipText.clear();
    FClipboard.SetText(QString());
}

void TQuorixForm::DataReload(const std::string& name) {
    hide();
    auto* splash = new TQuorixWinSplash;
    QuorixWinSplash = splash;
    splash->ShowAndPaint();
    Store.AllDataClear();
    PickTimer->stop();
    // The flags told about the data just left; the new file starts unchanged.
    DataEdited = false;
    StampChanged = false;
    FAskBeforeWrite = false;
    FMinimised = false;
    DataFileName = name;
    NewFileLoad();
    if (Store.Count() > 0) {
        SetIDlistIndex(0);
        IDlistClick();
    }
    LastClipText.clear();
    FClipboard.SetText(QString());
    PickTimer->start();
    if (QuorixWinSplash)
        QuorixWinSplash->Release();
    ShowAtStart();
}

SaveStepSettings TQuorixForm::CurrentSaveStepSettings() {
    SaveStepSettings set;
    set.Placement = GetWindowPlacement(*this);
    set.ShowNormally = !WinSmall->isChecked() && !TaskTrayExec->isChecked();
    set.DataFile = DataFileName;
    set.LastIdList = IDlistIndex();
    for (int i = 0; i < 7; ++i)
        set.Titles[static_cast<std::size_t>(i)] = MemoCell(0, i);
    set.StartSmall = WinSmall->isChecked();
    set.TaskTray = TaskTrayExec->isChecked();
    set.HotKeyModFlag = HotKeyModFlag;
    set.HotKeyDefKey = HotKeyDefKey;
    return set;
}

void TQuorixForm::WriteSettings() {
    try {
        WriteSaveStepSettings(IniFile, CurrentSaveStepSettings());
    } catch (const IniWriteError& e) {
        // The settings are lost for this time, the data must not be: say so and go on.
        FPrompt.MessageBox(BoxKind::Error, QString::fromUtf8(e.what()), BoxButtons::Ok);
    }
}

SaveOutcome TQuorixForm::SaveFile() {
    PickTimer->stop();
    if (DataFileName.empty()) {
        // New data has no file to go to: with changes, it is offered save-as first, as on
        // closing; without, there is nothing to keep.
        if (!DataEdited && !StampChanged)
            return SaveOutcome::Done;
        const BoxAnswer a = FPrompt.MessageBox(
            BoxKind::Confirmation, QStringLiteral("新規ﾃﾞｰﾀを保存しますか？"), BoxButtons::YesNo);
        if (a != BoxAnswer::Yes)
            return SaveOutcome::Declined;
        if (RenameSaveSeq())
            return SaveOutcome::Done;
        return DataFileName.empty() ? SaveOutcome::Cancelled : SaveOutcome::Failed;
    }
    WriteSettings();
    if (!DataEdited && !StampChanged)
        return SaveOutcome::Done;
    if (DataEdited || FAskBeforeWrite) {
        FPrompt.Beep();
        if (FPrompt.MessageBox(BoxKind::Confirmation,
                               QStringLiteral("ﾃﾞｰﾀが編集されています。　書き換えますか？"),
                               BoxButtons::YesNo) != BoxAnswer::Yes)
            return SaveOutcome::Declined;
    }
    if (FLoadShortfall != IoStatus::Ok && FileExists(DataFileName)) {
        const QString name = PathText(DataFileName);
        FPrompt.Beep();
        if (FPrompt.MessageBox(
                BoxKind::Warning,
                FLoadShortfall == IoStatus::NotDataFile
                    ? QStringLiteral("[") + name +
                          QStringLiteral(
                              "]はQuorixWinのﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙではありません。　上書きしますか？")
                    : QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + name +
                          QStringLiteral("]は全部は読み込めていません。　上書きしますか？"),
                BoxButtons::OkCancel) != BoxAnswer::Ok)
            return SaveOutcome::Cancelled;
    }
    if (ChangedSince(DataFileName, FDataStamp)) {
        // Another program wrote the file since it was loaded or saved here: its changes are
        // merged into these (the default), or overwritten.
        FPrompt.Beep();
        const BoxAnswer a =
            FPrompt.MessageBox(BoxKind::Warning,
                               QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                                   QStringLiteral("]は他で変更されています。\r\n"
                                                  "はい: 他の変更と合わせて保存します。\r\n"
                                                  "いいえ: 他の変更を捨てて上書きします。"),
                               BoxButtons::YesNoCancel);
        if (a == BoxAnswer::Yes) {
            if (!MergeWithDisk())
                return SaveOutcome::Cancelled;
        } else if (a == BoxAnswer::No) {
            // The version the user saw is replaced (and kept as a backup); one that arrives
            // after this answer is merged by the save.
            FDataStamp = FileStamp::Of(DataFileName);
        } else {
            return SaveOutcome::Cancelled;
        }
    }
    const SaveResult r = SaveOverDisk();
    if (!r.Ok()) {
        // Both flags stay set, so the next save tries again, asking first.
        FPrompt.MessageBox(BoxKind::Error, QString::fromUtf8(r.Message), BoxButtons::Ok);
        FAskBeforeWrite = true;
        // A write in place that failed part-way has changed the file itself: that change is
        // this program's, not another's, and the next save overwrites it without saying so.
        FDataStamp = FileStamp::Of(DataFileName);
        return SaveOutcome::Failed;
    }
    DataEdited = false;
    StampChanged = false;
    FAskBeforeWrite = false;
    FLoadShortfall = IoStatus::Ok;
    KeepMergeBase();
    return SaveOutcome::Done;
}

bool TQuorixForm::RenameSaveSeq() {
    const std::optional<QString> chosen = FPrompt.SaveFileName(NewFileSave);
    if (!chosen)
        return false;
    NewFileSave.FileName = *chosen;
    if (!FSaveRefusedTarget.empty() && SameFile(PathBytes(*chosen), FSaveRefusedTarget)) {
        FPrompt.Beep();
        FPrompt.MessageBox(BoxKind::Warning,
                           QStringLiteral("[") + *chosen +
                               QStringLiteral("]は変換先のﾌｧｲﾙです。　別の名前で保存して下さい。"),
                           BoxButtons::Ok);
        return false;
    }
    const std::string before = DataFileName;
    // A name that differs only in letter case from one file there means that file.
    DataFileName = MeantFileName(PathBytes(*chosen));
    if (FileExists(DataFileName)) {
        FPrompt.Beep();
        if (FPrompt.MessageBox(BoxKind::Warning,
                               QStringLiteral("既に[") + ChosenText(*chosen, DataFileName) +
                                   QStringLiteral("]が存在します。　上書きしますか？"),
                               BoxButtons::OkCancel) != BoxAnswer::Ok) {
            DataFileName = before;
            return false;
        }
    }
    IniFile.SetFileName(DataIniName(DataFileName));
    // The user has chosen this file and agreed to replace what is there.
    FDataStamp = FileStamp::Of(DataFileName);
    FAskBeforeWrite = false;
    FLoadShortfall = IoStatus::Ok;
    DataEdited = false;
    StampChanged = true;
    const SaveOutcome saved = SaveFile();
    SetCaptionForFile();
    return saved == SaveOutcome::Done;
}

void TQuorixForm::RenameSaveClick() {
    if (WaitsForLongWork(&TQuorixForm::RenameSaveClick))
        return;
    PickTimer->stop();
    RenameSaveSeq();
    PickTimer->start();
}

void TQuorixForm::SelectFileClick() {
    if (WaitsForLongWork(&TQuorixForm::SelectFileClick))
        return;
    const SaveOutcome saved = SaveFile();
    if (saved == SaveOutcome::Failed || saved == SaveOutcome::Cancelled) {
        // The data is not on disk: the switch would drop it.
        PickTimer->start();
        return;
    }
    DataFileSelect.Title = QStringLiteral("QuorixWﾃﾞｰﾀの選択");
    DataFileSelect.FileName = QStringLiteral("IDhandle.dat");
    DataFileSelect.DefaultExt = QStringLiteral(".dat");
    DataFileSelect.Filter = QStringLiteral("QuorixWﾃﾞｰﾀ|*.dat");
    const std::optional<QString> chosen = FPrompt.OpenFileName(DataFileSelect);
    if (!chosen) {
        PickTimer->start();
        return;
    }
    const std::string name = MeantFileName(PathBytes(*chosen));
    if (!FileExists(name)) {
        FPrompt.Beep();
        FPrompt.MessageBox(BoxKind::Information,
                           QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[") + *chosen +
                               QStringLiteral("]がありません。"),
                           BoxButtons::Ok);
        PickTimer->start();
        return;
    }
    IniFile.SetFileName(DataIniName(name));
    DataReload(name);
}

bool TQuorixForm::OpenRequestedFile(const std::string& name) {
    const SaveOutcome saved = SaveFile();
    if (saved == SaveOutcome::Failed || saved == SaveOutcome::Cancelled) {
        PickTimer->start();
        return false;
    }
    if (!FileExists(name)) {
        FPrompt.Beep();
        FPrompt.MessageBox(BoxKind::Information,
                           QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[") + PathText(name) +
                               QStringLiteral("]がありません。"),
                           BoxButtons::Ok);
        PickTimer->start();
        return false;
    }
    IniFile.SetFileName(DataIniName(name));
    DataReload(name);
    return true;
}

void TQuorixForm::NewFileCreateClick() {
    if (WaitsForLongWork(&TQuorixForm::NewFileCreateClick))
        return;
    PickTimer->stop();
    FPrompt.Beep();
    const BoxAnswer a = FPrompt.MessageBox(
        BoxKind::Confirmation,
        QStringLiteral("現在のデータをクリアし新規データを作成します？\r\nよろしいですか？"),
        BoxButtons::OkCancel);
    if (a == BoxAnswer::Ok) {
        DataFileName.clear();
        Store.AllDataClear();
        KeepMergeBase();
        ClearMemo();
        setWindowTitle(QStringLiteral("QuorixWin - 新規データ"));
    }
    PickTimer->start();
}

} // namespace quorix
