// The template designer: the two rows of a save, its two checks, a change
// that keeps both row ids, the delete that is refused while records remain,
// both rows written or neither when a statement fails, and the designer shown
// again by back.
#include "screens/home_screen.h"
#include "screens/template_designer.h"
#include "template_fixture.h"

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

class DesignerTest : public TemplateFixture {
protected:
    TemplateDesigner& designer() { return top<TemplateDesigner>(); }

    void openNew() {
        ASSERT_TRUE(navigator->push(QStringLiteral("tmpl_entry")));
        ASSERT_EQ(topClass(), "tmpl_entry");
    }

    // Opens the designer as the template list does: with the template's row.
    void openStored(qint64 homeId) {
        const Row row = templateRow(homeId);
        ASSERT_FALSE(row.isEmpty()) << "no template " << homeId;
        ASSERT_TRUE(navigator->push(QStringLiteral("tmpl_entry"), row));
        ASSERT_EQ(topClass(), "tmpl_entry");
    }

    QString typeOf(const QString& table, const QString& columnName, qint64 rowid) {
        return sql(QStringLiteral("SELECT typeof(\"%1\") AS T FROM %2 WHERE rowid=:R")
                       .arg(columnName, table),
                   {{QStringLiteral(":R"), rowid}})
            .value(0)
            .value("T")
            .toString();
    }

    // Names on the home screen, as it lists them.
    QStringList homeNames() {
        QStringList names;
        for (const Row& row : sql(QString::fromLatin1(HomeScreen::kCategories))) {
            names << row.value("DNAME").toString();
        }
        return names;
    }

    void refuseNextWrite(const char* table, const char* event) {
        sql(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                           "'refused'); END")
                .arg(QLatin1String(event), QLatin1String(table)));
    }
};

TEST_F(DesignerTest, ThePasswordsTemplateWritesBothRowsAndIsListed) {
    openNew();
    EXPECT_EQ(control("btnSave").caption(), "Save");
    EXPECT_EQ(control("btnCancel").caption(), "Cancel");
    EXPECT_EQ(screen().focusControl(), "txtDname");
    type("txtDname", "Passwords");
    type(input(1), "Site");
    type(input(2), "User");
    type(input(3), "Password");
    tap("btnSave");

    const Message* saved = platform.openMessage();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->text, "Saved");
    EXPECT_EQ(saved->title, "Alert");
    EXPECT_EQ(saved->icon, MessageIcon::Alert);
    EXPECT_EQ(saved->buttons, MessageButtons::Ok);

    const Rows homeRows = sql(QStringLiteral("SELECT rowid,* FROM home WHERE DEF=0"));
    ASSERT_EQ(homeRows.size(), 1);
    const Row& h = homeRows[0];
    const qint64 id = h.value("rowid").toLongLong();
    EXPECT_EQ(control("lblBID").text(), QString::number(id)) << "the new row's id";
    EXPECT_EQ(h.value("DNAME").toString(), "Passwords");
    EXPECT_TRUE(h.value("DID").isNull()) << "no screen code";
    EXPECT_EQ(typeOf("home", "DESC", id), "text");
    EXPECT_EQ(h.value("DESC").toString(), "");
    EXPECT_EQ(typeOf("home", "DEF", id), "integer");
    EXPECT_EQ(h.value("ICO").toString(), "std.png");

    const Rows defs = sql(QStringLiteral("SELECT rowid,* FROM tmpl_def"));
    ASSERT_EQ(defs.size(), 1);
    const Row& d = defs[0];
    EXPECT_EQ(d.value("TMPLID").toLongLong(), id);
    EXPECT_EQ(typeOf("tmpl_def", "TMPLID", d.value("rowid").toLongLong()), "integer");
    EXPECT_EQ(d.value("F1").toString(), "Site");
    EXPECT_EQ(d.value("F2").toString(), "User");
    EXPECT_EQ(d.value("F3").toString(), "Password");
    for (int i = 4; i <= template_fields::kCount; ++i) {
        EXPECT_EQ(typeOf("tmpl_def", column(i), d.value("rowid").toLongLong()), "text") << i;
        EXPECT_EQ(d.value(column(i)).toString(), "") << i;
    }

    answer(MessageButton::Ok);
    ASSERT_EQ(topClass(), "tmpl_view");
    EXPECT_EQ(navigator->currentData()->index(), 0u) << "pushed without a record";
    ASSERT_EQ(templateRows().size(), 1);
    EXPECT_EQ(homeNames().last(), "Passwords") << "after the built-in categories";
}

