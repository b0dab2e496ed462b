// What lasts for the whole run beside the screen stack: the keeper of copied
// secrets and the idle lock, set up from the settings file. The app and the
// test fixture make them the same way; the navigator may come before or
// after.
#pragma once

#include "app/clipboard_keeper.h"
#include "app/context.h"
#include "app/idle_lock.h"
#include "app/settings.h"

namespace tavrel {

class RunServices {
public:
    RunServices(AppContext& context, const Settings& settings);
    // The clipboard is emptied of a secret the app put there, as at quit.
    ~RunServices();

    ClipboardKeeper& clipboard() { return clipboard_; }
    IdleLock& idleLock() { return idleLock_; }

private:
    AppContext& context_;
    ClipboardKeeper clipboard_;
    IdleLock idleLock_;
};

} // namespace tavrel
