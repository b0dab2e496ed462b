// Tables of texts as the command line exchanges them with other programs:
// named columns and rows of values, read from and written to CSV
// (csv.h) and JSON (json_table.h), and the matching of a file's header to
// the fields of a record kind by the names other programs give them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <stdexcept>

namespace tavrel::cli {

struct TableRow {
    // Where the row stands in its file: the line it starts on in a CSV
    // file, its number (from 1) in a JSON file.
    qsizetype line = 0;
    // One value per column of the table. A null QString stands for no value
    // at all (JSON null, SQL NULL); CSV values are never null.
    QStringList values;
};

struct Table {
    QStringList columns;
    QList<TableRow> rows;
};

// A file that cannot be read as a table. what() and message() say where
// ("line 4: ..." or "record 2: ..."); line() is that line or record, 0 when
// the fault is in the file as a whole.
class TableError : public std::runtime_error {
public:
    TableError(qsizetype line, const QString& message);
    qsizetype line() const { return line_; }
    QString message() const { return QString::fromStdString(what()); }

private:
    qsizetype line_;
};

// The header names under which other programs write one field of a record
// kind. Names match case-insensitively, blanks around them ignored; earlier
// names are preferred when a file has more than one of them.
struct ColumnAliases {
    const char* field;                // the record kind's column
    std::array<const char*, 6> names; // unused entries are null
};

// The CSV that password managers commonly export, read as website logins.
inline constexpr std::array<ColumnAliases, 5> kWebsiteLoginColumns{{
    {"RNAME", {"name", "title"}},
    {"SERVER", {"url", "login_uri", "website"}},
    {"LOGIN", {"username", "login_username", "login", "user"}},
    {"PWD", {"password", "login_password"}},
    {"NOTES", {"notes", "note", "extra", "comments"}},
}};

struct ColumnMatch {
    // Per field, in the order given: the index of its column in the
    // header, or -1 when the header has none of its names.
    QList<qsizetype> columns;
    QStringList missing; // the fields without a column
    QStringList unknown; // header names that stand for no field, as written
};

// Matches `header` to `fields`. Each column serves one field at most; a
// second column for a field already served counts as unknown.
ColumnMatch matchColumns(const QStringList& header, std::span<const ColumnAliases> fields);

} // namespace tavrel::cli
