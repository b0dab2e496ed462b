// The expiry watch on the screens, headless: the home screen's "Coming up"
// card above its unchanged categories, the watch screen with the dates it
// cannot read, the records they open, the reading away from the user
// interface, the calendar export, and the desktop notice after a log-in.
// The platform's clock runs from today, and the records' dates from it.
#include "app/field_cipher.h"
#include "crypto/aes.h"
#include "screens/home_screen.h"
#include "screens/record_editor.h"
#include "screens/watch_screen.h"
#include "support/vault_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tavrel::testing {
namespace {

QString dmy(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

class WatchScreens : public VaultFixture {
protected:
    WatchScreens() { platform.setNow(QDateTime::currentMSecsSinceEpoch()); }

    QDate today() const { return QDateTime::fromMSecsSinceEpoch(platform.nowMillis()).date(); }

    qint64 insert(const QString& statement, const QVariantMap& values) {
        sql(statement, values);
        return sql(QStringLiteral("SELECT last_insert_rowid() AS K"))
            .value(0)
            .value("K")
            .toLongLong();
    }
    qint64 document(bool passport, const QString& number, const QString& holder,
                    const QString& expiry) {
        return insert(
            QStringLiteral("INSERT INTO dppass_master (DLNO,OWNER,ISSUEDT,EXPDT,NOTES,"
                           "PASSPORT) VALUES(:N,:O,'',:E,'',:P)"),
            {{":N", encrypt(number)}, {":O", holder}, {":E", expiry}, {":P", passport ? 1 : 0}});
    }
    qint64 card(const QString& name, const QString& holder, const QString& expiry) {
        return insert(QStringLiteral("INSERT INTO cc_master (CNAME,OWNER,CNUMBER,CEXPIR,CCV,PIN,"
                                     "LOGIN,PWD) VALUES(:C,:O,:N,:E,:V,:P,:L,:L)"),
                      {{":C", name},
                       {":O", holder},
                       {":N", encrypt("4111111111111111")},
                       {":E", encrypt(expiry)},
                       {":V", encrypt("737")},
                       {":P", encrypt("9876")},
                       {":L", encrypt("")}});
    }
    qint64 policy(const QString& company, const QString& holder, const QString& renewal) {
        return insert(
            QStringLiteral("INSERT INTO ins_master (OWNER,COMPANY,POLICY,POLICYDT,EXPDT,"
                           "PNUM,NOTES,RDATE,PPRICE) VALUES(:O,:C,'','','',:N,'',:R,'')"),
            {{":O", holder}, {":C", company}, {":N", encrypt("POL-4711")}, {":R", renewal}});
    }

    // The vault of the issue: a passport that expires in 4 months, a card
    // that expired last month and a policy that renews in 3 weeks.
    void issueVault() {
        passport_ = document(true, "P1234567", "Anna Berg", dmy(today().addMonths(4)));
        card_ =
            card("Visa Gold", "Anna Berg", today().addMonths(-1).toString(QStringLiteral("MM/yy")));
        policy_ = policy("Acme", "Anna Berg", dmy(today().addDays(21)));
    }

    struct Shown {
        QString first, second, when, state, stateName, section;
        bool operator==(const Shown&) const = default;
    };
    static std::vector<Shown> shown(const WatchListModel& model) {
        std::vector<Shown> rows;
        for (int i = 0; i < model.count(); ++i) {
            const QModelIndex at = model.index(i, 0);
            const auto role = [&](int r) { return model.data(at, r).toString(); };
            rows.push_back({role(WatchListModel::FirstLine), role(WatchListModel::SecondLine),
                            role(WatchListModel::When), role(WatchListModel::State),
                            role(WatchListModel::StateName), role(WatchListModel::Section)});
        }
        return rows;
    }

    const ViewData* topData() const {
        const DataRecord* data = navigator->currentData();
        return data ? std::get_if<ViewData>(data) : nullptr;
    }

    void storeCode(const QString& code) {
        sql(QStringLiteral("CREATE TABLE IF NOT EXISTS login_master (LCODE TEXT,LDATE TEXT)"));
        sql(QStringLiteral("INSERT INTO login_master (rowid,LCODE,LDATE) VALUES (1,:C,NULL)"),
            {{QStringLiteral(":C"), encrypt(code)}});
    }
    void logIn(const QString& code) {
        ASSERT_EQ(topClass(), "TavrelHome");
        type(QStringLiteral("txtLoginCode"), code);
        tap(QStringLiteral("btnLogin"));
        ASSERT_EQ(topClass(), "home");
    }

    qint64 passport_ = 0, card_ = 0, policy_ = 0;
};

TEST_F(WatchScreens, HomeShowsTheNextThreeDatesInOrderAboveItsUnchangedCategories) {
    issueVault();
    document(false, "DL-889", "Ben Berg", dmy(today().addMonths(5))); // due, fourth
    document(true, "P7654321", "Ben Berg", dmy(today().addYears(3))); // later
    document(false, "DL-1", "Ben Berg", QStringLiteral("soon"));      // unreadable
    ASSERT_TRUE(navigator->push(QStringLiteral("home")));
    HomeScreen& home = top<HomeScreen>();

    EXPECT_TRUE(control("grpComingUp").isVisible());
    EXPECT_EQ(control("grpComingUp").caption(), "Coming up");
    EXPECT_EQ(control("btnSeeAll").caption(), "See all");
    const std::vector<Shown> want = {
        {"Visa Gold", "Anna Berg", "", "expired", "Expired", ""},
        {"Acme", "Anna Berg", "renews in 3 weeks", "due", "Due", ""},
        {"P1234567", "Anna Berg", "expires in 4 months", "due", "Due", ""},
    };
    std::vector<Shown> got = shown(home.comingUp());
    ASSERT_EQ(got.size(), 3u);
    // Last month's end is some days or weeks ago, depending on today.
    EXPECT_TRUE(got[0].when.startsWith("expired ")) << got[0].when.toStdString();
    got[0].when.clear();
    EXPECT_EQ(got, want);
    EXPECT_EQ(home.comingUp().data(home.comingUp().index(2, 0), WatchListModel::Icon).toUrl(),
              QUrl(QStringLiteral("qrc:/tavrel/asset/passport.png")));

    // The categories are the home screen's as ever, and keep the keyboard.
    EXPECT_EQ(home.categories().count(), 9);
    EXPECT_EQ(home.categories().rowAt(0)->value("DNAME").toString(), "Bank Accounts");
    EXPECT_EQ(home.focusControl(), "lsHome");

    // A row opens its record in its editor, as the card's category would.
    activate(QStringLiteral("lsComingUp"), 0);
    ASSERT_EQ(topClass(), "cc_entry");
    ASSERT_NE(topData(), nullptr);
    EXPECT_EQ(topData()->title, "Credit Cards");
    EXPECT_EQ(topData()->categoryCode.toInt(), 1);
    ASSERT_TRUE(topData()->record.has_value());
    EXPECT_EQ(topData()->record->key.toLongLong(), card_);
    EXPECT_EQ(control("txtNumber").text(), "4111111111111111");
    settle();
    ASSERT_TRUE(back());
    EXPECT_EQ(topClass(), "home");

    // "See all" opens the watch.
    tap(QStringLiteral("btnSeeAll"));
    EXPECT_EQ(topClass(), "watch_home");
}

TEST_F(WatchScreens, NothingDueShowsNoCard) {
    document(true, "P7654321", "Ben Berg", dmy(today().addYears(3)));
    document(false, "DL-1", "Ben Berg", QStringLiteral("soon"));
    ASSERT_TRUE(navigator->push(QStringLiteral("home")));
    EXPECT_FALSE(control("grpComingUp").isVisible());
    EXPECT_EQ(top<HomeScreen>().comingUp().count(), 0);
}

TEST_F(WatchScreens, AWatchThatCannotBeReadSaysSoAndLeavesTheCategories) {
    issueVault();
    // A table that has lost a watched column, as a damaged vault might.
    sql(QStringLiteral("ALTER TABLE cc_master RENAME COLUMN CEXPIR TO CEXPIRED"));
    for (const char* screen : {"home", "watch_home"}) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(navigator->push(QString::fromLatin1(screen)));
        EXPECT_TRUE(openMessageText().startsWith("The vault could not be read: "))
            << openMessageText().toStdString();
        answer(MessageButton::Ok);
    }
    ASSERT_TRUE(back());
    EXPECT_EQ(topClass(), "home");
    EXPECT_FALSE(control("grpComingUp").isVisible());
    EXPECT_EQ(top<HomeScreen>().categories().count(), 9);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) AS N FROM cc_master")).value(0).value("N"), 1);
}

