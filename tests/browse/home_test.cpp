// The category home screen: its order, its rows and the moves it makes.
#include "browse_fixture.h"

#include "app/assets.h"

namespace tavrel::testing {
namespace {

using HomeTest = BrowseFixture;

TEST_F(HomeTest, ListsBuiltInsByWeightThenTemplatesInByteOrder) {
    // The names go in out of order on purpose. By byte value B (0x42) < W (0x57) < Z (0x5A) < a
    // (0x61), so "apple" must come last, whereas a sort that ignored case would put it first.
    for (const char* name : {"apple", "Zoo", "Bank"}) {
        addTemplate(QString::fromLatin1(name));
    }
    // Inserted by hand so that the row can name an icon file that does not exist. DESC is quoted
    // because it is an SQL keyword.
    sql(QStringLiteral("INSERT INTO home (DNAME,\"DESC\",DEF,ICO) "
                       "VALUES ('Wi-Fi','Networks',0,'no_such_icon.png')"));
    HomeScreen& shown = openHome();
    const Rows rows = rowsOf(shown.categories());
    // Nine built-ins, three added templates and the Wi-Fi row make 13. The assert stops the test
    // here because the fixed indexes below rely on that size.
    ASSERT_EQ(rows.size(), 13);

    // The built-in categories first, heaviest first; every one has a code.
    int previous = std::numeric_limits<int>::max();
    // Starting from the largest int lets the first row pass whatever its weight. Equal neighbours
    // are allowed, so this checks for a non-increasing order.
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(rows[i].value("DID").isNull()) << i;
        const int weight = rows[i].value("DEF").toInt();
        EXPECT_GT(weight, 0);
        EXPECT_LE(weight, previous);
        previous = weight;
    }
    EXPECT_EQ(rows[0].value("DNAME").toString(), "Bank Accounts");

    // Then the templates by byte order: upper case before lower case.
    const Lines all = lines(shown.categories());
    const Lines templates(all.begin() + 9, all.end());
    EXPECT_EQ(templates, (Lines{{"Bank", "Bank records"},
                                {"Wi-Fi", "Networks"},
                                {"Zoo", "Zoo records"},
                                {"apple", "apple records"}}));

    // Icons come from the asset folder; a missing file shows none, and its
    // texts still show.
    const auto icon = [&](int row) {
        return shown.categories()
            .data(shown.categories().index(row, 0), RowListModel::Icon)
            .toUrl();
    };
    EXPECT_EQ(icon(0), QUrl(QStringLiteral("qrc:/tavrel/asset/bank.png")));
    // Row 9 is "Bank", the first template, and row 10 is "Wi-Fi" with the missing icon.
    EXPECT_EQ(icon(9), QUrl(QStringLiteral("qrc:/tavrel/asset/std.png")));
    EXPECT_TRUE(icon(10).isEmpty());

    // The list has the keyboard with its first row current; the banner runs.
    EXPECT_EQ(shown.focusControl(), "lsHome");
    EXPECT_EQ(control("lsHome").currentIndex(), 0);
    EXPECT_EQ(control("footer").text(), "banner1.png");
    EXPECT_EQ(shown.title(), "Home");
    EXPECT_TRUE(shown.connected());
}

TEST_F(HomeTest, HomeButtonPushesANewHomeThatReadsTheTableAgain) {
    HomeScreen& first = openHome();
    const int depth = navigator->depth();
    addTemplate(QStringLiteral("Lockers"));
    tap("btnHome");
    HomeScreen& second = top<HomeScreen>();
    EXPECT_NE(&second, &first);
    EXPECT_EQ(navigator->depth(), depth + 1);
    // The first screen is still alive beneath the second and keeps the rows it had read, so its
    // count lags by the one template just added.
    EXPECT_EQ(second.categories().count(), first.categories().count() + 1);
    settle();

    ASSERT_TRUE(back());
    EXPECT_EQ(topClass(), "home");
    EXPECT_EQ(navigator->depth(), depth);
    // Nine built-ins plus "Lockers". A screen that kept its old rows would still show 9.
    EXPECT_EQ(top<HomeScreen>().categories().count(), 10)
        << "built anew, so it reads the table again";
}

TEST_F(HomeTest, ATapOpensTheCategorysListAndATapOnNoRowNothing) {
    const qint64 lockers = addTemplate(QStringLiteral("Lockers"));
    openHome();
    const int depth = navigator->depth();

    // These are the two indexes just outside the valid range 0 to count - 1.
    activate("lsHome", -1);
    activate("lsHome", top<HomeScreen>().categories().count());
    EXPECT_EQ(navigator->depth(), depth) << "a tap that selects no row moves nowhere";

    struct Case {
        QString name;
        QVariant code; // null for a template
        qint64 rowid;
    };
    // The built-in's rowid is looked up because templateId is expected to hold the rowid for both
    // kinds of row, while DID 5 is expected in categoryCode.
    const qint64 bankRow = sql(QStringLiteral("SELECT rowid AS R FROM home WHERE DID=5"))
                               .value(0)
                               .value("R")
                               .toLongLong();
    for (const Case& c :
         {Case{"Bank Accounts", 5, bankRow}, Case{"Lockers", QVariant(), lockers}}) {
        // Back rebuilds the home screen, so it is looked up each time.
        const RowListModel& categories = top<HomeScreen>().categories();
        // Stays -1 if no row has the name, and the assert below then fails before an activation
        // that would open nothing.
        int row = -1;
        for (int i = 0; i < categories.count(); ++i) {
            if (categories.rowAt(i)->value("DNAME").toString() == c.name) row = i;
        }
        ASSERT_GE(row, 0) << c.name.toStdString();
        activate("lsHome", row);
        ASSERT_EQ(topClass(), "bank_home");
        const ViewData* pushed = topData();
        ASSERT_NE(pushed, nullptr);
        EXPECT_EQ(pushed->title, c.name);
        EXPECT_EQ(pushed->templateId, c.rowid);
        EXPECT_FALSE(pushed->record.has_value());
        if (c.code.isValid()) {
            EXPECT_EQ(pushed->categoryCode.toInt(), c.code.toInt());
        } else {
            EXPECT_TRUE(pushed->categoryCode.isNull()) << "a template carries no screen code";
        }
        // The next pass reads the top screen as a HomeScreen, so home must be back on top before
        // the loop goes on.
        back();
        settle();
        ASSERT_EQ(topClass(), "home");
    }
}

TEST_F(HomeTest, TitleBarButtonsLeadToTemplatesAboutAndTheEnd) {
    openHome();
    tap("btnAbout");
    EXPECT_EQ(topClass(), "about");
    back();

    // Emptied so that the count below covers only failures from this tap.
    failures.clear();
    tap("btnTemplates");
    // The test holds with or without a registered "tmpl_view": without it, the tap must leave home
    // on top and report one failure naming that class.
    if (registry.find(QStringLiteral("tmpl_view"))) {
        EXPECT_EQ(topClass(), "tmpl_view");
    } else {
        EXPECT_EQ(topClass(), "home");
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("tmpl_view"), std::string::npos);
    }

    // The tap above may have left another screen on top, so a home screen is opened again to reach
    // its log-out button.
    openHome();
    tap("btnLogOut");
    EXPECT_EQ(platform.quitCount, 1);
}

} // namespace
} // namespace tavrel::testing
