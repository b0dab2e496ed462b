// How long the login screen makes the user wait after wrong codes. The first
// three failed log-ins in a row cost nothing; after the third, each further
// attempt waits 5 s, then 10, 20, … at most 5 minutes. A good log-in starts
// the count again. The state lives in the settings file, so ending the app
// does not end a wait.
#pragma once

#include "app/settings.h"

namespace tavrel {

class LoginThrottle {
public:
    static constexpr int kFreeFailures = 3;
    static constexpr qint64 kFirstWaitMillis = 5'000;
    static constexpr qint64 kLongestWaitMillis = 5 * 60'000;

    // The wait that follows the n-th failed log-in in a row (0 for the free
    // ones).
    static qint64 waitAfter(int failures);

    // Reads the state from the settings file.
    explicit LoginThrottle(const Settings& settings);

    // Milliseconds left of the current wait at `now` (the platform clock);
    // 0 when a log-in may be tried. A clock that went back never stretches a
    // wait beyond its own length from now.
    qint64 remaining(qint64 now);

    void failed(qint64 now);
    void succeeded();

    int failures() const { return state_.failures; }

private:
    void save();

    Settings settings_;
    Settings::Throttle state_;
};

} // namespace tavrel
