#include "screens/vault_unlock.h"

#include "app/field_cipher.h"
#include "app/startup.h"
#include "screens/screen.h"
#include "screens/vault_reencrypt.h"
#include "storage/database.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {

namespace {

constexpr int kLockTimeoutMs = 10000;

QString databasePath(const QString& dataDir) {
    return QDir(dataDir).filePath(QString::fromLatin1(kDatabaseFileName));
}

// Whether the stored code, decrypted under `key`, is `code`, unit for unit.
bool storedCodeIs(Database& db, const VaultKey& key, QStringView code) {
    const Rows rows = db.run(QStringLiteral("SELECT * FROM login_master"));
    if (rows.isEmpty()) {
        return false;
    }
    QString stored =
        decryptField(rows.first().value(QStringLiteral("LCODE")).toString(), key.text());
    const bool same = stored == code;
    wipeTextEverywhere(stored);
    return same;
}

// The one row of login_master: the code encrypted under the key, LDATE empty.
void writeCode(Database& db, const VaultKey& key, QStringView code, qint64 nowMillis) {
    QString typed = code.toString();
    const QString stored = encryptFresh(typed, key.text(), nowMillis);
    wipeTextEverywhere(typed);
    db.run(QStringLiteral("INSERT OR REPLACE INTO login_master (rowid,LCODE,LDATE) VALUES "
                          "(1,:LCODE,:LDATE)"),
           {{QStringLiteral(":LCODE"), stored},
            {QStringLiteral(":LDATE"), QVariant(QMetaType::fromType<QString>())}});
}

// Writes vault.key, under the lock a start takes for its set-up (so that a
// start meanwhile does not take the file being written for a leftover).
// When `overwritePlain`, the bytes of the plain key file it replaces are
// overwritten once the seal is in place, so that the clear key does not
// linger in the file's old blocks. The empty text on success.
QString writeKeyFile(const QString& dataDir, const SealedKey& sealed, bool overwritePlain) {
    const QString path = vaultKeyPath(dataDir);
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs)) {
        return QCoreApplication::translate("VaultUnlock",
                                           "Could not lock %1.lock to write the vault key.")
            .arg(path);
    }
    const int plain = overwritePlain ? ::open(QFile::encodeName(path).constData(),
                                              O_WRONLY | O_NOFOLLOW | O_CLOEXEC)
                                     : -1;
    const QString error = writeSealedKeyFile(path, sealed);
    if (plain >= 0) {
        struct stat st {};
        // Only a file that no name leads to any more: a hard link elsewhere
        // (a backup) still holds that key on purpose.
        if (error.isEmpty() && ::fstat(plain, &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_nlink == 0 && st.st_size > 0) {
            const std::vector<char> zeros(static_cast<std::size_t>(st.st_size), '\0');
            if (::pwrite(plain, zeros.data(), zeros.size(), 0) ==
                static_cast<ssize_t>(zeros.size())) {
                ::fdatasync(plain);
            }
        }
        ::close(plain);
    }
    return error;
}

QString notSealed(const QString& why) {
    return QCoreApplication::translate(
               "VaultUnlock",
               "Your vault is open, but its key could not be locked under your login code (%1). "
               "Until it is, vault.key holds the key readable by anyone who has a copy of the "
               "file. Tavrel will try again at your next log-in.")
        .arg(why);
}

QString emptyCodeNotice() {
    return QCoreApplication::translate(
        "VaultUnlock", "Your login code is empty, so it cannot lock your vault's key: "
                       "vault.key holds the key readable by anyone who has a copy of the "
                       "file. Choose a login code with \"Change login code\" to protect it.");
}

// A message ends with a full stop; a reason taken into another does not.
QString reasonOf(QString message) {
    while (message.endsWith(QLatin1Char('.'))) {
        message.chop(1);
    }
    return message;
}

