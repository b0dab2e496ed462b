#include "storage/vault_check.h"

#include "storage/own_tables.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tavrel {

namespace {

// The tables whose rows are the user's records; a vault with none of them
// and no login code is as good as new.
constexpr const char* kRecordTables[] = {"bank_master",  "cc_master",     "web_master",
                                         "notes_master", "dppass_master", "ins_master",
                                         "tmpl_data"};

// The table the login screen makes for the login code.
constexpr char kLoginTable[] = "login_master";

// At most this many foreign objects are named in a message.
constexpr qsizetype kNamedObjects = 8;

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

// The tables Tavrel makes, by their names in lower case (SQLite's names
// ignore case).
QSet<QString> tavrelTables() {
    QSet<QString> names{QString::fromLatin1(kLoginTable)};
    for (const auto& table : shippedTables()) {
        names.insert(table.first.toLower());
    }
    for (const OwnTable& table : ownTables()) {
        names.insert(QString::fromLatin1(table.name).toLower());
    }
    return names;
}

QString unusable(const QString& path, const QString& why) {
    return QCoreApplication::translate("VaultCheck",
                                       "The vault %1 cannot be used: %2. Nothing was changed.")
        .arg(path, why);
}

VaultCheck checked(const QString& path, Database& db) {
    VaultCheck result;
    const Rows check = db.run(QStringLiteral("PRAGMA quick_check"));
    const QString verdict = firstValue(check);
    if (verdict != QLatin1String("ok")) {
        result.error =
            unusable(path, QCoreApplication::translate(
                               "VaultCheck",
                               "the file is damaged (quick_check: %1); restore it from a backup")
                               .arg(verdict.simplified().left(200)));
        return result;
    }
    for (const auto& [table, columns] : shippedTables()) {
        const Rows present = db.run(QStringLiteral("SELECT name FROM pragma_table_info(:T)"),
                                    {{QStringLiteral(":T"), table}});
        if (present.isEmpty()) {
            result.error =
                unusable(path, QCoreApplication::translate(
                                   "VaultCheck", "it is not a Tavrel vault (it has no table %1)")
                                   .arg(table));
            return result;
        }
        QStringList have;
        for (const Row& row : present) {
            have << row.value(QStringLiteral("name")).toString();
        }
        for (const QString& column : columns) {
            if (!have.contains(column, Qt::CaseInsensitive)) {
                result.error =
                    unusable(path, QCoreApplication::translate(
                                       "VaultCheck",
                                       "it is not a Tavrel vault (its table %1 has no column %2)")
                                       .arg(table, column));
                return result;
            }
        }
    }
    if (const QStringList foreign = foreignObjects(db); !foreign.isEmpty()) {
        QStringList named = foreign.mid(0, kNamedObjects);
        if (foreign.size() > kNamedObjects) {
            named << QCoreApplication::translate("VaultCheck", "%1 more")
                         .arg(foreign.size() - kNamedObjects);
        }
        result.error =
            unusable(path, QCoreApplication::translate(
                               "VaultCheck", "it holds what Tavrel did not make (%1), which could "
                                             "change or hide what Tavrel saves; remove it with "
                                             "sqlite3 if you trust it, or restore a backup")
                               .arg(named.join(QStringLiteral(", "))));
        return result;
    }
    result.fresh = vaultIsFresh(db);
    return result;
}

} // namespace

QStringList foreignObjects(Database& db) {
    const QSet<QString> ours = tavrelTables();
    QStringList foreign;
    for (const Row& row : db.run(QStringLiteral(
             "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
             "ORDER BY type, name"))) {
        const QString type = row.value(QStringLiteral("type")).toString();
        const QString name = row.value(QStringLiteral("name")).toString();
        if (type == QLatin1String("table") && ours.contains(name.toLower())) continue;
        foreign << type + QLatin1Char(' ') + name;
    }
    return foreign;
}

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

VaultCheck checkVault(const QString& path, Database::Mode mode) {
    VaultCheck result;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        result.error = linkedVaultFile(info.absolutePath());
        if (!result.error.isEmpty()) return result;
    }
    if (info.isDir()) {
        result.error = unusable(
            path, QCoreApplication::translate("VaultCheck", "it is a directory, not a vault file"));
        return result;
    }
    if (!info.exists()) {
        result.error =
            unusable(path, QCoreApplication::translate("VaultCheck", "it does not exist"));
        return result;
    }
    if (!info.isFile()) {
        result.error =
            unusable(path, QCoreApplication::translate("VaultCheck", "it is not a regular file"));
        return result;
    }
    try {
        Database db(path, mode);
        return checked(path, db);
    } catch (const StorageError& e) {
        // The database's own words come last in the error's text.
        const QString detail = QString::fromUtf8(e.what()).section(QStringLiteral(": "), -1);
        const QString why =
            e.code() == 26 // SQLITE_NOTADB
                ? QCoreApplication::translate("VaultCheck", "it is not a database file")
                : e.reason() + QStringLiteral(" (") + detail + QLatin1Char(')');
        result.error = unusable(path, why);
        return result;
    }
}

QString linkedVaultFile(const QString& dir) {
    for (const char* name : {kDatabaseFileName, "vault.key"}) {
        const QFileInfo info(QDir(dir).filePath(QLatin1String(name)));
        if (!info.isSymLink()) continue;
        return QCoreApplication::translate(
                   "VaultCheck", "%1 is a symbolic link (to %2). Tavrel uses only the file itself "
                                 "there, never one a link leads to: put the file in its place, or "
                                 "name the folder that holds it with --data-dir. Nothing was "
                                 "changed.")
            .arg(info.filePath(), info.symLinkTarget());
    }
    return {};
}

} // namespace tavrel
