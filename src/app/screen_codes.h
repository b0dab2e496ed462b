// The screen codes: which table, list statement, editor and list lines go
// with each category. One table for the whole app.
#pragma once

#include "storage/database.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <span>

namespace tavrel {

struct ListLine {
    const char* column = nullptr; // nullptr: the line is empty
    bool decrypted = false;
};

struct RecordKind {
    int code;                  // the screen code; 0 for a user template
    const char* records;       // what the category holds
    const char* listStatement; // nullptr: no statement (code 2), or the template's
    const char* editor;        // screen class of the editor; nullptr for code 2
    ListLine first;
    ListLine second;

    bool isTemplate() const { return code == 0; }
    bool hasRecords() const { return editor != nullptr; }
};

// The built-in kinds in the order they are tested: 5, 1, 2, 3, 4, 7, 8, 9, 10, 11.
std::span<const RecordKind> builtInKinds();
const RecordKind& templateKind();

// The value of a screen code compared as a number: integers, and texts that
// read as a number ("5", " 5 "), count; empty and unreadable values do not.
std::optional<double> screenNumber(const QVariant& screen);

// The kind a category's screen code selects: the first built-in kind whose
// code equals it, else the user-template kind.
const RecordKind& recordKindFor(const QVariant& screen);

// The list statement for a category; empty for code 2. A template's id is
// written as a decimal integer formatted from the number itself.
QString listStatementFor(const RecordKind& kind, qint64 templateId);

} // namespace tavrel
