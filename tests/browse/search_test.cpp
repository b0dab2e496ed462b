// Searching: a record list narrowed as the user types, and the search of
// every category from the home screen, grouped by category.
#include "app/search_text.h"
#include "browse_fixture.h"
#include "screens/search_lines.h"
#include "screens/search_screen.h"

#include <QStringListModel>

#include <algorithm>
#include <functional>
#include <tuple>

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
    // A record of kind `code` holding `texts` by column, each encrypted where
    // its editor stores it so (and the kind's flag, for a kind that shares its
    // table).
    void insertRecord(int code, const std::vector<std::pair<const char*, QString>>& texts) {
        const RecordKind& kind = recordKindFor(code);
        QStringList columns;
        QStringList binds;
        QVariantMap values;
        for (const auto& [column, text] : texts) {
            const auto field = std::find_if(kind.editor.fields.begin(), kind.editor.fields.end(),
                                            [&](const Field& x) { return x.column == column; });
            ASSERT_NE(field, kind.editor.fields.end()) << column;
            columns << QString::fromLatin1(column);
            binds << u':' + QString::fromLatin1(column);
            values.insert(binds.back(), field->encrypted ? encrypt(text) : text);
        }
        if (kind.flag) {
            columns << kind.flag->column;
            binds << QString::number(kind.flag->value);
        }
        sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(kind.editor.table, columns.join(u','), binds.join(u',')),
            values);
    }

    // The rows of `model` that a query matches when each row's lines are made,
    // folded and matched anew, as every keystroke did before the folded lines
    // were kept.
    static std::vector<int>
    matchedAnew(const RowListModel& model, const QString& query,
                const std::function<Rows(const QString&, const QVariantMap&)>& run) {
        const SearchQuery q(query);
        TemplateShapeCache shapes(run);
        std::vector<int> rows;
        for (int i = 0; i < model.rowCount(); ++i) {
            std::vector<QString> folded;
            for (const SearchLine& line : searchLinesOf(
                     *model.refAt(i), [](const QString& s) { return decrypt(s); },
                     [&](qint64 id) { return shapes.shape(id); })) {
                folded.push_back(foldForSearch(line.text));
            }
            if (q.matchesFoldedLines(folded)) rows.push_back(i);
        }
        return rows;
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

// Every field an editor shows in the clear is searched, by the lists and by
// the search of every category, and a result found beyond its listed lines
// names the field; a masked field (a password, a PIN, a verification code, a
// safe's code, a template field marked secret) never matches, nor a template
// field without a title. One record of each kind holds "tok<code><column>"
// in each of its columns.
TEST_F(SearchTest, EveryFieldShownInTheClearIsSearchedAndNoMaskedOne) {
    // The caption a result names; "" for a listed line; nullptr: never found.
    struct Column {
        const char* column;
        const char* named;
    };
    const struct {
        int code;
        std::vector<Column> columns;
    } kinds[] = {
        {5,
         {{"BANK", ""},
          {"ACNO", ""},
          {"BRANCH", "Branch"},
          {"ADDRESS", "Branch address"},
          {"URL", "Web address"},
          {"PHONE", "Phone"},
          {"EMAIL", "E-mail"},
          {"LOGIN", "Login"},
          {"PWD", nullptr},
          {"SWIFT", "SWIFT code"},
          {"NEFT", "NEFT code"},
          {"OWNER", "Account holder"}}},
        {1,
         {{"CNAME", ""},
          {"OWNER", ""},
          {"CATEGORY", "Category"},
          {"KIND", "Kind of card"},
          {"CNUMBER", "Card number"},
          {"CEXPIR", "Expiry date"},
          {"CCV", nullptr},
          {"PIN", nullptr},
          {"LOGIN", "Login"},
          {"PWD", nullptr},
          {"SUPPORT", "Support phone"},
          {"CONTACT", "Contact e-mail"},
          {"CUSTOM", "Custom field"},
          {"SERVER", "Online account address"}}},
        {3,
         {{"RNAME", ""}, {"SERVER", ""}, {"LOGIN", "Login"}, {"PWD", nullptr}, {"NOTES", "Notes"}}},
        {4,
         {{"RNAME", ""}, {"SERVER", ""}, {"LOGIN", "Login"}, {"PWD", nullptr}, {"NOTES", "Notes"}}},
        {7, {{"TITLE", ""}, {"NOTES", "Note"}}},
        {11, {{"TITLE", ""}, {"SAFECODE", nullptr}, {"NOTES", "Notes"}}},
        {8,
         {{"DLNO", ""},
          {"OWNER", "Holder"},
          {"ISSUEDT", "Issue date"},
          {"EXPDT", "Expiry date"},
          {"NOTES", "Notes"}}},
        {9, {{"DLNO", ""}, {"OWNER", ""}, {"NOTES", "Notes"}}},
        {10,
         {{"OWNER", ""},
          {"COMPANY", ""},
          {"POLICY", "Policy name"},
          {"POLICYDT", "Policy date"},
          {"EXPDT", "Expiry date"},
          {"PNUM", "Policy number"},
          {"NOTES", "Notes"},
          {"RDATE", "Renewal date"},
          {"PPRICE", "Premium"}}},
    };
    const auto token = [](int code, const char* column) {
        return QStringLiteral("tok%1%2").arg(code).arg(QString::fromLatin1(column).toLower());
    };
    for (const auto& k : kinds) {
        std::vector<std::pair<const char*, QString>> texts;
        for (const Column& c : k.columns) {
            texts.emplace_back(c.column, token(k.code, c.column));
        }
        insertRecord(k.code, texts);
    }
    // A template of four titled fields, the fourth marked secret, and one
    // without a title.
    const qint64 wifi = addTemplate(QStringLiteral("Wi-Fi"));
    sql(QStringLiteral("INSERT INTO tmpl_def (TMPLID,F1,F2,F3,F4,F5) "
                       "VALUES (:T,'Network','Place','Router','Key','')"),
        {{":T", wifi}});
    sql(QStringLiteral("INSERT INTO tmpl_secret (TMPLID,FIELD) VALUES (:T,4)"), {{":T", wifi}});
    QVariantMap values{{":T", wifi}};
    for (int i = 1; i <= 5; ++i) {
        values.insert(QStringLiteral(":F%1").arg(i), encrypt(QStringLiteral("tmplf%1").arg(i)));
    }
    sql(QStringLiteral("INSERT INTO tmpl_data (TMPLID,F1,F2,F3,F4,F5) "
                       "VALUES (:T,:F1,:F2,:F3,:F4,:F5)"),
        values);

    openHome();
    tap("btnSearch");
    top<SearchScreen>().finishLoading();
    const QAbstractItemModel& results = *control("lstResults").model();
    // What the home search gives for a query: each result's first line and
    // the field it names.
    const auto found = [&](const QString& query) {
        search(query);
        top<SearchScreen>().search().filter().finish();
        Lines out;
        for (int i = 0; i < results.rowCount(); ++i) {
            const QModelIndex at = results.index(i, 0);
            out.emplace_back(results.data(at, RowListModel::FirstLine).toString(),
                             results.data(at, SearchFilter::MatchedField).toString());
        }
        return out;
    };
    for (const auto& k : kinds) {
        const RecordKind& kind = recordKindFor(k.code);
        const QString first = token(k.code, kind.first.column.toLatin1().constData());
        for (const Column& c : k.columns) {
            const QString text = token(k.code, c.column);
            SCOPED_TRACE(text.toStdString());
            Lines expected;
            if (c.named) {
                const QString named = QString::fromLatin1(c.named);
                expected.emplace_back(first, named.isEmpty() ? named
                                                             : named + QStringLiteral(": ") + text);
            }
            EXPECT_EQ(found(text), expected);
        }
    }
    const struct {
        const char* query;
        Lines expected;
    } templateCases[] = {
        {"tmplf1", {{"tmplf1", ""}}},
        {"tmplf3", {{"tmplf1", "Router: tmplf3"}}},
        {"tmplf4", {}}, // marked secret
        {"tmplf5", {}}, // no title: its editor does not show it
        // Every word in some field; the field named holds a word the listed
        // lines do not.
        {"tmplf2 tmplf3", {{"tmplf1", "Router: tmplf3"}}},
        {"tok5owner tok5bank", {{"tok5bank", "Account holder: tok5owner"}}},
        {"tok5owner tok1owner", {}}, // the words of two records
    };
    for (const auto& c : templateCases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(found(QString::fromUtf8(c.query)), c.expected);
    }

    // A record list searches the same way.
    back();
    settle();
    openList(5, QStringLiteral("Bank Accounts"));
    tap("btnSearch");
    search(QStringLiteral("TOK5OWNER"));
    const QAbstractItemModel& list = *control("lstBankList").model();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.data(list.index(0, 0), SearchFilter::MatchedField).toString(),
              "Account holder: tok5owner");
    search(QStringLiteral("tok5pwd"));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_TRUE(control("lblNoHits").isVisible());
}

