// Start-up: the command-line check, the choice of data and settings files, loading
// messages, the controls and menus of the main window.
#include "forms/StartUp.h"
#include "FormsTestSupport.h"
#include "core/settings/StartFile.h"
#include "core/store/BackgroundLoad.h"
#include "forms/ProBar.h"
#include "forms/QuorixSplash.h"
#include "forms/SearchPanel.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>

using namespace quorix;
using namespace quorix::test;

class StartUpTest : public QObject {
    Q_OBJECT
private slots:
    void missingParamEndsWithMessageAndTouchesNothing() {
        Program p;
        const std::string param = p.Path("no such $(file) 'x'.dat");
        auto forms = StartQuorix(p.Env(param));
        QVERIFY(!forms);
        QCOMPARE(p.Prompt.BoxTexts(),
                 QStringList{QStringLiteral("指定された読込ﾌｧｲﾙ[") + QString::fromStdString(param) +
                             QStringLiteral("]が存在しません！")});
        QCOMPARE(p.Prompt.Events().back().Kind, BoxKind::Error);
        QCOMPARE(p.Prompt.BeepCount(), 1);
        QVERIFY(QDir(p.Dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void withoutParamOrSettingsOpensIdhandleInProgramDir() {
        Program p;
        p.Clipboard.SetText(QStringLiteral("old text"));
        auto f = p.Start();
        QCOMPARE(f->DataFileName, p.AppDir() + "IDHANDLE.DAT");
        QCOMPARE(f->IniFile.ResolvedName(), p.AppDir() + "QuorixW.ini");
        QCOMPARE(p.Prompt.BoxTexts(), QStringList{QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[") +
                                                  QString::fromStdString(f->DataFileName) +
                                                  QStringLiteral("]がありません。")});
        QCOMPARE(p.Prompt.BeepCount(), 1);
        QCOMPARE(f->windowTitle(), QStringLiteral("QuorixWin"));
        QVERIFY(f->PickTimer->isActive());
        QCOMPARE(p.Clipboard.Text(), QString());
        QVERIFY(f->LastClipText.empty());
        // The new-ID mark is made, with its white background transparent.
        QCOMPARE(f->NoPickMark.size(), QSize(16, 16));
        QVERIFY(f->NoPickMark.hasAlpha() || !f->NoPickMark.mask().isNull());
        QCOMPARE(f->NoPickMark.toImage().pixelColor(0, 0).alpha(), 0);
    }

    // Data and settings files whose names differ only in letter case from the names asked
    // for are the ones read and written; with two such files, the name asked for stands.
    void filesNamedInAnotherLetterCase() {
        struct Case {
            const char* Name;
            std::vector<std::string> DataFiles;
            const char* IniFile; // written with memo1 "Found"; empty: none
            std::optional<std::string> Param;
            std::string Data; // the data file in use; empty: the start ends at the check
            std::string Ini;
        };
        const Case cases[] = {
            {"default names",
             {"idhandle.dat"},
             "QUORIXW.INI",
             std::nullopt,
             "idhandle.dat",
             "QUORIXW.INI"},
            {"parameter and its settings", {"MY.DAT"}, "my.ini", "My.Dat", "MY.DAT", "my.ini"},
            {"two files match", {"MY.DAT", "my.dat"}, "", "My.Dat", "", ""},
        };
        for (const Case& c : cases) {
            Program p;
            for (const std::string& d : c.DataFiles)
                WriteData(p.Path(d), {Rec("ABC00001", "one")});
            if (*c.IniFile)
                WriteAll(p.Path(c.IniFile), "[Title]\r\nmemo1=\xA2"
                                            "Found\xA3\r\n");
            const std::optional<std::string> param =
                c.Param ? std::optional(p.Path(*c.Param)) : std::nullopt;
            if (c.Data.empty()) {
                QVERIFY2(!StartQuorix(p.Env(param)), c.Name);
                QCOMPARE(p.Prompt.BoxTexts().size(), 1);
                continue;
            }
            auto f = p.Start(param);
            QCOMPARE(f->DataFileName, p.Path(c.Data));
            QCOMPARE(f->Store.Count(), 1);
            QCOMPARE(f->IniFile.ResolvedName(), p.Path(c.Ini));
            QCOMPARE(f->MemoCell(0, 0), std::string("Found"));
            QVERIFY2(p.Prompt.Events().empty(), c.Name);
            // Closing writes both files under their names on disk, not beside them.
            QVERIFY(f->close());
            QVERIFY(IniLines(p.Path(c.Ini)).contains(QStringLiteral("memo1=｢Found｣")));
            QCOMPARE(QDir(p.Dir.path()).entryList(QDir::Files).size(), int(c.DataFiles.size()) + 1);
        }
    }

    void withoutParamTheSettingsNameTheDataFile() {
        Program p;
        const std::string data = p.Path("other.dat");
        WriteData(data, {Rec("ABC00001", "one")});
        WriteAll(p.Path("QuorixW.ini"), "[FileName]\r\nData=\xA2" + data + "\xA3\r\n");
        auto f = p.Start();
        QCOMPARE(f->DataFileName, data);
        QCOMPARE(f->windowTitle(), QStringLiteral("QuorixWin - other.dat"));
        QCOMPARE(f->Store.Count(), 1);
        QVERIFY(p.Prompt.Events().empty());
    }

    void paramWithoutItsSettingsReadsProgramSettingsAndWritesBesideData() {
        Program p;
        QDir(p.Dir.path()).mkdir(QStringLiteral("sub dir"));
        const std::string data = p.Path("sub dir/my.data.dat");
        WriteData(data, {Rec("ABC00001", "one")});
        const std::string progIni = "[Title]\r\nmemo1=\xA2Read\xA3\r\n";
        WriteAll(p.Path("QuorixW.ini"), progIni);
        auto f = p.Start(data);
        QCOMPARE(f->IniFile.ResolvedName(), p.AppDir() + "QuorixW.ini");
        QCOMPARE(f->MemoCell(0, 0), std::string("Read"));
        QCOMPARE(f->windowTitle(), QStringLiteral("QuorixWin - my.data.dat"));
        QVERIFY(f->close());
        QCOMPARE(ReadAll(p.Path("QuorixW.ini")), progIni);
        const QStringList written = IniLines(p.Path("sub dir/my.ini"));
        QVERIFY(written.contains(QStringLiteral("memo1=｢Read｣")));
        QVERIFY(written.contains(QStringLiteral("Data=｢") + QString::fromStdString(data) + u'｣'));
    }

    void paramWithItsSettingsUsesThem() {
        Program p;
        const std::string data = p.Path("my.dat");
        WriteData(data, {Rec("ABC00001", "one")});
        WriteAll(p.Path("my.ini"), "[Title]\r\nmemo2=\xA2Mine\xA3\r\n");
        auto f = p.Start(data);
        QCOMPARE(f->IniFile.ResolvedName(), p.Path("my.ini"));
        QCOMPARE(f->MemoCell(0, 1), std::string("Mine"));
        QCOMPARE(f->MemoCell(0, 4), EncodeCp932("性別"));
        QCOMPARE(f->MemoCell(0, 7), EncodeCp932("初回登録"));
        QCOMPARE(f->MemoCell(0, 8), EncodeCp932("最終Pick"));
        QCOMPARE(f->No[1]->text(), QStringLiteral("Mine"));
    }

    // The start-up file read early (as main does, on a thread) is taken by the first load
    // when it is the file the window opens and read by then, with the same records, selection
    // and title as a load of its own; else the window reads the file itself. The file changes
    // after the early read, so what the window shows tells which read it took.
    void earlyReadIsTakenForTheFileOpenedOnly() {
        Program p;
        const std::string data = p.Path("data.dat");
        const std::string other = p.Path("other.dat");
        const std::vector<TIdRecord> before = {Rec("CCC00003", "c"), Rec("AAA00001", "b"),
                                               Rec("BBB00002", "a")};
        std::vector<TIdRecord> after = before;
        after.push_back(Rec("DDD00004", "d"));
        WriteData(other, {Rec("ZZZ00009", "z")});
        WriteAll(p.Path("QuorixW.ini"), "[LastData]\r\nIDList=1\r\n");
        const auto shown = [](const TQuorixForm& f) {
            QStringList out{f.windowTitle(), QString::number(f.IDlistIndex()),
                            QString::number(f.HandleComboIndex())};
            for (int i = 0; i < f.Store.Count(); ++i)
                out << QString::fromUtf8(f.Store.IdAt(i)->Rec.ID()) +
                           QString::fromUtf8(f.Store.HandleAt(i)->Rec.Handle());
            return out;
        };
        WriteData(data, after);
        const auto shownAfter = shown(*p.Start(data));
        WriteData(data, before);
        const auto shownBefore = shown(*p.Start(data));
        QCOMPARE(shownBefore.size(), 6);
        QCOMPARE(shownAfter.size(), 7);

        // The name main works out without a window: the one the window opens, with the file
        // named or not.
        const std::string program = p.Path("QuorixW");
        QCOMPARE(StartDataFileName(data, program, p.AppDir()), data);
        WriteAll(p.Path("QuorixW.ini"),
                 "[LastData]\r\nIDList=1\r\n[FileName]\r\nData=\xA2" + data + "\xA3\r\n");
        QCOMPARE(StartDataFileName(std::nullopt, program, p.AppDir()), data);
        QCOMPARE(p.Start()->DataFileName, data);

        const struct {
            const char* Name;
            bool Named;            // the file given on the command line, else by the settings
            std::string EarlyFile; // the file read early
            bool Done;             // read by the time the window loads, else given up
            bool Taken;
        } cases[] = {
            {"named", true, data, true, true},
            {"from the settings", false, data, true, true},
            {"another file", true, other, true, false},
            {"not read in time", true, data, false, false},
        };
        for (const auto& c : cases) {
            WriteData(data, before);
            FormEnv env = p.Env(c.Named ? std::optional<std::string>(data) : std::nullopt);
            const auto early = std::make_shared<BackgroundLoad>(c.EarlyFile);
            if (c.Done)
                QTRY_VERIFY_WITH_TIMEOUT(early->Ready(), 20000);
            else
                early->Abandon(); // what the window sees of a reading not done yet
            WriteData(data, after);
            env.StartLoad = early;
            auto f = std::make_unique<TQuorixForm>(env);
            f->FormCreate();
            QVERIFY2(shown(*f) == (c.Taken ? shownBefore : shownAfter), c.Name);
            // Taken or given up, nothing is left to take.
            TIdStore scratch;
            QVERIFY2(!early->Ready() && !early->TakeInto(scratch).Ok(), c.Name);
        }
    }

    void loadingMessages_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // "%1" stands for the file name
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("captionSet");
        TIdRecord header;
        header.Set(Field::ID, "v1.22");
        TIdRecord capital;
        capital.Set(Field::ID, "V1.22");
        const TIdRecord one = Rec("ABC00001", "one");
        auto bytes = [](std::initializer_list<const TIdRecord*> recs, int extra) {
            QByteArray b;
            for (const TIdRecord* r : recs)
                b.append(reinterpret_cast<const char*>(r->Bytes.data()), 651);
            b.append(extra, 'x');
            return b;
        };
        QTest::newRow("header only") << bytes({&header}, 0) << QString() << 0 << 0 << true;
        QTest::newRow("not a data file")
            << bytes({&capital, &one}, 0)
            << QStringLiteral("[%1]はQuorixWinのﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙではありません。") << 1 << 0 << false;
        QTest::newRow("truncated last record")
            << bytes({&header, &one}, 100)
            << QStringLiteral("読込ｴﾗｰ: ﾌｧｲﾙの末尾以降を読み込みました") << 0 << 1 << false;
        QTest::newRow("empty file")
            << QByteArray() << QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[%1]は空です(0ﾊﾞｲﾄ)。") << 0 << 0 << false;
        QTest::newRow("shorter than a record")
            << QByteArray(100, 'v') << QStringLiteral("読込ｴﾗｰ: ﾌｧｲﾙの末尾以降を読み込みました")
            << 0 << 0 << false;
    }
    void loadingMessages() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(int, beeps);
        QFETCH(int, records);
        QFETCH(bool, captionSet);
        Program p;
        const std::string data = p.Path("d.dat");
        WriteAll(data, bytes.toStdString());
        auto f = p.Start(data);
        const QStringList expected = message.isEmpty() ? QStringList{}
                                     : message.contains(QStringLiteral("%1"))
                                         ? QStringList{message.arg(QString::fromStdString(data))}
                                         : QStringList{message};
        QCOMPARE(p.Prompt.BoxTexts(), expected);
        QCOMPARE(p.Prompt.BeepCount(), beeps);
        QCOMPARE(f->Store.Count(), records);
        QCOMPARE(f->windowTitle(),
                 captionSet ? QStringLiteral("QuorixWin - d.dat") : QStringLiteral("QuorixWin"));
    }

    void controlsCarryTheirNamesCaptionsAndHints_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("ExitButton") << "ExitButton"
                                    << "" << true;
        QTest::newRow("MinimizeBtn") << "MinimizeBtn"
                                     << "" << true;
        QTest::newRow("FileSelect") << "FileSelect"
                                    << "ﾃﾞｰﾀﾌｧｲﾙの切換・読込" << true;
        QTest::newRow("FileSaving") << "FileSaving"
                                    << "名前を付けて保存" << true;
        QTest::newRow("NewFile") << "NewFile"
                                 << "ﾃﾞｰﾀﾌｧｲﾙの新規作成" << true;
        QTest::newRow("NewRegist") << "NewRegist"
                                   << "新規登録" << true;
        QTest::newRow("SearchButton") << "SearchButton"
                                      << "" << true;
        QTest::newRow("OptionSet") << "OptionSet"
                                   << "ｵﾌﾟｼｮﾝ設定" << true;
        QTest::newRow("HelpButton") << "HelpButton"
                                    << "Help表示" << true;
        QTest::newRow("HandleEdit") << "HandleEdit"
                                    << "ﾊﾝﾄﾞﾙ検索" << true;
        QTest::newRow("EditButton") << "EditButton"
                                    << "ﾃﾞｰﾀの編集" << true;
        QTest::newRow("AllRegist") << "AllRegist"
                                   << "選択されているIDの一括登録" << true;
    }
    void controlsCarryTheirNamesCaptionsAndHints() {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        QFETCH(bool, enabled);
        Program p;
        TQuorixForm f(p.Env());
        auto* w = f.findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->toolTip(), hint);
        QCOMPARE(w->isEnabled(), enabled);
    }

