// A table as JSON: an array with one object per row, whose members are the
// row's values by column name, each a string or null.
#pragma once

#include "cli/table.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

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

} // namespace tavrel::cli
