// The rows of one statement, kept compactly for a list: the column names
// once, every value in one byte buffer (texts as the UTF-8 that SQLite
// hands over, integers and reals as their 8 bytes, NULL as nothing), with
// each cell's type and end offset beside it. Strings are made only when a
// value is asked for, so a list of 100,000 rows costs about the size of its
// data, not a map of QVariants a row.
//
// Every value comes back exactly as Database::run gives it for the same
// statement: an integer as a qint64, a real as a double, a text as a QString
// (SQLite's own UTF-16 for a text that is not well-formed UTF-8), a blob as
// a QByteArray, NULL as a null QVariant of type QString; names as the Qt
// driver gives them, the last of two equal names winning in a Row.
#pragma once

#include "storage/database.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tavrel {

class RowRef;

class RowStore {
public:
    // An empty store: no columns, no rows.
    RowStore();
    ~RowStore();
    RowStore(RowStore&&) noexcept;
    RowStore& operator=(RowStore&&) noexcept;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Runs `sql` (a statement without parameters) once on `db`'s own
    // connection and keeps its rows. A failure throws StorageError, with
    // SQLite's message and result code, as Database::run does.
    static RowStore read(Database& db, const QString& sql);
    // Runs `sql` as read does, but hands each row to `use` as it is read and
    // keeps only that one: the memory is that of the largest row, whatever
    // the number of rows. The values are those read would keep. `use` runs
    // no statement on this connection; what it throws ends the read.
    static void each(Database& db, const QString& sql,
                     const std::function<void(const RowRef&)>& use);

    qsizetype size() const { return rows_; }
    bool isEmpty() const { return rows_ == 0; }
    int columnCount() const { return static_cast<int>(names_.size()); }
    const QStringList& columnNames() const { return names_; }
    // The column a Row would hold under `name` (the last of equal names),
    // or -1.
    int column(QStringView name) const;

    QVariant value(qsizetype row, int column) const;
    // The value as QVariant::toString() gives it, made without a QVariant
    // for a text.
    QString text(qsizetype row, int column) const;
    // The bytes of a text kept as the UTF-8 that QString::fromUtf8 turns
    // into exactly text(row, column); none for any other value.
    std::optional<std::string_view> utf8(qsizetype row, int column) const;
    // The whole row, as Database::run gives it.
    Row row(qsizetype row) const;

    // The memory the store holds, in bytes (buffers at their capacity).
    std::size_t heapBytes() const;

private:
    struct Buffers;
    // Steps `sql` into this store; with `use`, each row is handed over and
    // dropped before the next is read.
    void fill(Database& db, const QString& sql, const std::function<void(const RowRef&)>* use);
    struct Span {
        std::uint8_t type;
        const char* bytes;
        std::size_t size;
    };
    Span span(qsizetype row, int column) const;

    QStringList names_;
    qsizetype rows_ = 0;
    std::unique_ptr<Buffers> data_;
};

// One row of a store, as a list's item renderer reads it: values by column
// name, made when asked for.
class RowRef {
public:
    RowRef(const RowStore& store, qsizetype row) : store_(&store), row_(row) {}

    // A null QVariant, or a null QString, when the statement has no such
    // column, as QVariantMap::value gives for a missing key.
    QVariant value(QStringView column) const;
    QString text(QStringView column) const;
    Row toRow() const { return store_->row(row_); }
    const RowStore& store() const { return *store_; }
    qsizetype index() const { return row_; }

private:
    const RowStore* store_;
    qsizetype row_;
};

} // namespace tavrel
