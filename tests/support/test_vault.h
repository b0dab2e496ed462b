// Vaults for the command line's tests, written here with the shipped
// schema, plain SQL and the cipher, independently of the code under test: a
// login code stored in login_master as the login screen stores it, and the
// key file sealed under that code at the cheapest cost a file accepts (so
// that the tests stay fast), or in the clear as vaults written before the
// seal keep it.
#pragma once

#include "app/key_seal.h"
#include "app/secret_memory.h"
#include "app/vault_key.h"
#include "crypto/aes.h"
#include "storage/database.h"
#include "storage/own_tables.h"
#include "storage/shipped_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace tavrel::test {

enum class KeyForm { Sealed, Plain };

inline const QString kTestKey = QStringLiteral("0123456789ABCDEF0123456789");
inline const QString kTestCode = QStringLiteral("orchard 4711");

inline void writeTestFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// dir/vault.key holding `key`, sealed under `code` or in the clear.
inline void writeTestKey(const QString& dir, const QString& key, KeyForm form,
                         const QString& code) {
    const QString path = QDir(dir).filePath(QStringLiteral("vault.key"));
    if (form == KeyForm::Plain) {
        writeTestFile(path, key.toLatin1());
        return;
    }
    const SealedKey sealed{{sealVaultKey(VaultKey::fromDigits(key), code, SealPolicy::minimum())}};
    writeTestFile(path, formatSealedKey(sealed));
}

// Stores `code` in login_master's one row, encrypted under `key`.
inline void storeTestCode(const QString& dir, const QString& key, const QString& code) {
    Database vault(QDir(dir).filePath(QStringLiteral("tavrel.db")));
    vault.run(QStringLiteral("CREATE TABLE IF NOT EXISTS login_master (LCODE TEXT,LDATE TEXT)"));
    const std::u16string stored =
        crypto::AES::encrypt(code.toStdU16String(), key.toStdU16String(), 256);
    vault.run(QStringLiteral("INSERT OR REPLACE INTO login_master (rowid,LCODE,LDATE) "
                             "VALUES(1,:LCODE,:LDATE)"),
              {{QStringLiteral(":LCODE"), QString::fromStdU16String(stored)},
               {QStringLiteral(":LDATE"), QVariant()}});
}

// A vault in `dir` as the app leaves it: the shipped database with Tavrel's
// own tables, the login
// code (none when `code` is empty: a vault whose first code was never set,
// which only a key in the clear goes with) and the key file.
inline QString makeTestVault(const QString& dir, KeyForm form, const QString& key = kTestKey,
                             const std::optional<QString>& code = kTestCode) {
    QDir().mkpath(dir);
    installShippedDatabase(dir);
    {
        Database vault(QDir(dir).filePath(QStringLiteral("tavrel.db")));
        addOwnTables(vault);
    }
    if (code) storeTestCode(dir, key, *code);
    writeTestKey(dir, key, form, code.value_or(QString()));
    return dir;
}

} // namespace tavrel::test
