#include "app/startup.h"

#include "app/vault_key.h"
#include "app/vault_switch.h"
#include "storage/database.h"
#include "storage/own_tables.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace tavrel {

namespace {

constexpr int kLockTimeoutMs = 10000;

// Removes group and other permissions from a file of ours. Returns a note
// when it did, or when it could not.
QString makePrivate(const QString& path) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0 ||
        (st.st_mode & 077) == 0) {
        return {};
    }
    if (::chmod(name.constData(), st.st_mode & 0700) != 0) {
        return QCoreApplication::translate(
                   "Startup", "%1 can be used by other users of this computer, and its "
                              "permissions could not be changed; make it readable by you alone.")
            .arg(path);
    }
    return QCoreApplication::translate(
               "Startup", "%1 could be used by other users of this computer; it is now readable "
                          "and writable by you alone.")
        .arg(path);
}

// Under the start lock: what a killed start left goes: its half-made vault
// (with any journal), and the temporary file of a key it was writing, which
// may hold that key ("vault.key." and six letters or digits; the lock file
// and the files a restore kept are named otherwise). A start in progress
// holds the lock while its temporary files exist, so none of these is in use.
void removeLeftovers(const QString& dataDir) {
    QDir dir(dataDir);
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
    QStringList left = dir.entryList({QStringLiteral(".tavrel.db.*")}, files);
    static const QRegularExpression keyTemporary(QStringLiteral("^vault\\.key\\.[A-Za-z0-9]{6}$"));
    for (const QString& name : dir.entryList({QStringLiteral("vault.key.*")}, files)) {
        if (keyTemporary.match(name).hasMatch()) left << name;
    }
    for (const QString& name : left) {
        QFile::remove(dir.filePath(name));
    }
}

} // namespace

namespace {

// The tables of ours that a vault of an earlier build lacks, made under the
// start lock once the vault has passed its check. A vault that cannot be
// written (read-only) still starts: what needs those tables then says that
// the vault could not be written, as any save does.
QString addMissingOwnTables(const QString& vault, const QString& keyPath) {
    QLockFile lock(keyPath + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs)) {
        return QCoreApplication::translate(
                   "Startup", "Could not lock %1.lock to add Tavrel's tables to the vault; they "
                              "are added at the next start.")
            .arg(keyPath);
    }
    try {
        Database db(vault);
        addOwnTables(db);
    } catch (const StorageError& e) {
        return QCoreApplication::translate(
                   "Startup", "Tavrel's own tables could not be added to %1 (%2); they are "
                              "added at the next start.")
            .arg(vault, e.reason());
    }
    return {};
}

} // namespace

StartCheck prepareVaultFiles(const QString& dataDir) {
    StartCheck start;
    const QString vault = QDir(dataDir).filePath(QString::fromLatin1(kDatabaseFileName));
    const QString keyPath = vaultKeyPath(dataDir);
    if (const QString linked = linkedVaultFile(dataDir); !linked.isEmpty()) {
        start.error = linked;
        return start;
    }
    for (const QString& path : {keyPath, vault}) {
        if (const QString note = makePrivate(path); !note.isEmpty()) {
            start.notes << note;
        }
    }

    KeyFile key;
    {
        // The lock under which the login screen writes vault.key serves the
        // whole set-up: two starts never install at once, no key being
        // written is taken for a leftover, and a stale lock of a killed
        // start is taken over (QLockFile sees that its process is gone) and
        // goes when this one is released.
        QLockFile lock(keyPath + QStringLiteral(".lock"));
        if (!lock.tryLock(kLockTimeoutMs)) {
            start.error = QCoreApplication::translate(
                              "Startup", "Could not lock %1.lock to prepare the vault; is another "
                                         "Tavrel starting?")
                              .arg(keyPath);
            return start;
        }
        // A restore that was killed once its copy was complete goes on to
        // its end, so that the vault and the key are a pair again.
        if (const QString error = finishRestore(dataDir); !error.isEmpty()) {
            start.error = QCoreApplication::translate(
                              "Startup", "A restore into %1 was cut short and cannot be "
                                         "finished: %2.")
                              .arg(dataDir, error);
            return start;
        }
        removeLeftovers(dataDir);
        for (const QString& name : removeLeftoverFolders(dataDir, kCopyFolderPrefix)) {
            start.notes << QCoreApplication::translate(
                               "Startup", "Removed %1, the copy a backup or restore that was "
                                          "cut short left behind.")
                               .arg(QDir(dataDir).filePath(name));
        }
        // A key file that is there must hold a key, plain or sealed, before
        // anything is written. A damaged seal is refused here too: without
        // it nothing of the vault can be opened.
        key = readKeyFile(dataDir);
        if (key.kind != KeyFile::Kind::Missing && !key.readable()) {
            start.error = key.error;
            return start;
        }
        try {
            installShippedDatabase(dataDir);
        } catch (const StorageError& e) {
            start.error = QString::fromUtf8(e.what());
            return start;
        }
    }

    start.keyFile = key.kind;
    start.key = std::move(key.plainKey);
    return start;
}

StartCheck checkStartingVault(const QString& dataDir, KeyFile::Kind keyFile) {
    StartCheck start;
    const QString vault = QDir(dataDir).filePath(QString::fromLatin1(kDatabaseFileName));
    const QString keyPath = vaultKeyPath(dataDir);
    const VaultCheck check = checkVault(vault);
    if (!check.ok()) {
        start.error = check.error;
        return start;
    }
    if (keyFile == KeyFile::Kind::Missing && !check.fresh) {
        start.error =
            QCoreApplication::translate(
                "Startup", "There is no vault key file %1, but the vault %2 already holds a "
                           "login code or records, which only its own key can open. Put that "
                           "vault's key (the vault.key kept with its backups) at %1 and start "
                           "again. Nothing was changed.")
                .arg(keyPath, vault);
        return start;
    }
    // Only a vault that will start gains our tables: one refused above is
    // left exactly as it was.
    if (const QString note = addMissingOwnTables(vault, keyPath); !note.isEmpty()) {
        start.notes << note;
    }
    start.keyFile = keyFile;
    return start;
}

StartCheck prepareStart(const QString& dataDir) {
    StartCheck start = prepareVaultFiles(dataDir);
    if (!start.ok()) return start;
    StartCheck check = checkStartingVault(dataDir, start.keyFile);
    start.notes << check.notes;
    start.error = check.error;
    return start;
}

} // namespace tavrel
