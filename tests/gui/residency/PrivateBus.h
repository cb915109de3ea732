#pragma once
// A session bus of a test's own (dbus-daemon), with the stand-in desktop portal
// (portal_standin.py, its own process) on it where the test asks for one.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace quorix::test {

// A session bus of the test's own, with no service that it could start by itself.
struct PrivateBus {
    QTemporaryDir Dir;
    QProcess Daemon;
    QProcess StandIn;
    QString Address;
    QString Log;
    QString Name;

    // `mode` "kde": the stand-in answers as KDE's portal of Plasma 5.27 to 6.0.
    bool Start(bool withPortal, const QString& mode = {}) {
        QFile config(Dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration "
                     "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                     "busconfig.dtd\">\n<busconfig><type>session</type>"
                     "<listen>unix:tmpdir=" +
                     QFile::encodeName(Dir.path()) +
                     "</listen><policy context=\"default\"><allow send_destination=\"*\" "
                     "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                     "</policy></busconfig>\n");
        config.close();
        Daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--config-file=") + config.fileName(),
                      QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!Daemon.waitForStarted(5000) || !Daemon.waitForReadyRead(5000))
            return false;
        Address = QString::fromUtf8(Daemon.readLine()).trimmed();
        Name = QStringLiteral("portal-test-") + QString::number(++Count());
        QDBusConnection bus = QDBusConnection::connectToBus(Address, Name);
        if (!bus.isConnected())
            return false;
        if (!withPortal)
            return true;
        Log = Dir.filePath(QStringLiteral("portal.log"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Address);
        StandIn.setProcessEnvironment(env);
        StandIn.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList args{QStringLiteral(QUORIX_PORTAL_STANDIN), Log};
        if (!mode.isEmpty())
            args << mode;
        StandIn.start(QStringLiteral("/usr/bin/python3"), args);
        if (!StandIn.waitForStarted(5000))
            return false;
        for (int i = 0; i < 200; ++i) {
            if (bus.interface()->isServiceRegistered(
                    QStringLiteral("org.freedesktop.portal.Desktop")))
                return true;
            QTest::qWait(25);
        }
        return false;
    }
    QDBusConnection Bus() const { return QDBusConnection(Name); }

    // The calls the stand-in received, in order.
    QList<QJsonObject> Calls() const {
        QList<QJsonObject> out;
        QFile f(Log);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                out << QJsonDocument::fromJson(line).object();
        return out;
    }
    QStringList CallNames() const {
        QStringList names;
        for (const QJsonObject& c : Calls())
            names << c.value(QStringLiteral("call")).toString();
        return names;
    }
    // The preferred triggers of every bind request, in order.
    QStringList Triggers() const {
        QStringList out;
        for (const QJsonObject& c : Calls()) {
            if (c.value(QStringLiteral("call")).toString() != QStringLiteral("BindShortcuts"))
                continue;
            const QJsonArray shortcut =
                c.value(QStringLiteral("shortcuts")).toArray().at(0).toArray();
            out << shortcut.at(0).toString() + QLatin1Char(' ') +
                       shortcut.at(1).toObject().value(QStringLiteral("description")).toString() +
                       QLatin1Char(' ') +
                       shortcut.at(1)
                           .toObject()
                           .value(QStringLiteral("preferred_trigger"))
                           .toString();
        }
        return out;
    }
    void Press(const QString& token) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.quorixw.test.StandIn"), QStringLiteral("Press"));
        m << token;
        Bus().call(m);
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus(Name);
        for (QProcess* p : {&StandIn, &Daemon}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(3000);
            }
        }
    }
    static int& Count() {
        static int n = 0;
        return n;
    }
};

} // namespace quorix::test
