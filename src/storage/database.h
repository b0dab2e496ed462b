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
    // What the failing work was doing with the vault.
    enum class Access { Open, Read, Write };

    // `code` is SQLite's primary result code (SQLITE_FULL, ...), 0 when the
    // failure did not come from the database.
    explicit StorageError(const QString& message, int code = 0, Access access = Access::Write);

    int code() const { return code_; }
    Access access() const { return access_; }
    // Why, in words a user can act on ("the disk is full"); never a value.
    QString reason() const;

private:
    int code_;
    Access access_;
};

class Database {
public:
    enum class Mode {
        ReadWrite,
        // Opens an existing file for reading only, as immutable: nothing is
        // set in it and nothing is made beside it, so the file and its
        // folder keep every byte (its journal mode included), and a journal
        // beside it is not read either. For the backups a restore reads,
        // which nothing else writes.
        ReadOnly,
    };

    // Opens (and, when absent, creates) the file at `path` on a connection
    // of its own, with the journal, the syncing, the wait for a busy file and
    // the overwriting of deleted content set explicitly (DELETE, FULL, 5 s,
    // secure_delete ON), whatever this SQLite's defaults. Every connection
    // Tavrel opens (the screens', the start-up check's, the command line's,
    // the copies of backup and restore) is one of these.
    explicit Database(const QString& path, Mode mode = Mode::ReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement with its named parameters (":NAME" -> value) and
    // returns its rows in the order the database gives them; a statement
    // that yields no rows returns an empty list. A lone surrogate in a bound
    // text is stored as U+FFFD, its neighbours as they are. The same statement
    // run again is not parsed again.
    Rows run(const QString& sql, const QVariantMap& params = {});
    // As run, but hands each row to `use` as it is read instead of keeping
    // them all. `use` runs no statement on this connection.
    void each(const QString& sql, const QVariantMap& params,
              const std::function<void(const Row&)>& use);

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
    struct Prepared;

    QString name_;
    qint64 lastInsertId_ = 0;
    // The statement run last, kept prepared: a run of the same statement
    // (an import's thousands of saves) is parsed once. Reset after each
    // run, it holds no lock.
    std::unique_ptr<Prepared> last_;
};

} // namespace tavrel
