// A table as JSON: an array with one object per row, whose members are the
// row's values by column name, each a string or null.
#pragma once

#include "cli/table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

#include <functional>
#include <memory>

namespace tavrel::cli {

// Writes the rows as UTF-8, one object per line, members in the order of
// `columns`, a null QString as null. Characters JSON cannot carry as they
// are (control characters, and a surrogate without its pair, which a
// decrypted field may hold) are written as \u escapes, so readJsonTable
// gives back exactly what was written.
QByteArray writeJsonTable(const QStringList& columns, const QList<QStringList>& rows);

// Writes what writeJsonTable writes, byte for byte, a row at a time, handed
// to `sink` in pieces of about 64 KiB that end at a row's end; finish()
// closes the array and hands over the rest.
class JsonTableWriter {
public:
    JsonTableWriter(const QStringList& columns, std::function<void(QByteArrayView)> sink);
    void row(const QStringList& values);
    void finish();

private:
    QStringList columns_;
    QString text_;
    bool any_ = false;
    std::function<void(QByteArrayView)> sink_;
};

// Reads such an array (a leading UTF-8 byte-order mark is dropped). The
// columns are every member name found, in name order; a row without a
// member gets null for it. Throws TableError for text that is not JSON (with
// its line), for anything but an array of objects, and for a member that
// is neither a string nor null (with the record's number).
Table readJsonTable(QByteArrayView bytes);

// A table of that form read a row at a time from a file that can seek,
// holding a piece of it (64 KiB, or one longer text) at a time: a first
// pass checks the whole file and finds the columns (every member name, in
// name order, as readJsonTable gives them), the second gives the rows.
// open() gives nothing for a file that is not plainly such a table (any
// fault, a value of another type, a name given twice in a record) or that
// cannot seek: readJsonTable then reads it whole and names the fault or
// takes what it takes, as before.
class JsonTableStream {
public:
    static std::unique_ptr<JsonTableStream> open(QIODevice& file);
    ~JsonTableStream();
    const QStringList& columns() const { return columns_; }
    // The next row, its line its number from 1; false at the end. A
    // TableError when the second pass does not read what the first did.
    bool next(TableRow& row);

private:
    struct Parser;
    explicit JsonTableStream(QIODevice& file);
    std::unique_ptr<Parser> parser_;
    QStringList columns_;
    qsizetype rows_ = 0;
};

} // namespace tavrel::cli
