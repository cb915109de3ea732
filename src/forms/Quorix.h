#pragma once
// The main window: the store with its two lists, the record grid, the tool bar, the context
// menus, the settings file in use and the steps that load, save and switch data files.
// The handlers keep their design names; the work they share with other front ends lives in
// the core. The data file itself (records, load, save, merges, recovery) is the document
// (core/document/DataDocument.h): the form observes it and asks the user what it cannot. Sources:
// Quorix.cpp (construction and lifecycle), QuorixFiles.cpp (loading, saving, switching),
// QuorixBrowse.cpp (record display), QuorixRecords.cpp (registering, editing, deleting),
// QuorixSearch.cpp (search panel and searches), QuorixTitles.cpp (memo titles and the copy menu),
// QuorixResidency.cpp (minimise, restore, the tray icon), QuorixHotKey.cpp (hot key, options
// dialog), QuorixHelp.cpp (help and About), QuorixKeys.cpp (Tab order and shortcuts),
// QuorixPick.cpp (the clipboard watch, bulk registration, log pick), QuorixConvert.cpp
// (DOS list conversion), QuorixRecovery.cpp (unsaved work kept on disk), QuorixConflicts.cpp
// (a merge's conflicts and a record's earlier values).
#include "core/document/DataDocument.h"
#include "core/pick/ResultList.h"
#include "core/settings/IniGT.h"
#include "core/store/DataFile.h"
#include "core/store/FileStamp.h"
#include "core/store/IdStore.h"
#include "core/store/IoResult.h"
#include "forms/PickWatch.h"
#include "platform/UserPrompt.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPainter;
class QPushButton;
class QTableView;
class QTimer;

namespace quorix {

struct SaveStepSettings;

class BackgroundLoad;
struct MergeResult;
struct MergeConflict;
class ClipboardPort;
class HotKeyPort;
class PickNoticePort;
class BackgroundPortalPort;
class MemoGridModel;
class TOptionForm;
class TTaskTray;
class WindowStatePort;
enum class TMouseButton;
class PickPause;
class TCountLabel;
class TCp932Edit;
class TExLabel;
class TInputForm;
class TPanelButton;
class TSearchPanel;
class TTitleEditForm;
class StoreListModel;
class StoreViewBridge;
class TProcessBarForm;

// What the main form is given from outside.
struct FormEnv {
    UserPrompt* Prompt = nullptr;
    ClipboardPort* Clipboard = nullptr;
    std::string ProgramFile;              // the program's own path
    std::string AppDir;                   // the program directory; empty: resolved from ProgramFile
    std::optional<std::string> ParamFile; // the first command-line parameter, as given
    // The desktop's hot key and window state; when not given, the form takes the forms
    // that suit the platform it runs on.
    HotKeyPort* HotKey = nullptr;
    WindowStatePort* WindowState = nullptr;
    // The desktop notice of a pick the window could not show in front; when not given, the
    // session's (none outside Wayland).
    PickNoticePort* Notice = nullptr;
    // Called when a close of the main window was accepted: the program ends then. The
    // program never ends because its last visible window closed (a message box shown while
    // the main window is hidden in the tray is such a window). Empty in tests.
    std::function<void()> OnCloseAccepted;
    // The start-up data file, already being read on a thread of its own (main starts it as
    // soon as it knows the file). Taken by the first load when it names the same file.
    std::shared_ptr<BackgroundLoad> StartLoad;
    // The root the sandbox's info file (".flatpak-info") is looked for under: "/" but in
    // tests. In a sandbox the start at login goes through the desktop portal's Background
    // interface: `Background`, or when not given, the portal on the session bus.
    std::string SandboxRoot = "/";
    BackgroundPortalPort* Background = nullptr;
};

// How the save step ended.
enum class SaveOutcome {
    Done,      // the settings were written and the data too, where it had changed
    Declined,  // the user chose not to write the changed data (it stays changed)
    Cancelled, // the user cancelled: nothing may be dropped (the file stays as it was)
    Failed,    // the data file could not be written (reported; the flags stay set)
};

class TQuorixForm : public QWidget, private DocumentObserver {
    Q_OBJECT
    // The data file in use: the records, the file, its saves, merges and recovery. First, as
    // the state below refers into it.
    DataDocument FDocument;

public:
    // Builds the window and its controls as designed; FormCreate does the rest.
    explicit TQuorixForm(const FormEnv& env, QWidget* parent = nullptr);
    ~TQuorixForm() override;