// The work's failures that are not a wrong code, in words for the user.
template <class Work> KeyWork guarded(Work&& work) {
    KeyWork out;
    try {
        return work();
    } catch (const StorageError& e) {
        out.error = vaultFailureMessage(e);
    } catch (const std::bad_alloc&) {
        out.error = QCoreApplication::translate(
            "VaultUnlock", "The vault key could not be opened: there is not enough "
                           "memory that can be kept out of swap.");
    } catch (const std::exception& e) {
        out.error =
            QCoreApplication::translate("VaultUnlock", "The vault key could not be opened: %1.")
                .arg(reasonOf(QString::fromUtf8(e.what())));
    }
    out.outcome = KeyWork::Outcome::Failed;
    return out;
}

KeyWork failed(const KeyFile& file) {
    KeyWork out;
    out.keyFile = file.kind;
    out.error = file.error;
    return out;
}

KeyWork outcome(KeyWork::Outcome outcome, KeyFile::Kind keyFile) {
    KeyWork out;
    out.outcome = outcome;
    out.keyFile = keyFile;
    return out;
}

} // namespace

KeyWork unlockVault(const QString& dataDir, QStringView code, const SealPolicy& policy,
                    qint64 nowMillis) {
    return guarded([&] {
        KeyFile file = readKeyFile(dataDir);
        if (!file.readable()) {
            return failed(file);
        }
        Database db(databasePath(dataDir));
        if (file.kind == KeyFile::Kind::Sealed) {
            std::optional<OpenedKey> opened = openVaultKey(file.sealed, code);
            if (!opened || !storedCodeIs(db, opened->key, code)) {
                return outcome(KeyWork::Outcome::WrongCode, file.kind);
            }
            if (file.sealed.seals.size() > 1) {
                // A change of code was cut short: the seal that opened and
                // agrees with login_master is the one that stays. Should it
                // not be written now, the file still opens with this code.
                writeKeyFile(dataDir, SealedKey{{file.sealed.seals[opened->seal]}}, false);
            }
            KeyWork out = outcome(KeyWork::Outcome::Done, file.kind);
            out.key = std::move(opened->key);
            return out;
        }

        if (!storedCodeIs(db, file.plainKey, code)) {
            return outcome(KeyWork::Outcome::WrongCode, file.kind);
        }
        KeyWork out = outcome(KeyWork::Outcome::Done, file.kind);
        if (code.isEmpty()) {
            out.notice = emptyCodeNotice();
        } else {
            // Every value encrypted again first: a seal written before would
            // keep the key streams that earlier builds shared.
            try {
                const Seal seal = sealVaultKey(file.plainKey, code, policy);
                db.transaction([&] { reencryptVault(db, file.plainKey, nowMillis); });
                if (const QString error = writeKeyFile(dataDir, SealedKey{{seal}}, true);
                    !error.isEmpty()) {
                    out.notice = notSealed(reasonOf(error));
                } else {
                    out.keyFile = KeyFile::Kind::Sealed;
                }
            } catch (const StorageError& e) {
                out.notice = notSealed(e.reason());
            } catch (const std::bad_alloc&) {
                out.notice = notSealed(
                    QCoreApplication::translate("VaultUnlock", "there is not enough memory"));
            } catch (const SealError& e) {
                out.notice = notSealed(reasonOf(QString::fromUtf8(e.what())));
            }
        }
        out.key = std::move(file.plainKey);
        return out;
    });
}

