// Searching: a record list narrowed as the user types, and the search of
// every category from the home screen, grouped by category.
#include "browse_fixture.h"
#include "screens/search_screen.h"

namespace tavrel::testing {
namespace {

class SearchTest : public BrowseFixture {
protected:
    void SetUp() override {
        for (const char* editor : {"bank_entry", "pp_entry", "tmpl_data", "cc_entry"}) {
            standIn(QString::fromLatin1(editor));
        }
    }

    void bank(const char* name, const char* account) {
        sql(QStringLiteral("INSERT INTO bank_master (BANK,ACNO) VALUES (:B,:A)"),
            {{":B", QString::fromUtf8(name)}, {":A", QString::fromUtf8(account)}});
    }
    void passport(const char* number, const char* owner) {
        sql(QStringLiteral("INSERT INTO dppass_master (DLNO,OWNER,PASSPORT) VALUES (:D,:O,1)"),
            {{":D", encrypt(QString::fromUtf8(number))}, {":O", QString::fromUtf8(owner)}});
    }
    void record(qint64 templateId, const char* f1, const char* f2) {
        sql(QStringLiteral("INSERT INTO tmpl_data (TMPLID,F1,F2) VALUES (:T,:A,:B)"),
            {{":T", templateId},
             {":A", encrypt(QString::fromUtf8(f1))},
             {":B", encrypt(QString::fromUtf8(f2))}});
    }
    // The query typed into the open search of the screen on top.
    void search(const QString& query) {
        ASSERT_TRUE(control("txtSearch").isVisible());
        type(QStringLiteral("txtSearch"), query);
    }
};

TEST_F(SearchTest, ARecordListShowsTheRowsWhoseLinesMatchAsTheUserTypes) {
    bank("Northwind", "007 123");
    bank("Crédit Agricole", "FR76 3000");
    bank("Contoso", "0042 north");
    bank("Südbank", "DE 5500");
    RecordListScreen& list = openList(5, QStringLiteral("Bank Accounts"));
    EXPECT_FALSE(control("txtSearch").isVisible()) << "the search opens on request";
    tap("btnSearch");
    EXPECT_EQ(list.focusControl(), "txtSearch");

    const struct {
        const char* query;
        Lines expected;
    } cases[] = {
        {"north", {{"Northwind", "007 123"}, {"Contoso", "0042 north"}}}, // either line, any case
        {"NORTHW", {{"Northwind", "007 123"}}},
        {"credit", {{"Crédit Agricole", "FR76 3000"}}}, // accents
        {"sud 55", {{"Südbank", "DE 5500"}}},           // a word in each line
        {"0042", {{"Contoso", "0042 north"}}},          // the second line only
        {"nowhere", {}},                                // no hit
        {"",
         {{"Northwind", "007 123"},
          {"Crédit Agricole", "FR76 3000"},
          {"Contoso", "0042 north"},
          {"Südbank", "DE 5500"}}}, // the empty query
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        search(QString::fromUtf8(c.query));
        EXPECT_EQ(lines(*control("lstBankList").model()), c.expected);
        EXPECT_EQ(control("lblNoHits").isVisible(), c.expected.empty());
        EXPECT_EQ(control("lstBankList").currentIndex(), c.expected.empty() ? -1 : 0);
        EXPECT_FALSE(control("lblNoEntries").isVisible()) << "the category is not empty";
    }
    EXPECT_EQ(list.records().count(), 4) << "the rows themselves stay as read";
    EXPECT_EQ(count(QStringLiteral("bank_master")), 4) << "nothing is written";
}

TEST_F(SearchTest, AHitOnlyInADecryptedLineIsFoundAndOpensTheRightRecord) {
    passport("P-1234", "Ada");
    passport("X-9", "Bob");
    passport("P-77", "Cyd");
    openList(9, QStringLiteral("Passports"));
    tap("btnSearch");
    search(QStringLiteral("x-9"));
    ASSERT_EQ(lines(*control("lstBankList").model()), (Lines{{"X-9", "Bob"}}));
    activate(QStringLiteral("lstBankList"), 0);
    ASSERT_EQ(topClass(), "pp_entry");
    ASSERT_TRUE(topData()->record.has_value());
    EXPECT_EQ(topData()->record->row.value("OWNER").toString(), "Bob");
    EXPECT_EQ(decrypt(topData()->record->row.value("DLNO").toString()), "X-9");
    EXPECT_EQ(topData()->title, "Passports");
    EXPECT_EQ(topData()->categoryCode.toInt(), 9);

    // The second of two results, and a tap below the rows still adds.
    back();
    settle();
    tap("btnSearch");
    search(QStringLiteral("p-"));
    activate(QStringLiteral("lstBankList"), 1);
    EXPECT_EQ(topData()->record->row.value("OWNER").toString(), "Cyd");
    back();
    settle();
    tap("btnSearch");
    search(QStringLiteral("p-"));
    activate(QStringLiteral("lstBankList"), -1);
    EXPECT_FALSE(topData()->record.has_value());
}

TEST_F(SearchTest, TypingOnTheListOpensTheSearchAndEscClosesItBeforeItMeansBack) {
    bank("Northwind", "1");
    bank("Contoso", "2");
    RecordListScreen& list = openList(5, QStringLiteral("Bank Accounts"));
    ListSearch& s = list.search();
    EXPECT_FALSE(s.active());
    EXPECT_FALSE(s.typeOnList(QStringLiteral(" "))) << "a blank is no search";
    EXPECT_FALSE(s.typeOnList(QStringLiteral("\x1b")));
    EXPECT_FALSE(s.typeOnList(QString()));
    EXPECT_FALSE(control("txtSearch").isVisible());

    EXPECT_TRUE(s.typeOnList(QStringLiteral("c")));
    EXPECT_TRUE(control("txtSearch").isVisible());
    EXPECT_EQ(control("txtSearch").text(), "c");
    EXPECT_EQ(list.focusControl(), "txtSearch");
    EXPECT_EQ(lines(*control("lstBankList").model()), (Lines{{"Contoso", "2"}}));
    s.focusList();
    EXPECT_TRUE(s.typeOnList(QStringLiteral("o"))) << "typing on adds to the query";
    EXPECT_EQ(control("txtSearch").text(), "co");

    EXPECT_TRUE(s.active());
    EXPECT_TRUE(s.escape());
    EXPECT_FALSE(control("txtSearch").isVisible());
    EXPECT_TRUE(control("txtSearch").text().isEmpty());
    EXPECT_EQ(list.focusControl(), "lstBankList");
    EXPECT_EQ(list.search().filter().count(), 2);
    EXPECT_FALSE(s.escape()) << "now Esc is back again";

    // An empty search that is open still closes first.
    tap("btnSearch");
    EXPECT_TRUE(s.active());
    EXPECT_TRUE(s.escape());
}

TEST_F(SearchTest, ALongListIsScannedInSlicesBetweenEventsWithTheSameResult) {
    const qint64 lockers = addTemplate(QStringLiteral("Lockers"));
    for (int i = 0; i < 300; ++i) {
        record(lockers, QStringLiteral("Locker %1").arg(i).toUtf8().constData(),
               i % 7 == 0 ? "seven" : "other");
    }
    RecordListScreen& list = openList(QVariant(), QStringLiteral("Lockers"), lockers);
    SearchFilter& filter = list.search().filter();
    filter.setSliceNanos(1); // a row or so per slice
    tap("btnSearch");
    search(QStringLiteral("seven"));
    EXPECT_FALSE(filter.complete()) << "the first slice does not scan it all";
    EXPECT_LT(filter.count(), 43);
    EXPECT_FALSE(control("lblNoHits").isVisible()) << "no verdict before the end";
    platform.advance(0); // the event loop runs the remaining slices
    EXPECT_TRUE(filter.complete());
    ASSERT_EQ(filter.count(), 43);
    for (int i = 0; i < filter.count(); ++i) {
        EXPECT_EQ(filter.sourceRow(i), i * 7);
    }
    // Typing on looks only at what matched, and finds what it should.
    search(QStringLiteral("seven locker 14"));
    platform.advance(0);
    EXPECT_EQ(lines(filter),
              (Lines{{"Locker 14", "seven"}, {"Locker 140", "seven"}, {"Locker 147", "seven"}}));
    // A new query while a scan runs starts it again.
    search(QStringLiteral("other"));
    search(QStringLiteral("locker 29"));
    platform.advance(0);
    EXPECT_EQ(filter.count(), 13); // 29, 129, 229 and 290 to 299
}

TEST_F(SearchTest, TheHomeSearchFindsRecordsOfEveryCategoryGroupedByCategory) {
    bank("Northwind", "007");
    bank("Contoso", "north 2");
    passport("N-1", "Northrup");
    passport("Q-2", "Quinn");
    const qint64 wifi = addTemplate(QStringLiteral("Wi-Fi"));
    const qint64 lockers = addTemplate(QStringLiteral("Lockers"));
    record(wifi, "Home network", "north wing");
    record(lockers, "Locker 1", "south");
    openHome();
    tap("btnSearch");
    EXPECT_FALSE(top<SearchScreen>().loaded()) << "the categories come in between events";
    EXPECT_EQ(top<SearchScreen>().records().count(), 2) << "the first at once";
    search(QStringLiteral("zzz"));
    EXPECT_FALSE(control("lblNoHits").isVisible()) << "no verdict while categories come in";
    platform.advance(0);
    EXPECT_TRUE(top<SearchScreen>().loaded());
    EXPECT_TRUE(control("lblNoHits").isVisible());
    search(QString());
    EXPECT_EQ(screen().focusControl(), "txtSearch");
    EXPECT_TRUE(control("lblSearchHint").isVisible());
    EXPECT_EQ(top<SearchScreen>().search().filter().count(), 0) << "the empty query lists nothing";

    search(QStringLiteral("NORTH"));
    const QAbstractItemModel& results = *control("lstResults").model();
    EXPECT_FALSE(control("lblSearchHint").isVisible());
    EXPECT_EQ(lines(results), (Lines{{"Northwind", "007"},
                                     {"Contoso", "north 2"},
                                     {"N-1", "Northrup"},
                                     {"Home network", "north wing"}}));
    QStringList sections;
    for (int i = 0; i < results.rowCount(); ++i) {
        sections << results.data(results.index(i, 0), SearchFilter::Section).toString();
    }
    // In the order of the home screen: built-in categories first.
    EXPECT_EQ(sections, (QStringList{"Bank Accounts", "Bank Accounts", "Passports", "Wi-Fi"}));

    const struct {
        int result;
        const char* editor;
        QVariant screen;
        const char* title;
        qint64 templateId; // 0: the category's own home row
        const char* shown;
    } opens[] = {
        {1, "bank_entry", 5, "Bank Accounts", 0, "Contoso"},
        {2, "pp_entry", 9, "Passports", 0, "N-1"},
        {3, "tmpl_data", QVariant(), "Wi-Fi", wifi, "Home network"},
    };
    for (const auto& o : opens) {
        SCOPED_TRACE(o.editor);
        activate(QStringLiteral("lstResults"), o.result);
        ASSERT_EQ(topClass(), o.editor);
        const ViewData* pushed = topData();
        ASSERT_NE(pushed, nullptr);
        EXPECT_EQ(pushed->title, o.title);
        EXPECT_EQ(pushed->categoryCode.isNull(), o.screen.isNull());
        if (!o.screen.isNull()) EXPECT_EQ(pushed->categoryCode.toInt(), o.screen.toInt());
        if (o.templateId) EXPECT_EQ(pushed->templateId, o.templateId);
        ASSERT_TRUE(pushed->record.has_value());
        EXPECT_EQ(
            listLineOf(pushed->record->row, true, [](const QString& s) { return decrypt(s); }),
            o.shown);
        // The ViewData the category's own list would have pushed.
        if (!o.templateId) {
            // The home row of the category, as home hands it to its list.
            const Rows row = sql(QStringLiteral("SELECT rowid FROM home WHERE DNAME=:N"),
                                 {{":N", QString::fromUtf8(o.title)}});
            EXPECT_EQ(pushed->templateId, row.value(0).value("rowid").toLongLong());
        }
        back(); // builds the search screen anew, with the query as it was
        settle();
        platform.advance(0);
        EXPECT_EQ(control("txtSearch").text(), "NORTH");
        EXPECT_EQ(top<SearchScreen>().search().filter().count(), 4);
    }

    search(QStringLiteral("zzz"));
    EXPECT_TRUE(control("lblNoHits").isVisible());
    ListSearch& again = top<SearchScreen>().search();
    EXPECT_TRUE(again.escape()) << "Esc clears the query first";
    EXPECT_TRUE(control("txtSearch").isVisible()) << "and the input stays";
    EXPECT_FALSE(again.escape()) << "then Esc is back";
    EXPECT_EQ(count(QStringLiteral("tmpl_data")), 2);
}

// Back from a record opened from a search shows the search as it was left:
// its text, its results, the result opened current and where it stood.
TEST_F(SearchTest, BackShowsTheSearchAsTheUserLeftIt) {
    bank("Northwind", "007");
    bank("Contoso", "north 2");
    bank("Fabrikam", "south");
    passport("N-1", "Northrup");

    // A record list, narrowed by its search.
    openList(5, QStringLiteral("Bank Accounts"));
    tap("btnSearch");
    search(QStringLiteral("north"));
    platform.advance(0);
    ASSERT_EQ(lines(*control("lstBankList").model()),
              (Lines{{"Northwind", "007"}, {"Contoso", "north 2"}}));
    control("lstBankList").noteOffset(96); // as the view notes it
    activate(QStringLiteral("lstBankList"), 1);
    ASSERT_EQ(topClass(), "bank_entry");
    ASSERT_TRUE(back());
    settle();
    platform.advance(0);
    ASSERT_EQ(topClass(), "bank_home");
    EXPECT_TRUE(control("txtSearch").isVisible());
    EXPECT_EQ(control("txtSearch").text(), "north");
    EXPECT_EQ(lines(*control("lstBankList").model()),
              (Lines{{"Northwind", "007"}, {"Contoso", "north 2"}}));
    EXPECT_EQ(control("lstBankList").currentIndex(), 1);
    EXPECT_EQ(control("lstBankList").placeOffset(), 96);

    // The search of every category.
    openHome();
    tap("btnSearch");
    platform.advance(0);
    search(QStringLiteral("north"));
    platform.advance(0);
    const Lines found = lines(*control("lstResults").model());
    ASSERT_EQ(found.size(), 3u);
    control("lstResults").noteOffset(180);
    activate(QStringLiteral("lstResults"), 2);
    ASSERT_EQ(topClass(), "pp_entry");
    ASSERT_TRUE(back());
    settle();
    ASSERT_EQ(topClass(), "search_home");
    platform.advance(0);
    platform.advance(0);
    EXPECT_EQ(control("txtSearch").text(), "north");
    EXPECT_FALSE(control("lblSearchHint").isVisible());
    EXPECT_EQ(lines(*control("lstResults").model()), found);
    EXPECT_EQ(control("lstResults").currentIndex(), 2);
    EXPECT_EQ(control("lstResults").placeOffset(), 180);
}

TEST_F(SearchTest, AQueryTypedWhileCategoriesComeInFindsTheLaterOnesToo) {
    bank("Northwind", "007");
    passport("N-1", "Northrup");
    const qint64 wifi = addTemplate(QStringLiteral("Wi-Fi"));
    record(wifi, "Home network", "north wing");
    openHome();
    tap("btnSearch");
    ASSERT_FALSE(top<SearchScreen>().loaded());
    search(QStringLiteral("north"));
    platform.advance(0);
    ASSERT_TRUE(top<SearchScreen>().loaded());
    EXPECT_EQ(lines(*control("lstResults").model()),
              (Lines{{"Northwind", "007"}, {"N-1", "Northrup"}, {"Home network", "north wing"}}));
}

} // namespace
} // namespace tavrel::testing
