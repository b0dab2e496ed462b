// The record kinds: one description per kind of record, read by the record
// list (which statement, which lines, which editor), by the registry (which
// editor classes exist) and by the editors themselves (table, key, id label,
// form, checks, the kind flag).
//
// Each kind is described once, in src/screens/kinds/. Adding a kind is one
// description there, one line in the dispatch order (record_kind.cpp) and
// its rows in the tests.
#pragma once

#include "app/context.h"
#include "app/view_data.h"
#include "screens/editor_description.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

namespace tavrel {

class RecordEditor;

// The categories as the home screen lists them: the built-in kinds first
// (DEF above 0), then the user's templates, each by name.
inline constexpr const char* kCategoryStatement =
    "select rowid,* from home ORDER BY DEF DESC,DNAME";

// One of the two lines a record list draws for a row.
struct ListLine {
    QString column; // empty: the line is empty
    bool decrypted = false;
};

// The flag that splits one table between two kinds (SAFE, PASSPORT, COMP):
// the editor writes it as a fixed number on every save, and the kind's list
// statement selects by it.
struct KindFlag {
    QString column;
    int value = 0;
};

struct RecordKind;

// Makes the editor of a kind that needs more than the shared lifecycle (a
// form decided at run time, say).
using EditorFactory = std::function<std::unique_ptr<RecordEditor>(
    AppContext&, const QString& screenClass, const DataRecord&, const RecordKind&)>;

struct RecordKind {
    int code = 0;          // the category code; 0 for the user-template kind
    QString records;       // what the category holds
    QString editorClass;   // the screen class the editor is pushed under; empty: no kind
    QString listStatement; // run as written; the template kind's is followed by the id
    ListLine first;        // the list's first line (firstLine)
    ListLine second;       // and its second (secondLine)
    // The editor: table, key column, id label, form and checks. Its fixed
    // values are completed from `flag` (see description()).
    EditorDescription editor;
    std::optional<KindFlag> flag;
    // Empty: the editor is a RecordEditor made from description().
    EditorFactory customEditor;
    // The editor's QML view; empty: the view every record editor shares.
    QString editorView;

    bool isTemplate() const { return code == 0; }
    bool hasRecords() const { return !editorClass.isEmpty(); }
    // Whether the app can open this kind's editor: a form to show, or an
    // editor class of its own.
    bool hasEditor() const { return hasRecords() && (customEditor || !editor.fields.empty()); }
    // The editor's description, the kind flag among its fixed values.
    EditorDescription description() const;
    // Made by the screens (record_kind_editor.cpp): the command line reads
    // the descriptions without them.
    std::unique_ptr<RecordEditor> makeEditor(AppContext& context, const DataRecord& data) const;
    QString view() const {
        return editorView.isEmpty() ? QStringLiteral("RecordEditorView.qml") : editorView;
    }
    // A row of this kind's list as its editor receives it: its key (the
    // value of the key column) and the row.
    ChosenRecord choose(Row row) const {
        QVariant key = row.value(editor.keyColumn);
        return ChosenRecord{std::move(key), std::move(row)};
    }
};

// The editor class T for a kind: T is made with the kind's description, or
// without one when T describes itself.
template <class T> EditorFactory editorClass() {
    return [](AppContext& context, const QString& screenClass, const DataRecord& data,
              const RecordKind& kind) -> std::unique_ptr<RecordEditor> {
        if constexpr (std::is_constructible_v<T, AppContext&, const QString&, const DataRecord&,
                                              EditorDescription>) {
            return std::make_unique<T>(context, screenClass, data, kind.description());
        } else {
            return std::make_unique<T>(context, screenClass, data);
        }
    };
}

// The built-in kinds in the order they are tested: 5, 1, 2, 3, 4, 7, 8, 9,
// 10, 11 (2 is the code without a record kind).
std::span<const RecordKind> builtInKinds();
// Every other code, the empty one included: the records of a user template.
const RecordKind& templateKind();

// The value of a category code compared as a number: integers, and texts that
// read as a number ("5", " 5 "), count; empty and unreadable values do not.
std::optional<double> categoryNumber(const QVariant& code);

// The kind a category code selects: the first built-in kind whose
// code equals it, else the user-template kind.
const RecordKind& recordKindFor(const QVariant& code);

// The list statement for a category; empty for code 2. A template's id is
// written as a decimal integer formatted from the number itself.
QString listStatementFor(const RecordKind& kind, qint64 templateId);

// The statement that reads a template's definition (its row of tmpl_def),
// the id written as for the list statement.
QString definitionStatementFor(qint64 templateId);

// One of the two lines a record list shows for `row` (a Row, or a row of a
// list's RowStore): the columns of the kind the row's own SCREEN names (a
// row without one is a template record); `decrypt` reads a line marked
// decrypted.
template <class R>
QString listLineOf(const R& row, bool first,
                   const std::function<QString(const QString&)>& decrypt) {
    const RecordKind& kind = recordKindFor(row.value(QStringLiteral("SCREEN")));
    const ListLine& which = first ? kind.first : kind.second;
    if (which.column.isEmpty()) {
        return {};
    }
    const QString stored = row.value(which.column).toString();
    return which.decrypted ? decrypt(stored) : stored;
}

} // namespace tavrel