KeyWork setFirstCode(const QString& dataDir, QStringView code, const SealPolicy& policy,
                     qint64 nowMillis) {
    return guarded([&] {
        KeyFile file = readKeyFile(dataDir);
        if (!file.readable() && file.kind != KeyFile::Kind::Missing) {
            return failed(file);
        }
        Database db(databasePath(dataDir));
        const bool fresh = vaultIsFresh(db);
        VaultKey key;
        std::optional<Seal> kept;
        switch (file.kind) {
        case KeyFile::Kind::Missing:
            if (!fresh) {
                return failed(file); // its records need a key that is not here
            }
            key = VaultKey::generate();
            break;
        case KeyFile::Kind::Plain:
            key = std::move(file.plainKey);
            if (!fresh) {
                db.transaction([&] { reencryptVault(db, key, nowMillis); });
            }
            break;
        case KeyFile::Kind::Sealed:
            if (fresh) {
                // Nothing is encrypted under the key of that seal: a first
                // code whose setting was cut short. A new key replaces it.
                key = VaultKey::generate();
            } else {
                std::optional<OpenedKey> opened = openVaultKey(file.sealed, code);
                if (!opened) {
                    return outcome(KeyWork::Outcome::SealedUnderOtherCode, file.kind);
                }
                key = std::move(opened->key);
                kept = file.sealed.seals[opened->seal];
            }
            break;
        default:
            return failed(file);
        }
        // The key is in vault.key before the code that opens it is stored.
        if (!kept || file.sealed.seals.size() > 1) {
            const Seal seal = kept ? *kept : sealVaultKey(key, code, policy);
            if (const QString error =
                    writeKeyFile(dataDir, SealedKey{{seal}}, file.kind == KeyFile::Kind::Plain);
                !error.isEmpty()) {
                KeyWork out = outcome(KeyWork::Outcome::Failed, file.kind);
                out.error = error;
                return out;
            }
        }
        writeCode(db, key, code, nowMillis);
        return outcome(KeyWork::Outcome::Done, KeyFile::Kind::Sealed);
    });
}

KeyWork changeCode(const QString& dataDir, QStringView oldCode, QStringView newCode,
                   const SealPolicy& policy, qint64 nowMillis) {
    return guarded([&] {
        KeyFile file = readKeyFile(dataDir);
        if (!file.readable()) {
            return failed(file);
        }
        Database db(databasePath(dataDir));
        if (file.kind == KeyFile::Kind::Sealed) {
            std::optional<OpenedKey> opened = openVaultKey(file.sealed, oldCode);
            if (!opened || !storedCodeIs(db, opened->key, oldCode)) {
                return outcome(KeyWork::Outcome::WrongCode, file.kind);
            }
            const Seal sealedNew = sealVaultKey(opened->key, newCode, policy);
            const Seal sealedOld = file.sealed.seals[opened->seal];
            // Both codes open the file while login_master changes.
            if (const QString error =
                    writeKeyFile(dataDir, SealedKey{{sealedOld, sealedNew}}, false);
                !error.isEmpty()) {
                KeyWork out = outcome(KeyWork::Outcome::Failed, file.kind);
                out.error = error;
                return out;
            }
            writeCode(db, opened->key, newCode, nowMillis);
            // Should this fail, the next log-in with the new code drops the
            // old seal.
            writeKeyFile(dataDir, SealedKey{{sealedNew}}, false);
            return outcome(KeyWork::Outcome::Done, file.kind);
        }

        if (!storedCodeIs(db, file.plainKey, oldCode)) {
            return outcome(KeyWork::Outcome::WrongCode, file.kind);
        }
        // A plain key is sealed under the new code. The new code goes into
        // login_master with the values encrypted again, while the key is
        // still plain: killed before the seal is written, the vault opens
        // with the new code alone.
        const Seal sealedNew = sealVaultKey(file.plainKey, newCode, policy);
        db.transaction([&] {
            reencryptVault(db, file.plainKey, nowMillis);
            writeCode(db, file.plainKey, newCode, nowMillis);
        });
        KeyWork out = outcome(KeyWork::Outcome::Done, file.kind);
        if (const QString error = writeKeyFile(dataDir, SealedKey{{sealedNew}}, true);
            !error.isEmpty()) {
            out.notice = notSealed(reasonOf(error));
        } else {
            out.keyFile = KeyFile::Kind::Sealed;
        }
        return out;
    });
}

} // namespace tavrel
