#include "database.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlDriver>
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

} // namespace

StorageError::StorageError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), code_(code) {}

Database::Database(const QString& path)
    : name_(QStringLiteral("tavrel-%1").arg(g_connections.fetchAndAddRelaxed(1))) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const QString why = describe(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw StorageError(QStringLiteral("cannot open the vault database: ") + why);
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
        throw StorageError(QStringLiteral("statement \"%1 ...\" failed: %2")
                               .arg(statementKind(sql), describe(query.lastError())));
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        query.bindValue(it.key(), it.value());
    }
    if (!query.exec()) {
        throw StorageError(QStringLiteral("statement \"%1 ...\" failed: %2")
                               .arg(statementKind(sql), describe(query.lastError())));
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
            throw StorageError(QStringLiteral("statement \"%1 ...\" failed: %2")
                                   .arg(statementKind(sql), describe(query.lastError())));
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

sqlite3* Database::handle() const {
    const QVariant handle = QSqlDatabase::database(name_, false).driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (auto* db = *static_cast<sqlite3* const*>(handle.constData())) return db;
    }
    throw StorageError(QStringLiteral("the vault connection has no SQLite handle"));
}

qint64 Database::lastInsertId() const {
    return lastInsertId_;
}

} // namespace tavrel
