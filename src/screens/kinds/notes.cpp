// Notes and safes: notes_master, split by SAFE (0 notes, category code 7;
// 1 safes, category code 11). The note's text is encrypted in both; only a
// safe has (and writes) a code.
#include "kinds.h"

namespace tavrel::kinds {

namespace {

EditorDescription notesTable() {
    return {
        .table = QStringLiteral("notes_master"),
        .keyColumn = QStringLiteral("NID"),
        .idLabel = QStringLiteral("lblNID"),
    };
}

} // namespace

RecordKind notes() {
    EditorDescription editor = notesTable();
    editor.fields = {
        Field::line("txtTitle", "TITLE", QT_TRANSLATE_NOOP("Kinds", "Title")),
        Field::area("txtNotes", "NOTES", QT_TRANSLATE_NOOP("Kinds", "Note")).secret(),
    };
    editor.checks = {
        Check::empty("txtTitle", QT_TRANSLATE_NOOP("Kinds", "Enter Title!")),
        Check::empty("txtNotes", QT_TRANSLATE_NOOP("Kinds", "Enter Notes!")),
    };
    return {
        .code = 7,
        .records = QStringLiteral("notes"),
        .editorClass = QStringLiteral("notes_entry"),
        .listStatement =
            QStringLiteral("select 7 as SCREEN,* from notes_master where SAFE=0 ORDER BY NID"),
        .first = {QStringLiteral("TITLE")},
        .editor = std::move(editor),
        .flag = KindFlag{QStringLiteral("SAFE"), 0},
    };
}

RecordKind safes() {
    EditorDescription editor = notesTable();
    editor.fields = {
        Field::line("txtTitle", "TITLE", QT_TRANSLATE_NOOP("Kinds", "Title"))
            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Safe")),
        // Masked like a PIN: it opens the safe.
        Field::line("txtSafeCode", "SAFECODE", QT_TRANSLATE_NOOP("Kinds", "Safe code"))
            .secret()
            .masked("chkShowCode", "showCode", QT_TRANSLATE_NOOP("Kinds", "Show safe code"))
            .with("btnGenCode", FieldAction::Generate,
                  QT_TRANSLATE_NOOP("Kinds", "Generate a safe code"), Generates::Digits),
        Field::area("txtNotes", "NOTES", QT_TRANSLATE_NOOP("Kinds", "Notes"))
            .secret()
            .startsSection(QT_TRANSLATE_NOOP("Kinds", "Notes")),
    };
    editor.checks = {
        Check::empty("txtTitle", QT_TRANSLATE_NOOP("Kinds", "Enter Title!")),
        Check::empty("txtSafeCode", QT_TRANSLATE_NOOP("Kinds", "Enter Safe Code!")),
    };
    return {
        .code = 11,
        .records = QStringLiteral("safes"),
        .editorClass = QStringLiteral("safe_entry"),
        .listStatement =
            QStringLiteral("select 11 as SCREEN,* from notes_master where SAFE=1 ORDER BY NID"),
        .first = {QStringLiteral("TITLE")},
        .editor = std::move(editor),
        .flag = KindFlag{QStringLiteral("SAFE"), 1},
    };
}

} // namespace tavrel::kinds
