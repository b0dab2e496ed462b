// The about screen and the log of login attempts, down to the login
// screen's announcement of unseen failures.
#include "browse_fixture.h"

#include "app/addresses.h"
#include "screens/about_screen.h"
#include "screens/login_log_screen.h"

#include <QDir>
#include <QFileInfo>

namespace tavrel::testing {
namespace {

class AboutLogTest : public BrowseFixture {
protected:
    void logAttempt(const QString& stamp, const QVariant& status, const QVariant& viewed) {
        sql(QStringLiteral("INSERT INTO watchdog ('LGDATE','LGSTAT','VIEWED') VALUES (:D,:S,:V)"),
            {{":D", stamp}, {":S", status}, {":V", viewed}});
    }
    QList<int> viewedColumn() {
        QList<int> out;
        for (const Row& row : sql(QStringLiteral("SELECT VIEWED FROM watchdog ORDER BY rowid")))
            out << row.value("VIEWED").toInt();
        return out;
    }
    LoginLogScreen& openLog() {
        openHome();
        tap("btnAbout");
        tap("btnLogs");
        return top<LoginLogScreen>();
    }
};

TEST_F(AboutLogTest, AboutOpensNoDatabaseAndItsButtonsDoWhatTheySay) {
    openHome();
    tap("btnAbout");
    AboutScreen& shown = top<AboutScreen>();
    EXPECT_EQ(shown.title(), "About");
    EXPECT_FALSE(shown.connected()) << "the about screen uses no database";
    EXPECT_EQ(control("footer").text(), "banner1.png") << "its creation starts the banner";
    EXPECT_EQ(control("txtUrl").text(), addresses::kMakerSiteShown);
    EXPECT_EQ(control("lblName").text(), "Tavrel");
    // Where the vault and its key are, for backups.
    EXPECT_EQ(control("lblVaultFile").text(),
              QDir::toNativeSeparators(QDir(context->dataDir).filePath("tavrel.db")));
    EXPECT_EQ(control("lblKeyFile").text(),
              QDir::toNativeSeparators(QDir(context->dataDir).filePath("vault.key")));
    EXPECT_TRUE(QFileInfo::exists(control("lblVaultFile").text()));
    EXPECT_TRUE(control("lblBackupNote").text().contains("with every backup"));

    const int depth = navigator->depth();
    failures.clear();
    tap("btnInfo");
    EXPECT_EQ(navigator->depth(), depth);
    EXPECT_TRUE(platform.openedUrls.isEmpty());
    EXPECT_EQ(platform.messages.size(), 0u);
    EXPECT_TRUE(failures.empty());

    tap("btnWeb");
    EXPECT_EQ(platform.openedUrls,
              QStringList{QStringLiteral("http://") + addresses::kMakerSiteShown});

    tap("btnLogs");
    EXPECT_EQ(topClass(), "logFile");
    EXPECT_EQ(navigator->depth(), depth + 1);
}

TEST_F(AboutLogTest, TheLogListsNewestFirstAsReadThenMarksAllSeen) {
    logAttempt("2025-1-2 3:4:5", 1, 1);
    logAttempt("2025-1-2 3:5:0", 0, 0);
    logAttempt("2025-1-2 3:5:9", 0, 0);
    logAttempt("2025-1-3 0:0:1", 2, 0); // no status the app writes: not a success
    LoginLogScreen& log = openLog();
    EXPECT_EQ(log.title(), "Logs");
    EXPECT_EQ(lines(log.attempts()), (Lines{{"2025-1-3 0:0:1", "Failed"},
                                            {"2025-1-2 3:5:9", "Failed"},
                                            {"2025-1-2 3:5:0", "Failed"},
                                            {"2025-1-2 3:4:5", "Success"}}));
    // Read before marked: the failures show as unseen on this first visit.
    QList<int> shownViewed;
    for (const Row& row : rowsOf(log.attempts()))
        shownViewed << row.value("VIEWED").toInt();
    EXPECT_EQ(shownViewed, (QList<int>{0, 0, 0, 1}));
    EXPECT_EQ(viewedColumn(), (QList<int>{1, 1, 1, 1}));

    const auto icon = [&](int row) {
        return log.attempts().data(log.attempts().index(row, 0), RowListModel::Icon).toUrl();
    };
    EXPECT_EQ(icon(0), QUrl(QStringLiteral("qrc:/tavrel/asset/alert.png")));
    EXPECT_EQ(icon(3), QUrl(QStringLiteral("qrc:/tavrel/asset/ok.png")));
    EXPECT_TRUE(control("lstLog").isVisible());
    EXPECT_FALSE(control("lblNoEntries").isVisible());
    EXPECT_EQ(log.focusControl(), "lstLog");
    EXPECT_EQ(control("lstLog").currentIndex(), 0);
}

TEST_F(AboutLogTest, ClearAsksFirstNoKeepsTheLogYesEmptiesIt) {
    logAttempt("2025-1-2 3:4:5", 1, 1);
    logAttempt("2025-1-2 3:5:0", 0, 0);
    LoginLogScreen& log = openLog();
    tap("btnClear");
    const Message* asked = platform.openMessage();
    ASSERT_NE(asked, nullptr) << "cleared without a question";
    EXPECT_EQ(asked->text, "Clear the log of every login attempt?");
    EXPECT_EQ(asked->buttons, MessageButtons::YesNo);
    EXPECT_EQ(asked->defaultButton, MessageButton::No);
    ASSERT_TRUE(platform.pressDefault());
    EXPECT_EQ(count(QStringLiteral("watchdog")), 2) << "Enter keeps the log";
    EXPECT_EQ(log.attempts().count(), 2);

    tap("btnClear");
    answer(MessageButton::Yes);
    EXPECT_EQ(count(QStringLiteral("watchdog")), 0);
    EXPECT_EQ(log.attempts().count(), 0);
    EXPECT_FALSE(control("lstLog").isVisible());
    EXPECT_TRUE(control("lblNoEntries").isVisible());
    EXPECT_FALSE(control("lblNoEntries").text().isEmpty());
}

// The whole road through the login screen: failed attempts announced, the
// announcement gone once the log has been opened, and after a clearing the
// next attempt is the log's only row.
TEST_F(AboutLogTest, OpeningTheLogEndsTheAnnouncementOnALaterLoginScreen) {
    start();
    type("txtNewCode", "2468");
    type("txtConfCode", "2468");
    tap("btnSetCode");
    for (const char* wrong : {"1111", "2222"}) {
        type("txtLoginCode", wrong);
        tap("btnLogin");
    }
    EXPECT_TRUE(control("grpAlert").isVisible());
    type("txtLoginCode", "2468");
    tap("btnLogin");
    ASSERT_EQ(topClass(), "home");

    tap("btnAbout");
    tap("btnLogs");
    LoginLogScreen& log = top<LoginLogScreen>();
    ASSERT_EQ(log.attempts().count(), 3);
    EXPECT_EQ(log.attempts().data(log.attempts().index(0, 0), RowListModel::SecondLine), "Success")
        << "the good log-in that led here comes first";

    // Back down to the login screen, made anew: no announcement.
    while (topClass() != "TavrelHome" && back())
        settle();
    ASSERT_EQ(topClass(), "TavrelHome");
    EXPECT_FALSE(control("grpAlert").isVisible());
    EXPECT_TRUE(control("lblFail").text().isEmpty());

    // Clear the log; the next attempt is then its only row.
    type("txtLoginCode", "2468");
    tap("btnLogin");
    tap("btnAbout");
    tap("btnLogs");
    tap("btnClear");
    answer(MessageButton::Yes);
    while (topClass() != "TavrelHome" && back())
        settle();
    type("txtLoginCode", "9999");
    tap("btnLogin");
    const Rows rows = sql(QStringLiteral("SELECT * FROM watchdog"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("LGSTAT").toInt(), 0);
}

} // namespace
} // namespace tavrel::testing