    // --- lifecycle (Quorix.cpp)
    void FormCreate();
    // Shows the window as start-up leaves it: normal, maximised or minimised.
    void ShowAtStart();
    // The close handler: false when the close was refused (the window stays open).
    bool FormClose();
    void ExitButtonClick();
    // True when long work is going on: `command` is queued to run once it has ended. Commands
    // that close, switch or clear the data ask this first.
    bool WaitsForLongWork(void (TQuorixForm::*command)());
    void FormResize();

    // --- residency (QuorixResidency.cpp)
    // The application's minimise and restore: every way of minimising or restoring ends
    // here. Minimise does nothing when the program is minimised already, restore nothing
    // unless it is; then they call Mini or Rest.
    void ApplicationMinimize();
    void ApplicationRestore();
    void Mini();
    void Rest();
    // The program is minimised (to the task bar, or to the tray in resident mode).
    bool Minimised() const { return FMinimised; }
    // Resident mode is in force: the tray icon is registered and a tray shows it.
    bool ResidentInTray() const;
    void MinimizeBtnClick();
    void FormKeyDown(int key);
    void RestFormClick();
    void TaskTrayMouseDown(TMouseButton button);
    void WinSmallClick();
    void TaskTrayExecClick();
    // The residency steps of loading a data file: ticks, tray icon and its tip.
    void ApplyResidencySettings();
    // Asked from outside (a second start, `--show`): restores the program as the tray icon
    // does and brings the window to the front, with the desktop's activation token when
    // one came with the request.
    void BringForward(const QString& activationToken = {});
    // `--toggle`: minimises the program when its window is shown and in front, else as
    // BringForward.
    void ToggleForward(const QString& activationToken = {});

    // --- hot key and options (QuorixHotKey.cpp)
    void SetToHotKey();
    // Where the desktop has no global keys for the program, it advises the desktop's own
    // binding: once per data folder, and again when the options dialog asks for a key.
    void SayNoHotKey(unsigned modifiers, unsigned char key);
    void WMHotKey(int id);
    void OptionSetClick();
    // Steps 2 to 6 of the options dialog's OK.
    void ApplyOptionForm();
    // --- start at login (QuorixLoginStart.cpp)
    // The start-at-login box of the options dialog: the autostart entry is written when
    // ticked (unless already as wanted) and removed when not; a failure is told in a box
    // and leaves the folder as it was. In a sandbox the desktop portal is asked instead,
    // when the wish differs from its last answer; its answer is remembered in the settings
    // and a refusal told in a box.
    void ApplyLoginStart();
    // Whether the program starts at login: its autostart entry is there and enabled, or in
    // a sandbox, the portal's last answer.
    bool LoginStartOn() const;
    void FormDestroy();

    // --- keyboard (QuorixKeys.cpp)
    // Ctrl+F: opens the search panel when closed and puts the focus in the search text.
    void FindClick();
    // Ctrl+S: the save step on the file in use (unnamed data: save-as first).
    void SaveClick();
    // The Menu key and Shift+F10: the context menu at the focused control.
    void ContextMenuKey();

    // --- help and About (QuorixHelp.cpp)
    void HelpButtonClick();
    void KVersion1Click();

