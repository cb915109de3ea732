// The main window: construction of its controls and menus, start-up, layout and closing.
#include "forms/Quorix.h"
#include "core/store/FileNameCase.h"

#include "resources/Resources.h"

#include "components/Exlabl3D.h"
#include "components/PnlBtn.h"
#include "core/desktop/Autostart.h"
#include "core/settings/AppDir.h"
#include "core/settings/SettingsCatalogue.h"
#include "core/settings/StartFile.h"
#include "forms/ControlFactory.h"
#include "forms/Cp932Edit.h"
#include "forms/DataFileWatch.h"
#include "forms/EditIn.h"
#include "forms/IdListView.h"
#include "forms/LongWork.h"
#include "forms/MemoGrid.h"
#include "forms/ProBar.h"
#include "forms/QuorixSplash.h"
#include "forms/SearchPanel.h"
#include "forms/StoreModels.h"
#include "forms/TitleEdit.h"
#include "platform/Clipboard.h"
#include "platform/HotKey.h"
#include "platform/PickNotice.h"
#include "platform/WindowPlace.h"
#include "platform/WindowState.h"
#include "platform/dbus/BackgroundPortal.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace quorix {
namespace {

// Outer size of the window as designed, and its limits while the search panel is hidden.
constexpr int kDesignWidth = 391;
constexpr int kMinTrackWidth = 395;
constexpr int kMaxTrackWidth = 915;
constexpr int kFormMargin = 15;
constexpr int kSearchPanelTop = 310;
constexpr int kHiddenPanelHeight = kSearchPanelTop + 20; // 330

// The handle list drops down as a plain list of 12 rows below the box: the menu-like popup
// some styles use would size itself by reading every entry.
class ListPopupStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

QFrame* MakeFrame(QWidget* parent, const char* name, const QRect& geometry,
                  int style = QFrame::Box | QFrame::Sunken) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameStyle(style);
    f->setGeometry(geometry);
    return f;
}

QAction* MakeAction(QMenu* menu, const char* name, const QString& caption,
                    std::function<void()> handler = {}) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (handler)
        QObject::connect(a, &QAction::triggered, menu, [h = std::move(handler)] { h(); });
    else
        a->setEnabled(false); // BuildResidency connects it and enables it
    return a;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString ChosenText(const QString& chosen, const std::string& meant) {
    return PathBytes(chosen) == meant ? chosen : PathText(meant);
}

QString FileNamePart(const std::string& path) {
    const auto slash = path.rfind('/');
    return PathText(slash == std::string::npos ? path : path.substr(slash + 1));
}

