// Rows as the vault stores them, packed into one value for the trash and
// the history: each row's table and every column with its value and its
// type (NULL, integer, real, text, blob), so that a row put back holds what
// it held, byte for byte.
#pragma once

#include "storage/database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace tavrel::nets {

struct StoredRow {
    QString table;
    // Every column as Database::run gives it: NULL as a null QVariant, an
    // integer as a qint64, a real as a double, a text as a QString, a blob
    // as a QByteArray.
    Row columns;

    bool operator==(const StoredRow&) const = default;
};

// The rows as one value. A value of another type than those above is packed
// as the text it reads as.
QByteArray packRows(const std::vector<StoredRow>& rows);
// The rows again; nothing when `packed` is not a whole value of packRows.
std::optional<std::vector<StoredRow>> unpackRows(QByteArrayView packed);

} // namespace tavrel::nets
