// What the later editors need of the shared lifecycle, shown on a small
// editor made for the test: fixed values bound as numbers, checks of their
// own (date order, equal texts), inputs that are not stored, and a form
// adjusted at run time before the editor is ready.
#include "screens/record_editor.h"
#include "screens/validation.h"
#include "support/vault_fixture.h"

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

// A note-like editor on notes_master with two dates that are checked but
// not stored, and a form whose first caption and first check's message are
// decided once the connection is open.
class ProbeEditor : public RecordEditor {
public:
    ProbeEditor(AppContext& context, const QString& screenClass, const DataRecord& data)
        : RecordEditor(context, screenClass, data, describe()) {}

    static EditorDescription describe() {
        EditorDescription d;
        d.table = QStringLiteral("notes_master");
        d.keyColumn = QStringLiteral("NID");
        d.idLabel = QStringLiteral("lblNID");
        d.fields = {
            Field::line("txtHidden", QString(), "Hidden").inGroup("vg1"),
            Field::line("txtTitle", "TITLE", "Title"),
            Field::area("txtNotes", "NOTES", "Notes").secret(),
            Field::line("txtFrom", QString(), "From").showing(kDatePlaceholder),
            Field::line("txtTo", QString(), "To").showing(kDatePlaceholder),
        };
        d.fixed = {{QStringLiteral("SAFE"), 1}};
        d.checks = {
            Check::empty(QStringLiteral("txtTitle"), QStringLiteral("(set at run time)")),
            Check::dateInvalid(QStringLiteral("txtFrom"), QStringLiteral("Bad from")),
            Check::custom(
                [](const RecordEditor& e) {
                    return !e.text(QStringLiteral("txtFrom")).isEmpty() &&
                           e.text(QStringLiteral("txtFrom")) == e.text(QStringLiteral("txtTo"));
                },
                QStringLiteral("Same"), QStringLiteral("txtFrom")),
            Check::custom(
                [](const RecordEditor& e) {
                    return dateAfter(e.text(QStringLiteral("txtFrom")),
                                     e.text(QStringLiteral("txtTo")));
                },
                QStringLiteral("Order"), QStringLiteral("txtTo")),
        };
        return d;
    }

    int formChanges = 0;

protected:
    void prepareForm() override {
        EXPECT_TRUE(connected()) << "the hook runs once the connection is open";
        const QString title =
            runQuery(QStringLiteral("SELECT 'Site' AS T")).value(0).value("T").toString();
        at(QStringLiteral("txtTitle")).setCaption(title);
        editableDescription().checks[0].message = QStringLiteral("Enter ") + title + " !";
        at(QStringLiteral("vg1")).setVisible(false);
        at(QStringLiteral("txtHidden")).setVisible(false);
        connect(this, &RecordEditor::formChanged, this, [this] { ++formChanges; });
        notifyFormChanged();
    }
};

class DescriptionTest : public VaultFixture {
protected:
    DescriptionTest() {
        registry.add(
            QStringLiteral("probe_entry"),
            [](AppContext& c, const DataRecord& d) {
                return std::make_unique<ProbeEditor>(c, QStringLiteral("probe_entry"), d);
            },
            QStringLiteral("RecordEditorView.qml"));
    }

    ProbeEditor& open() {
        ViewData v;
        v.categoryCode = 11;
        v.title = QStringLiteral("Probes");
        v.templateId = 6;
        EXPECT_TRUE(navigator->push(QStringLiteral("probe_entry"), v));
        return top<ProbeEditor>();
    }

    void saveExpecting(const char* message, const char* focus) {
        tap(QStringLiteral("btnSave"));
        EXPECT_EQ(openMessageText(), QString::fromUtf8(message));
        EXPECT_EQ(screen().focusControl(), QString::fromUtf8(focus)) << message;
        answer(MessageButton::Ok);
    }
};

TEST_F(DescriptionTest, StatementsNameOnlyStoredColumnsWithFixedValuesLast) {
    ProbeEditor& e = open();
    EXPECT_EQ(e.saveStatement(RecordEditor::Mode::Insert),
              "INSERT OR REPLACE INTO notes_master ('TITLE','NOTES','SAFE') "
              "VALUES(:TITLE,:NOTES,:SAFE)");
    EXPECT_EQ(e.saveStatement(RecordEditor::Mode::Update),
              "INSERT OR REPLACE INTO notes_master ('NID','TITLE','NOTES','SAFE') "
              "VALUES(:NID,:TITLE,:NOTES,:SAFE)");
    EXPECT_EQ(e.deleteStatement(), "DELETE FROM notes_master WHERE NID=:NID");
}

TEST_F(DescriptionTest, TheRunTimeHookShapesTheFormBeforeTheEditorIsReady) {
    ProbeEditor& e = open();
    EXPECT_EQ(e.formChanges, 1);
    EXPECT_EQ(control("txtTitle").caption(), "Site");
    EXPECT_FALSE(control("vg1").isVisible());
    EXPECT_EQ(screen().focusControl(), "txtTitle") << "the first input on show";
    EXPECT_EQ(control("btnSave").caption(), "Save");
    saveExpecting("Enter Site !", "txtTitle");
}

TEST_F(DescriptionTest, CustomChecksRunInTheirPlaceAndFixedValuesAreNumbers) {
    open();
    type("txtTitle", "T");
    type("txtFrom", "31/02/2026");
    type("txtTo", "31/02/2026");
    saveExpecting("Bad from", "txtFrom");
    type("txtFrom", "02/01/2026");
    type("txtTo", "02/01/2026");
    saveExpecting("Same", "txtFrom");
    type("txtTo", "2026-01-01");
    saveExpecting("Order", "txtTo");
    type("txtTo", "2026-01-02"); // the same day written another way
    tap(QStringLiteral("btnSave"));
    EXPECT_EQ(openMessageText(), "Saved");
    const Rows rows =
        sql(QStringLiteral("SELECT TITLE, typeof(SAFE) AS KIND, SAFE, SAFECODE FROM notes_master"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("KIND").toString(), "integer");
    EXPECT_EQ(rows[0].value("SAFE").toInt(), 1);
    EXPECT_TRUE(rows[0].value("SAFECODE").isNull()) << "a column the editor does not name";
}

} // namespace
} // namespace tavrel::testing
