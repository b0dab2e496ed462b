// Every encrypted column of a vault, and encrypting all of it once more.
//
// Earlier builds could give two texts one nonce (the same key stream), so a
// vault they wrote may hold pairs whose XOR gives one text from the other.
// When such a vault's key is first sealed, every encrypted value is
// encrypted again under a nonce of its own; afterwards no two share one.
#pragma once

#include "app/secret_memory.h"
#include "storage/database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavrel {

struct EncryptedColumns {
    QString table;
    QStringList columns;
};

// Every table with encrypted columns and those columns: each record kind's
// encrypted fields (kinds that share a table share one entry), the
// nineteen fields of tmpl_data, and LCODE of login_master.
std::vector<EncryptedColumns> encryptedColumns();

// `text` encrypted under `key` with a nonce of its own, from the clock
// reading `nowMillis` on, as a screen's save encrypts.
QString encryptFresh(const QString& text, const QString& key, qint64 nowMillis);

// Decrypts every value of those columns under `key` and encrypts it again
// under the same key, each with a nonce of its own (from the clock reading
// `nowMillis` on). Every value decrypts to the same text afterwards; NULL
// and empty values, which hold nothing encrypted, are left as they are, and
// so is a table that does not exist (login_master before the first start).
// Run it inside a transaction (Database::transaction): a failure throws
// StorageError and the vault stays as it was. Returns the number of values
// written.
qint64 reencryptVault(Database& db, const VaultKey& key, qint64 nowMillis);

} // namespace tavrel
