// Whether a file is a Tavrel vault: what the start checks before the first
// screen and a restore checks in the backup before it copies anything.
#pragma once

#include "storage/database.h"

#include <QString>
#include <QStringList>

namespace tavrel {

struct VaultCheck {
    QString error;      // empty when the vault can be used; names the file and the fault
    bool fresh = false; // no login code and no record yet

    bool ok() const { return error.isEmpty(); }
};

// Checks `path` as a vault: a regular file (not a symbolic link) that
// SQLite reads as a database, that passes `PRAGMA quick_check`, that holds
// every table of the shipped vault with all of its columns, and nothing
// that Tavrel did not make (foreignObjects). With Mode::ReadOnly not a byte
// of the file changes; the start opens it as every connection does, which
// finishes a write that a killed app left in its journal.
VaultCheck checkVault(const QString& path, Database::Mode mode = Database::Mode::ReadWrite);

// What the vault on `db` holds that Tavrel did not make: any trigger, view
// or index, and any table but the shipped ones, login_master and Tavrel's
// own (own_tables.h), each as "trigger NAME" and so on. SQLite's own
// (sqlite_sequence, sqlite_stat*, automatic indexes) are not counted: they
// change nothing that is saved. Throws StorageError.
QStringList foreignObjects(Database& db);

// Whether the vault on `db` holds no login code and no record yet, so that
// nothing in it is encrypted under any key.
bool vaultIsFresh(Database& db);

// The empty text, or a message naming the first of dir/tavrel.db and
// dir/vault.key that is a symbolic link: Tavrel uses only the files
// themselves, so that no link sends it, or its permissions and copies, to
// a file elsewhere.
QString linkedVaultFile(const QString& dir);

} // namespace tavrel
