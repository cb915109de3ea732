// The global hot key from the settings and the options dialog: its modifier table, the key,
// the dialog's controls and what its OK applies.
#include "ResidencyTestSupport.h"

#include "components/InvalidOperation.h"
#include "core/desktop/Autostart.h"
#include "core/settings/AppDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

using namespace quorix;
using namespace quorix::test;

namespace {

std::string HotKeyIni(int flag, const std::string& key) {
    return "[HotKey]\r\nModFlag=" + std::to_string(flag) + "\r\nDefKey=" + key + "\r\n";
}

// The registered hot key as "modifiers+key", or "none".
QString Registered(const RecordingHotKey& k) {
    auto it = k.Keys.find(100);
    if (it == k.Keys.end())
        return QStringLiteral("none");
    return QStringLiteral("%1+%2").arg(it->second.first).arg(it->second.second, 0, 16);
}

// A configuration folder of the test's own for its life: the autostart entry lives there.
struct ConfigHome {
    QTemporaryDir Dir;
    QByteArray Old = qgetenv("XDG_CONFIG_HOME");
    ConfigHome() { qputenv("XDG_CONFIG_HOME", Dir.path().toUtf8()); }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", Old); }
    std::string Autostart(const std::string& name = {}) const {
        return Dir.path().toStdString() + "/autostart/" + name;
    }
};

// The options dialog's answer: OK with the start-at-login box as `tick`; `seen` gets the
// box as it was opened.
std::function<void(QDialog&)> TickLoginStart(bool tick, bool* seen = nullptr) {
    return [tick, seen](QDialog& d) {
        auto& option = static_cast<TOptionForm&>(d);
        if (seen)
            *seen = option.LoginStartCheck->isChecked();
        option.LoginStartCheck->setChecked(tick);
    };
}

} // namespace

class HotKeyOptionTest : public QObject {
    Q_OBJECT
private slots:
    void theSettingsChooseTheHotKey_data() {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("registered");
        QTest::addColumn<int>("comboIndex");
        QTest::newRow("CTRL") << 0 << "A"
                              << "2+41" << 0;
        QTest::newRow("SHIFT") << 1 << "Z"
                               << "4+5a" << 1;
        QTest::newRow("CTRL+SHIFT") << 2 << "7"
                                    << "6+37" << 2;
        QTest::newRow("なし") << 3 << "A"
                              << "none" << 3;
        QTest::newRow("another value") << 7 << "A"
                                       << "none" << -1;
        QTest::newRow("negative") << -1 << "A"
                                  << "none" << -1;
        // A sign is the key whose virtual-key code is its character code.
        QTest::newRow("a sign") << 0 << "%"
                                << "2+25" << 0;
        QTest::newRow("empty key: A") << 0 << ""
                                      << "2+41" << 0;
    }
    void theSettingsChooseTheHotKey() {
        QFETCH(int, flag);
        QFETCH(QString, key);
        QFETCH(QString, registered);
        QFETCH(int, comboIndex);
        ResidentProgram p;
        TQuorixForm& f = p.Start(HotKeyIni(flag, key.toStdString()));
        QCOMPARE(Registered(p.HotKey), registered);
        // The dialog is loaded from the same values when it is made.
        QCOMPARE(p.Options->HotKeySetCombo->currentIndex(), comboIndex);
        QCOMPARE(p.Options->HotKeyEdit->text(), key.isEmpty() ? QStringLiteral("A") : key);
        // Other identifiers are not ours.
        f.ApplicationMinimize();
        f.WMHotKey(99);
        QVERIFY(f.Minimised());
        f.WMHotKey(100);
        QVERIFY(!f.Minimised());
    }

    void theHotKeyBringsAShownWindowToTheFront() {
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        p.HotKey.Press(100);
        QVERIFY(!f.Minimised());
        QCOMPARE(p.WindowState.FrontRequests, 1);
    }

    void aRefusedKeyLeavesNoHotKeyAndNoMessage() {
        ResidentProgram p;
        p.HotKey.Refuse = true;
        p.Start();
        QCOMPARE(p.HotKey.Registrations, 1);
        QCOMPARE(Registered(p.HotKey), QStringLiteral("none"));
        QVERIFY(p.Prompt.Events().empty());
    }

    void theKeyFieldTakesOneCapitalWithoutInputMethod() {
        ResidentProgram p;
        p.Start();
        QLineEdit* edit = p.Options->HotKeyEdit;
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("q"));
        QCOMPARE(edit->text(), QStringLiteral("Q"));
        QTest::keyClicks(edit, QStringLiteral("w"));
        QCOMPARE(edit->text(), QStringLiteral("Q"));
        edit->clear();
        QKeyEvent kana(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("あ"));
        QApplication::sendEvent(edit, &kana); // two bytes in the code page: no key
        QCOMPARE(edit->text(), QString());
        QVERIFY(!edit->testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(edit->toolTip(), QStringLiteral("HOT KEYに設定するキーを入力して下さい"));
    }