    // --- files (QuorixFiles.cpp)
    // Loads DataFileName into Store, taking the start-up read when it is of this file.
    LoadResult LoadWithStartLoad(const LoadProgress& progress);
    void LoadFileSeq();
    void NewFileLoad();
    void DataReload(const std::string& name);
    // Writes the settings and, when changed, the data. Unnamed data is offered save-as
    // first. Closing and switching go on only after Done or Declined.
    SaveOutcome SaveFile();
    // Save-as: true when the data was written under the chosen name.
    bool RenameSaveSeq();
    void RenameSaveClick();
    void SelectFileClick();
    // Another data file named by a later start of the program: the switch without its
    // dialog (the save step first; no switch when the data could not be kept). True when
    // the file was loaded.
    bool OpenRequestedFile(const std::string& name);
    void NewFileCreateClick();
    void ItemToMenu();

    // --- a data file changed by another program (QuorixSync.cpp)
    // The watch saw the data file change: with nothing unsaved here it is loaded again at
    // once, keeping the selected ID; with unsaved edits (stamps included) it is merged into
    // them at once, the result staying unsaved. A version that removes many records is taken
    // only when the user says so. A file that does not load or is gone (after a short wait:
    // sync tools replace in two steps) is not taken: the data here count as unsaved (told
    // once), so the close asks and saving writes them back.
    void DataFileChangedOnDisk();

    // --- unsaved work kept on disk (QuorixRecovery.cpp)
    // The recovery file of the data file in use, left by a run that ended without saving:
    // offered for restoring (merged into the file as it is now) or put aside.
    void OfferRecovery();
    // Brings the recovery file up to date: written within a second of a change while the
    // data here differ from the file, removed once they do not. `now`: at once.
    void KeepRecovery(bool now = false);
    // The close was accepted: the data were saved or the user let them go.
    void ForgetRecovery();
    // The end nobody can answer (a signal, the session's end, a lost display): the recovery
    // file and the settings are written, no box is shown, the data file is left alone.
    // Nothing runs here afterwards. `keepRunning`: the session only asked to keep the work
    // (it may end the program later).
    void EndUnasked(bool keepRunning = false);

    // --- record display (QuorixBrowse.cpp)
    void ClearMemo();
    void SetListData(const TIdRecord& rec);
    void IDlistClick();
    void HandleComboChange();
    void MemoDrawCell(QPainter& painter, int col, int row, const QRect& rect);

    // --- picking (QuorixPick.cpp)
    // One pass of the clipboard watch: reads a changed clipboard and shows what it found.
    void PickTimerTimer();
    // Registers the selected marked result lines without the entry dialog.
    void AllRegistClick();
    // Picks every line with an ID from a log file into the result list.
    void FromLogClick();
    // A log text without a line of its layouts: says so and asks whether to pick the text
    // as a copied text is picked; true for "はい".
    bool LogPickAsTextAsked();
    // Where the window has not come forward shortly after a pick, the pick is also told as
    // a desktop notice; activating the notice brings the window (or its open question)
    // forward with the token the notification server gave.
    void NoticeIfHidden(const QString& summary, const QString& body);
    void PickNoticeActivated(const QString& activationToken);
    // The question a pass asks of a new ID is made ready ahead of need, so that it comes
    // at once: after the window's first paint (or, started out of sight, as the event loop
    // falls idle), and again after each time it was asked.
    void PrepareNewIdQuestion();

    // --- registering, editing, deleting (QuorixRecords.cpp)
    // Empties the entry dialog's edits and puts the current titles on its labels.
    void InputFormDataClear();
    // The entry dialog's handle and memos into `rec`, each cut to its field (24 / 80 bytes).
    void EditToRecord(TStoredRecord& rec);
    // Stores a new record for `id` from the entry dialog, stamped now, in both lists; sets
    // DataEdited. Selects and shows nothing.
    void StoreRegistData(BytesView id);
    // Shows the entry dialog for `id`; on OK stores the record, selects and shows it and
    // gives true. The caller has paused the clipboard watch and prepared the dialog.
    bool RegisterID(BytesView id);
    // The record and the current titles into the entry dialog.
    void RecordToEdit(const TIdRecord& rec);
    void EditButtonClick();
    void ManualRegClick();
    void DataDeleteClick();

