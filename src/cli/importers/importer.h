// The exports of other password managers, read into the record kinds of a
// vault: one importer per source format, each recognising its program's file
// and streaming the file's items, mapped, to the caller. No importer writes
// or prints; foreign_import.h plans and writes what they give.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace tavrel::cli {

// The category codes an importer maps items to.
enum class ItemKind { Website = 3, Note = 7, Card = 1, Licence = 8, Passport = 9 };

// One record as it will be written: its kind and its texts by the kind's
// columns (a column without a value is written as the empty text).
struct ForeignItem {
    QString place; // where it stands in its file: "line 4", "item 2", "entry 3"
    ItemKind kind = ItemKind::Website;
    QHash<QString, QString> values;
    // The names of the source's fields that went into the notes (or a
    // card's custom field) rather than a field of their own.
    QStringList intoNotes;
};

using ItemSink = std::function<void(ForeignItem&&)>;

// A file an importer cannot read: the message names the line or item.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

class Importer {
public:
    virtual ~Importer() = default;
    // The name --from takes: "keepassxc-csv".
    virtual std::string_view name() const = 0;
    // The program and format, for people: "KeePassXC CSV".
    virtual QString label() const = 0;
    // Whether `head`, the first bytes of a file (up to 64 KiB), are the start
    // of this program's export.
    virtual bool recognises(const QByteArray& head) const = 0;
    // Reads the file from its start, giving each item to `sink` in file
    // order; what the reader of the plan should know about the file as a
    // whole (columns left out, ...) goes to `notes`. ImportError (or
    // TableError) on the first fault.
    virtual void read(QIODevice& file, const ItemSink& sink, QStringList& notes) const = 0;
};

// Every importer, in the order recognition tries them.
std::span<const Importer* const> importers();
const Importer* importerNamed(std::string_view name);
// The importer whose program wrote the file that starts with `head`; null
// when none does.
const Importer* recogniseImport(const QByteArray& head);

// The header of a CSV file that starts with `head`, each name trimmed and
// case-folded; empty when it holds no complete first record.
QStringList csvHeaderOf(const QByteArray& head);

// Builds the notes of an item: a first line for where it was kept (group,
// folder), the source's own notes, then each other field as "Name: value"
// on a line of its own. Empty values are left out.
class NotesText {
public:
    void place(const QString& caption, const QString& path);
    void text(const QString& notes);
    void field(const QString& name, const QString& value);
    bool isEmpty() const { return parts_.isEmpty(); }
    QString result() const { return parts_.join(QLatin1Char('\n')); }
    const QStringList& moved() const { return moved_; }

private:
    QStringList parts_;
    QStringList moved_;
};

// The columns of a CSV export by name: where each of `names` stands
// (case-insensitively, blanks around ignored), -1 when absent.
class CsvColumns {
public:
    explicit CsvColumns(const QStringList& header);
    qsizetype at(std::initializer_list<const char*> names) const;
    // Marks the columns named as used; the ones never used are the file's
    // other columns.
    QString value(const QStringList& row, std::initializer_list<const char*> names);
    // The columns not used by value() and not in `ignored`, in file order.
    QList<qsizetype> others(std::initializer_list<const char*> ignored) const;
    const QString& name(qsizetype i) const { return header_[i]; }

private:
    QStringList header_;
    QStringList folded_;
    QList<bool> used_;
};

namespace importers_by_program {
// One unit per program (keepassxc.cpp, bitwarden.cpp, onepassword.cpp,
// browsers.cpp).
const Importer& keepassxcCsv();
const Importer& keepassxcXml();
const Importer& bitwardenJson();
const Importer& bitwardenCsv();
const Importer& onePasswordCsv();
const Importer& chromeCsv();
const Importer& firefoxCsv();
} // namespace importers_by_program

} // namespace tavrel::cli