TEST_F(WatchScreens, TheWatchIsReadAwayFromTheScreenAndAScreenGoneGetsNoAnswer) {
    issueVault();
    platform.holdBackground = true;
    ASSERT_TRUE(navigator->push(QStringLiteral("home")));
    EXPECT_EQ(platform.heldBackground(), 1);
    EXPECT_FALSE(control("grpComingUp").isVisible()) << "nothing shown before the answer";
    EXPECT_EQ(top<HomeScreen>().categories().count(), 9) << "the categories do not wait";
    EXPECT_EQ(platform.releaseBackground(), 1);
    EXPECT_TRUE(control("grpComingUp").isVisible());
    EXPECT_EQ(top<HomeScreen>().comingUp().count(), 3);

    // A home that has gone before its answer came gets none.
    tap(QStringLiteral("btnHome"));
    tap(QStringLiteral("btnSeeAll"));
    settle();
    ASSERT_EQ(topClass(), "watch_home");
    EXPECT_FALSE(top<WatchScreen>().loaded());
    EXPECT_EQ(platform.releaseBackground(), 2);
    EXPECT_TRUE(top<WatchScreen>().loaded());
    EXPECT_EQ(failures, std::vector<std::string>{});
}

TEST_F(WatchScreens, TheWatchScreenListsEveryDateThenTheOnesItCannotRead) {
    issueVault();
    const qint64 later = document(true, "P7654321", "Ben Berg", dmy(today().addYears(3)));
    const qint64 soon = document(false, "DL-1", "Ben Berg", QStringLiteral("soon"));
    card("Old card", "Ben Berg", QStringLiteral("13/27"));
    ASSERT_TRUE(navigator->push(QStringLiteral("watch_home")));
    WatchScreen& watch = top<WatchScreen>();
    EXPECT_EQ(watch.title(), "Expiry watch");
    EXPECT_EQ(watch.focusControl(), "lstWatch");
    EXPECT_FALSE(control("lblWatchEmpty").isVisible());
    EXPECT_TRUE(control("btnExportCalendar").isEnabled());

    const QString unreadable = QString::fromLatin1(WatchListModel::kUnreadableSection);
    std::vector<Shown> got = shown(watch.entries());
    ASSERT_EQ(got.size(), 6u);
    EXPECT_TRUE(got[0].when.startsWith("expired ")) << got[0].when.toStdString();
    got[0].when.clear();
    EXPECT_EQ(got, (std::vector<Shown>{
                       {"Visa Gold", "Anna Berg", "", "expired", "Expired", ""},
                       {"Acme", "Anna Berg", "renews in 3 weeks", "due", "Due", ""},
                       {"P1234567", "Anna Berg", "expires in 4 months", "due", "Due", ""},
                       {"P7654321", "Ben Berg", "expires in 3 years", "", "", ""},
                       {"DL-1", "Ben Berg", "Expiry date \u201csoon\u201d is not a date", "", "",
                        unreadable},
                       {"Old card", "Ben Berg", "Expiry date \u201c13/27\u201d is not a date", "",
                        "", unreadable},
                   }));
    EXPECT_EQ(watch.entries().data(watch.entries().index(3, 0), WatchListModel::Date).toString(),
              QLocale::c().toString(today().addYears(3), QStringLiteral("d MMM yyyy")));

    // Each row opens its record; back builds the watch again.
    activate(QStringLiteral("lstWatch"), 4);
    ASSERT_EQ(topClass(), "dl_entry");
    EXPECT_EQ(topData()->record->key.toLongLong(), soon);
    EXPECT_EQ(topData()->title, "Driving Licences");
    EXPECT_EQ(control("txtExpireDt").text(), "soon");
    settle();
    ASSERT_TRUE(back());
    ASSERT_EQ(topClass(), "watch_home");
    activate(QStringLiteral("lstWatch"), 3);
    ASSERT_EQ(topClass(), "pp_entry");
    EXPECT_EQ(topData()->record->key.toLongLong(), later);
    EXPECT_EQ(control("txtDlNo").text(), "P7654321");
}

