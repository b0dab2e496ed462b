#include "app/idle_lock.h"

#include "app/navigator.h"

namespace tavrel {

IdleLock::IdleLock(AppContext& context, int idleSeconds)
    : context_(context), idleMillis_(qint64{idleSeconds} * 1000),
      lastInput_(context.platform.nowMillis()) {
    context_.platform.watchUser([this] { noteInput(); }, [this] { lock(); });
    if (idleMillis_ > 0) {
        arm(idleMillis_);
    }
}

IdleLock::~IdleLock() {
    context_.platform.watchUser({}, {});
}

void IdleLock::noteInput() {
    // Only noted: the timer is not restarted on every mouse move; when it
    // falls due it looks at how long the user has really been away.
    lastInput_ = context_.platform.nowMillis();
}

void IdleLock::arm(qint64 millis) {
    timer_ = context_.platform.startTimer(static_cast<int>(millis), [this] { check(); });
}

void IdleLock::check() {
    const qint64 now = context_.platform.nowMillis();
    if (now < lastInput_) {
        lastInput_ = now; // the clock went back: count from here
    }
    const qint64 idle = now - lastInput_;
    if (idle < idleMillis_) {
        arm(idleMillis_ - idle);
        return;
    }
    lock();
    lastInput_ = now;
    arm(idleMillis_);
}

void IdleLock::lock() {
    if (context_.navigator) {
        context_.navigator->lock();
    }
}

} // namespace tavrel
