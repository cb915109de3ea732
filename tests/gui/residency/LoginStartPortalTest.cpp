// Starting at login inside a sandbox (its info file under a root the test gives): the
// options dialog's box asks the desktop portal's Background interface (a stand-in on a
// private session bus) and shows its last answer, kept in the settings; the autostart folder
// is left alone. A refusal, a cancelled request and a missing portal are told in a box and
// leave the former state.
#include "PrivateBus.h"
#include "ResidencyTestSupport.h"

#include "core/desktop/Autostart.h"
#include "platform/dbus/BackgroundPortal.h"

#include <QCheckBox>
#include <QStandardPaths>

#include <filesystem>

using namespace quorix;
using namespace quorix::test;

namespace {

struct SandboxProgram : ResidentProgram {
    QTemporaryDir Root;
    std::unique_ptr<BackgroundPortalPort> Portal;

    TQuorixForm& StartIn(const QDBusConnection& bus) {
        SandboxRoot = Root.path().toStdString() + "/";
        WriteAll(SandboxRoot + ".flatpak-info", "[Application]\nname=org.quorixw.QuorixW\n");
        Portal = MakeBackgroundPortal(bus);
        Background = Portal.get();
        return Start();
    }
    // The options dialog accepted with the box as `tick`; the box as it was opened.
    bool Confirm(bool tick) {
        bool seen = !tick;
        Prompt.AnswerModal(true, [tick, &seen](QDialog& d) {
            auto& option = static_cast<TOptionForm&>(d);
            seen = option.LoginStartCheck->isChecked();
            option.LoginStartCheck->setChecked(tick);
        });
        Form->OptionSetClick();
        return seen;
    }
    ~SandboxProgram() {
        if (Form)
            Form->OptionForm = nullptr;
        Options.reset();
        Form.reset();
    }
};

// The "autostart" and "commandline" options of each RequestBackground, in order.
QStringList Requests(const PrivateBus& bus) {
    QStringList out;
    for (const QJsonObject& c : bus.Calls()) {
        if (c.value(QStringLiteral("call")).toString() != QStringLiteral("RequestBackground"))
            continue;
        const QJsonObject o = c.value(QStringLiteral("options")).toObject();
        QStringList command;
        for (const QJsonValue v : o.value(QStringLiteral("commandline")).toArray())
            command << v.toString();
        out << QStringLiteral("%1 %2 %3")
                   .arg(o.value(QStringLiteral("autostart")).toBool() ? "on" : "off",
                        command.join(QLatin1Char(',')),
                        o.value(QStringLiteral("handle_token")).toString().isEmpty() ? "untokened"
                                                                                     : "tokened");
    }
    return out;
}

bool HaveDaemon() {
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
}

} // namespace

class LoginStartPortalTest : public QObject {
    Q_OBJECT
private slots:
    void thePortalIsAskedAndItsAnswerShown() {
        if (!HaveDaemon())
            QFAIL("dbus-daemon is not installed (scripts/install-deps.sh installs it)");
        PrivateBus bus;
        QVERIFY(bus.Start(true));
        SandboxProgram p;
        TQuorixForm& f = p.StartIn(bus.Bus());
        const QString program = QString::fromStdString(p.Path("QuorixW"));
        QVERIFY(p.Options->LoginStartCheck->isEnabled());
        QVERIFY(!p.Options->LoginStartCheck->isChecked());

        QVERIFY(!p.Confirm(true));
        QTRY_VERIFY(f.LoginStartOn());
        QCOMPARE(Requests(bus), QStringList{QStringLiteral("on %1 tokened").arg(program)});
        QVERIFY(ReadAll(p.Path("QuorixW.ini")).find("LoginStart=1") != std::string::npos);

        // The answer is what the box shows; the same wish again asks nothing.
        QVERIFY(p.Confirm(true));
        QVERIFY(p.Confirm(false));
        QTRY_VERIFY(!f.LoginStartOn());
        QVERIFY(!p.Confirm(false));
        QVERIFY(!p.Confirm(true));
        QTRY_VERIFY(f.LoginStartOn());
        QCOMPARE(Requests(bus), (QStringList{QStringLiteral("on %1 tokened").arg(program),
                                             QStringLiteral("off %1 tokened").arg(program),
                                             QStringLiteral("on %1 tokened").arg(program)}));
        QVERIFY(!std::filesystem::exists(AutostartFile()));
        QVERIFY(p.Prompt.BoxTexts().isEmpty());
        QCOMPARE(p.Prompt.Unexpected(), 0);
    }

    void aRefusalIsToldAndChangesNothing_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("the user refuses") << QStringLiteral("deny");
        QTest::newRow("the request is cancelled") << QStringLiteral("cancel");
        QTest::newRow("no portal on the bus") << QStringLiteral("none");
    }
    void aRefusalIsToldAndChangesNothing() {
        QFETCH(QString, mode);
        if (!HaveDaemon())
            QFAIL("dbus-daemon is not installed (scripts/install-deps.sh installs it)");
        PrivateBus bus;
        QVERIFY(bus.Start(mode != QStringLiteral("none"), mode));
        SandboxProgram p;
        TQuorixForm& f = p.StartIn(bus.Bus());
        p.Prompt.AnswerBox(BoxAnswer::Ok);
        QVERIFY(!p.Confirm(true));
        QTRY_COMPARE(p.Prompt.BoxTexts().size(), 1);
        const QString box = p.Prompt.BoxTexts().first();
        QVERIFY2(box.startsWith(QStringLiteral("ﾛｸﾞｲﾝ時の起動を設定できません")), qPrintable(box));
        QVERIFY(!f.LoginStartOn());
        QVERIFY(!p.Confirm(false)); // shown as it is: off
        QVERIFY(!std::filesystem::exists(AutostartFile()));
    }
};

QObject* NewLoginStartPortalTest() {
    return new LoginStartPortalTest;
}

#include "LoginStartPortalTest.moc"
