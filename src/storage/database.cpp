#include "database.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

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

struct Database::Prepared {
    QString sql;
    QList<QString> names; // the parameters it was last run with
    QSqlQuery query;
};

StorageError::StorageError(const QString& message) : std::runtime_error(message.toStdString()) {}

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
    last_.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

void Database::each(const QString& sql, const QVariantMap& params,
                    const std::function<void(const Row&)>& use) {
    // Bound values outlast a run, so a statement is only run again with the
    // same parameters, every one of them bound anew.
    const QList<QString> names = params.keys();
    if (!last_ || last_->sql != sql || last_->names != names) {
        last_.reset();
        auto prepared = std::make_unique<Prepared>(
            Prepared{sql, names, QSqlQuery(QSqlDatabase::database(name_, false))});
        prepared->query.setForwardOnly(true);
        if (!prepared->query.prepare(sql)) {
            throw StorageError(QStringLiteral("statement \"%1 ...\" failed: %2")
                                   .arg(statementKind(sql), describe(prepared->query.lastError())));
        }
        last_ = std::move(prepared);
    }
    QSqlQuery& query = last_->query;
    // A statement that failed is prepared again next time.
    struct Forget {
        std::unique_ptr<Prepared>& last;
        bool done = false;
        ~Forget() {
            if (!done) last.reset();
        }
    } forget{last_};
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        query.bindValue(it.key(), it.value());
    }
    if (!query.exec()) {
        throw StorageError(QStringLiteral("statement \"%1 ...\" failed: %2")
                               .arg(statementKind(sql), describe(query.lastError())));
    }
    if (query.isSelect()) {
        const QSqlRecord record = query.record();
        const int columns = record.count();
        QStringList columnNames;
        columnNames.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            columnNames << record.fieldName(i);
        }
        // One row is filled again and again while `use` keeps no copy of it.
        Row row;
        std::vector<Row::iterator> cells;
        while (query.next()) {
            if (cells.empty() || !row.isDetached()) {
                row = Row();
                cells.clear();
                for (int i = 0; i < columns; ++i) {
                    cells.push_back(row.insert(columnNames[i], query.value(i)));
                }
            } else {
                for (int i = 0; i < columns; ++i) {
                    *cells[static_cast<std::size_t>(i)] = query.value(i);
                }
            }
            use(row);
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
    forget.done = true;
}

Rows Database::run(const QString& sql, const QVariantMap& params) {
    Rows rows;
    each(sql, params, [&rows](const Row& row) { rows.push_back(row); });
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
