// The template record editor: the form shaped by the template's titles, its
// one check, its statements, all nineteen fields encrypted on every save,
// a stored record shown decrypted, and a template without a definition.
#include "screens/template_record_editor.h"
#include "template_fixture.h"

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

class TemplateRecordTest : public TemplateFixture {
protected:
    TemplateRecordEditor& editor() { return top<TemplateRecordEditor>(); }

    QStringList captions(const std::vector<int>& fields) {
        QStringList out;
        for (int i : fields)
            out << control(input(i)).caption();
        return out;
    }

    QStringList allValues() {
        QStringList values;
        for (int i = 1; i <= template_fields::kCount; ++i) {
            values << QStringLiteral(" value %1 ").arg(i);
        }
        return values;
    }
};

TEST_F(TemplateRecordTest, TheFormHasOneRowPerTitledField) {
    Titles nineteen;
    for (int i = 1; i <= template_fields::kCount; ++i)
        nineteen[i] = QStringLiteral("Title %1").arg(i);
    struct Case {
        const char* what;
        Titles titles;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"one title", {{1, "Site"}}, {1}},
        {"two titles", {{1, "Site"}, {2, "User"}}, {1, 2}},
        {"fields 1 and 5", {{1, "Number"}, {5, "Code"}}, {1, 5}},
        {"a title of blanks", {{1, "Site"}, {3, " "}}, {1, 3}},
        {"nineteen titles",
         nineteen,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = design(QString::fromUtf8(c.what), c.titles);
        openRecordEditor(id);
        EXPECT_EQ(shownFields(), c.shown);
        QStringList titles;
        for (int i : c.shown)
            titles << c.titles.at(i);
        EXPECT_EQ(captions(c.shown), titles);
        for (int i = 1; i <= template_fields::kCount; ++i) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            EXPECT_EQ(control(input(i)).isVisible(), shown) << i;
            if (!shown) {
                EXPECT_FALSE(control(input(i)).edit("typed")) << "a hidden input takes no input";
            }
        }
        EXPECT_EQ(screen().focusControl(), input(1)) << "the first input";
        EXPECT_FALSE(control("lblTmplID").isVisible());
        EXPECT_FALSE(control("lblNoDefinition").isVisible());
        EXPECT_TRUE(control("btnSave").isEnabled());
        ASSERT_EQ(editor().definition().size(), 1);
        EXPECT_EQ(editor().definition()[0].value("TMPLID").toLongLong(), id);
    }
}

TEST_F(TemplateRecordTest, BuildsTheKnownStatements) {
    const qint64 id = design("Passwords", {{1, "Site"}});
    openRecordEditor(id);
    EXPECT_EQ(editor().saveStatement(RecordEditor::Mode::Update),
              "INSERT OR REPLACE INTO tmpl_data "
              "('TDID','TMPLID','F1','F2','F3','F4','F5','F6','F7','F8','F9','F10','F11','F12','"
              "F13','F14','F15','F16','F17','F18','F19') "
              "VALUES(:TDID,:TMPLID,:F1,:F2,:F3,:F4,:F5,:F6,:F7,:F8,:F9,:F10,:F11,:F12,:F13,:F14,:"
              "F15,:F16,:F17,:F18,:F19)");
    EXPECT_EQ(editor().saveStatement(RecordEditor::Mode::Insert),
              "INSERT OR REPLACE INTO tmpl_data "
              "('TMPLID','F1','F2','F3','F4','F5','F6','F7','F8','F9','F10','F11','F12','F13','"
              "F14','F15','F16','F17','F18','F19') "
              "VALUES(:TMPLID,:F1,:F2,:F3,:F4,:F5,:F6,:F7,:F8,:F9,:F10,:F11,:F12,:F13,:F14,:F15,:"
              "F16,:F17,:F18,:F19)");
    EXPECT_EQ(editor().deleteStatement(), "DELETE FROM tmpl_data WHERE TDID=:TDID");
}

TEST_F(TemplateRecordTest, AnEmptyFirstFieldIsAskedForByItsTitle) {
    const qint64 id = design("Passwords", {{1, "Site"}, {2, "User"}, {3, "Password"}});
    openRecordEditor(id);
    type(input(2), "jdoe");
    tap("btnSave");
    const Message* m = platform.openMessage();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text, "Enter Site !");
    EXPECT_EQ(m->title, "Alert");
    EXPECT_EQ(m->icon, MessageIcon::Alert);
    EXPECT_EQ(screen().focusControl(), input(1));
    EXPECT_EQ(count("tmpl_data"), 0);
    answer(MessageButton::Ok);
    EXPECT_EQ(control(input(2)).text(), "jdoe");

    type(input(1), " "); // blanks are text
    tap("btnSave");
    EXPECT_EQ(openMessageText(), "Saved");
    EXPECT_EQ(count("tmpl_data"), 1);
}