std::vector<int> resultRows(const SearchFilter& filter) {
    std::vector<int> rows;
    for (int i = 0; i < filter.count(); ++i) {
        rows.push_back(filter.sourceRow(i));
    }
    return rows;
}

// The folded lines a list keeps give, for every query, the rows that making
// each row's lines anew gives: in every kind of list, with text that folds
// to other lengths or other letters, lines of several lines, masked fields
// and a template's secret one, as the user types on (narrowing), takes back
// and types anew.
TEST_F(SearchTest, TheKeptFoldedLinesMatchWhatTheLinesMadeAnewMatchForEveryQuery) {
    insertRecord(5, {{"BANK", QStringLiteral("Straße Nord")},
                     {"ACNO", QStringLiteral("DE 12")},
                     {"BRANCH", QStringLiteral("Zoë's \uFB01le")}, // the "fi" ligature
                     {"OWNER", QStringLiteral("\u1E9EIGRID")},     // capital sharp s
                     {"LOGIN", QStringLiteral("İstanbul")},
                     {"PWD", QStringLiteral("secretword")},
                     {"ADDRESS", QStringLiteral("line one\nline two")}});
    insertRecord(5, {{"BANK", QStringLiteral("STRASSE Süd")}, {"ACNO", QStringLiteral("13")}});
    insertRecord(9, {{"DLNO", QStringLiteral("Ångström-7")},
                     {"OWNER", QStringLiteral("Renée")},
                     {"NOTES", QStringLiteral("café\nCAFÉ \U0001D49C")}}); // mathematical script A
    insertRecord(9, {{"DLNO", QStringLiteral("angstrom")}, {"OWNER", QStringLiteral("Rene")}});
    insertRecord(
        7, {{"TITLE", QStringLiteral("Notiz \uFB00")}, {"NOTES", QStringLiteral("\u01C5 ŒUVRE")}});
    const qint64 wifi = addTemplate(QStringLiteral("Wi-Fi"));
    sql(QStringLiteral(
            "INSERT INTO tmpl_def (TMPLID,F1,F2,F3) VALUES (:T,'Network','Key','Place')"),
        {{":T", wifi}});
    sql(QStringLiteral("INSERT INTO tmpl_secret (TMPLID,FIELD) VALUES (:T,2)"), {{":T", wifi}});
    for (const auto& [f1, f2, f3] : {std::tuple{"Ωmega straße", "hiddenkey", "Dach oeuvre"},
                                     std::tuple{"Büro", "ss", "line"}}) {
        sql(QStringLiteral("INSERT INTO tmpl_data (TMPLID,F1,F2,F3) VALUES (:T,:A,:B,:C)"),
            {{":T", wifi},
             {":A", encrypt(QString::fromUtf8(f1))},
             {":B", encrypt(QString::fromUtf8(f2))},
             {":C", encrypt(QString::fromUtf8(f3))}});
    }
    const char* const queries[] = {
        "s",
        "st",
        "str",
        "stra",
        "strasse",
        "strasse n",
        "strasse nord",
        "strasse",
        "ß",
        "ss",
        "STRASSE",
        "\u1E9E",
        "zoe",
        "file",
        "fi",
        "sigrid",
        "istanbul",
        "i",
        "angstrom",
        "ÅNGSTRÖM 7",
        "renee cafe",
        "cafe cafe",
        "secretword",
        "hiddenkey",
        "line one two",
        "one\ntwo",
        "a \U0001D49C",
        "ff",
        "dz",
        "oeuvre",
        "œuvre",
        "omega",
        "ω",
        "nord 13",
        "12 de",
        "e",
        "",
        "x",
    };
    const auto run = [this](const QString& statement, const QVariantMap& params) {
        return sql(statement, params);
    };
    // Each list, then the search of every category.
    const struct {
        QVariant code;
        const char* title;
        qint64 templateId;
    } lists[] = {
        {5, "Bank Accounts", 0}, {9, "Passports", 0}, {7, "Notes", 0}, {QVariant(), "Wi-Fi", wifi}};
    std::size_t hits = 0;
    for (std::size_t l = 0; l <= std::size(lists); ++l) {
        const bool home = l == std::size(lists);
        SCOPED_TRACE(home ? "every category" : lists[l].title);
        const RowListModel* model = nullptr;
        SearchFilter* filter = nullptr;
        if (home) {
            openHome();
            tap("btnSearch");
            top<SearchScreen>().finishLoading();
            model = &top<SearchScreen>().records();
            filter = &top<SearchScreen>().search().filter();
        } else {
            RecordListScreen& list =
                openList(lists[l].code, QString::fromLatin1(lists[l].title), lists[l].templateId);
            tap("btnSearch");
            model = &list.records();
            filter = &list.search().filter();
        }
        ASSERT_GE(model->rowCount(), 1);
        for (const char* typed : queries) {
            const QString query = QString::fromUtf8(typed);
            SCOPED_TRACE(query.toStdString());
            search(query);
            filter->finish();
            const std::vector<int> expected = matchedAnew(*model, query, run);
            if (!query.isEmpty()) {
                EXPECT_EQ(resultRows(*filter), expected);
            } else {
                EXPECT_EQ(filter->count(), home ? 0 : model->rowCount())
                    << "the empty query shows every row of a list, none of every category";
            }
            if (!query.isEmpty()) hits += expected.size();
            EXPECT_EQ(filter->kept().size(), model->rowCount()) << "every row kept once scanned";
        }
        if (home) {
            // What the table stands on: the folding finds each record, and
            // neither a masked field nor the template's secret one is kept.
            for (const auto& [query, found] :
                 std::initializer_list<std::pair<const char*, int>>{{"strasse", 3},
                                                                    {"ß", 3},
                                                                    {"angstrom 7", 1},
                                                                    {"renee", 1},
                                                                    {"oeuvre", 1},
                                                                    {"œuvre", 1},
                                                                    {"secretword", 0},
                                                                    {"hiddenkey", 0},
                                                                    {"a \U0001D49C", 5}}) {
                search(QString::fromUtf8(query));
                filter->finish();
                EXPECT_EQ(filter->count(), found) << query;
            }
            for (const QByteArray& block : filter->kept().latin1Blocks()) {
                EXPECT_FALSE(block.contains("secretword"));
                EXPECT_FALSE(block.contains("hiddenkey"));
            }
            EXPECT_FALSE(filter->kept().utf16Blocks().empty()) << "the rows that need UTF-16";
            for (const QString& block : filter->kept().utf16Blocks()) {
                EXPECT_FALSE(block.contains(QStringLiteral("secretword")));
                EXPECT_FALSE(block.contains(QStringLiteral("hiddenkey")));
            }
        }
        back();
        settle();
    }
    EXPECT_GT(hits, 60u) << "the queries find records";
}