TQuorixForm::TQuorixForm(const FormEnv& env, QWidget* parent)
    : QWidget(parent), FPrompt(*env.Prompt), FClipboard(*env.Clipboard),
      FProgramFile(env.ProgramFile), FParamFile(env.ParamFile), FStartLoad(env.StartLoad),
      FOnCloseAccepted(env.OnCloseAccepted) {
    AppDir = env.AppDir;
    FHotKey = env.HotKey;
    FWindowState = env.WindowState;
    FNotice = env.Notice;
    FSandboxed = InFlatpakSandbox(env.SandboxRoot);
    FBackground = env.Background;
    setObjectName(QStringLiteral("QuorixForm"));
    setWindowTitle(QStringLiteral("QuorixWin"));
    resize(kDesignWidth - kFrameWidth, kHiddenPanelHeight - kFrameHeight);
    setMinimumSize(kMinTrackWidth - kFrameWidth, kHiddenPanelHeight - kFrameHeight);
    setMaximumSize(kMaxTrackWidth - kFrameWidth, kHiddenPanelHeight - kFrameHeight);

    FIdModel = new StoreListModel(Store, StoreListModel::Order::ById, 17, this);
    FHandleModel = new StoreListModel(Store, StoreListModel::Order::ByHandle, 19, this);
    FMemoModel = new MemoGridModel(this);
    FBridge = new StoreViewBridge(*FIdModel, *FHandleModel);
    FBridge->SetAfterReset([this] {
        SetIDlistIndex(-1);
        SetHandleComboIndex(-1);
    });
    Store.SetObserver(FBridge);
    FWatch = new DataFileWatch(this);
    connect(FWatch, &DataFileWatch::Changed, this, &TQuorixForm::DataFileChangedOnDisk);
    connect(FWatch, &DataFileWatch::Changed, this, &TQuorixForm::MergeConflictCopiesOnDisk);
    // Conflict copies left while the program was not watching.
    connect(FWatch, &DataFileWatch::Watching, this, &TQuorixForm::MergeConflictCopiesOnDisk);
    FDocument.SetWatch(FWatch);
    FDocument.SetObserver(this);

    BuildToolBar();
    BuildRecordArea();
    BuildSearchPanel();
    BuildMenus();
    BuildResidency();
    BuildKeys();

    PickTimer = new PickWatch(
        FClipboard, [this] { PickTimerTimer(); }, this);
    PickTimer->setObjectName(QStringLiteral("PickTimer"));
    PickTimer->setInterval(100);
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ShowUnsavedMark(); });

    InputForm = new TInputForm(this);
    InputForm->SetOnRefused([this] { FPrompt.Beep(); });
    InputForm->FormCreate(kDesignWidth);
    TitleEditForm = new TTitleEditForm(this);
    TitleEditForm->SetOnRefused([this] { FPrompt.Beep(); });

    DataFileSelect.DefaultExt = QStringLiteral(".dat");
    NewFileSave.Title = QStringLiteral("QuorixWﾃﾞｰﾀﾌｧｲﾙの保存");
    NewFileSave.FileName = QStringLiteral("IDhandle.dat");
    NewFileSave.DefaultExt = QStringLiteral(".dat");
    NewFileSave.Filter = QStringLiteral("QuorixWデータ|*.dat");
    NewFileSave.InitialDir = QStringLiteral("CurrDir");
    PickDataOpen.FileName = QStringLiteral("ID.LST");

    CentreOnScreen(*this);
}

TProcessBarForm& TQuorixForm::ProgressForm() {
    if (ProcessBarForm)
        return *ProcessBarForm;
    if (!FOwnProgress)
        FOwnProgress = std::make_unique<TProcessBarForm>();
    return *FOwnProgress;
}

TQuorixForm::~TQuorixForm() {
    Store.SetOnChange(nullptr);
    FormDestroy();
    Store.SetObserver(nullptr);
    delete FBridge;
}

