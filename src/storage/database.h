// One connection to the vault file, owned by the screen that opened it.
//
// Statements run synchronously and to their end; rows come back as maps from
// column name to value, so nothing depends on column positions. A failing
// open or statement throws StorageError; its message names the failure as
// the database reports it and never carries a bound value.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;

namespace tavrel {

using Row = QVariantMap;
using Rows = QList<Row>;

class StorageError : public std::runtime_error {
public:
    // `code` is SQLite's result code of the failure, 0 when the failure did
    // not come from the database.
    explicit StorageError(const QString& message, int code = 0);

    int code() const { return code_; }

private:
    int code_;
};

class Database {
public:
    // Opens (and, when absent, creates) the file at `path` on a connection
    // of its own.
    explicit Database(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement with its named parameters (":NAME" -> value) and
    // returns its rows in the order the database gives them; a statement
    // that yields no rows returns an empty list.
    Rows run(const QString& sql, const QVariantMap& params = {});

    // Runs `work` as one transaction on this connection: the statements it
    // runs are committed together, or, when it throws, none of them is (the
    // exception goes on to the caller). Transactions do not nest.
    void transaction(const std::function<void()>& work);

    // The row id of the last row inserted on this connection.
    qint64 lastInsertId() const;

    const QString& connectionName() const { return name_; }
    // The connection's own SQLite handle, for readers that step a statement
    // themselves (RowStore); it lives as long as this object.
    sqlite3* handle() const;

private:
    QString name_;
    qint64 lastInsertId_ = 0;
};

} // namespace tavrel
