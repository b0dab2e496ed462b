// What the importers of CSV exports share: the header check that
// recognises a program's file, and the reading of its rows by column name.
#pragma once

#include "cli/importers/importer.h"
#include "cli/table.h"

#include <initializer_list>

namespace tavrel::cli {

// Whether the CSV that starts with `head` has a column of every name (case
// ignored), and of none of `without`.
bool csvHeaderHas(const QByteArray& head, std::initializer_list<const char*> names,
                  std::initializer_list<const char*> without = {});

// Reads the rows of a CSV export, each with the file's columns. The
// columns named in `ignored` are the program's own bookkeeping (times,
// icons, flags): when the file has them, a note says they were left out.
void readCsvExport(QIODevice& file, std::initializer_list<const char*> ignored, QStringList& notes,
                   const std::function<void(CsvColumns&, const TableRow&)>& each);

// Every column of the row that no field took and that is not ignored,
// into the notes under its name as the file writes it.
void otherColumns(NotesText& notes, const CsvColumns& columns, const QStringList& row,
                  std::initializer_list<const char*> ignored);

inline QString linePlace(qsizetype line) {
    return QStringLiteral("line %1").arg(line);
}

} // namespace tavrel::cli