void TQuorixForm::BuildToolBar() {
    Panel1 = MakeFrame(this, "Panel1", QRect(0, 0, kDesignWidth - kFrameWidth, 64),
                       QFrame::Panel | QFrame::Raised);
    const int y = 3, h = 28;
    ExitButton = MakePanelButton(Panel1, "ExitButton", QStringLiteral("終了"), {},
                                 QRect(4, y, 50, h), Glyph::Exit, [this] { ExitButtonClick(); });
    MinimizeBtn = MakePanelButton(Panel1, "MinimizeBtn", QStringLiteral("ｱｲｺﾝ"), {},
                                  QRect(56, y, 52, h), Glyph::Minimize, {});
    FileSelect = MakePanelButton(Panel1, "FileSelect", {}, QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの切換・読込"),
                                 QRect(110, y, 28, h), Glyph::Open, [this] { SelectFileClick(); });
    FileSaving =
        MakePanelButton(Panel1, "FileSaving", {}, QStringLiteral("名前を付けて保存"),
                        QRect(140, y, 28, h), Glyph::SaveAs, [this] { RenameSaveClick(); });
    NewFile =
        MakePanelButton(Panel1, "NewFile", {}, QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの新規作成"),
                        QRect(170, y, 28, h), Glyph::NewFile, [this] { NewFileCreateClick(); });
    NewRegist =
        MakePanelButton(Panel1, "NewRegist", QStringLiteral("登録"), QStringLiteral("新規登録"),
                        QRect(202, y, 54, h), Glyph::Register, [this] { ManualRegClick(); });
    SearchButton =
        MakePanelButton(Panel1, "SearchButton", QStringLiteral("検索"), {}, QRect(258, y, 48, h),
                        Glyph::Search, [this] { AllSearchClick(); });
    OptionSet = MakePanelButton(Panel1, "OptionSet", {}, QStringLiteral("ｵﾌﾟｼｮﾝ設定"),
                                QRect(308, y, 28, h), Glyph::Option, {});
    HelpButton = MakePanelButton(Panel1, "HelpButton", {}, QStringLiteral("Help表示"),
                                 QRect(348, y, 28, h), Glyph::Help, {});
    const QFont handleFont = FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 19, true);
    HandleEdit = MakePanelButton(
        Panel1, "HandleEdit", QStringLiteral("ハンドル"), QStringLiteral("ﾊﾝﾄﾞﾙ検索"),
        QRect(6, 34, 98, 23), Glyph::None, [this] { HandleClick(); }, &handleFont, Qt::red);
    // These buttons are connected (and enabled) by BuildResidency, with the residency
    // commands; until then they do nothing.
    for (QWidget* b : {MinimizeBtn, OptionSet, HelpButton})
        b->setEnabled(false);

    HandleCombo = new QComboBox(Panel1);
    HandleCombo->setObjectName(QStringLiteral("HandleCombo"));
    HandleCombo->setFont(handleFont);
    auto* popupStyle = new ListPopupStyle;
    popupStyle->setParent(HandleCombo);
    HandleCombo->setStyle(popupStyle);
    HandleCombo->setEditable(false);
    HandleCombo->setMaxVisibleItems(12);
    // Sizing to the contents would read every entry.
    HandleCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    HandleCombo->setMinimumContentsLength(1);
    HandleCombo->setModel(FHandleModel);
    if (auto* popup = qobject_cast<QListView*>(HandleCombo->view()))
        popup->setUniformItemSizes(true);
    HandleCombo->setGeometry(112, 33, 265, 27);
    connect(HandleCombo, &QComboBox::activated, this, [this] { HandleComboChange(); });
}

void TQuorixForm::BuildRecordArea() {
    Bevel1 = MakeFrame(this, "Bevel1", QRect(4, 68, 97, 30));
    ExLabel2 = MakeExLabel(this, "ExLabel2", QStringLiteral("ＩＤリスト"), QRect(10, 72, 84, 22));
    Bevel2 = MakeFrame(this, "Bevel2", QRect(112, 68, 271, 30));
    ExLabel1 = MakeExLabel(this, "ExLabel1", QStringLiteral("個人情報"), QRect(205, 72, 84, 22));
    EditButton =
        MakePanelButton(this, "EditButton", {}, QStringLiteral("ﾃﾞｰﾀの編集"),
                        QRect(348, 70, 28, 26), Glyph::Edit, [this] { EditButtonClick(); });
    Bevel5 = MakeFrame(this, "Bevel5", QRect(108, 98, 268, 200));
    Bevel5->lower();

    IDlist = new TIdListView(this);
    IDlist->setObjectName(QStringLiteral("IDlist"));
    IDlist->setFont(FormFont(QStringLiteral("ＭＳ ゴシック"), 15, true));
    IDlist->setUniformItemSizes(true);
    IDlist->setSelectionMode(QAbstractItemView::SingleSelection);
    IDlist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    IDlist->setModel(FIdModel);
    IDlist->setGeometry(4, 102, 97, 192);
    IDlist->viewport()->installEventFilter(this);
    // The selection is complete (mouse and keyboard alike) when selectionChanged comes.
    connect(IDlist->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (FProgramSelect)
            return;
        FClickRefreshed = true;
        IDlistClick();
    });
    connect(IDlist, &QAbstractItemView::clicked, this, [this] {
        if (!FClickRefreshed)
            IDlistClick();
        FClickRefreshed = false;
    });

    Memo = new QTableView(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(FormFont(QStringLiteral("ＭＳ ゴシック"), 15, true));
    Memo->setModel(FMemoModel);
    Memo->setItemDelegate(new MemoCellDelegate(
        [this](QPainter& p, int col, int row, const QRect& r) { MemoDrawCell(p, col, row, r); },
        Memo));
    Memo->horizontalHeader()->hide();
    Memo->verticalHeader()->hide();
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setShowGrid(true);
    Memo->setFocusPolicy(Qt::NoFocus);
    Memo->setSelectionMode(QAbstractItemView::NoSelection);
    Memo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Memo->verticalHeader()->setMinimumSectionSize(1);
    Memo->setGeometry(112, 102, 265, 192);
    Memo->setEnabled(false);

    setTabOrder(IDlist, HandleCombo);
}

