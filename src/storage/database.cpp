#include "database.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tavrel {

namespace {

QAtomicInteger<quint64> g_connections;

QString describe(const QSqlError& error) {
    QString text = error.databaseText();
    if (text.isEmpty()) {
        text = error.driverText();
    }
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

// The first words of a statement name it in error messages without quoting
// anything that a later edit might turn into a value.
QString statementKind(const QString& sql) {
    const QString head = sql.simplified().section(QLatin1Char(' '), 0, 2);
    return head.left(60);
}

// SQLite's primary result code of a failure reported by the Qt driver.
int resultCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : 0;
}

StorageError::Access accessOf(const QString& sql) {
    const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return verb == QLatin1String("SELECT") || verb == QLatin1String("PRAGMA")
               ? StorageError::Access::Read
               : StorageError::Access::Write;
}

[[noreturn]] void fail(const QString& sql, const QSqlError& error) {
    throw StorageError(
        QStringLiteral("statement \"%1 ...\" failed: %2").arg(statementKind(sql), describe(error)),
        resultCode(error), accessOf(sql));
}

// SQLite converts bound UTF-16 text to UTF-8 itself and takes a lone high
// surrogate together with the unit after it, so "a\uD800b" would lose its
// "b". Plain columns keep what can be kept: each lone surrogate becomes
// U+FFFD. (Encrypted columns are Base64 and never hold one.)
QVariant bindable(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) {
        return value;
    }
    QString text = value.toString();
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
            changed = true;
        }
    }
    return changed ? QVariant(text) : value;
}

} // namespace

StorageError::StorageError(const QString& message, int code, Access access)
    : std::runtime_error(message.toStdString()), code_(code), access_(access) {}

QString StorageError::reason() const {
    switch (code_) {
    case 13: // SQLITE_FULL
        return QStringLiteral("the disk is full");
    case 14: // SQLITE_CANTOPEN: on a write, the journal beside the vault
        if (access_ != Access::Write) {
            return QStringLiteral("the vault file cannot be opened");
        }
        [[fallthrough]];
    case 8: // SQLITE_READONLY
        return QStringLiteral("the vault file or its folder is read-only");
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return QStringLiteral("permission to use the vault file was denied");
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return QStringLiteral("the vault file is damaged");
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("the vault is busy: another program is using it");
    case 10: // SQLITE_IOERR
        return QStringLiteral("the disk reported an error");
    case 7: // SQLITE_NOMEM
        return QStringLiteral("there is not enough memory");
    default:
        return QStringLiteral("the database reported an unexpected error");
    }
}

Database::Database(const QString& path)
    : name_(QStringLiteral("tavrel-%1").arg(g_connections.fetchAndAddRelaxed(1))) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw StorageError(QStringLiteral("cannot open the vault database: ") + describe(error),
                           resultCode(error), StorageError::Access::Open);
    }
    try {
        run(QStringLiteral("PRAGMA journal_mode=DELETE"));
        run(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (const StorageError& e) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw StorageError(QStringLiteral("cannot open the vault database: ") +
                               QString::fromUtf8(e.what()),
                           e.code(), StorageError::Access::Open);
    }
}

Database::~Database() {
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

Rows Database::run(const QString& sql, const QVariantMap& params) {
    QSqlQuery query(QSqlDatabase::database(name_, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        fail(sql, query.lastError());
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        query.bindValue(it.key(), bindable(it.value()));
    }
    if (!query.exec()) {
        fail(sql, query.lastError());
    }
    Rows rows;
    if (query.isSelect()) {
        const QSqlRecord record = query.record();
        const int columns = record.count();
        QStringList names;
        names.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            names << record.fieldName(i);
        }
        while (query.next()) {
            Row row;
            for (int i = 0; i < columns; ++i) {
                row.insert(names[i], query.value(i));
            }
            rows.push_back(std::move(row));
        }
        if (query.lastError().isValid()) {
            fail(sql, query.lastError());
        }
    } else {
        const QVariant id = query.lastInsertId();
        if (id.isValid()) {
            lastInsertId_ = id.toLongLong();
        }
    }
    query.finish();
    return rows;
}

void Database::transaction(const std::function<void()>& work) {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.transaction()) {
        throw StorageError(QStringLiteral("cannot begin a transaction: ") +
                           describe(db.lastError()));
    }
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const QString why = describe(db.lastError());
        db.rollback();
        throw StorageError(QStringLiteral("cannot commit a transaction: ") + why);
    }
}

qint64 Database::lastInsertId() const {
    return lastInsertId_;
}

} // namespace tavrel