TEST_F(DesignerTest, ChecksStopTheSaveInOrderAndBlanksCountAsText) {
    struct Case {
        const char* name;
        const char* firstTitle;
        const char* message; // nullptr: saved
        const char* focus;
    };
    const Case cases[] = {
        {"", "", "Templet Name Required", "txtDname"},
        {"", "Site", "Templet Name Required", "txtDname"},
        {"Passwords", "", "Field Title Required", "txtF1"},
        {" ", " ", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("name '") + c.name + "', title '" + c.firstTitle + "'");
        openNew();
        type("txtDname", QString::fromUtf8(c.name));
        type(input(1), QString::fromUtf8(c.firstTitle));
        type(input(2), "Second");
        const std::size_t before = platform.messages.size();
        tap("btnSave");
        ASSERT_EQ(platform.messages.size(), before + 1) << "one press, one message";
        if (!c.message) {
            EXPECT_EQ(openMessageText(), "Saved");
            EXPECT_EQ(templateRows().size(), 1);
            answer(MessageButton::Ok);
            continue;
        }
        const Message* m = platform.openMessage();
        EXPECT_EQ(m->text, c.message);
        EXPECT_EQ(m->title, "Alert");
        EXPECT_EQ(m->icon, MessageIcon::Alert);
        EXPECT_EQ(screen().focusControl(), c.focus);
        EXPECT_EQ(count("home"), 9) << "nothing written";
        EXPECT_EQ(count("tmpl_def"), 0);
        answer(MessageButton::Ok);
        EXPECT_EQ(topClass(), "tmpl_entry");
        EXPECT_EQ(control("txtDname").text(), c.name) << "the input stays";
        EXPECT_EQ(control(input(2)).text(), "Second");
    }
}

TEST_F(DesignerTest, TitlesNeedNotBeConsecutive) {
    const qint64 id = design("Lockers", {{1, "Number"}, {5, "Code"}});
    const Row row = templateRow(id);
    EXPECT_EQ(row.value("F1").toString(), "Number");
    EXPECT_EQ(row.value("F5").toString(), "Code");
    for (int i : {2, 3, 4, 6, 19})
        EXPECT_EQ(row.value(column(i)).toString(), "") << i;
}

TEST_F(DesignerTest, AChangeKeepsBothRowIdsAndTheRecords) {
    const qint64 id = design("Lockers", {{1, "Number"}, {2, "Code"}}, "At the gym");
    const qint64 defId = templateRow(id).value("TMPLRID").toLongLong();
    addRecord(id, {"12", "4711"});

    openStored(id);
    EXPECT_EQ(control("btnSave").caption(), "Update");
    EXPECT_EQ(control("btnCancel").caption(), "Delete");
    EXPECT_EQ(control("lblBID").text(), QString::number(id));
    EXPECT_EQ(control("lblTMPLDEFID").text(), QString::number(defId));
    EXPECT_EQ(control("txtDname").text(), "Lockers");
    EXPECT_EQ(control("txtDesc").text(), "At the gym");
    EXPECT_EQ(control(input(2)).text(), "Code");
    EXPECT_EQ(control(input(3)).text(), "");

    typeAndSave("Gym lockers", "", {{1, "Locker"}, {2, ""}, {3, "Combination"}});
    const Rows all = templateRows();
    ASSERT_EQ(all.size(), 1) << "replaced, not added";
    EXPECT_EQ(all[0].value("HRID").toLongLong(), id);
    EXPECT_EQ(all[0].value("TMPLRID").toLongLong(), defId);
    EXPECT_EQ(all[0].value("DNAME").toString(), "Gym lockers");
    EXPECT_EQ(all[0].value("DESC").toString(), "");
    EXPECT_TRUE(all[0].value("DID").isNull());
    EXPECT_EQ(all[0].value("DEF").toInt(), 0);
    EXPECT_EQ(all[0].value("F1").toString(), "Locker");
    EXPECT_EQ(all[0].value("F2").toString(), "");
    EXPECT_EQ(all[0].value("F3").toString(), "Combination");
    EXPECT_EQ(count("tmpl_def"), 1);
    EXPECT_EQ(records(id), 1) << "the records stay with the template";
}

