// What every screen is given: the platform, the data directory, the vault
// key and the navigator.
#pragma once

#include <QString>

namespace tavrel {

class Platform;
class Tavrel;

struct AppContext {
    Platform& platform;
    QString dataDir;
    QString vaultKey; // strMyKey: the pass phrase of every encrypted field
    Tavrel* navigator = nullptr;
};

} // namespace tavrel
