// The record-kind table: the dispatch by screen code, each kind's literal
// list statement, lines and editor, the kind flags written once and matched
// by the list statements, and the registry built from the table.
#include "screens/record_editor.h"
#include "screens/record_kind.h"
#include "screens/registry.h"
#include "support/vault_fixture.h"

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

// Each value goes through recordKindFor and only the resulting code is compared. Code 0 stands for
// the template kind, so a value that matches no built-in kind must still yield a usable kind, not
// an error.
TEST(RecordKinds, DispatchComparesAsANumberAndFallsBackToTemplates) {
    struct Case {
        QVariant screen;
        int code; // 0: a user template
    };
    // " 11 " counts as 11 and 5.0 as 5, but "5.5" and "bank" match no kind. 6 is a proper number
    // with no built-in kind, so it ends at the templates as well.
    const Case cases[] = {
        {5, 5},
        {QStringLiteral("5"), 5},
        {QStringLiteral(" 11 "), 11},
        {5.0, 5},
        {qint64(10), 10},
        {1, 1},
        {2, 2},
        {6, 0},
        {QVariant(), 0},
        {QString(), 0},
        {QStringLiteral("bank"), 0},
        {QStringLiteral("5.5"), 0},
        {QVariant::fromValue(nullptr), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recordKindFor(c.screen).code, c.code) << c.screen.toString().toStdString();
    }
    // Code 2 is a built-in kind without records, not a fallback to the templates: its statement is
    // empty, where the fallback would give a select on tmpl_data with TMPLID=7.
    EXPECT_FALSE(recordKindFor(2).hasRecords());
    EXPECT_TRUE(listStatementFor(recordKindFor(2), 7).isEmpty());
    // The second argument is the template id, and here it ends up in the WHERE clause.
    EXPECT_EQ(listStatementFor(recordKindFor(QVariant()), 42),
              "select * from tmpl_data WHERE TMPLID=42");
    EXPECT_EQ(recordKindFor(QStringLiteral("9")).editorClass, "pp_entry");

    QList<int> order;
    for (const RecordKind& kind : builtInKinds()) {
        order << kind.code;
    }
    // The sequence itself is checked, with 5 ahead of 1. Code 2 belongs to it although it lists
    // nothing, and 6 is absent.
    EXPECT_EQ(order, (QList<int>{5, 1, 2, 3, 4, 7, 8, 9, 10, 11}));
}

struct KindRow {
    int code;
    const char* editor;
    const char* listStatement;
    const char* first; // "" : an empty line
    bool firstDecrypted;
    const char* second;
    const char* flagColumn; // nullptr: a table of its own
    // Read only when flagColumn is set. 0 is a real flag value (COMP=0, SAFE=0, PASSPORT=0), so it
    // cannot mean "no flag".
    int flagValue;
};

// As the record list and the editors define them.
const KindRow kKinds[] = {
    {5, "bank_entry", "select 5 as SCREEN,* from bank_master ORDER BY BID", "BANK", false, "ACNO",
     nullptr, 0},
    {1, "cc_entry", "select 1 as SCREEN,* from cc_master ORDER BY CCID", "CNAME", false, "OWNER",
     nullptr, 0},
    {3, "web_entry", "select 3 as SCREEN,* from web_master WHERE COMP=0 ORDER BY WEBID", "RNAME",
     false, "SERVER", "COMP", 0},
    {4, "comp_entry", "select 4 as SCREEN,* from web_master WHERE COMP=1 ORDER BY WEBID", "RNAME",
     false, "SERVER", "COMP", 1},
    {7, "notes_entry", "select 7 as SCREEN,* from notes_master where SAFE=0 ORDER BY NID", "TITLE",
     false, "", "SAFE", 0},
    {8, "dl_entry", "select 8 as SCREEN, * from dppass_master WHERE PASSPORT=0 ORDER BY DPID",
     "DLNO", true, "", "PASSPORT", 0},
    {9, "pp_entry", "select 9 as SCREEN,* from dppass_master WHERE PASSPORT=1 ORDER BY DPID",
     "DLNO", true, "OWNER", "PASSPORT", 1},
    {10, "ins_entry", "select 10 as SCREEN,* from ins_master ORDER BY INSID", "COMPANY", false,
     "OWNER", nullptr, 0},
    {11, "safe_entry", "select 11 as SCREEN,* from notes_master where SAFE=1 ORDER BY NID", "TITLE",
     false, "", "SAFE", 1},
};