TEST_F(DesignerTest, ATemplateWithRecordsCannotBeDeleted) {
    const qint64 id = design("Lockers", {{1, "Number"}});
    addRecord(id, {"12"});
    openStored(id);

    const std::size_t before = platform.messages.size();
    tap("btnCancel");
    const Message* question = platform.openMessage();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, "Do you want to Delete?");
    EXPECT_EQ(question->icon, MessageIcon::Cancel);
    EXPECT_EQ(question->title, "Alert");
    EXPECT_EQ(question->buttons, MessageButtons::YesNo);
    EXPECT_EQ(defaultButton(*question), MessageButton::No) << "Enter keeps the template";
    answer(MessageButton::No);
    EXPECT_EQ(topClass(), "tmpl_entry");
    EXPECT_EQ(platform.messages.size(), before + 1) << "No only closes the box";

    tap("btnCancel");
    answer(MessageButton::Yes);
    EXPECT_EQ(openMessageText(), "Cant Delete this Templet\n1 record still uses this template: "
                                 "delete it first, then the template can be deleted.");
    EXPECT_EQ(platform.openMessage()->icon, MessageIcon::Alert);
    ASSERT_EQ(designer().recordCountRows().size(), 1);
    EXPECT_EQ(designer().recordCountRows()[0].value("CTID").toLongLong(), 1);
    answer(MessageButton::Ok);
    EXPECT_EQ(topClass(), "tmpl_entry");
    EXPECT_EQ(control("txtDname").text(), "Lockers");
    EXPECT_EQ(templateRows().size(), 1) << "both rows stay";

    // The count is the template's own, records of another template aside.
    addRecord(id, {"13"});
    addRecord(id, {"14"});
    addRecord(design("Other", {{1, "A"}}), {"a"});
    openStored(id);
    tap("btnCancel");
    answer(MessageButton::Yes);
    EXPECT_EQ(openMessageText(), "Cant Delete this Templet\n3 records still use this template: "
                                 "delete them first, then the template can be deleted.");
    answer(MessageButton::Ok);
    EXPECT_EQ(templateRows().size(), 2);
}

TEST_F(DesignerTest, TheRefusalAfterYesKeepsTheKeyboardUntilItIsAnswered) {
    const qint64 id = design("Lockers", {{1, "Number"}});
    addRecord(id, {"12"});
    openStored(id);
    int focusRequests = 0;
    QObject::connect(&control("txtDname"), &Control::focusRequested,
                     [&focusRequests] { ++focusRequests; });

    tap("btnCancel");
    answer(MessageButton::Yes);
    ASSERT_TRUE(openMessageText().startsWith("Cant Delete this Templet\n"));
    // Taking the focus into the form now would leave Enter to the input
    // behind the box and send what is typed there.
    EXPECT_EQ(focusRequests, 0) << "the name input took the keyboard from the refusal";
    answer(MessageButton::Ok);
    EXPECT_EQ(focusRequests, 1) << "the focus goes back to the form once the box is answered";
}

