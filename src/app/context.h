// What every screen is given: the platform, the data directory, the vault
// key, the navigator and the keeper of copied secrets.
#pragma once

#include <QString>

namespace tavrel {

class ClipboardKeeper;
class Platform;
class Tavrel;

struct AppContext {
    Platform& platform;
    QString dataDir;
    QString vaultKey; // strMyKey: the pass phrase of every encrypted field
    Tavrel* navigator = nullptr;
    // Copies secrets for a while only; without one they stay.
    ClipboardKeeper* clipboard = nullptr;
};

} // namespace tavrel