    void okAppliesTheDialog_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("combo");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("registered");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<QString>("ini");
        QTest::newRow("resident, SHIFT+Q")
            << 2 << 1 << "Q"
            << "4+51" << true << "Small=0 TaskTray=1 Pos.Show=0 ModFlag=1 DefKey=｢Q｣";
        QTest::newRow("start minimised, CTRL+SHIFT+1")
            << 1 << 2 << "1"
            << "6+31" << false << "Small=1 TaskTray=0 Pos.Show=0 ModFlag=2 DefKey=｢1｣";
        QTest::newRow("normal, なし removes the hot key")
            << 0 << 3 << "A"
            << "none" << false << "Small=0 TaskTray=0 Pos.Show=1 ModFlag=3 DefKey=｢A｣";
        QTest::newRow("an empty key keeps the key in force")
            << 0 << 0 << ""
            << "2+41" << false << "Small=0 TaskTray=0 Pos.Show=1 ModFlag=0 DefKey=｢A｣";
    }
    void okAppliesTheDialog() {
        QFETCH(int, group);
        QFETCH(int, combo);
        QFETCH(QString, key);
        QFETCH(QString, registered);
        QFETCH(bool, tray);
        QFETCH(QString, ini);
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        p.Options->SetGroupIndex(group);
        p.Options->HotKeySetCombo->setCurrentIndex(combo);
        p.Options->HotKeyEdit->setText(key);
        f.ApplyOptionForm();
        QCOMPARE(Registered(p.HotKey), registered);
        // The tray icon comes at once; the window stays where it is until minimised.
        QCOMPARE(f.TaskTray->Registered(), tray);
        QVERIFY(!f.Minimised());
        f.SaveFile();
        QStringList wanted = ini.split(u' ');
        QStringList lines = IniLines(p.Path("QuorixW.ini"));
        for (const QString& w : wanted)
            QVERIFY2(lines.contains(w), qPrintable(w + " in " + lines.join(u'|')));
    }

    void normalStartInTheDialogRemovesTheTrayIconAtOnce() {
        ResidentProgram p;
        TQuorixForm& f = p.Start("[Window]\r\nTaskTray=1\r\n");
        QVERIFY(f.TaskTray->Registered());
        QCOMPARE(p.Options->GroupIndex(), 2);
        p.Options->SetGroupIndex(0);
        f.ApplyOptionForm();
        QVERIFY(!f.TaskTray->Registered());
        QCOMPARE(p.Tray.Log.Calls.last(), QStringLiteral("Delete"));
    }

    void aRefusingTrayKeepsTheHotKeyAndRaises() {
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        p.Tray.Log.Refuse = true;
        p.Options->SetGroupIndex(2);
        p.Options->HotKeySetCombo->setCurrentIndex(3);
        QString error;
        try {
            f.ApplyOptionForm();
        } catch (const EInvalidOperation& e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(error, QStringLiteral("タスクトレイに登録できません"));
        QVERIFY(f.TaskTrayExec->isChecked()); // the ticks had changed already
        QCOMPARE(f.HotKeyModFlag, 0);
        QCOMPARE(Registered(p.HotKey), QStringLiteral("2+41"));
    }

    // Where the desktop has no global keys, the desktop's own binding is advised: once per
    // data folder, remembered there across starts, and again only when the options dialog
    // asks for a key that cannot be had. The advice holds up nothing.
    void withoutGlobalKeysTheAdviceComesOncePerDataFolder() {
        ResidentProgram p;
        p.HotKey.NoGlobal = true;
        TQuorixForm& f = p.Start();
        QTRY_COMPARE(p.Prompt.NoticeTexts().size(), 1);
        const QString advice = p.Prompt.NoticeTexts().first();
        QVERIFY2(advice.contains(QStringLiteral("QuorixW --show")), qPrintable(advice));
        QVERIFY2(advice.contains(QStringLiteral("Ctrl+A")) ||
                     advice.contains(QStringLiteral("ctrl+a")),
                 qPrintable(advice));
        QVERIFY(p.Prompt.BoxTexts().isEmpty());
        QVERIFY(!f.PickPaused());
        QVERIFY(f.PickTimer->isActive());

        struct Step {
            const char* What;
            std::function<void()> Act;
            int Notices; // given so far
        } steps[] = {
            {"a switch of data file", [&] { f.SetToHotKey(); }, 1},
            {"the options dialog without a key: nothing to advise",
             [&] {
                 p.Options->HotKeySetCombo->setCurrentIndex(3);
                 f.ApplyOptionForm();
             },
             1},
            {"the options dialog asks for a key",
             [&] {
                 p.Options->HotKeySetCombo->setCurrentIndex(2);
                 p.Options->HotKeyEdit->setText(QStringLiteral("Q"));
                 f.ApplyOptionForm();
             },
             2},
            {"and once more", [&] { f.ApplyOptionForm(); }, 3},
            {"a switch after that", [&] { f.SetToHotKey(); }, 3},
        };
        for (const Step& s : steps) {
            s.Act();
            QTest::qWait(20);
            QVERIFY2(p.Prompt.NoticeTexts().size() == s.Notices, s.What);
        }
        QVERIFY(p.Prompt.NoticeTexts().last().contains(QStringLiteral("Shift+Q")) ||
                p.Prompt.NoticeTexts().last().contains(QStringLiteral("shift+q")));

        // The next start in the same data folder remembers it.
        p.Form->OptionForm = nullptr;
        p.Form.reset();
        p.Prompt.Clear();
        FormEnv env = p.Env();
        env.HotKey = &p.HotKey;
        env.WindowState = &p.WindowState;
        auto again = std::make_unique<TQuorixForm>(env);
        again->FormCreate();
        QTest::qWait(20);
        QVERIFY(p.Prompt.NoticeTexts().isEmpty());
        again.reset();

        // Another data folder is advised anew.
        ResidentProgram other;
        other.HotKey.NoGlobal = true;
        other.Start();
        QTRY_COMPARE(other.Prompt.NoticeTexts().size(), 1);
    }

    // A desktop that has global keys says nothing, also when it refuses one.
    void withGlobalKeysNothingIsAdvised() {
        ResidentProgram p;
        p.HotKey.Refuse = true;
        TQuorixForm& f = p.Start();
        f.ApplyOptionForm();
        QTest::qWait(20);
        QVERIFY(p.Prompt.NoticeTexts().isEmpty());
    }

    // Ticked and accepted, the start-at-login box writes the autostart entry for the
    // program; unticked, it removes ours and no other. The box shows what the folder holds.
    void loginStartWritesAndRemovesTheAutostartEntry() {
        ConfigHome home;
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        const std::string entry = AutostartFile();
        QCOMPARE(entry, home.Autostart(DesktopEntryName()));
        QVERIFY(!p.Options->LoginStartCheck->isChecked());
        bool seen = true;
        p.Prompt.AnswerModal(true, TickLoginStart(true, &seen));
        f.OptionSetClick();
        QVERIFY(!seen);
        QCOMPARE(ReadAll(entry), AutostartEntryText(p.Path("QuorixW")));

        WriteAll(home.Autostart("other.desktop"), "[Desktop Entry]\nExec=other\n");
        p.Prompt.AnswerModal(false, TickLoginStart(false, &seen));
        f.OptionSetClick();
        QVERIFY(seen);
        QVERIFY(std::filesystem::exists(entry)); // cancelled: left as it was

        p.Prompt.AnswerModal(true, TickLoginStart(false, &seen));
        f.OptionSetClick();
        QVERIFY(seen);
        QVERIFY(!std::filesystem::exists(entry));
        QCOMPARE(ReadAll(home.Autostart("other.desktop")),
                 std::string("[Desktop Entry]\nExec=other\n"));

        // A hidden entry is not ticked; ticking it writes it anew.
        WriteAll(entry, "[Desktop Entry]\nHidden=true\n");
        p.Prompt.AnswerModal(true, TickLoginStart(true, &seen));
        f.OptionSetClick();
        QVERIFY(!seen);
        QCOMPARE(ReadAll(entry), AutostartEntryText(p.Path("QuorixW")));
        QVERIFY(p.Prompt.BoxTexts().isEmpty());
        QCOMPARE(p.Prompt.Unexpected(), 0);
    }

    // A folder that cannot be written is told in a box; the rest of the dialog applies.
    void aFailedLoginStartIsToldAndTheRestApplies() {
        ConfigHome home;
        WriteAll(home.Autostart().substr(0, home.Autostart().size() - 1), "not a folder");
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        p.Prompt.AnswerBox(BoxAnswer::Ok);
        p.Prompt.AnswerModal(true, [](QDialog& d) {
            auto& option = static_cast<TOptionForm&>(d);
            option.LoginStartCheck->setChecked(true);
            option.HotKeySetCombo->setCurrentIndex(1);
        });
        f.OptionSetClick();
        const QStringList boxes = p.Prompt.BoxTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(QStringLiteral("ﾛｸﾞｲﾝ時の起動を設定できません\n")),
                 qPrintable(boxes.first()));
        QCOMPARE(ReadAll(home.Autostart().substr(0, home.Autostart().size() - 1)),
                 std::string("not a folder"));
        QCOMPARE(Registered(p.HotKey), QStringLiteral("4+41"));
    }

    void closingReleasesTheHotKey() {
        ResidentProgram p;
        p.Start();
        QCOMPARE(Registered(p.HotKey), QStringLiteral("2+41"));
        p.Form->OptionForm = nullptr;
        p.Options.reset();
        p.Form.reset();
        QCOMPARE(Registered(p.HotKey), QStringLiteral("none"));
    }
};

QObject* NewHotKeyOptionTest() {
    return new HotKeyOptionTest;
}

#include "HotKeyOptionTest.moc"