void TQuorixForm::BuildSearchPanel() {
    SearchPanel = new TSearchPanel(Results, this);
    SearchPanel->setGeometry(0, kSearchPanelTop, 381, 159);
    SearchPanel->hide();
    Bevel3 = SearchPanel->Bevel3;
    Bevel4 = SearchPanel->Bevel4;
    SearchListTitle = SearchPanel->SearchListTitle;
    ExLabel3 = SearchPanel->ExLabel3;
    AllRegist = SearchPanel->AllRegist;
    connect(AllRegist, &TPanelButton::clicked, this, [this] { AllRegistClick(); });
    SearchGetList = SearchPanel->SearchGetList;
    SearchText = SearchPanel->SearchText;
    GetNoTitle = SearchPanel->GetNoTitle;
    PickNo = SearchPanel->PickNo;
    Ken = SearchPanel->Ken;
    SearchStart = SearchPanel->SearchStart;
    SearchPanel->SetDrawItem([this](QPainter& p, int row, const QRect& r, bool selected) {
        SearchGetListDrawItem(p, row, r, selected);
    });
    SearchPanel->SetOnDoubleClick([this] { SearchGetListClick(); });
    SearchPanel->SetOnSearchKey([this](int key) { return SearchTextKeyPress(key); });
    SearchText->SetOnRefused([this] { FPrompt.Beep(); });
    connect(SearchStart, &QPushButton::clicked, this, [this] { SearchStartClick(); });
}