    void mainWindowAsDesigned() {
        Program p;
        TQuorixForm f(p.Env());
        QCOMPARE(f.windowTitle(), QStringLiteral("QuorixWin"));
        QCOMPARE(f.IDlist->geometry(), QRect(4, 102, 97, 192));
        QCOMPARE(f.HandleCombo->parentWidget(), f.Panel1);
        QCOMPARE(f.HandleCombo->pos(), QPoint(112, 33));
        QCOMPARE(f.Memo->pos(), QPoint(112, 102));
        QVERIFY(!f.Memo->isEnabled());
        QVERIFY(f.SearchPanel->isHidden());
        QVERIFY(!f.PickTimer->isActive());
        QCOMPARE(f.PickTimer->interval(), 100);
        QCOMPARE(f.width() + 8, 395); // the narrowest the window may be
        QCOMPARE(f.height() + 27, 330);
    }

    void menusInTheirOrder() {
        Program p;
        TQuorixForm f(p.Env());
        auto names = [](QMenu* m) {
            QStringList out;
            for (QAction* a : m->actions())
                out << (a->isSeparator()
                            ? QStringLiteral("-")
                            : a->objectName() + (a->isEnabled() ? "" : "(off)") + u'=' + a->text());
            return out;
        };
        QCOMPARE(names(f.PopupMenu1), (QStringList{"ToClip=ｸﾘｯﾌﾟﾎﾞｰﾄﾞへ取込",
                                                   "-",
                                                   "ManualReg=ﾏﾆｭｱﾙ登録",
                                                   "Editor=ﾃﾞｰﾀ編集",
                                                   "DataDelete=ﾃﾞｰﾀ削除",
                                                   "History=ﾃﾞｰﾀ履歴...",
                                                   "Search=ﾃﾞｰﾀ検索",
                                                   "TitleEdit=項目名編集",
                                                   "-",
                                                   "SelectFile=ﾃﾞｰﾀﾌｧｲﾙの切換･読込",
                                                   "RenameSave=名前を付けて保存",
                                                   "NewFileCreate=ﾃﾞｰﾀﾌｧｲﾙの新規作成",
                                                   "FromLog=LOGﾌｧｲﾙからのPick",
                                                   "Converter=DOS版 Quorixﾃﾞｰﾀ変換",
                                                   "-",
                                                   "WatchPause=ｸﾘｯﾌﾟﾎﾞｰﾄﾞ監視を一時停止",
                                                   "-",
                                                   "Option=Option",
                                                   "KVersion1=Version情報",
                                                   "Quit=終了"}));
        QCOMPARE(names(f.ToClip),
                 (QStringList{"IDHdl=ID + Handle", "ID=ID", "Hd=Handle", "No1=No1", "No2=No2",
                              "No3=No3", "No4=No4", "No5=No5", "No6=No6", "No7=No7", "All=ALL"}));
        QCOMPARE(names(f.Option),
                 (QStringList{"WinSmall=起動時最小化", "TaskTrayExec=最小化時ﾀｽｸﾄﾚｲへ（常駐ﾓｰﾄﾞ）",
                              "SetHotKey=HotKeyの設定"}));
        QCOMPARE(names(f.PopupMenu2), (QStringList{"WatchPause=ｸﾘｯﾌﾟﾎﾞｰﾄﾞ監視を一時停止", "-",
                                                   "RestForm=元のｻｲｽﾞに戻す", "Exit1=終了"}));
    }

