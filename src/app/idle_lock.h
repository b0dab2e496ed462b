// Locks the app after a time without input (5 minutes unless the settings
// file says otherwise; 0 = never), and whenever it goes to the background on
// a phone. Input is any key, mouse or touch event in the window, as the
// platform reports it. Locking is the navigator's move (Navigator::lock).
#pragma once

#include "app/context.h"
#include "app/platform.h"

#include <memory>

namespace tavrel {

class IdleLock {
public:
    IdleLock(AppContext& context, int idleSeconds);
    ~IdleLock();

    IdleLock(const IdleLock&) = delete;
    IdleLock& operator=(const IdleLock&) = delete;

    // The user did something: the idle time starts again.
    void noteInput();

private:
    void arm(qint64 millis);
    void check();
    void lock();

    AppContext& context_;
    qint64 idleMillis_;
    qint64 lastInput_;
    std::unique_ptr<TimerHandle> timer_;
};

} // namespace tavrel
