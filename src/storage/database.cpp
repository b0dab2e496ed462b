#include "database.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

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

struct Database::Prepared {
    QString sql;
    QList<QString> names; // the parameters it was last run with
    QSqlQuery query;
};

StorageError::StorageError(const QString& message, int code, Access access)
    : std::runtime_error(message.toStdString()), code_(code), access_(access) {}

QString StorageError::reason() const {
    switch (code_) {
    case 13: // SQLITE_FULL
        return QCoreApplication::translate("StorageError", "the disk is full");
    case 14: // SQLITE_CANTOPEN: on a write, the journal beside the vault
        if (access_ != Access::Write) {
            return QCoreApplication::translate("StorageError", "the vault file cannot be opened");
        }
        [[fallthrough]];
    case 8: // SQLITE_READONLY
        return QCoreApplication::translate("StorageError",
                                           "the vault file or its folder is read-only");
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return QCoreApplication::translate("StorageError",
                                           "permission to use the vault file was denied");
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return QCoreApplication::translate("StorageError", "the vault file is damaged");
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QCoreApplication::translate("StorageError",
                                           "the vault is busy: another program is using it");
    case 10: // SQLITE_IOERR
        return QCoreApplication::translate("StorageError", "the disk reported an error");
    case 7: // SQLITE_NOMEM
        return QCoreApplication::translate("StorageError", "there is not enough memory");
    default:
        return QCoreApplication::translate("StorageError",
                                           "the database reported an unexpected error");
    }
}

Database::Database(const QString& path, Mode mode)
    : name_(QStringLiteral("tavrel-%1").arg(g_connections.fetchAndAddRelaxed(1))) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    const bool readOnly = mode == Mode::ReadOnly;
    if (readOnly) {
        // Immutable: no lock, no journal and no shared-memory file either,
        // so neither the file nor its folder gains or loses a byte.
        db.setDatabaseName(
            QStringLiteral("file:") +
            QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
            QStringLiteral("?immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw StorageError(QStringLiteral("cannot open the vault database: ") + describe(error),
                           resultCode(error), StorageError::Access::Open);
    }
    if (readOnly) return;
    try {
        run(QStringLiteral("PRAGMA journal_mode=DELETE"));
        run(QStringLiteral("PRAGMA synchronous=FULL"));
        // A deleted row's bytes are overwritten with zeros rather than left
        // in the file's free space until something reuses them. Debian's
        // SQLite does this by default; other builds do not.
        run(QStringLiteral("PRAGMA secure_delete=ON"));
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
            fail(sql, prepared->query.lastError());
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
        query.bindValue(it.key(), bindable(it.value()));
    }
    if (!query.exec()) {
        fail(sql, query.lastError());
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
            fail(sql, query.lastError());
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