    // --- conflicts and earlier values (QuorixConflicts.cpp)
    // The merge notice `text`; with conflicts, the list of them with both values, from which
    // the other value can be taken. `canTake` false lists them only: a notice given when a
    // save has placed the merge, whose flags the save then clears, must not take edits (the
    // other values are in the backup the notice names, for the history to put back).
    void TellMerge(const QString& text, const std::vector<MergeConflict>& conflicts,
                   bool canTake = true);
    // The selected record's values in each kept version, any of which can be put back.
    void HistoryClick();
    // The title of a field as the window shows it ("ﾊﾝﾄﾞﾙ", a memo title ...).
    QString FieldTitle(Field f) const;
    // Puts `to` into `fields` of the record of `id` that holds `nowValues` in `nowFields`, as
    // an edit (DataEdited); false, told, when no such record is there.
    bool PutFieldValues(BytesView id, const std::vector<Field>& nowFields,
                        const std::vector<Bytes>& nowValues, const std::vector<Field>& fields,
                        const std::vector<Bytes>& to);

    // --- search panel (QuorixSearch.cpp)
    void AllSearchClick();
    void HandleClick();
    void SearchStartClick();
    // A key typed in SearchText: Enter starts the search and is taken (true).
    bool SearchTextKeyPress(int key);
    void SearchGetListClick();
    void SearchGetListDrawItem(QPainter& painter, int index, const QRect& rect, bool selected);

    // --- memo titles and the copy menu (QuorixTitles.cpp)
    void TitleEditClick();
    // Copy item `tag` (0 "ID + Handle" ... 10 "ALL") of the selected record to the clipboard.
    void IDClick(int tag);

    // --- DOS list conversion (QuorixConvert.cpp)
    void ConverterClick();

    // Selected entry of IDlist / HandleCombo (-1: none); setting one by program runs no
    // handler.
    int IDlistIndex() const;
    void SetIDlistIndex(int row);
    int HandleComboIndex() const;
    void SetHandleComboIndex(int row);
    // Column 0 and column 1 of the grid.
    const Bytes& MemoCell(int col, int row) const;
    // The minimise that start-up asks for when a residency option is ticked.
    bool MinimisedAtStart() const { return FMinimised; }
    // True while a PickPause is alive.
    bool PickPaused() const { return FPickPauses > 0; }

    // --- state of the main unit
    DataDocument& Document() { return FDocument; }
    std::string AppDir;                             // with a trailing "/"
    std::string& DataFileName = FDocument.FileName; // empty while new data has no name
    bool& DataEdited = FDocument.Edited;
    bool& StampChanged = FDocument.StampChanged;
    bool PickStampPending = false;
    // The 16 x 16 mark of a result line whose ID was new when the line was made; white is
    // its transparent colour. Made at start-up, freed on closing.
    QPixmap NoPickMark;
    Bytes LastClipText;
    int HotKeyModFlag = 0;
    char HotKeyDefKey = 'A';
    TIdStore& Store = FDocument.Store;
    TIniGT IniFile;
    // The lines of SearchGetList: the last search's or the last pick's results.
    ResultList Results;

    // --- dialogs, created with the form and kept until it ends
    TInputForm* InputForm = nullptr;
    TTitleEditForm* TitleEditForm = nullptr;

