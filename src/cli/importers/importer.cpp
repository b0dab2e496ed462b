#include "cli/importers/importer.h"

#include "cli/csv.h"

#include <QBuffer>

#include <array>

namespace tavrel::cli {

using namespace importers_by_program;

std::span<const Importer* const> importers() {
    // The formats with a mark of their own first, then the CSVs from the
    // most particular header to the least.
    static const std::array<const Importer*, 7> all{
        &keepassxcXml(),   &bitwardenJson(), &keepassxcCsv(), &bitwardenCsv(),
        &onePasswordCsv(), &firefoxCsv(),    &chromeCsv(),
    };
    return all;
}

const Importer* importerNamed(std::string_view name) {
    for (const Importer* importer : importers()) {
        if (importer->name() == name) return importer;
    }
    return nullptr;
}

const Importer* recogniseImport(const QByteArray& head) {
    for (const Importer* importer : importers()) {
        if (importer->recognises(head)) return importer;
    }
    return nullptr;
}

QStringList csvHeaderOf(const QByteArray& head) {
    qsizetype end = head.indexOf('\n');
    if (end < 0) end = head.size();
    QByteArray line = head.left(end);
    QBuffer buffer(&line);
    buffer.open(QIODevice::ReadOnly);
    try {
        CsvReader reader(buffer);
        CsvRecord record;
        if (!reader.next(record)) return {};
        QStringList out;
        for (const QString& name : record.fields)
            out << name.trimmed().toCaseFolded();
        return out;
    } catch (const TableError&) {
        return {};
    }
}

void NotesText::place(const QString& caption, const QString& path) {
    if (path.isEmpty()) return;
    parts_ << caption + QStringLiteral(": ") + path;
    moved_ << caption;
}

void NotesText::text(const QString& notes) {
    if (notes.isEmpty()) return;
    parts_ << notes;
}

void NotesText::field(const QString& name, const QString& value) {
    if (value.isEmpty()) return;
    parts_ << name + QStringLiteral(": ") + value;
    moved_ << name;
}

CsvColumns::CsvColumns(const QStringList& header) : header_(header), used_(header.size(), false) {
    for (const QString& name : header)
        folded_ << name.trimmed().toCaseFolded();
}

qsizetype CsvColumns::at(std::initializer_list<const char*> names) const {
    for (const char* name : names) {
        const qsizetype i = folded_.indexOf(QString::fromLatin1(name).toCaseFolded());
        if (i >= 0) return i;
    }
    return -1;
}

QString CsvColumns::value(const QStringList& row, std::initializer_list<const char*> names) {
    const qsizetype i = at(names);
    if (i < 0) return QStringLiteral("");
    used_[i] = true;
    return row.value(i);
}

QList<qsizetype> CsvColumns::others(std::initializer_list<const char*> ignored) const {
    QList<qsizetype> out;
    for (qsizetype i = 0; i < header_.size(); ++i) {
        if (used_[i]) continue;
        bool skip = false;
        for (const char* name : ignored) {
            if (folded_[i] == QString::fromLatin1(name).toCaseFolded()) skip = true;
        }
        if (!skip) out << i;
    }
    return out;
}

} // namespace tavrel::cli

#include "cli/importers/csv_export.h"

namespace tavrel::cli {

bool csvHeaderHas(const QByteArray& head, std::initializer_list<const char*> names,
                  std::initializer_list<const char*> without) {
    const QStringList header = csvHeaderOf(head);
    for (const char* name : names) {
        if (!header.contains(QString::fromLatin1(name).toCaseFolded())) return false;
    }
    for (const char* name : without) {
        if (header.contains(QString::fromLatin1(name).toCaseFolded())) return false;
    }
    return true;
}

void readCsvExport(QIODevice& file, std::initializer_list<const char*> ignored, QStringList& notes,
                   const std::function<void(CsvColumns&, const TableRow&)>& each) {
    CsvTableReader reader(file);
    CsvColumns columns(reader.columns());
    QStringList left;
    for (const char* name : ignored) {
        const qsizetype at = columns.at({name});
        if (at >= 0) left << columns.name(at).trimmed();
    }
    if (!left.isEmpty()) {
        notes << QStringLiteral("left out, as the other program's own bookkeeping: %1")
                     .arg(left.join(QStringLiteral(", ")));
    }
    TableRow row;
    while (reader.next(row))
        each(columns, row);
}

void otherColumns(NotesText& notes, const CsvColumns& columns, const QStringList& row,
                  std::initializer_list<const char*> ignored) {
    for (const qsizetype i : columns.others(ignored))
        notes.field(columns.name(i).trimmed(), row.value(i));
}

} // namespace tavrel::cli
