// What the app makes sure of before its first screen: the vault file is a
// vault, the vault key belongs to it, both are private to the user, and a
// start that was killed left nothing behind.
#pragma once

#include "app/vault_key.h"
#include "storage/vault_check.h"

#include <QString>
#include <QStringList>

namespace tavrel {

struct StartCheck {
    QString error; // empty when the app may start; the message to show otherwise
    // What vault.key holds: Missing (a fresh vault; its key is made with the
    // first login code), Plain (`key` holds it) or Sealed (the log-in opens
    // it).
    KeyFile::Kind keyFile = KeyFile::Kind::Failed;
    VaultKey key;      // Plain only
    QStringList notes; // what was mended on the way, one line each (no secret)

    bool ok() const { return error.isEmpty(); }
};

// Everything before the first screen, in `dataDir` (which exists), with the
// run lock of the directory held (vault_switch.h):
// 1. tavrel.db and vault.key must not be symbolic links; those that others
//    could read are made the user's alone; a vault.key that is there must
//    hold a plain or a sealed key (readKeyFile);
// 2. a restore that was killed is finished (finishRestore), and leftovers
//    of a killed start (.tavrel.db.* files, a stale vault.key.lock), backup
//    or restore (.tavrel-copy-* folders) are removed;
// 3. a missing or empty tavrel.db is replaced by the shipped vault, in one
//    atomic step;
// 4. the vault is checked (checkVault);
// 5. a missing key file is accepted only for a fresh vault. No key file is
//    written here: the login screen makes it with the first code.
// A failure writes nothing (but for a killed restore, which is finished).
// Needs a QCoreApplication (for the SQL driver).
StartCheck prepareStart(const QString& dataDir);

// The two halves of prepareStart, for a start that shows its window while
// the vault is checked: prepareVaultFiles does steps 1 to 3 (quick: no read
// of the vault's content) and gives what vault.key holds;
// checkStartingVault does the rest on any thread (it opens connections of
// its own): the check, the missing key of a vault in use, and the tables of
// ours a vault of an earlier build lacks. It gives the error and the notes
// only (`keyFile` echoed, no key). Nothing may read or write the vault's
// records before it has passed.
StartCheck prepareVaultFiles(const QString& dataDir);
StartCheck checkStartingVault(const QString& dataDir, KeyFile::Kind keyFile);

} // namespace tavrel