void TQuorixForm::BuildMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ToClip = PopupMenu1->addMenu(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ取込"));
    ToClip->setObjectName(QStringLiteral("ToClip"));
    ToClip->menuAction()->setObjectName(QStringLiteral("ToClip"));
    // The eleven copy items share IDClick; each item's tag chooses its text.
    auto copyItem = [this](const char* name, const QString& caption, int tag) {
        QAction* a = MakeAction(ToClip, name, caption, [this, tag] { IDClick(tag); });
        a->setData(tag);
        return a;
    };
    IDHdl = copyItem("IDHdl", QStringLiteral("ID + Handle"), 0);
    ID = copyItem("ID", QStringLiteral("ID"), 1);
    Hd = copyItem("Hd", QStringLiteral("Handle"), 2);
    for (int i = 0; i < 7; ++i) {
        const QByteArray name = "No" + QByteArray::number(i + 1);
        No[i] = copyItem(name.constData(), QString::fromLatin1(name), 3 + i);
    }
    All = copyItem("All", QStringLiteral("ALL"), 10);
    PopupMenu1->addSeparator();
    ManualReg = MakeAction(PopupMenu1, "ManualReg", QStringLiteral("ﾏﾆｭｱﾙ登録"),
                           [this] { ManualRegClick(); });
    Editor =
        MakeAction(PopupMenu1, "Editor", QStringLiteral("ﾃﾞｰﾀ編集"), [this] { EditButtonClick(); });
    DataDelete = MakeAction(PopupMenu1, "DataDelete", QStringLiteral("ﾃﾞｰﾀ削除"),
                            [this] { DataDeleteClick(); });
    History = MakeAction(PopupMenu1, "History", QStringLiteral("ﾃﾞｰﾀ履歴..."),
                         [this] { HistoryClick(); });
    Search =
        MakeAction(PopupMenu1, "Search", QStringLiteral("ﾃﾞｰﾀ検索"), [this] { AllSearchClick(); });
    TitleEdit = MakeAction(PopupMenu1, "TitleEdit", QStringLiteral("項目名編集"),
                           [this] { TitleEditClick(); });
    PopupMenu1->addSeparator();
    SelectFile = MakeAction(PopupMenu1, "SelectFile", QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの切換･読込"),
                            [this] { SelectFileClick(); });
    RenameSave = MakeAction(PopupMenu1, "RenameSave", QStringLiteral("名前を付けて保存"),
                            [this] { RenameSaveClick(); });
    NewFileCreate = MakeAction(PopupMenu1, "NewFileCreate", QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの新規作成"),
                               [this] { NewFileCreateClick(); });
    FromLog = MakeAction(PopupMenu1, "FromLog", QStringLiteral("LOGﾌｧｲﾙからのPick"),
                         [this] { FromLogClick(); });
    Converter = MakeAction(PopupMenu1, "Converter", QStringLiteral("DOS版 Quorixﾃﾞｰﾀ変換"),
                           [this] { ConverterClick(); });
    PopupMenu1->addSeparator();
    Option = PopupMenu1->addMenu(QStringLiteral("Option"));
    Option->setObjectName(QStringLiteral("Option"));
    Option->menuAction()->setObjectName(QStringLiteral("Option"));
    WinSmall = MakeAction(Option, "WinSmall", QStringLiteral("起動時最小化"));
    TaskTrayExec =
        MakeAction(Option, "TaskTrayExec", QStringLiteral("最小化時ﾀｽｸﾄﾚｲへ（常駐ﾓｰﾄﾞ）"));
    SetHotKey = MakeAction(Option, "SetHotKey", QStringLiteral("HotKeyの設定"));
    // The two residency options are radio items: at most one is ticked.
    FResidency = new QActionGroup(this);
    FResidency->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a : {WinSmall, TaskTrayExec}) {
        a->setCheckable(true);
        FResidency->addAction(a);
    }
    KVersion1 = MakeAction(PopupMenu1, "KVersion1", QStringLiteral("Version情報"));
    Quit = MakeAction(PopupMenu1, "Quit", QStringLiteral("終了"), [this] { ExitButtonClick(); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    RestForm = MakeAction(PopupMenu2, "RestForm", QStringLiteral("元のｻｲｽﾞに戻す"));
    Exit1 = MakeAction(PopupMenu2, "Exit1", QStringLiteral("終了"), [this] { ExitButtonClick(); });
    BuildWatchPause();
}

void TQuorixForm::LayoutGrid() {
    const int rowHeight = (Memo->height() - 4) / 9;
    Memo->verticalHeader()->setDefaultSectionSize(rowHeight);
    Memo->setColumnWidth(0, 80);
    Memo->setColumnWidth(1, Memo->width() - 2 * Memo->frameWidth() - 80);
}

void TQuorixForm::CentreOver(QWidget* label, const QWidget* frame) {
    label->move(frame->x() + (frame->width() - label->width()) / 2, label->y());
}

void TQuorixForm::FormCreate() {
    {
        QPixmap mark = QPixmap::fromImage(res::ArtworkImage(res::kNoPickMark));
        mark.setMask(mark.createMaskFromColor(Qt::white));
        NoPickMark = mark;
    }
    if (AppDir.empty())
        AppDir = ResolveAppDir(FProgramFile);
    LayoutGrid();
    CentreOver(ExLabel2, Bevel1);
    CentreOver(SearchListTitle, Bevel3);

    IniFile = TIniGT(FProgramFile, AppDir);
    if (!FParamFile)
        IniFile.SetDefaultFileName();
    DataFileName = StartDataFileName(FParamFile, IniFile, AppDir);
    if (FParamFile) {
        const std::string ini = MeantFileName(DataIniName(DataFileName));
        if (FileExists(ini))
            IniFile.SetFileName(ini);
        else
            IniFile.SetFileName("QuorixW.ini");
    }
    NewFileLoad();
    // Work an earlier run could not save comes back before any pick is taken.
    OfferRecovery();
    PickTimer->start();
}

void TQuorixForm::ShowAtStart() {
    if (FMinimised) {
        // Nothing comes up that the splash could wait for.
        if (QuorixWinSplash)
            QuorixWinSplash->Release();
        // In resident mode only the tray icon remains; else the task-bar entry.
        if (!ResidentInTray())
            showMinimized();
        return;
    }
    ShowWindowBy(*this, FStartShow == kShowMaximized ? kShowMaximized : kShowNormal);
}

bool TQuorixForm::FormClose() {
    if (DataFileName.empty()) {
        const BoxAnswer a = FPrompt.MessageBox(
            BoxKind::Confirmation, QStringLiteral("新規ﾃﾞｰﾀを保存しますか？"), BoxButtons::YesNo);
        if (a == BoxAnswer::Yes && !RenameSaveSeq()) {
            PickTimer->start();
            return false;
        }
    } else {
        if (FParamFile)
            IniFile.SetFileName(DataIniName(DataFileName));
        const SaveOutcome saved = SaveFile();
        if (saved == SaveOutcome::Failed || saved == SaveOutcome::Cancelled) {
            // The edits are still only here: the window stays, so that the user can free
            // space, save elsewhere or close again (which asks again).
            PickTimer->start();
            return false;
        }
    }
    PickTimer->stop();
    ForgetRecovery(); // saved, or let go by the user
    NoPickMark = QPixmap();
    Store.AllDataClear();
    return true;
}

void TQuorixForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (FClosing)
        return; // asked again while its own questions are open
    if (LongWork::Running()) {
        // A close from outside (the window manager) while the data is in use: it comes
        // again once the work has ended.
        WaitsForLongWork(&TQuorixForm::ExitButtonClick);
        return;
    }
    FClosing = true;
    const bool accepted = FormClose();
    FClosing = false;
    if (!accepted)
        return;
    event->accept();
    FCloseAccepted = true;
    if (FOnCloseAccepted)
        FOnCloseAccepted();
}

