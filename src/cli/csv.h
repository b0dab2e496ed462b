// CSV as RFC 4180 defines it, read leniently where other programs differ:
// quoted fields may hold commas, doubled quotes and line breaks; records end
// with CRLF, LF or CR; a byte-order mark (UTF-8, or UTF-16 in either order)
// is honoured and dropped; blank lines are skipped. The first record is the
// header.
#pragma once

#include "cli/table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

#include <functional>
#include <memory>

namespace tavrel::cli {

struct CsvRecord {
    qsizetype line = 0; // the line it starts on
    QStringList fields;
    bool quoted = false; // some field of it was quoted
};

// Reads the records of a CSV file one by one, holding a piece of the file
// (64 KiB, or one longer line) at a time. Faults as readCsv's.
class CsvReader {
public:
    explicit CsvReader(QIODevice& file);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;
    // The next record; false at the end of the file.
    bool next(CsvRecord& record);

private:
    struct State;
    void fill();
    std::unique_ptr<State> state_;
};

// A CSV file as a table, read row by row: the header when made (a
// TableError when there is none), then each row checked against it.
class CsvTableReader {
public:
    explicit CsvTableReader(QIODevice& file);
    const QStringList& columns() const { return columns_; }
    bool next(TableRow& row);

private:
    CsvReader reader_;
    QStringList columns_;
};

// Reads a CSV file. Throws TableError naming the line of the first fault:
// text that is not UTF-8, a quoted field that is never closed (the line
// where it opens), a quote inside an unquoted field or after a closing
// quote, a record whose number of fields differs from the header's, or no
// header at all.
Table readCsv(QByteArrayView bytes);

// Writes `columns` as the header and then `rows`, as UTF-8 without a
// byte-order mark, each record ended by CRLF. A field is quoted when it
// holds a comma, a quote, a line break or blanks at either end, or when it
// is the only field of its record and empty (so that the record is not a
// blank line). Null values are written as empty fields. readCsv gives back
// exactly what was written, but for null values, which come back empty.
QByteArray writeCsv(const QStringList& columns, const QList<QStringList>& rows);

// Where a table writer hands its bytes, a piece at a time.
using TableSink = std::function<void(QByteArrayView bytes)>;

// Writes what writeCsv writes, byte for byte, a row at a time: the header
// when made, each row as it is given, handed to `sink` in pieces of about
// 64 KiB that end at a record's end. finish() hands over the rest.
class CsvWriter {
public:
    CsvWriter(const QStringList& columns, TableSink sink);
    void row(const QStringList& values);
    void finish();

private:
    void flushIfFull();
    QString text_;
    TableSink sink_;
};

} // namespace tavrel::cli