TEST(RecordKinds, EachKindHasItsStatementLinesEditorAndFlagWrittenOnce) {
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.editor);
        const RecordKind& kind = recordKindFor(row.code);
        // An unknown code gives the template kind instead of failing, so the row stops here before
        // its other values are compared with the wrong kind.
        ASSERT_EQ(kind.code, row.code);
        EXPECT_EQ(kind.editorClass, row.editor);
        // 99 is a template id that a built-in kind must ignore: it appears in none of the expected
        // statements.
        EXPECT_EQ(listStatementFor(kind, 99), row.listStatement);
        EXPECT_EQ(kind.first.column, row.first);
        EXPECT_EQ(kind.first.decrypted, row.firstDecrypted);
        EXPECT_TRUE(kind.hasEditor());
        EXPECT_EQ(kind.second.column, row.second);
        EXPECT_FALSE(kind.second.decrypted);
        // The flag is the editor's one fixed value, and the list selects by it.
        const EditorDescription d = kind.description();
        if (row.flagColumn) {
            ASSERT_TRUE(kind.flag.has_value());
            EXPECT_EQ(kind.flag->column, row.flagColumn);
            EXPECT_EQ(kind.flag->value, row.flagValue);
            // Must hold before fixed[0] is read below.
            ASSERT_EQ(d.fixed.size(), 1u);
            EXPECT_EQ(d.fixed[0].column, row.flagColumn);
            EXPECT_EQ(d.fixed[0].value, row.flagValue);
            // For code 4 this looks for " COMP=1 ". The blanks on both sides make it match the
            // whole condition, so COMP=10 would not pass.
            EXPECT_TRUE(kind.listStatement.contains(
                QStringLiteral(" %1=%2 ").arg(row.flagColumn).arg(row.flagValue)));
        } else {
            EXPECT_FALSE(kind.flag.has_value());
            EXPECT_TRUE(d.fixed.empty());
        }
        EXPECT_TRUE(kind.listStatement.contains(QStringLiteral(" from ") + d.table + " "));
        // The list is sorted by the editor's own key column, and the sort has to stay the last
        // clause of the statement.
        EXPECT_TRUE(kind.listStatement.endsWith(QStringLiteral(" ORDER BY ") + d.keyColumn));
    }

    // The template kind is checked apart from kKinds because its statement depends on a template
    // id. Unlike the built-in kinds, it has both lines decrypted.
    const RecordKind& templates = templateKind();
    EXPECT_TRUE(templates.isTemplate());
    EXPECT_EQ(templates.editorClass, "tmpl_data");
    EXPECT_EQ(templates.first.column, "F1");
    EXPECT_TRUE(templates.first.decrypted);
    EXPECT_EQ(templates.second.column, "F2");
    EXPECT_TRUE(templates.second.decrypted);
    EXPECT_EQ(templates.editor.table, "tmpl_data");
    EXPECT_EQ(templates.editor.keyColumn, "TDID");
    EXPECT_EQ(templates.editor.idLabel, "lblROWID");
}

// An editor class of its own, as a kind whose form is read at run time has.
class own_entry : public RecordEditor {
public:
    // Passes everything on unchanged, so only the dynamic type tells this editor from a plain
    // RecordEditor.
    own_entry(AppContext& context, const QString& screenClass, const DataRecord& data,
              EditorDescription description)
        : RecordEditor(context, screenClass, data, std::move(description)) {}
};

class RecordKindRegistryTest : public VaultFixture {};

TEST_F(RecordKindRegistryTest, EveryKindWithAFormOrAClassHasItsEditorRegistered) {
    for (const KindRow& row : kKinds) {
        const ScreenRegistry::Entry* entry = registry.find(QString::fromLatin1(row.editor));
        ASSERT_NE(entry, nullptr) << row.editor;
        EXPECT_EQ(entry->view, "RecordEditorView.qml");
    }
    // Compares two booleans: tmpl_data must be registered exactly when the template kind has an
    // editor, whichever of the two is the case.
    EXPECT_EQ(registry.find(QStringLiteral("tmpl_data")) != nullptr, templateKind().hasEditor());

    // A kind may name its own editor class; it is made with the kind's
    // description, the flag included.
    RecordKind custom = recordKindFor(11);
    // Set on a copy, so the shared table of kinds keeps its own entry for code 11.
    custom.customEditor = editorClass<own_entry>();
    ViewData data;
    data.categoryCode = 11;
    const std::unique_ptr<RecordEditor> made = custom.makeEditor(*context, data);
    ASSERT_NE(dynamic_cast<own_entry*>(made.get()), nullptr);
    // The screen class still comes from the kind, not from the C++ class. SAFE=1 must come along
    // too, since it is what separates a safe from a note in notes_master.
    EXPECT_EQ(made->screenClass(), "safe_entry");
    ASSERT_EQ(made->description().fixed.size(), 1u);
    EXPECT_EQ(made->description().fixed[0].column, "SAFE");
    EXPECT_EQ(made->description().fixed[0].value, 1);
}

} // namespace
} // namespace tavrel::testing
