#include "app/login_throttle.h"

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

qint64 LoginThrottle::remaining(qint64 now) {
    const qint64 length = waitAfter(state_.failures);
    if (state_.waitUntilMillis > now && state_.waitUntilMillis - now > length) {
        state_.waitUntilMillis = now + length;
        save();
    }
    return std::max<qint64>(0, state_.waitUntilMillis - now);
}

void LoginThrottle::failed(qint64 now) {
    if (state_.failures < 1'000'000) {
        ++state_.failures;
    }
    const qint64 wait = waitAfter(state_.failures);
    state_.waitUntilMillis = wait > 0 ? now + wait : 0;
    save();
}

void LoginThrottle::succeeded() {
    if (state_ == Settings::Throttle{}) {
        return; // nothing to forget; the file is left as it is
    }
    state_ = {};
    save();
}

void LoginThrottle::save() {
    if (!settings_.setThrottle(state_)) {
        // The wait still holds for as long as this screen lives.
        reportFailure("keeping the count of wrong codes", "the settings file could not be written");
    }
}

} // namespace tavrel
