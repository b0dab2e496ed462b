// What the record commands (ls, show, search, export, import) share: the
// vault opened from their arguments, and their output for people (texts
// that cannot drive the terminal, padded columns, a record's list line) and
// for scripts (JSON).
#pragma once

#include "cli/command.h"
#include "cli/vault_records.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <iosfwd>
#include <memory>
#include <string>

namespace tavrel::cli {

// The vault of --data-dir (or the default data directory), opened with the
// login code from --code-file or the terminal. CommandError when it cannot be.
std::unique_ptr<Vault> openVault(const Arguments& args);

QString fromArg(const std::string& arg);
std::string utf8(const QString& text);

// A text for a terminal: control characters (which could move the cursor or
// recolour the screen) are shown as U+FFFD; a line break, in a one-line
// place, as "\u21b5", else as a new line that starts with `indent`.
QString printable(const QString& text, bool multiline, const QString& indent = {});
QString padded(const QString& text, qsizetype width, bool right = false);

void writeJson(std::ostream& out, const QJsonValue& value);

// A record as show and trash restore name it: CATEGORY/KEY, split at the
// last "/", the key a number. A UsageError-like CommandError (status 2)
// otherwise.
struct RecordName {
    QString category;
    qint64 key = 0;
};
RecordName recordName(const QString& text);
// JSON with one array written an element at a time, byte for byte as
// writeJson would write the whole value. `shape` is the value with that
// array holding the one text kRows; the rest of it is written around the
// elements. At a depth above 0 the value is an element of an outer stream,
// begun with its beginItem.
class JsonStream {
public:
    static inline const QString kRows = QStringLiteral("@tavrel-rows@");

    JsonStream(std::ostream& out, const QJsonValue& shape, int depth = 0);
    void add(const QJsonObject& item);
    // Begins an element written by a stream of its own; returns its depth.
    int beginItem();
    // Writes what follows the array.
    void finish();

private:
    std::ostream& out_;
    std::string indent_;
    std::string suffix_;
    bool first_ = true;
};

// A record as ls and search list it: its key and its two lines.
QJsonObject recordJson(const ListedRecord& record);
void printRecordLine(const ListedRecord& record, std::ostream& out);

} // namespace tavrel::cli
