#include "app/login_throttle.h"

#include "app/file_lock.h"
#include "app/guard.h"

#include <algorithm>

namespace tavrel {

qint64 LoginThrottle::waitAfter(int failures) {
    if (failures < kFreeFailures) {
        return 0;
    }
    qint64 wait = kFirstWaitMillis;
    for (int n = kFreeFailures; n < failures && wait < kLongestWaitMillis; ++n) {
        wait *= 2;
    }
    return std::min(wait, kLongestWaitMillis);
}

LoginThrottle::LoginThrottle(const Settings& settings)
    : settings_(settings), state_(settings.throttle()) {}

void LoginThrottle::reload() {
    if (!unsaved_) state_ = settings_.throttle();
}

template <typename Change> void LoginThrottle::update(Change change) {
    // Without the lock (another process holding it past the wait, or a
    // folder where no lock file can be made, and then no settings file
    // written either) the change is still made: a count may then be lost,
    // never the failure at hand.
    const FileLock lock =
        FileLock::take(settings_.throttleLockPath(), kLockWaitMs, QStringLiteral("throttle"),
                       nullptr, FileLock::Unwritable::GiveUp);
    reload();
    const Settings::Throttle before = state_;
    change(state_);
    if (state_ == before && !unsaved_) return; // nothing to write; the file is left as it is
    if (settings_.setThrottle(state_)) {
        unsaved_ = false;
    } else {
        unsaved_ = true;
        // The wait still holds for as long as this throttle lives.
        reportFailure("keeping the count of wrong codes", "the settings file could not be written");
    }
}

qint64 LoginThrottle::remaining(qint64 now) {
    reload();
    const qint64 length = waitAfter(state_.failures);
    if (state_.waitUntilMillis > now && state_.waitUntilMillis - now > length) {
        update([&](Settings::Throttle& state) {
            if (state.waitUntilMillis - now > waitAfter(state.failures)) {
                state.waitUntilMillis = now + waitAfter(state.failures);
            }
        });
    }
    return std::max<qint64>(0, state_.waitUntilMillis - now);
}

void LoginThrottle::failed(qint64 now) {
    update([&](Settings::Throttle& state) {
        if (state.failures < 1'000'000) {
            ++state.failures;
        }
        const qint64 wait = waitAfter(state.failures);
        state.waitUntilMillis = wait > 0 ? now + wait : 0;
    });
}

void LoginThrottle::succeeded() {
    reload();
    if (state_ == Settings::Throttle{} && !unsaved_) return; // nothing to forget
    update([](Settings::Throttle& state) { state = {}; });
}

} // namespace tavrel