// Once scanned, a query only matches the kept lines: no row's lines are made
// again, and a list whose rows are read anew makes them anew.
TEST(SearchFilterKept, AKeystrokeAfterTheFirstScanMakesNoLinesAndAReloadForgetsThem) {
    TestPlatform platform;
    QStringListModel source(QStringList{"a", "b", "c"});
    SearchFilter filter(platform, SearchFilter::EmptyQuery::ShowsAll);
    filter.setSource(&source);
    int made = 0;
    QStringList texts{QStringLiteral("Alpha one"), QStringLiteral("Beta\ntwo"),
                      QStringLiteral("Gamma Ölé")};
    filter.setLines([&](int row) {
        ++made;
        return std::vector<SearchLine>{{{}, texts[row]},
                                       {QStringLiteral("Note"), QStringLiteral("x")}};
    });
    const auto found = [&](const char* query) {
        filter.setQuery(QString::fromUtf8(query));
        filter.finish();
        return resultRows(filter);
    };
    EXPECT_EQ(found("a"), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(made, 3);
    EXPECT_EQ(found("ole"), (std::vector<int>{2}));
    EXPECT_EQ(found("ALPHA"), (std::vector<int>{0}));
    EXPECT_EQ(found("beta two"), (std::vector<int>{1})) << "words on two lines of a field";
    EXPECT_EQ(found("atwo"), (std::vector<int>{})) << "no word across the lines' join";
    EXPECT_EQ(found("x"), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(made, 3) << "each keystroke only matched";

    texts[0] = QStringLiteral("Delta");
    source.setStringList({"a", "b", "c"}); // a reset: other rows, scanned anew
    EXPECT_EQ(made, 6);
    EXPECT_EQ(found("delta"), (std::vector<int>{0}));
    EXPECT_EQ(made, 6);
    filter.forgetKept();
    EXPECT_EQ(found("gamma"), (std::vector<int>{2}));
    EXPECT_EQ(made, 9);
}

// The kept lines are overwritten where they lie when the list goes: on a
// lock, when back leaves the list, and at the end of the run (which forgets
// the screens' secrets with the list still on top); for a record list and
// the search of every category.
TEST_F(SearchTest, TheKeptLinesAreWipedWhereTheyLayOnALockAndWhenTheListGoes) {
    bank("Northwind", "007 north");     // kept as Latin-1
    passport("N-1 \u2603", "Northrup"); // kept as UTF-16
    enum Leave { Lock, Back, Quit };
    for (const Leave leave : {Lock, Back, Quit}) {
        for (const bool home : {false, true}) {
            SCOPED_TRACE(std::string(leave == Lock   ? "lock"
                                     : leave == Back ? "back"
                                                     : "quit") +
                         (home ? ", every category" : ", list"));
            openHome();
            SearchFilter* filter = nullptr;
            if (home) {
                tap("btnSearch");
                top<SearchScreen>().finishLoading();
                filter = &top<SearchScreen>().search().filter();
            } else {
                openList(5, QStringLiteral("Bank Accounts"));
                tap("btnSearch");
                filter = &top<RecordListScreen>().search().filter();
            }
            search(QStringLiteral("north"));
            filter->finish();
            ASSERT_GT(filter->count(), 0);
            // Copies that share the blocks' storage, as nothing else does.
            const std::vector<QByteArray> latin1 = filter->kept().latin1Blocks();
            const std::vector<QString> utf16 = filter->kept().utf16Blocks();
            ASSERT_EQ(latin1.size(), 1u);
            ASSERT_TRUE(latin1[0].contains("northwind"));
            if (home) {
                ASSERT_EQ(utf16.size(), 1u);
                ASSERT_TRUE(utf16[0].contains(QStringLiteral("northrup")));
            }
            if (leave == Back) {
                ASSERT_TRUE(back());
            } else {
                // A lock leaves the list retired, not yet destroyed; the end
                // of the run forgets with it on top.
                if (leave == Lock) {
                    navigator->lock();
                } else {
                    navigator->forgetSecrets();
                }
                EXPECT_EQ(filter->kept().size(), 0);
                EXPECT_TRUE(filter->kept().latin1Blocks().empty());
                EXPECT_TRUE(filter->kept().utf16Blocks().empty());
            }
            settle();
            EXPECT_EQ(latin1[0], QByteArray(latin1[0].size(), '\0')) << "overwritten where it lay";
            for (const QString& block : utf16) {
                EXPECT_EQ(block, QString(block.size(), QChar(0))) << "overwritten where it lay";
            }
            if (leave == Lock) ASSERT_EQ(topClass(), "TavrelHome");
            if (leave != Back) {
                context->vaultKey = VaultKey::fromDigits(kTestVaultKey); // as a log-in would
            }
        }
    }
}

// A long field is named by a piece of it around the word that matched, on
// one line, with "…" where it was cut.
TEST(SearchExcerpt, ALongFieldShowsAPieceAroundTheMatch) {
    const QString note = QStringLiteral(
        "Call the branch on Monday about the new card, then ask for J. Morgan at the desk "
        "upstairs\nand bring the forms");
    const QChar cut(0x2026);
    const struct {
        const char* query;
        const char* word; // as the piece shows it
        bool cutBefore;
        bool cutAfter;
    } cases[] = {
        {"call", "Call", false, true},
        {"MORGAN", "Morgan", true, true},
        {"forms", "forms", true, false},
        {"zzz morgan", "Morgan", true, true}, // the first word the field holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const QString piece = SearchQuery(QString::fromUtf8(c.query)).excerpt(note);
        EXPECT_TRUE(piece.contains(QString::fromUtf8(c.word))) << piece.toStdString();
        EXPECT_LE(piece.size(), 50);
        EXPECT_FALSE(piece.contains(u'\n'));
        EXPECT_EQ(piece.startsWith(cut), c.cutBefore) << piece.toStdString();
        EXPECT_EQ(piece.endsWith(cut), c.cutAfter) << piece.toStdString();
    }
    EXPECT_EQ(SearchQuery(QStringLiteral("a")).excerpt(QStringLiteral(" a short\nnote ")),
              "a short note")
        << "a short field whole";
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
