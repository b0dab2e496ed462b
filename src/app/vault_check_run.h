// The vault check of a start, run on a thread of its own beside the window
// and the login screen, so that the first frame does not wait on a read of
// the whole file. Nothing may read or write the vault's records until it
// has passed: the login screen reads its own rows once it is over, and its
// log-in waits for it (off the user interface thread).
#pragma once

#include "app/startup.h"

#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrel {

class VaultCheckRun {
public:
    // Starts checkStartingVault(dataDir, keyFile) at once. Made on the
    // thread of the application (which must exist), whose event loop is
    // told when the check is over.
    VaultCheckRun(const QString& dataDir, KeyFile::Kind keyFile);
    // Waits for the check: it never outlives the run.
    ~VaultCheckRun();
    VaultCheckRun(const VaultCheckRun&) = delete;
    VaultCheckRun& operator=(const VaultCheckRun&) = delete;

    // Blocks until the check is over; whether the vault passed. Any thread.
    bool wait() const;
    // Whether the check is over (it may not have been told yet). Any thread.
    bool over() const;
    // The outcome: the error (empty when it passed) and the notes. Only
    // once wait() or over() said that it is over.
    const StartCheck& outcome() const { return outcome_; }

    // Calls `then` on the application's thread once the check is over, with
    // whether it passed: at once when it is already known there, otherwise
    // from the event loop. A `then` of an object that goes before is never
    // called (`owner`).
    void whenOver(QObject* owner, std::function<void(bool passed)> then);

private:
    void told();

    StartCheck outcome_;
    mutable std::mutex mutex_;
    mutable std::condition_variable overChanged_;
    bool over_ = false;
    bool told_ = false; // the application's thread knows
    QObject notifier_;
    struct Waiter {
        QObject* owner;
        std::function<void(bool)> then;
    };
    std::vector<Waiter> waiters_;
    std::thread thread_;
};

} // namespace tavrel
