#include "app/startup.h"

#include "app/vault_key.h"
#include "storage/database.h"
#include "storage/own_tables.h"
#include "storage/shipped_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace tavrel {

namespace {

constexpr int kLockTimeoutMs = 10000;

// The tables whose rows are the user's records; a vault with none of them
// and no login code is as good as new.
constexpr const char* kRecordTables[] = {"bank_master",  "cc_master",     "web_master",
                                         "notes_master", "dppass_master", "ins_master",
                                         "tmpl_data"};

QString firstValue(const Rows& rows) {
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first().toString();
}

// Every table of the shipped vault with its columns, from the schema itself.
QList<QPair<QString, QStringList>> shippedTables() {
    static const QList<QPair<QString, QStringList>> tables = [] {
        QList<QPair<QString, QStringList>> out;
        Database memory(QStringLiteral(":memory:"));
        for (const QString& statement : shippedSchemaStatements()) {
            memory.run(statement);
        }
        for (const Row& table : memory.run(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                 "ORDER BY rowid"))) {
            const QString name = table.value(QStringLiteral("name")).toString();
            QStringList columns;
            for (const Row& column :
                 memory.run(QStringLiteral("SELECT name FROM pragma_table_info(:T) ORDER BY cid"),
                            {{QStringLiteral(":T"), name}})) {
                columns << column.value(QStringLiteral("name")).toString();
            }
            out.append({name, columns});
        }
        return out;
    }();
    return tables;
}

QString unusable(const QString& path, const QString& why) {
    return QStringLiteral("The vault %1 cannot be used: %2. Nothing was changed.").arg(path, why);
}

VaultCheck checked(const QString& path, Database& db) {
    VaultCheck result;
    const Rows check = db.run(QStringLiteral("PRAGMA quick_check"));
    const QString verdict = firstValue(check);
    if (verdict != QLatin1String("ok")) {
        result.error = unusable(
            path, QStringLiteral("the file is damaged (quick_check: %1); restore it from a backup")
                      .arg(verdict.left(200)));
        return result;
    }
    for (const auto& [table, columns] : shippedTables()) {
        const Rows present = db.run(QStringLiteral("SELECT name FROM pragma_table_info(:T)"),
                                    {{QStringLiteral(":T"), table}});
        if (present.isEmpty()) {
            result.error = unusable(
                path, QStringLiteral("it is not a Tavrel vault (it has no table %1)").arg(table));
            return result;
        }
        QStringList have;
        for (const Row& row : present) {
            have << row.value(QStringLiteral("name")).toString();
        }
        for (const QString& column : columns) {
            if (!have.contains(column, Qt::CaseInsensitive)) {
                result.error = unusable(
                    path, QStringLiteral("it is not a Tavrel vault (its table %1 has no column %2)")
                              .arg(table, column));
                return result;
            }
        }
    }
    result.fresh = vaultIsFresh(db);
    return result;
}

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
        return QStringLiteral("%1 can be used by other users of this computer, and its "
                              "permissions could not be changed; make it readable by you alone.")
            .arg(path);
    }
    return QStringLiteral("%1 could be used by other users of this computer; it is now readable "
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

bool vaultIsFresh(Database& db) {
    qint64 held = 0;
    if (!db.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                               "name='login_master'"))
             .isEmpty()) {
        held +=
            firstValue(db.run(QStringLiteral("SELECT count(*) FROM login_master"))).toLongLong();
    }
    for (const char* table : kRecordTables) {
        held += firstValue(db.run(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)))
                    .toLongLong();
    }
    return held == 0;
}

namespace {

// The tables of ours that a vault of an earlier build lacks, made under the
// start lock once the vault has passed its check. A vault that cannot be
// written (read-only) still starts: what needs those tables then says that
// the vault could not be written, as any save does.
QString addMissingOwnTables(const QString& vault, const QString& keyPath) {
    QLockFile lock(keyPath + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs)) {
        return QStringLiteral("Could not lock %1.lock to add Tavrel's tables to the vault; they "
                              "are added at the next start.")
            .arg(keyPath);
    }
    try {
        Database db(vault);
        addOwnTables(db);
    } catch (const StorageError& e) {
        return QStringLiteral("Tavrel's own tables could not be added to %1 (%2); they are "
                              "added at the next start.")
            .arg(vault, e.reason());
    }
    return {};
}

} // namespace

VaultCheck checkVault(const QString& path) {
    VaultCheck result;
    const QFileInfo info(path);
    if (info.isDir()) {
        result.error = unusable(path, QStringLiteral("it is a directory, not a vault file"));
        return result;
    }
    if (!info.exists()) {
        result.error = unusable(path, QStringLiteral("it does not exist"));
        return result;
    }
    if (!info.isFile()) {
        result.error = unusable(path, QStringLiteral("it is not a regular file"));
        return result;
    }
    try {
        Database db(path);
        return checked(path, db);
    } catch (const StorageError& e) {
        // The database's own words come last in the error's text.
        const QString detail = QString::fromUtf8(e.what()).section(QStringLiteral(": "), -1);
        const QString why = e.code() == 26 // SQLITE_NOTADB
                                ? QStringLiteral("it is not a database file")
                                : e.reason() + QStringLiteral(" (") + detail + QLatin1Char(')');
        result.error = unusable(path, why);
        return result;
    }
}

StartCheck prepareStart(const QString& dataDir) {
    StartCheck start;
    const QString vault = QDir(dataDir).filePath(QString::fromLatin1(kDatabaseFileName));
    const QString keyPath = vaultKeyPath(dataDir);
    for (const QString& path : {keyPath, vault}) {
        if (const QString note = makePrivate(path); !note.isEmpty()) {
            start.notes << note;
        }
    }

    // A key file that is there must hold a key, plain or sealed, before
    // anything is written. A damaged seal is refused here too: without it
    // nothing of the vault can be opened.
    KeyFile key = readKeyFile(dataDir);
    if (key.kind != KeyFile::Kind::Missing && !key.readable()) {
        start.error = key.error;
        return start;
    }

    {
        // The lock under which the login screen writes vault.key serves the
        // whole set-up: two starts never install at once, no key being
        // written is taken for a leftover, and a stale lock of a killed
        // start is taken over (QLockFile sees that its process is gone) and
        // goes when this one is released.
        QLockFile lock(keyPath + QStringLiteral(".lock"));
        if (!lock.tryLock(kLockTimeoutMs)) {
            start.error = QStringLiteral("Could not lock %1.lock to prepare the vault; is another "
                                         "Tavrel starting?")
                              .arg(keyPath);
            return start;
        }
        removeLeftovers(dataDir);
        try {
            installShippedDatabase(dataDir);
        } catch (const StorageError& e) {
            start.error = QString::fromUtf8(e.what());
            return start;
        }
    }

    const VaultCheck check = checkVault(vault);
    if (!check.ok()) {
        start.error = check.error;
        return start;
    }
    if (key.kind == KeyFile::Kind::Missing && !check.fresh) {
        start.error =
            QStringLiteral("There is no vault key file %1, but the vault %2 already holds a "
                           "login code or records, which only its own key can open. Put that "
                           "vault's key (the vault.key kept with its backups) at %1 and start "
                           "again. Nothing was changed.")
                .arg(keyPath, vault);
        return start;
    }
    // Only a vault that starts gains our tables: a refused one is left as
    // it was.
    if (const QString note = addMissingOwnTables(vault, keyPath); !note.isEmpty()) {
        start.notes << note;
    }
    start.keyFile = key.kind;
    start.key = std::move(key.plainKey);
    return start;
}

} // namespace tavrel