    void splashGoesAtTheEndOfStartUpEvenMinimised() {
        Program p;
        const std::string data = p.Path("m.dat");
        WriteData(data, {Rec("ABC00001", "one")});
        WriteAll(p.Path("m.ini"), "[Window]\r\nSmall=1\r\n");
        auto* splash = new TQuorixWinSplash;
        QuorixWinSplash = splash;
        splash->ShowAndPaint();
        auto forms = StartQuorix(p.Env(data));
        QVERIFY(forms);
        FinishStartUp(*forms);
        QVERIFY(forms->QuorixForm->isMinimized());
        QVERIFY(!splash->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QuorixWinSplash);
    }

    void splashAndProgressDialogDrawTheirShadows() {
        TQuorixWinSplash splash;
        TProcessBarForm bar;
        for (QWidget* w : {splash.findChild<QWidget*>(QStringLiteral("Panel2")),
                           splash.findChild<QWidget*>(QStringLiteral("HSLabel1")),
                           bar.findChild<QWidget*>(QStringLiteral("HSLabel1"))}) {
            QVERIFY(w);
            QVERIFY2(w->property("Shadow").toBool(), qPrintable(w->objectName()));
        }
    }

    void residencyOptionsReadWithTrayWinning() {
        Program p;
        const std::string data = p.Path("r.dat");
        WriteData(data, {Rec("ABC00001", "one")});
        WriteAll(
            p.Path("r.ini"),
            "[Window]\r\nSmall=1\r\nTaskTray=1\r\n[HotKey]\r\nModFlag=2\r\nDefKey=\xA2Q\xA3\r\n");
        auto f = p.Start(data);
        QVERIFY(!f->WinSmall->isChecked());
        QVERIFY(f->TaskTrayExec->isChecked());
        QVERIFY(f->MinimisedAtStart());
        QCOMPARE(f->HotKeyModFlag, 2);
        QCOMPARE(f->HotKeyDefKey, 'Q');
    }
};

QObject* NewStartUpTest() {
    return new StartUpTest;
}

#include "StartUpTest.moc"