TEST_F(TemplateRecordTest, ANewRecordStoresNineteenEncryptedTextsAndItsTemplate) {
    const qint64 id = design("Passwords", {{1, "Site"}, {2, "User"}, {3, "Password"}});
    openRecordEditor(id);
    EXPECT_EQ(control("btnSave").caption(), "Save");
    EXPECT_EQ(control("lblTmplID").text(), QString::number(id));
    type(input(1), "example.org");
    tap("btnSave");
    ASSERT_EQ(count("tmpl_data"), 1);
    const Row row = sql(QStringLiteral("SELECT * FROM tmpl_data")).value(0);
    EXPECT_GT(row.value("TDID").toLongLong(), 0);
    EXPECT_EQ(row.value("TMPLID").toLongLong(), id);
    EXPECT_NE(row.value("F1").toString(), "example.org");
    EXPECT_FALSE(row.value("F1").toString().contains("example"));
    EXPECT_EQ(decrypt(row.value("F1").toString()), "example.org");
    for (int i = 2; i <= template_fields::kCount; ++i) {
        const QString stored = row.value(column(i)).toString();
        EXPECT_EQ(stored.size(), 12) << "the encrypted empty text in " << i;
        EXPECT_EQ(decrypt(stored), "") << i;
    }
    answer(MessageButton::Ok);
    ASSERT_EQ(topClass(), "bank_home");
    const auto* back = std::get_if<ViewData>(navigator->currentData());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->templateId, id);
    EXPECT_FALSE(back->record.has_value());
}

TEST_F(TemplateRecordTest, AStoredRecordOpensDecryptedAndAnUpdateKeepsEveryField) {
    // Two titles, but the record holds values in all nineteen columns (the
    // template had more titles once).
    const qint64 id = design("Lockers", {{1, "Number"}, {5, "Code"}});
    const QStringList values = allValues();
    const qint64 key = addRecord(id, values);
    const qint64 other = addRecord(id, {"other"});

    openRecordEditor(id, key);
    EXPECT_EQ(control("btnSave").caption(), "Update");
    EXPECT_EQ(control("btnCancel").caption(), "Delete");
    EXPECT_EQ(control("lblROWID").text(), QString::number(key));
    EXPECT_EQ(control("lblTmplID").text(), QString::number(id));
    for (int i = 1; i <= template_fields::kCount; ++i) {
        EXPECT_EQ(control(input(i)).text(), values[i - 1]) << "hidden ones too: " << i;
    }

    type(input(5), "4711");
    tap("btnSave");
    EXPECT_EQ(openMessageText(), "Saved");
    EXPECT_EQ(count("tmpl_data"), 2);
    const Row row = listedRecord(key);
    EXPECT_EQ(row.value("TMPLID").toLongLong(), id);
    for (int i = 1; i <= template_fields::kCount; ++i) {
        const QString stored = row.value(column(i)).toString();
        EXPECT_FALSE(stored.contains("value")) << i;
        EXPECT_EQ(decrypt(stored), i == 5 ? QStringLiteral("4711") : values[i - 1]) << i;
    }

    // Delete asks, then removes only this record.
    answer(MessageButton::Ok);
    openRecordEditor(id, key);
    tap("btnCancel");
    EXPECT_EQ(openMessageText(), "Do you want to Delete?");
    answer(MessageButton::Yes);
    EXPECT_EQ(topClass(), "bank_home");
    EXPECT_TRUE(listedRecord(key).isEmpty());
    EXPECT_FALSE(listedRecord(other).isEmpty());
}

TEST_F(TemplateRecordTest, ARetitledTemplateRelabelsTheNextEditor) {
    const qint64 id = design("Lockers", {{1, "Number"}, {2, "Code"}});
    const qint64 key = addRecord(id, {"12", "4711", "gone"});
    ASSERT_TRUE(navigator->push(QStringLiteral("tmpl_entry"), templateRow(id)));
    typeAndSave("Lockers", "", {{1, "Locker"}, {2, ""}, {3, "Note"}});

    openRecordEditor(id, key);
    EXPECT_EQ(shownFields(), (std::vector<int>{1, 3}));
    EXPECT_EQ(captions({1, 3}), (QStringList{"Locker", "Note"}));
    EXPECT_EQ(control(input(2)).text(), "4711") << "the value stays where it was";
    EXPECT_EQ(control(input(3)).text(), "gone");
}

TEST_F(TemplateRecordTest, ATemplateWithoutDefinitionSaysSoAndSavesNothing) {
    // Half a template, as a save that stopped between its rows left it.
    sql(QStringLiteral("INSERT INTO home (DNAME,DEF,ICO) VALUES ('Half',0,'std.png')"));
    const qint64 id =
        sql(QStringLiteral("SELECT max(rowid) AS ID FROM home")).value(0).value("ID").toLongLong();
    const qint64 key = addRecord(id, {"kept"});

    openRecordEditor(id);
    EXPECT_TRUE(editor().definition().isEmpty());
    EXPECT_TRUE(shownFields().empty());
    EXPECT_TRUE(control("lblNoDefinition").isVisible());
    EXPECT_FALSE(control("lblNoDefinition").text().isEmpty());
    EXPECT_FALSE(control("btnSave").isEnabled());
    EXPECT_FALSE(control("btnSave").tap());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(count("tmpl_data"), 1);

    // A stored record can still be deleted.
    openRecordEditor(id, key);
    EXPECT_EQ(control(input(1)).text(), "kept");
    tap("btnCancel");
    answer(MessageButton::Yes);
    EXPECT_EQ(count("tmpl_data"), 0);
}

} // namespace
} // namespace tavrel::testing