TEST_F(WatchScreens, TheWatchScreenWritesItsCalendarWhereTheUserSays) {
    issueVault();
    ASSERT_TRUE(navigator->push(QStringLiteral("watch_home")));
    WatchScreen& watch = top<WatchScreen>();
    bool asked = false;
    QObject::connect(&watch, &WatchScreen::calendarFileWanted, [&] { asked = true; });
    tap(QStringLiteral("btnExportCalendar"));
    EXPECT_TRUE(asked) << "the button asks the view for a file";
    EXPECT_EQ(watch.calendarFileName(), "tavrel-dates.ics");

    const QString path = QDir(dir.path()).filePath(QStringLiteral("mine.ics"));
    watch.exportCalendar(QUrl::fromLocalFile(path));
    EXPECT_EQ(watch.notice(), "3 dates written to mine.ics");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ics = file.readAll();
    EXPECT_EQ(ics.count("BEGIN:VEVENT"), 3);
    EXPECT_FALSE(ics.contains("P1234567"));

    watch.exportCalendar(QUrl::fromLocalFile(dir.path()));
    EXPECT_TRUE(openMessageText().startsWith("The calendar could not be written: "))
        << openMessageText().toStdString();
    answer(MessageButton::Ok);

    // A name typed into Qt's own save dialog comes back as a bare path,
    // without the scheme or the suffix: it is written all the same.
    watch.exportCalendar(QUrl(QDir(dir.path()).filePath(QStringLiteral("my dates"))));
    EXPECT_EQ(watch.notice(), "3 dates written to my dates.ics");
    EXPECT_TRUE(QFileInfo(QDir(dir.path()).filePath(QStringLiteral("my dates.ics"))).size() > 0);
    // Anything else is said, not dropped.
    watch.exportCalendar(QUrl(QStringLiteral("https://example.org/dates.ics")));
    EXPECT_EQ(openMessageText(),
              "The calendar could not be written: it is not a file on this device.");
    answer(MessageButton::Ok);
}