TEST_F(DesignerTest, ATemplateWithoutRecordsIsDeletedAndLeavesTheHomeScreen) {
    const qint64 kept = design("Keep", {{1, "A"}});
    addRecord(kept, {"a"});
    const qint64 id = design("Lockers", {{1, "Number"}});
    ASSERT_TRUE(homeNames().contains("Lockers"));
    openStored(id);
    const std::size_t before = platform.messages.size();
    tap("btnCancel");
    answer(MessageButton::Yes);
    EXPECT_EQ(platform.messages.size(), before + 1) << "no message after the question";
    EXPECT_EQ(topClass(), "tmpl_view");
    EXPECT_EQ(navigator->currentData()->index(), 0u);
    EXPECT_FALSE(homeNames().contains("Lockers"));
    ASSERT_EQ(templateRows().size(), 1);
    EXPECT_EQ(templateRows()[0].value("HRID").toLongLong(), kept) << "only its own rows go";
    EXPECT_EQ(count("tmpl_def"), 1);
}

TEST_F(DesignerTest, CancelAndBackOnANewTemplateWriteNothing) {
    for (const char* button : {"btnCancel", "btnBack"}) {
        openNew();
        type("txtDname", "Unsaved");
        type(input(1), "Title");
        const std::size_t before = platform.messages.size();
        tap(QString::fromLatin1(button));
        if (QLatin1String(button) == QLatin1String("btnBack")) {
            // Back with typed titles asks first; Yes drops them.
            ASSERT_EQ(openMessageText(), "Discard your changes?");
            answer(MessageButton::Yes);
            EXPECT_EQ(platform.messages.size(), before + 1);
        } else {
            EXPECT_EQ(platform.messages.size(), before) << button << " asks nothing";
        }
        EXPECT_EQ(topClass(), "tmpl_view") << button;
        EXPECT_EQ(count("home"), 9);
        EXPECT_EQ(count("tmpl_def"), 0);
    }
}

TEST_F(DesignerTest, ASaveWhoseDefinitionFailsWritesNeitherRow) {
    const qint64 id = design("Lockers", {{1, "Number"}});
    refuseNextWrite("tmpl_def", "INSERT");

    // A new template: no home row is left without its definition.
    openNew();
    type("txtDname", "Passports");
    type(input(1), "Number");
    const std::size_t before = platform.messages.size();
    tap("btnSave");
    EXPECT_EQ(platform.messages.size(), before + 1) << "the failure, and no Saved";
    EXPECT_TRUE(openMessageText().startsWith("The vault could not be written")) << "not Saved";
    answer(MessageButton::Ok);
    EXPECT_EQ(topClass(), "tmpl_entry");
    EXPECT_EQ(count("home"), 10) << "the built-ins and Lockers only";
    EXPECT_EQ(count("tmpl_def"), 1);
    EXPECT_EQ(control("lblBID").text(), "") << "still a new template";
    EXPECT_EQ(control("txtDname").text(), "Passports");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("refused"), std::string::npos);
    EXPECT_EQ(failures[0].find("Passports"), std::string::npos) << "no typed value in the line";

    // A change: the home row keeps its old name.
    openStored(id);
    type("txtDname", "Renamed");
    tap("btnSave");
    EXPECT_TRUE(openMessageText().startsWith("The vault could not be written")) << "not Saved";
    answer(MessageButton::Ok);
    EXPECT_EQ(control("lblBID").text(), QString::number(id));
    EXPECT_EQ(templateRow(id).value("DNAME").toString(), "Lockers");

    // Once the definition can be written, the same screen saves both rows.
    sql(QStringLiteral("DROP TRIGGER refuse"));
    tap("btnSave");
    EXPECT_EQ(openMessageText(), "Saved");
    EXPECT_EQ(templateRow(id).value("DNAME").toString(), "Renamed");
    EXPECT_EQ(count("home"), 10);
}

