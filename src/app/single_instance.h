// One app per vault. The app holds the run lock of its data directory
// (vault_switch.h) for its whole run and listens on a local socket of that
// directory; a later start on the same directory, finding the lock held,
// asks through the socket for the open window to be brought forward, and
// ends.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace tavrel {

// The socket of `dataDir`: in the user's runtime folder when there is one,
// else in the system's temporary folder under a name with the user's id.
QString instanceSocketName(const QString& dataDir);

// Answers a later start: each request calls `raise` and is answered once
// it has run. Listens from construction; a socket a killed app left is
// replaced (the run lock says that no app of this directory is alive).
class InstanceServer : public QObject {
public:
    InstanceServer(const QString& dataDir, std::function<void()> raise);
    ~InstanceServer() override;

    bool listening() const;

private:
    QLocalServer* server_;
    std::function<void()> raise_;
};

// Asks the app open on `dataDir` to bring its window forward. True when an
// app of this user answered that it did within `waitMs`.
bool askToBringForward(const QString& dataDir, int waitMs = 3000);

} // namespace tavrel
