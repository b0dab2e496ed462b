// The record list: which rows each category lists, how a row is drawn, and
// what a tap or the add button opens.
#include "browse_fixture.h"

namespace tavrel::testing {
namespace {

class RecordListTest : public BrowseFixture {
protected:
    // Two records of every built-in kind, each table's flag-split kinds
    // side by side, and the secret columns encrypted as the editors write
    // them.
    void fillEveryKind() {
        const auto run = [this](const char* statement, QVariantMap params = {}) {
            sql(QString::fromLatin1(statement), params);
        };
        run("INSERT INTO bank_master (BANK,ACNO,LOGIN,PWD) VALUES ('Northwind','007 123',:L,:P)",
            {{":L", encrypt("ada")}, {":P", encrypt("pw")}});
        run("INSERT INTO bank_master (BANK,ACNO) VALUES ('Contoso','0042')");
        run("INSERT INTO cc_master (CNAME,OWNER,CNUMBER) VALUES ('Gold','Ada',:N)",
            {{":N", encrypt("4111")}});
        run("INSERT INTO web_master (RNAME,SERVER,COMP) VALUES ('Mail','mail.example',0)");
        run("INSERT INTO web_master (RNAME,SERVER,COMP) VALUES ('Desk','10.0.0.7',1)");
        run("INSERT INTO web_master (RNAME,SERVER,COMP) VALUES ('','shop.example',0)");
        run("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES ('Groceries',:N,0)",
            {{":N", encrypt("milk")}});
        run("INSERT INTO notes_master (TITLE,SAFECODE,NOTES,SAFE) VALUES ('Hall safe',:C,:N,1)",
            {{":C", encrypt("1234")}, {":N", encrypt("")}});
        run("INSERT INTO dppass_master (DLNO,OWNER,PASSPORT) VALUES (:D,'Ada',0)",
            {{":D", encrypt("DL-42")}});
        run("INSERT INTO dppass_master (DLNO,OWNER,PASSPORT) VALUES (:D,'Bob',1)",
            {{":D", encrypt("P-99")}});
        run("INSERT INTO ins_master (COMPANY,OWNER,PNUM) VALUES ('Acme','Cyd',:P)",
            {{":P", encrypt("PN-1")}});
    }
};

TEST_F(RecordListTest, EachCategoryListsOnlyItsOwnRowsWithItsLines) {
    fillEveryKind();
    struct Case {
        QVariant code;
        Lines expected;
    };
    const Case cases[] = {
        // Plain columns as stored ("007 123" would not survive a decryption).
        {5, {{"Northwind", "007 123"}, {"Contoso", "0042"}}},
        {QStringLiteral("5"), {{"Northwind", "007 123"}, {"Contoso", "0042"}}},
        {1, {{"Gold", "Ada"}}},
        {3, {{"Mail", "mail.example"}, {"", "shop.example"}}},
        {4, {{"Desk", "10.0.0.7"}}},
        {7, {{"Groceries", ""}}},
        {11, {{"Hall safe", ""}}},
        // The numbers decrypted; a licence has no second line, a passport
        // shows its owner.
        {8, {{"DL-42", ""}}},
        {9, {{"P-99", "Bob"}}},
        {10, {{"Acme", "Cyd"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toString().toStdString());
        RecordListScreen& list = openList(c.code, QStringLiteral("Category"));
        EXPECT_EQ(lines(list.records()), c.expected);
        const int count = list.records().count();
        EXPECT_FALSE(list.records().rowAt(count).has_value());
        EXPECT_FALSE(list.records().rowAt(-1).has_value());
        EXPECT_FALSE(
            list.records().data(list.records().index(count, 0), RowListModel::FirstLine).isValid());
        EXPECT_EQ(list.kind().code, c.code.toInt());
        EXPECT_EQ(list.title(), "Category");
        EXPECT_TRUE(control("lstBankList").isVisible());
        EXPECT_FALSE(control("lblNoEntries").isVisible());
        EXPECT_EQ(list.focusControl(), "lstBankList");
        EXPECT_EQ(control("lstBankList").currentIndex(), 0);
        EXPECT_EQ(control("footer").text(), "banner1.png");
        // Every row carries its code; nothing decrypted is kept in it.
        for (const Row& row : rowsOf(list.records())) {
            EXPECT_EQ(row.value("SCREEN").toInt(), c.code.toInt());
            if (row.contains("DLNO")) {
                EXPECT_NE(row.value("DLNO").toString(), c.expected[0].first);
            }
        }
        settle();
    }
}

TEST_F(RecordListTest, AnEmptyCategoryShowsTheLabelAndStillAdds) {
    standIn(QStringLiteral("ins_entry"));
    RecordListScreen& list = openList(10, QStringLiteral("Insurance Policies"));
    EXPECT_EQ(list.records().count(), 0);
    EXPECT_FALSE(control("lstBankList").isVisible());
    EXPECT_TRUE(control("lblNoEntries").isVisible());
    EXPECT_FALSE(control("lblNoEntries").text().isEmpty());
    EXPECT_EQ(list.focusControl(), "btnAdd") << "Enter then starts the first record";
    tap("btnAdd");
    EXPECT_EQ(topClass(), "ins_entry");
}

TEST_F(RecordListTest, ScreenCodeTwoRunsNoStatementAndOpensNothing) {
    fillEveryKind();
    RecordListScreen& list = openList(2, QStringLiteral("Nothing"));
    EXPECT_EQ(list.records().count(), 0);
    EXPECT_FALSE(control("lstBankList").isVisible());
    EXPECT_TRUE(control("lblNoEntries").isVisible());

    const int depth = navigator->depth();
    failures.clear();
    tap("btnAdd");
    activate("lstBankList", 0);
    activate("lstBankList", -1);
    list.openEditor(nullptr);
    const Row someRow{{"SCREEN", 2}};
    list.openEditor(&someRow);
    EXPECT_EQ(navigator->depth(), depth);
    EXPECT_EQ(topClass(), "bank_home");
    EXPECT_TRUE(failures.empty()) << "no push was even tried";
}

TEST_F(RecordListTest, ATemplateCategoryListsItsOwnRecordsDecrypted) {
    const qint64 lockers = addTemplate(QStringLiteral("Lockers"));
    const qint64 wifi = addTemplate(QStringLiteral("Wi-Fi"));
    const qint64 empty = addTemplate(QStringLiteral("Empty"));
    const auto record = [this](qint64 id, const QString& f1, const QVariant& f2) {
        sql(QStringLiteral("INSERT INTO tmpl_data (TMPLID,F1,F2,F3) VALUES (:T,:A,:B,:C)"),
            {{":T", id}, {":A", encrypt(f1)}, {":B", f2}, {":C", encrypt("third")}});
    };
    record(lockers, "Locker 12", encrypt("code 3141"));
    record(lockers, "Locker 7", encrypt(""));
    record(wifi, "Home network", encrypt("hunter2"));
    standIn(QStringLiteral("tmpl_data"));

    // Reached as the user does: through the template's row on home.
    HomeScreen& categories = openHome();
    int row = -1;
    for (int i = 0; i < categories.categories().count(); ++i) {
        if (categories.categories().rowAt(i)->value("rowid").toLongLong() == lockers) row = i;
    }
    ASSERT_GE(row, 0);
    activate("lsHome", row);
    RecordListScreen& list = top<RecordListScreen>();
    EXPECT_TRUE(list.kind().isTemplate());
    EXPECT_EQ(list.title(), "Lockers");
    EXPECT_EQ(lines(list.records()), (Lines{{"Locker 12", "code 3141"}, {"Locker 7", ""}}));

    // Code 6 is no built-in code either.
    EXPECT_EQ(lines(openList(6, QStringLiteral("Wi-Fi"), wifi).records()),
              (Lines{{"Home network", "hunter2"}}));

    // A template without records: the label, and the add button opens the
    // template record editor for a new record of that template.
    openList(QVariant(), QStringLiteral("Empty"), empty);
    EXPECT_TRUE(control("lblNoEntries").isVisible());
    EXPECT_FALSE(control("lstBankList").isVisible());
    tap("btnAdd");
    ASSERT_EQ(topClass(), "tmpl_data");
    const ViewData* pushed = topData();
    ASSERT_NE(pushed, nullptr);
    EXPECT_TRUE(pushed->categoryCode.isNull());
    EXPECT_EQ(pushed->title, "Empty");
    EXPECT_EQ(pushed->templateId, empty);
    EXPECT_FALSE(pushed->record.has_value());
}

TEST_F(RecordListTest, OpeningARecordCopiesTheCategoryAndCarriesTheRowAsRead) {
    fillEveryKind();
    struct Case {
        QVariant code;
        const char* editor;
        int tapped; // -1: the add button
    };
    const Case cases[] = {
        {5, "bank_entry", 1},
        {5, "bank_entry", -1},
        {9, "pp_entry", 0},
        {QStringLiteral("4"), "comp_entry", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.editor) + " " + std::to_string(c.tapped));
        standIn(QString::fromLatin1(c.editor));
        RecordListScreen& list = openList(c.code, QStringLiteral("Mine"), 77);
        // The row as the driver reads the kind's statement, on a connection
        // of the test's own.
        const Row expected =
            c.tapped >= 0 ? sql(listStatementFor(list.kind(), 77)).at(c.tapped) : Row{};
        if (c.tapped >= 0) {
            activate("lstBankList", c.tapped);
        } else {
            tap("btnAdd");
        }
        ASSERT_EQ(topClass(), c.editor);
        const ViewData* pushed = topData();
        ASSERT_NE(pushed, nullptr);
        EXPECT_EQ(pushed->categoryCode, c.code);
        EXPECT_EQ(pushed->title, "Mine");
        EXPECT_EQ(pushed->templateId, 77);
        ASSERT_EQ(pushed->record.has_value(), c.tapped >= 0);
        if (c.tapped >= 0) {
            // The row as the statement read it: its SCREEN column, and the
            // secret columns still encrypted.
            EXPECT_EQ(pushed->record->row, expected);
            EXPECT_TRUE(pushed->record->row.contains("SCREEN"));
        }
        back();
        settle();
    }
    // The tapped passport's number travels encrypted.
    openList(9, QStringLiteral("Passports"));
    EXPECT_EQ(decrypt(top<RecordListScreen>().records().rowAt(0)->value("DLNO").toString()),
              "P-99");
}

TEST_F(RecordListTest, AFailingListStatementEndsTheOpeningWithTheDatabasesReason) {
    sql(QStringLiteral("DROP TABLE bank_master"));
    failures.clear();
    RecordListScreen& list = openList(5, QStringLiteral("Bank Accounts"));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("statement \"select 5 as ...\" failed: no such table: bank_master"),
              std::string::npos)
        << failures[0];
    EXPECT_EQ(list.records().count(), 0);
    EXPECT_FALSE(control("lblNoEntries").isVisible()) << "the rest of the opening did not run";
}

TEST_F(RecordListTest, ARowIsDrawnByItsOwnScreenColumn) {
    // A bank list asked to draw foreign rows draws each by its own SCREEN:
    // a passport decrypted, anything without SCREEN or with an unknown code
    // as a template record.
    RecordListScreen& list = openList(5, QStringLiteral("Bank Accounts"));
    struct Case {
        Row row;
        QString first, second;
    };
    const Case cases[] = {
        {{{"SCREEN", 9}, {"DLNO", encrypt("P-1")}, {"OWNER", "Eve"}}, "P-1", "Eve"},
        {{{"SCREEN", QStringLiteral("8")}, {"DLNO", encrypt("DL-2")}, {"OWNER", "Eve"}},
         "DL-2",
         ""},
        {{{"SCREEN", 5}, {"BANK", "B"}, {"ACNO", "A"}, {"F1", encrypt("x")}}, "B", "A"},
        {{{"F1", encrypt("one")}, {"F2", encrypt("two")}, {"BANK", "B"}}, "one", "two"},
        {{{"SCREEN", 42}, {"F1", encrypt("one")}, {"F2", QVariant()}}, "one", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.firstLine(c.row), c.first);
        EXPECT_EQ(list.secondLine(c.row), c.second);
    }
}

} // namespace
} // namespace tavrel::testing
