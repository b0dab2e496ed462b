// What every screen is given: the platform, the data directory, the vault
// key, the navigator and the keeper of copied secrets.
#pragma once

#include "app/key_seal.h"
#include "app/secret_memory.h"
#include "app/vault_key.h"

#include <QString>

namespace tavrel {

class ClipboardKeeper;
class Platform;
class Navigator;
class VaultCheckRun;

struct AppContext {
    Platform& platform;
    QString dataDir;
    // The pass phrase of every encrypted field, in locked memory.
    // None while the vault is locked: a sealed key is opened by the log-in
    // and wiped again by a lock, a log-out and the login screen.
    VaultKey vaultKey;
    Navigator* navigator = nullptr;
    // Copies secrets for a while only; without one they stay.
    ClipboardKeeper* clipboard = nullptr;
    // What vault.key holds, as the start found it and the login screen
    // wrote it since: Missing (no code set yet), Plain (a vault of an
    // earlier build, until its first good log-in) or Sealed.
    KeyFile::Kind keyFile = KeyFile::Kind::Missing;
    // The cost of the seals the login screen makes.
    SealPolicy sealPolicy;
    // The vault check of the start while it may still run beside the
    // window (vault_check_run.h); none where the start checked the vault
    // before anything was shown.
    VaultCheckRun* vaultCheck = nullptr;
    // Set by a good log-in: the first expiry watch read after it tells the
    // desktop what has become due since the last notice, and clears it.
    bool watchNoticeDue = false;

    // Wipes the vault key and the working keys the cipher derived from it.
    void forgetKey();
};

} // namespace tavrel
