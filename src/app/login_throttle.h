// How long the login screen makes the user wait after wrong codes. The first
// three failed log-ins in a row cost nothing; after the third, each further
// attempt waits 5 s, then 10, 20, … at most 5 minutes. A good log-in starts
// the count again. The state lives in the settings file, so ending the app
// does not end a wait, and the app and every tavrel-cli share one count: it
// is read anew at every look, and read and written under the throttle's
// lock file at every change, so no process counts over another's failures.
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

    // How long a change waits for another process's change to end.
    static constexpr int kLockWaitMs = 5'000;

    // Reads the state from the settings file.
    explicit LoginThrottle(const Settings& settings);

    // Milliseconds left of the current wait at `now` (the platform clock),
    // as the file says now; 0 when a log-in may be tried. A clock that went
    // back never stretches a wait beyond its own length from now.
    qint64 remaining(qint64 now);

    // One failure more, counted on the file's present count.
    void failed(qint64 now);
    void succeeded();

    int failures() const { return state_.failures; }

private:
    // The file's state, unless this throttle could not write its own:
    // then what it counted holds for as long as it lives.
    void reload();
    // Reads, changes and writes the state under the lock.
    template <typename Change> void update(Change change);

    Settings settings_;
    Settings::Throttle state_;
    bool unsaved_ = false;
};

} // namespace tavrel