TEST_F(DesignerTest, ADeleteWhoseSecondStatementFailsDeletesNeitherRow) {
    const qint64 id = design("Lockers", {{1, "Number"}});
    refuseNextWrite("tmpl_def", "DELETE");
    openStored(id);
    tap("btnCancel");
    answer(MessageButton::Yes);
    EXPECT_EQ(topClass(), "tmpl_entry") << "the screen stays";
    EXPECT_EQ(control("lblBID").text(), QString::number(id));
    EXPECT_EQ(templateRows().size(), 1);
    EXPECT_EQ(count("home"), 10);
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_TRUE(openMessageText().startsWith("The vault could not be written"));
}

TEST_F(DesignerTest, ShownAgainByBackTheDesignerShowsTheTemplateAsStoredNow) {
    const qint64 id = design("Lockers", {{1, "Number"}});
    openStored(id);
    typeAndSave("Gym lockers", "Renamed", {{2, "Code"}});
    ASSERT_TRUE(back()) << "from the list back to the designer";
    ASSERT_EQ(topClass(), "tmpl_entry");
    EXPECT_EQ(control("txtDname").text(), "Gym lockers") << "not the row it was opened with";
    EXPECT_EQ(control("txtDesc").text(), "Renamed");
    EXPECT_EQ(control(input(2)).text(), "Code");
    EXPECT_EQ(control("btnSave").caption(), "Update");

    // Deleted: shown again, it opens as a new template and saves as one.
    tap("btnCancel");
    answer(MessageButton::Yes);
    ASSERT_EQ(topClass(), "tmpl_view");
    ASSERT_TRUE(back());
    EXPECT_EQ(control("lblBID").text(), "");
    EXPECT_EQ(control("lblTMPLDEFID").text(), "");
    EXPECT_EQ(control("txtDname").text(), "");
    EXPECT_EQ(control("btnSave").caption(), "Save");
    EXPECT_EQ(control("btnCancel").caption(), "Cancel");
    EXPECT_FALSE(designer().existing());
    typeAndSave("Again", "", {{1, "One"}});
    EXPECT_EQ(templateRows().size(), 1);
}

TEST_F(DesignerTest, SecretMarksAreKeptBesideTheTwoRowsAndGoWithThem) {
    const auto secrets = [this](qint64 id) {
        QList<int> fields;
        for (const Row& row : sql(QStringLiteral("SELECT FIELD FROM tmpl_secret WHERE TMPLID=:T "
                                                 "ORDER BY FIELD"),
                                  {{QStringLiteral(":T"), id}}))
            fields << row.value("FIELD").toInt();
        return fields;
    };
    openNew();
    toggle(template_fields::secretMark(3), true);
    toggle(template_fields::secretMark(19), true);
    const qint64 id = typeAndSave("Lockers", {}, {{1, "Place"}, {2, "Number"}, {3, "Code"}});
    EXPECT_EQ(secrets(id), (QList<int>{3, 19}));

    // Opened again, the marks are as stored; a mark changed is a change.
    openStored(id);
    for (int i = 1; i <= template_fields::kCount; ++i)
        EXPECT_EQ(control(template_fields::secretMark(i)).isChecked(), i == 3 || i == 19) << i;
    EXPECT_FALSE(designer().changed());
    toggle(template_fields::secretMark(19), false);
    toggle(template_fields::secretMark(2), true);
    EXPECT_TRUE(designer().changed());
    tap("btnSave");
    ASSERT_EQ(openMessageText(), "Saved");
    answer(MessageButton::Ok);
    EXPECT_EQ(secrets(id), (QList<int>{2, 3}));

    // A delete takes the marks with the two rows; another template's stay.
    const qint64 other = design("Other", {{1, "A"}});
    sql(QStringLiteral("INSERT INTO tmpl_secret (TMPLID, FIELD) VALUES (%1, 1)").arg(other));
    openStored(id);
    tap("btnCancel");
    answer(MessageButton::Yes);
    EXPECT_EQ(topClass(), "tmpl_view");
    EXPECT_TRUE(secrets(id).isEmpty());
    EXPECT_EQ(secrets(other), QList<int>{1});
}

} // namespace
} // namespace tavrel::testing