bool TQuorixForm::WaitsForLongWork(void (TQuorixForm::*command)()) {
    if (!LongWork::Running())
        return false;
    if (std::find(FWaitingCommands.begin(), FWaitingCommands.end(), command) ==
        FWaitingCommands.end()) {
        FWaitingCommands.push_back(command);
        LongWork::AfterLongWork(this, [this, command] {
            std::erase(FWaitingCommands, command);
            if (!FCloseAccepted) // nothing runs after the program's end
                (this->*command)();
        });
    }
    return true;
}

void TQuorixForm::ExitButtonClick() {
    if (WaitsForLongWork(&TQuorixForm::ExitButtonClick))
        return;
    close();
}

void TQuorixForm::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

void TQuorixForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TQuorixForm::FormResize() {
    const int w = width() + kFrameWidth;
    Panel1->resize(w - kFrameWidth, Panel1->height());
    HandleCombo->resize(w - HandleCombo->x() - kFormMargin, HandleCombo->height());
    Bevel2->resize(w - Bevel2->x() - kFormMargin + 7, Bevel2->height());
    CentreOver(ExLabel1, Bevel2);
    Memo->resize(w - Memo->x() - kFormMargin, Memo->height());
    Memo->setColumnWidth(1, Memo->width() - 2 * Memo->frameWidth() - Memo->columnWidth(0));
    Bevel5->resize(w - Bevel5->x() - kFormMargin, Bevel5->height());
    EditButton->move(w - EditButton->width() - kFormMargin, EditButton->y());
    HelpButton->move(EditButton->x(), HelpButton->y());
    SearchPanel->resize(w, SearchPanel->height());
    Bevel4->resize(w - Bevel4->x() - kFormMargin + 7, Bevel4->height());
    CentreOver(ExLabel3, Bevel4);
    SearchText->resize(w - SearchText->x() - kFormMargin - 3, SearchText->height());
    CentreOver(SearchStart, Bevel4);
    CentreOver(GetNoTitle, Bevel4);
    PickNo->move(Bevel4->x() + (Bevel4->width() - 12) / 2 - (PickNo->width() - 12), PickNo->y());
    Ken->move(PickNo->x() + PickNo->width() + 6, Ken->y());
    if (InputForm)
        InputForm->FormCreate(w);
}

bool TQuorixForm::eventFilter(QObject* watched, QEvent* event) {
    // A mouse press on the ID list starts a click: the refresh runs once, either for the
    // moved selection or, on the entry already selected, for the click itself.
    if (watched == IDlist->viewport() && event->type() == QEvent::MouseButtonPress)
        FClickRefreshed = false;
    return QWidget::eventFilter(watched, event);
}

} // namespace quorix
