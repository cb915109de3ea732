#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorix {
namespace {

using Clock = std::chrono::steady_clock;

// The uid of the process at the other end of a connected local socket; -1 when unknown.
long PeerUid(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return static_cast<long>(cred.uid);
}

QString UidText() {
    return QString::number(::geteuid());
}

// A folder this user owns and nobody else may enter.
bool PrivateFolder(const QString& path) {
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

int Remaining(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The socket a connection attempt found missing or refused: its listener is not there
// (yet). Other failures end the attempts.
bool NotListening(int err) {
    return err == ENOENT || err == ECONNREFUSED || err == EAGAIN;
}

} // namespace

bool SendInstanceRequest(const std::string& socketPath, const std::string& bytes, int timeoutMs,
                         std::string& why) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof addr.sun_path) {
        why = "socket path too long: " + socketPath;
        return false;
    }
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            why = std::strerror(errno);
            return false;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
            const int err = errno;
            ::close(fd);
            // The first start may be between taking the lock and listening.
            if (NotListening(err) && Remaining(deadline) > 50) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            why = std::string("cannot connect to ") + socketPath + ": " + std::strerror(err);
            return false;
        }
        if (PeerUid(fd) != static_cast<long>(::geteuid())) {
            ::close(fd);
            why = "the socket " + socketPath + " belongs to another user";
            return false;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        std::size_t sent = 0;
        std::string reply;
        bool ok = false;
        while (Remaining(deadline) > 0) {
            pollfd p{fd, static_cast<short>(sent < bytes.size() ? POLLOUT : POLLIN), 0};
            if (::poll(&p, 1, Remaining(deadline)) <= 0)
                break;
            if (sent < bytes.size()) {
                const ssize_t n =
                    ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n < 0 && errno != EAGAIN && errno != EINTR)
                    break;
                if (n > 0)
                    sent += static_cast<std::size_t>(n);
                continue;
            }
            char buf[16];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                break;
            reply.append(buf, static_cast<std::size_t>(n));
            if (reply.size() >= kInstanceReply.size()) {
                ok = reply.compare(0, kInstanceReply.size(), kInstanceReply) == 0;
                break;
            }
        }
        ::close(fd);
        // A request sent whole waits in the socket for a program that is busy loading.
        if (sent < bytes.size())
            why = "the running program did not take the request";
        return ok || sent == bytes.size();
    }
}

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
    StopListening();
}

void SingleInstance::StopListening() {
    if (FServer) {
        FServer->close();
        delete FServer;
        FServer = nullptr;
    }
}

QString SingleInstance::RuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && PrivateFolder(runtime))
        return runtime;
    // Without a runtime folder: a folder of this user's own in the temp folder, which
    // must not be somebody else's.
    const QString folder = QDir::tempPath() + QStringLiteral("/QuorixW-") + UidText();
    const QByteArray p = QFile::encodeName(folder);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return PrivateFolder(folder) ? folder : QString();
}

QString SingleInstance::LockPath(const QString& folder) {
    return folder + QStringLiteral("/QuorixW-") + UidText() + QStringLiteral(".lock");
}

QString SingleInstance::SocketPath(const QString& folder) {
    return folder + QStringLiteral("/QuorixW-") + UidText() + QStringLiteral(".socket");
}

SingleInstance::Claim SingleInstance::ClaimOrHandOver(const InstanceRequest& request,
                                                      std::string& why, int budgetMs) {
    FFolder = RuntimeFolder();
    if (FFolder.isEmpty()) {
        why = "no private runtime folder";
        return Claim::First;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
    auto lock = std::make_unique<QLockFile>(LockPath(FFolder));
    // Held for the whole run: only a holder that no longer runs makes it stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        FLock = std::move(lock);
        return Claim::First;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        // The folder refuses the lock file: run, alone or not.
        why = "cannot take the lock " + LockPath(FFolder).toStdString();
        FFolder.clear();
        return Claim::First;
    }
    if (SendInstanceRequest(QFile::encodeName(SocketPath(FFolder)).toStdString(),
                            FormatInstanceRequest(request), Remaining(deadline), why))
        return Claim::HandedOver;
    // The holder may just have ended.
    if (lock->tryLock(0)) {
        FLock = std::move(lock);
        return Claim::First;
    }
    return Claim::Unreachable;
}

bool SingleInstance::Listen(std::string& why) {
    if (!FLock || FFolder.isEmpty())
        return false;
    const QString path = SocketPath(FFolder);
    // We hold the lock: a socket file there is left from a program that ended.
    QLocalServer::removeServer(path);
    FServer = new QLocalServer;
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(path)) {
        why = FServer->errorString().toStdString();
        delete FServer;
        FServer = nullptr;
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QObject::connect(FServer, &QLocalServer::newConnection, FServer, [this] { Accept(); });
    return true;
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        if (PeerUid(static_cast<int>(socket->socketDescriptor())) !=
            static_cast<long>(::geteuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<std::string>();
        // A peer that says nothing whole is dropped after a while.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
            const QByteArray got = socket->readAll();
            buffer->append(got.constData(), static_cast<std::size_t>(got.size()));
            InstanceRequest request;
            switch (ParseInstanceRequest(*buffer, request)) {
            case RequestParse::Incomplete:
                return;
            case RequestParse::Bad:
                buffer->clear();
                socket->abort();
                return;
            case RequestParse::Complete:
                break;
            }
            buffer->clear();
            // Answered at once: the later start ends whatever the request leads to here.
            socket->write(kInstanceReply.data(), static_cast<qint64>(kInstanceReply.size()));
            socket->flush();
            socket->disconnectFromServer();
            if (OnRequest)
                OnRequest(request);
        });
    }
}

} // namespace quorix
