#pragma once
// One program per user. The first start holds a lock file and listens on a local socket in
// the user's runtime folder ($XDG_RUNTIME_DIR; without it, a folder of the user's own in the
// temp folder); both names carry the user id, the socket is the user's alone, and every
// peer is checked to be the same user (SO_PEERCRED). A later start hands its request to the
// first and ends. A lock left by a program that no longer runs is taken over.
#include "core/settings/InstanceRequest.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLockFile;

namespace quorix {

class SingleInstance {
public:
    enum class Claim {
        First,      // this program holds the lock: it runs (Listen next)
        HandedOver, // the running program took the request: this one ends
        Unreachable // the lock is held but its holder did not take the request
    };

    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The folder of the lock and the socket, made when missing; empty when there is no
    // folder that only this user may use (then the program runs without the lock).
    static QString RuntimeFolder();
    static QString LockPath(const QString& folder);
    static QString SocketPath(const QString& folder);

    // Takes the lock, or hands `request` to the program that holds it, waiting for it at
    // most about `budgetMs`. Needs no application object. Says why on `why` when not First.
    Claim ClaimOrHandOver(const InstanceRequest& request, std::string& why, int budgetMs = 900);

    // Once the application object exists: listens for later starts. False (with `why`)
    // when the socket cannot be made; the program then runs on without it.
    bool Listen(std::string& why);
    // Stops listening, while the application object still exists (the lock is kept until
    // the end).
    void StopListening();

    // Called on the user-interface thread with each request taken from a later start.
    std::function<void(const InstanceRequest&)> OnRequest;

private:
    void Accept();

    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
};

// Hands the bytes of a request to the program listening on `socketPath`, which must run as
// this user. True once the peer answered "ok", or took every byte without answering within
// the time (a program busy loading reads it later).
bool SendInstanceRequest(const std::string& socketPath, const std::string& bytes, int timeoutMs,
                         std::string& why);

} // namespace quorix