    // --- controls (named as designed)
    QFrame* Panel1 = nullptr;
    TPanelButton* ExitButton = nullptr;
    TPanelButton* MinimizeBtn = nullptr;
    TPanelButton* FileSelect = nullptr;
    TPanelButton* FileSaving = nullptr;
    TPanelButton* NewFile = nullptr;
    TPanelButton* NewRegist = nullptr;
    TPanelButton* SearchButton = nullptr;
    TPanelButton* OptionSet = nullptr;
    TPanelButton* HelpButton = nullptr;
    TPanelButton* HandleEdit = nullptr;
    QComboBox* HandleCombo = nullptr;
    QFrame* Bevel1 = nullptr;
    TExLabel* ExLabel2 = nullptr;
    QListView* IDlist = nullptr;
    QFrame* Bevel2 = nullptr;
    TExLabel* ExLabel1 = nullptr;
    TPanelButton* EditButton = nullptr;
    QTableView* Memo = nullptr;
    QFrame* Bevel5 = nullptr;
    TSearchPanel* SearchPanel = nullptr; // the controls below live on it
    QFrame* Bevel3 = nullptr;
    QFrame* Bevel4 = nullptr;
    TExLabel* SearchListTitle = nullptr;
    TExLabel* ExLabel3 = nullptr;
    TPanelButton* AllRegist = nullptr;
    QListView* SearchGetList = nullptr;
    TCp932Edit* SearchText = nullptr;
    QLabel* GetNoTitle = nullptr;
    TCountLabel* PickNo = nullptr;
    QLabel* Ken = nullptr;
    QPushButton* SearchStart = nullptr;
    PickWatch* PickTimer = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QMenu* ToClip = nullptr;
    QAction* IDHdl = nullptr;
    QAction* ID = nullptr;
    QAction* Hd = nullptr;
    QAction* No[7] = {};
    QAction* All = nullptr;
    QAction* ManualReg = nullptr;
    QAction* Editor = nullptr;
    QAction* DataDelete = nullptr;
    QAction* History = nullptr;
    QAction* Search = nullptr;
    QAction* TitleEdit = nullptr;
    QAction* SelectFile = nullptr;
    QAction* RenameSave = nullptr;
    QAction* NewFileCreate = nullptr;
    QAction* FromLog = nullptr;
    QAction* Converter = nullptr;
    QMenu* Option = nullptr;
    QAction* WinSmall = nullptr;
    QAction* TaskTrayExec = nullptr;
    QAction* SetHotKey = nullptr;
    QAction* KVersion1 = nullptr;
    QAction* Quit = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* RestForm = nullptr;
    QAction* Exit1 = nullptr;
    // Ticked: the clipboard watch is paused by the user (context and tray menus) until
    // unticked or until the program ends; what is copied meanwhile is never picked.
    QAction* WatchPause = nullptr;
    void BuildWatchPause();
    void WatchPauseClick();
    // The tray icon's tooltip: the data file, and whether the watch is paused.
    QString TrayTip() const;
    TTaskTray* TaskTray = nullptr;
    // The options dialog, made at start-up after the main form (none in some tests).
    TOptionForm* OptionForm = nullptr;

    FileDialogOptions DataFileSelect;
    FileDialogOptions NewFileSave;
    FileDialogOptions PickDataOpen;

    // The progress dialog made at start-up; the form makes one of its own when it was given
    // none (tests).
    TProcessBarForm* ProcessBarForm = nullptr;
    TProcessBarForm& ProgressForm();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolBar();
    void BuildRecordArea();
    void BuildSearchPanel();
    void BuildMenus();
    void BuildResidency();
    void BuildKeys();
    void LayoutGrid();
    void CentreOver(QWidget* label, const QWidget* frame);
    // Marks the caption while edits are unsaved (DataEdited); run as the event loop falls
    // idle, whichever handler changed the flag.
    void ShowUnsavedMark();
    void SetCaptionForFile();
    void WriteSettings();
    // The values the save step writes to the settings file, as the window has them now.
    SaveStepSettings CurrentSaveStepSettings();
    // Merges the file on disk into the data here (base: the journal Store keeps) and shows the
    // result; false when the file on disk does not load (told).
    bool MergeWithDisk();
    // The parts of a change on disk (QuorixSync.cpp).
    void DataFileMissing();
    void KeepDataOverUnloadable(const LoadResult& r, const FileStamp& now);
    void ReloadFromDisk(std::vector<TIdRecord> theirs, const FileStamp& stamp);
    void MergeOnArrival(std::vector<TIdRecord> theirs, const FileStamp& stamp);
    void KeepDataOverOtherVersion(std::vector<TIdRecord> theirs, const FileStamp& stamp);
    // The view keeps its record when a reload or a merge replaces the records.
    void RecordsReplacing() override;
    void RecordsReplaced() override;
    Bytes FReplacedSelection;
    bool AgreeToRemovals(const MergeResult& m, const QString& cancelMeans);
    void ReportMerge(const MergeResult& m, bool removalsTold);
    // Saves the data over the data file under the writers' lock; a version that another
    // writer put in place during the save is merged in and saved too, and told (QuorixSave.cpp).
    SaveResult SaveOverDisk();
    // Merges sync tools' conflict copies of the data file into it and tells what they brought.
    void MergeConflictCopiesOnDisk();

