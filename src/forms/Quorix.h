#pragma once
// The main window: the store with its two lists, the record grid, the tool bar, the context
// menus, the settings file in use and the steps that load, save and switch data files.
// The handlers keep their design names; the work they share with other front ends lives in
// the core. Sources: Quorix.cpp (construction and lifecycle), QuorixFiles.cpp (loading,
// saving, switching), QuorixBrowse.cpp (record display), QuorixConvert.cpp (DOS list conversion).
#include "core/settings/IniGT.h"
#include "core/store/FileStamp.h"
#include "core/store/IdStore.h"
#include "platform/UserPrompt.h"

#include <QPixmap>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPainter;
class QPushButton;
class QTableView;
class QTimer;

namespace quorix {

class ClipboardPort;
class MemoGridModel;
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
};

// How the save step ended.
enum class SaveOutcome {
    Done,      // the settings were written and the data too, where it had changed
    Declined,  // the user chose not to write the changed data (it stays changed)
    Cancelled, // the user cancelled: nothing may be dropped (the file stays as it was)
    Failed,    // the data file could not be written (reported; the flags stay set)
};

class TQuorixForm : public QWidget {
    Q_OBJECT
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
    void FormResize();

    // --- files (QuorixFiles.cpp)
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
    void NewFileCreateClick();
    void ItemToMenu();

    // --- record display (QuorixBrowse.cpp)
    void ClearMemo();
    void SetListData(const TIdRecord& rec);
    void IDlistClick();
    void HandleComboChange();
    void MemoDrawCell(QPainter& painter, int col, int row, const QRect& rect);

    // --- picking (QuorixPick.cpp)
    void PickTimerTimer();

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
    bool MinimisedAtStart() const { return FMinimiseAtStart; }

    // --- state of the main unit
    std::string AppDir;       // with a trailing "/"
    std::string DataFileName; // empty while new data has no name
    bool DataEdited = false;
    bool StampChanged = false;
    bool PickStampPending = false;
    // The 16 x 16 mark of a result line whose ID was new when the line was made; white is
    // its transparent colour. Made at start-up, freed on closing.
    QPixmap NoPickMark;
    Bytes LastClipText;
    int HotKeyModFlag = 0;
    char HotKeyDefKey = 'A';
    TIdStore Store;
    TIniGT IniFile;

    // --- controls (named as designed)
    QFrame* Panel1 = nullptr;
    QWidget* ExitButton = nullptr;
    QWidget* MinimizeBtn = nullptr;
    QWidget* FileSelect = nullptr;
    QWidget* FileSaving = nullptr;
    QWidget* NewFile = nullptr;
    QWidget* NewRegist = nullptr;
    QWidget* SearchButton = nullptr;
    QWidget* OptionSet = nullptr;
    QWidget* HelpButton = nullptr;
    QWidget* HandleEdit = nullptr;
    QComboBox* HandleCombo = nullptr;
    QFrame* Bevel1 = nullptr;
    QWidget* ExLabel2 = nullptr;
    QListView* IDlist = nullptr;
    QFrame* Bevel2 = nullptr;
    QWidget* ExLabel1 = nullptr;
    QWidget* EditButton = nullptr;
    QTableView* Memo = nullptr;
    QFrame* Bevel5 = nullptr;
    QFrame* SearchPanel = nullptr;
    QFrame* Bevel3 = nullptr;
    QFrame* Bevel4 = nullptr;
    QWidget* SearchListTitle = nullptr;
    QWidget* ExLabel3 = nullptr;
    QWidget* AllRegist = nullptr;
    QListWidget* SearchGetList = nullptr;
    QLineEdit* SearchText = nullptr;
    QLabel* GetNoTitle = nullptr;
    QLabel* PickNo = nullptr;
    QLabel* Ken = nullptr;
    QPushButton* SearchStart = nullptr;
    QTimer* PickTimer = nullptr;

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
    void LayoutGrid();
    void CentreOver(QWidget* label, const QWidget* frame);
    void SetCaptionForFile();
    void Minimise();
    void WriteSettings();

    UserPrompt& FPrompt;
    ClipboardPort& FClipboard;
    std::string FProgramFile;
    std::optional<std::string> FParamFile;
    QString FTrayTip;
    bool FMinimiseAtStart = false;
    int FStartShow = 1;
    bool FProgramSelect = false;
    bool FClickRefreshed = false;
    // The data file as it was loaded or last saved, to tell a change made by another program.
    FileStamp FDataStamp;
    // A write of the data failed: the next save asks first, also for stamps alone, so that
    // the user can still close without them.
    bool FAskBeforeWrite = false;

    StoreListModel* FIdModel = nullptr;
    StoreListModel* FHandleModel = nullptr;
    MemoGridModel* FMemoModel = nullptr;
    StoreViewBridge* FBridge = nullptr;
    QActionGroup* FResidency = nullptr;
    std::unique_ptr<TProcessBarForm> FOwnProgress;
};

// A regular file of that name exists (a directory, FIFO or device is no file).
bool FileExists(const std::string& path);
// The file name part of a path (after its last "/"), for captions.
QString FileNamePart(const std::string& path);
// A path's bytes for display, and a displayed path's bytes.
QString PathText(const std::string& path);
std::string PathBytes(const QString& path);

} // namespace quorix
