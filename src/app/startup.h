// What the app makes sure of before its first screen: the vault file is a
// vault, the vault key belongs to it, both are private to the user, and a
// start that was killed left nothing behind.
#pragma once

#include "app/vault_key.h"

#include <QString>
#include <QStringList>

namespace tavrel {

class Database;

struct VaultCheck {
    QString error;      // empty when the vault can be used; names the file and the fault
    bool fresh = false; // no login code and no record yet

    bool ok() const { return error.isEmpty(); }
};

// Checks `path` as a vault without writing to it: a regular file that
// SQLite reads as a database, that passes `PRAGMA quick_check`, and that
// holds every table of the shipped vault with all of its columns.
VaultCheck checkVault(const QString& path);

// Whether the vault on `db` holds no login code and no record yet, so that
// nothing in it is encrypted under any key.
bool vaultIsFresh(Database& db);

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

// Everything before the first screen, in `dataDir` (which exists):
// 1. tavrel.db and vault.key that others could read are made the user's
//    alone; a vault.key that is there must hold a plain or a sealed key
//    (readKeyFile);
// 2. leftovers of a killed start (.tavrel.db.* files, a stale
//    vault.key.lock) are removed;
// 3. a missing or empty tavrel.db is replaced by the shipped vault, in one
//    atomic step;
// 4. the vault is checked (checkVault);
// 5. a missing key file is accepted only for a fresh vault. No key file is
//    written here: the login screen makes it with the first code.
// A failure writes nothing. Needs a QCoreApplication (for the SQL driver).
StartCheck prepareStart(const QString& dataDir);

} // namespace tavrel