TEST_F(WatchScreens, AWatchWithNoDateSaysSoAndHasNothingToExport) {
    ASSERT_TRUE(navigator->push(QStringLiteral("watch_home")));
    EXPECT_TRUE(control("lblWatchEmpty").isVisible());
    EXPECT_FALSE(control("lstWatch").isVisible());
    EXPECT_FALSE(control("btnExportCalendar").isEnabled());
}

TEST_F(WatchScreens, ALogInTellsTheDesktopWhatBecameDueSinceTheLastNoticeAndNoNumber) {
    storeCode(QStringLiteral("2468"));
    issueVault();
    start();
    logIn(QStringLiteral("2468"));
    ASSERT_EQ(platform.desktopNotices.size(), 1u);
    EXPECT_EQ(platform.desktopNotices[0].summary, "Coming up");
    const QStringList lines = platform.desktopNotices[0].body.split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Credit card (Anna Berg) expired ")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "Insurance policy (Anna Berg) renews in 3 weeks");
    EXPECT_EQ(lines[2], "Passport (Anna Berg) expires in 4 months");
    for (const char* secret : {"P1234567", "4111", "737", "9876", "POL-4711", "Visa", "Acme"}) {
        EXPECT_FALSE(platform.desktopNotices[0].body.contains(QLatin1String(secret))) << secret;
    }

    // Home again, or the watch: no notice; they are not a log-in.
    tap(QStringLiteral("btnHome"));
    tap(QStringLiteral("btnSeeAll"));
    EXPECT_EQ(platform.desktopNotices.size(), 1u);

    // The next log-in finds nothing new; a policy renewal that passes is.
    navigator->lock();
    logIn(QStringLiteral("2468"));
    EXPECT_EQ(platform.desktopNotices.size(), 1u);
    navigator->lock();
    platform.setNow(platform.nowMillis() + 22LL * 24 * 3600 * 1000);
    logIn(QStringLiteral("2468"));
    ASSERT_EQ(platform.desktopNotices.size(), 2u);
    EXPECT_EQ(platform.desktopNotices[1].body,
              "Insurance policy (Anna Berg) renewal was yesterday");
}

} // namespace
} // namespace tavrel::testing