    friend class PickPause;
    // The window's outer size for the search panel's state.
    void SetOuterHeight(int height);

    UserPrompt& FPrompt;
    ClipboardPort& FClipboard;
    std::string FProgramFile;
    std::optional<std::string> FParamFile;
    std::shared_ptr<BackgroundLoad> FStartLoad; // until the first load
    int FStartShow = 1;
    bool FProgramSelect = false;
    bool FClickRefreshed = false;
    // The data file's watch, the document's.
    class DataFileWatch* FWatch = nullptr;
    // Another look at the data file soon: while it is missing (a sync tool's two-step
    // replace), or while a modal box waits for the user.
    QTimer* FSyncRetry = nullptr;

    StoreListModel* FIdModel = nullptr;
    StoreListModel* FHandleModel = nullptr;
    MemoGridModel* FMemoModel = nullptr;
    StoreViewBridge* FBridge = nullptr;
    QActionGroup* FResidency = nullptr;
    std::unique_ptr<TProcessBarForm> FOwnProgress;
    bool FMinimised = false;
    std::unique_ptr<HotKeyPort> FOwnHotKey;
    std::unique_ptr<WindowStatePort> FOwnWindowState;
    HotKeyPort* FHotKey = nullptr;
    bool FNoHotKeySaid = false;
    bool FApplyingOptions = false;
    WindowStatePort* FWindowState = nullptr;
    std::unique_ptr<PickNoticePort> FOwnNotice;
    PickNoticePort* FNotice = nullptr;
    bool FSandboxed = false;
    BackgroundPortalPort* FBackground = nullptr;
    std::unique_ptr<BackgroundPortalPort> FOwnBackground;
    QObject* FResidencyFilter = nullptr;
    QWidget* FHelpWindow = nullptr;
    int FPickPauses = 0;
    bool FPickResume = false;
    std::function<void()> FOnCloseAccepted;
    bool FClosing = false;
    bool FCloseAccepted = false;
    // A file that a save-as must not write: the output of the conversion under way.
    std::string FSaveRefusedTarget;
    // The recovery file's clock (QuorixRecovery.cpp); the document keeps the file.
    class RecoveryKeeper* FRecovery = nullptr;
    RecoveryKeeper& Keeper();
    // Something the recovery file does not show yet (or shows that is no longer so).
    bool RecoveryDue() const;
    // The commands waiting for the end of long work, each queued once.
    std::vector<void (TQuorixForm::*)()> FWaitingCommands;
};

// A regular file of that name exists (a directory, FIFO or device is no file).
bool FileExists(const std::string& path);
// The file name part of a path (after its last "/"), for captions.
QString FileNamePart(const std::string& path);
// A path's bytes for display, and a displayed path's bytes.
QString PathText(const std::string& path);
std::string PathBytes(const QString& path);
// The name the user chose, or the file it was taken to mean when that is another name.
QString ChosenText(const QString& chosen, const std::string& meant);

} // namespace quorix
