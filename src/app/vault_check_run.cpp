#include "app/vault_check_run.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavrel {

VaultCheckRun::VaultCheckRun(const QString& dataDir, KeyFile::Kind keyFile) {
    thread_ = std::thread([this, dataDir, keyFile] {
        // Below the window's threads: on a busy or small machine the first
        // frame comes first. (Linux gives each thread a niceness of its own;
        // raising it needs no privilege.)
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        StartCheck outcome = checkStartingVault(dataDir, keyFile);
        {
            const std::lock_guard lock(mutex_);
            outcome_ = std::move(outcome);
        }
        // Posted before the waiters go on: once wait() has returned, the
        // news is in the application's queue.
        QMetaObject::invokeMethod(
            &notifier_, [this] { told(); }, Qt::QueuedConnection);
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        overChanged_.notify_all();
    });
}

VaultCheckRun::~VaultCheckRun() {
    thread_.join();
}

bool VaultCheckRun::wait() const {
    std::unique_lock lock(mutex_);
    overChanged_.wait(lock, [this] { return over_; });
    return outcome_.ok();
}

bool VaultCheckRun::over() const {
    const std::lock_guard lock(mutex_);
    return over_;
}

void VaultCheckRun::whenOver(QObject* owner, std::function<void(bool)> then) {
    if (told_) {
        then(outcome_.ok());
        return;
    }
    waiters_.push_back({owner, std::move(then)});
    // The owner's going takes its call with it.
    QObject::connect(owner, &QObject::destroyed, &notifier_, [this, owner] {
        std::erase_if(waiters_, [owner](const Waiter& w) { return w.owner == owner; });
    });
}

void VaultCheckRun::told() {
    told_ = true;
    const bool passed = outcome_.ok();
    // A call may add another; each is called once.
    while (!waiters_.empty()) {
        Waiter next = std::move(waiters_.front());
        waiters_.erase(waiters_.begin());
        QObject::disconnect(next.owner, &QObject::destroyed, &notifier_, nullptr);
        next.then(passed);
    }
}

} // namespace tavrel
