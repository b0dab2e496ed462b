// The expiry watch's rules on vaults written here with plain SQL: which
// dates it reads and how, their states against the lead times, their order,
// the texts it cannot read, the words it uses, what the notice at unlock
// names and remembers, and the calendar file it writes. Dates are computed
// from the day the test runs (and from a few hard days of the calendar).
#include "app/field_cipher.h"
#include "app/settings.h"
#include "crypto/aes.h"
#include "screens/expiry_watch.h"
#include "storage/database.h"
#include "storage/own_tables.h"
#include "storage/shipped_database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tavrel {
namespace {

const QString kKey = QStringLiteral("0123456789ABCDEF0123456789");

QString enc(const QString& text) {
    return QString::fromStdU16String(
        crypto::AES::encrypt(text.toStdU16String(), kKey.toStdU16String(), 256));
}

QString dec(const QString& stored) {
    return decryptField(stored, kKey);
}

QString dmy(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

class WatchRules : public ::testing::Test {
protected:
    WatchRules() {
        installShippedDatabase(dir.path());
        db = std::make_unique<Database>(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
        addOwnTables(*db);
    }

    qint64 document(bool passport, const QString& number, const QString& holder,
                    const QVariant& expiry) {
        db->run(
            QStringLiteral("INSERT INTO dppass_master (DLNO,OWNER,ISSUEDT,EXPDT,NOTES,PASSPORT) "
                           "VALUES(:N,:O,'',:E,'',:P)"),
            {{":N", enc(number)}, {":O", holder}, {":E", expiry}, {":P", passport ? 1 : 0}});
        return db->lastInsertId();
    }
    qint64 policy(const QString& company, const QString& holder, const QString& expiry,
                  const QString& renewal) {
        db->run(QStringLiteral("INSERT INTO ins_master (OWNER,COMPANY,POLICY,POLICYDT,EXPDT,PNUM,"
                               "NOTES,RDATE,PPRICE) VALUES(:O,:C,'',NULL,:E,:N,'',:R,'')"),
                {{":O", holder},
                 {":C", company},
                 {":E", expiry},
                 {":N", enc("POL-4711")},
                 {":R", renewal}});
        return db->lastInsertId();
    }
    qint64 card(const QString& name, const QString& holder, const QString& expiry) {
        db->run(QStringLiteral("INSERT INTO cc_master (CNAME,OWNER,CNUMBER,CEXPIR,CCV,PIN) "
                               "VALUES(:C,:O,:N,:E,:V,:P)"),
                {{":C", name},
                 {":O", holder},
                 {":N", enc("4111111111111111")},
                 {":E", enc(expiry)},
                 {":V", enc("737")},
                 {":P", enc("9876")}});
        return db->lastInsertId();
    }

    Watch read(const QDate& day = QDate::currentDate(), Settings::WatchLeadDays leads = {}) {
        return readWatch(*db, day, leads, dec);
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    const QDate today = QDate::currentDate();
};

TEST_F(WatchRules, ReadsEveryWatchedDateWithItsStateInDateOrderAndTheUnreadableApart) {
    const QDate lastMonth = today.addMonths(-1);
    const qint64 passport = document(true, "P1234567", "Anna Berg", dmy(today.addMonths(4)));
    document(true, "P7654321", "Ben Berg", dmy(today.addYears(3)));
    // Forty days ago is before the end of last month, whatever today is.
    const qint64 licence = document(false, "DL-889", QString(), dmy(today.addDays(-40)));
    const qint64 soon = document(false, "DL-1", "Anna Berg", QStringLiteral("soon"));
    document(true, "P-no-date", "Anna Berg", QString());
    document(true, "P-null", "Anna Berg", QVariant());
    // A row of neither kind shows in no list, so the watch leaves it too.
    db->run(QStringLiteral("INSERT INTO dppass_master (DLNO,EXPDT,PASSPORT) VALUES('x',:E,2)"),
            {{":E", dmy(today)}});
    const qint64 acme =
        policy("Acme", "Anna Berg", dmy(today.addDays(200)), dmy(today.addDays(21)));
    const qint64 zeta = policy("Zeta", "Carl", QStringLiteral("31/02/2027"), QString());
    // A card's month and year: the last day of that month.
    const qint64 visa = card("Visa Gold", "Anna Berg", lastMonth.toString(QStringLiteral("MM/yy")));
    card("No expiry", "Anna Berg", QString());

    const Watch watch = read();
    EXPECT_EQ(watch.today(), today);

    struct Seen {
        WatchedDate what;
        qint64 key;
        QDate date;
        WatchState state;
    };
    const std::vector<Seen> want = {
        {WatchedDate::LicenceExpiry, licence, today.addDays(-40), WatchState::Expired},
        {WatchedDate::CardExpiry, visa,
         QDate(lastMonth.year(), lastMonth.month(), lastMonth.daysInMonth()), WatchState::Expired},
        {WatchedDate::PolicyRenewal, acme, today.addDays(21), WatchState::Due},
        {WatchedDate::PassportExpiry, passport, today.addMonths(4), WatchState::Due},
        {WatchedDate::PolicyExpiry, acme, today.addDays(200), WatchState::Later},
        {WatchedDate::PassportExpiry, passport + 1, today.addYears(3), WatchState::Later},
    };
    ASSERT_EQ(watch.dated().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const WatchEntry& e = watch.dated()[i];
        EXPECT_EQ(e.what, want[i].what) << i;
        EXPECT_EQ(watch.key(e).toLongLong(), want[i].key) << i;
        EXPECT_EQ(e.date, want[i].date) << i;
        EXPECT_EQ(e.state, want[i].state) << i;
        EXPECT_EQ(e.days, today.daysTo(e.date)) << i;
    }
    EXPECT_EQ(watch.comingUp().size(), 4u);
    EXPECT_EQ(watch.comingUp(3).size(), 3u);
    EXPECT_EQ(watch.within(21).size(), 3u) << "the past ones and those at most 21 days ahead";

    ASSERT_EQ(watch.unreadable().size(), 2u);
    EXPECT_EQ(watch.unreadable()[0].what, WatchedDate::LicenceExpiry);
    EXPECT_EQ(watch.key(watch.unreadable()[0]).toLongLong(), soon);
    EXPECT_EQ(watch.storedDateText(watch.unreadable()[0]), "soon");
    EXPECT_EQ(watch.unreadable()[1].what, WatchedDate::PolicyExpiry);
    EXPECT_EQ(watch.key(watch.unreadable()[1]).toLongLong(), zeta);

    // The lines as the record lists show them: a document's number stays
    // encrypted until it is drawn; the holder and plain lines as stored.
    const WatchEntry& p = *watch.comingUp()[3];
    EXPECT_TRUE(Watch::firstLineEncrypted(p.what));
    EXPECT_NE(watch.storedFirstLine(p), "P1234567");
    EXPECT_EQ(dec(watch.storedFirstLine(p)), "P1234567");
    EXPECT_EQ(watch.holder(p), "Anna Berg");
    const WatchEntry& c = *watch.comingUp()[1];
    EXPECT_FALSE(Watch::firstLineEncrypted(c.what));
    EXPECT_EQ(watch.storedFirstLine(c), "Visa Gold");
    EXPECT_TRUE(Watch::dateTextEncrypted(c.what));
    EXPECT_EQ(watch.holder(*watch.comingUp()[0]), "") << "a NULL holder reads as none";

    // The categories of the home screen that open them.
    ASSERT_NE(watch.category(WatchedDate::PassportExpiry), nullptr);
    EXPECT_EQ(watch.category(WatchedDate::PassportExpiry)->title, "Passports");
    EXPECT_EQ(watch.category(WatchedDate::PassportExpiry)->icon, "passport.png");
    EXPECT_EQ(watch.category(WatchedDate::CardExpiry)->title, "Credit Cards");
    EXPECT_EQ(watch.category(WatchedDate::PolicyRenewal)->title, "Insurance Policies");
}

TEST_F(WatchRules, ADateIsDueFromItsLeadToItsDayAndExpiredAfterIt) {
    Settings::WatchLeadDays leads;
    leads.passport = 10;
    leads.card = 0;
    struct Case {
        int days;
        WatchState passport;
    };
    for (const Case& c : {Case{11, WatchState::Later}, Case{10, WatchState::Due},
                          Case{0, WatchState::Due}, Case{-1, WatchState::Expired}}) {
        document(true, QStringLiteral("P%1").arg(c.days), {}, dmy(today.addDays(c.days)));
    }
    card("Today", {}, dmy(today));
    card("Tomorrow", {}, dmy(today.addDays(1)));
    const Watch watch = read(today, leads);
    std::map<int, WatchState> passports;
    std::map<int, WatchState> cards;
    for (const WatchEntry& e : watch.dated()) {
        (e.what == WatchedDate::CardExpiry ? cards : passports)[e.days] = e.state;
        EXPECT_EQ(watch.lead(e.what), e.what == WatchedDate::CardExpiry ? 0 : 10);
    }
    EXPECT_EQ(passports, (std::map<int, WatchState>{{-1, WatchState::Expired},
                                                    {0, WatchState::Due},
                                                    {10, WatchState::Due},
                                                    {11, WatchState::Later}}));
    EXPECT_EQ(cards, (std::map<int, WatchState>{{0, WatchState::Due}, {1, WatchState::Later}}))
        << "a lead of 0: due on its day only";
}

TEST_F(WatchRules, ACardsMonthIsItsLastDayWhateverTheYear) {
    // Each card is read by the app's date rule with a month meaning its end.
    struct Case {
        const char* typed;
        QDate day;
    };
    for (const Case& c :
         {Case{"02/28", QDate(2028, 2, 29)}, Case{"2/2027", QDate(2027, 2, 28)},
          Case{"12/2030", QDate(2030, 12, 31)}, Case{"15/06/2030", QDate(2030, 6, 15)},
          Case{"2030-6-15", QDate(2030, 6, 15)}}) {
        card(QString::fromLatin1(c.typed), {}, QString::fromLatin1(c.typed));
    }
    card("bad", {}, QStringLiteral("13/27"));
    const Watch watch = read(QDate(2027, 1, 1));
    std::set<QDate> days;
    for (const WatchEntry& e : watch.dated())
        days.insert(e.date);
    EXPECT_EQ(days, (std::set<QDate>{QDate(2027, 2, 28), QDate(2028, 2, 29), QDate(2030, 6, 15),
                                     QDate(2030, 12, 31)}));
    ASSERT_EQ(watch.unreadable().size(), 1u);
    EXPECT_EQ(dec(watch.storedDateText(watch.unreadable()[0])), "13/27");
    // A card that runs out this month is due, not expired, until its last day.
    const Watch inFebruary = read(QDate(2027, 2, 28));
    for (const WatchEntry& e : inFebruary.dated()) {
        if (e.date == QDate(2027, 2, 28)) {
            EXPECT_EQ(e.state, WatchState::Due);
        }
    }
}

TEST_F(WatchRules, LeadTimesComeFromTheSettingsFileAndABadValueIsItsDefault) {
    const Settings settings(dir.path());
    EXPECT_EQ(settings.watchLeadDays(), Settings::WatchLeadDays{}) << "no file: the defaults";
    const Settings::WatchLeadDays defaults;
    EXPECT_EQ(defaults.passport, 275);
    EXPECT_EQ(defaults.licence, 92);
    EXPECT_EQ(defaults.renewal, 31);
    EXPECT_EQ(defaults.policy, 31);
    EXPECT_EQ(defaults.card, 62);
    QFile file(settings.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[watch]\npassportDays=180\nlicenceDays=-1\nrenewalDays=0\npolicyDays=soon\n"
               "cardDays=3651\n");
    file.close();
    const Settings::WatchLeadDays read = settings.watchLeadDays();
    EXPECT_EQ(read.passport, 180);
    EXPECT_EQ(read.licence, 92);
    EXPECT_EQ(read.renewal, 0);
    EXPECT_EQ(read.policy, 31);
    EXPECT_EQ(read.card, 62);
}

TEST(WatchWords, SayWhenADateFallsInTheLargestUnitThatReadsPrecisely) {
    struct Case {
        int days; // from today; months when `months` is set
        bool months;
        const char* expiry;
        const char* renewal;
    };
    const Case cases[] = {
        {0, false, "expires today", "renews today"},
        {1, false, "expires tomorrow", "renews tomorrow"},
        {-1, false, "expired yesterday", "renewal was yesterday"},
        {2, false, "expires in 2 days", "renews in 2 days"},
        {-12, false, "expired 12 days ago", "renewal was 12 days ago"},
        {13, false, "expires in 13 days", "renews in 13 days"},
        {14, false, "expires in 2 weeks", "renews in 2 weeks"},
        {21, false, "expires in 3 weeks", "renews in 3 weeks"},
        {-27, false, "expired 3 weeks ago", "renewal was 3 weeks ago"},
        {2, true, "expires in 2 months", "renews in 2 months"},
        {4, true, "expires in 4 months", "renews in 4 months"},
        {-5, true, "expired 5 months ago", "renewal was 5 months ago"},
        {23, true, "expires in 23 months", "renews in 23 months"},
        {24, true, "expires in 2 years", "renews in 2 years"},
        {-40, true, "expired 3 years ago", "renewal was 3 years ago"},
    };
    // Today, and days on which month arithmetic goes wrong first.
    for (const QDate& today : {QDate::currentDate(), QDate(2028, 2, 29), QDate(2027, 1, 31),
                               QDate(2026, 12, 31), QDate(2027, 3, 1)}) {
        for (const Case& c : cases) {
            const QDate day = c.months ? today.addMonths(c.days) : today.addDays(c.days);
            WatchEntry entry;
            entry.date = day;
            entry.days = static_cast<int>(today.daysTo(day));
            entry.what = WatchedDate::PassportExpiry;
            EXPECT_EQ(watchWhen(entry, today), c.expiry)
                << today.toString(Qt::ISODate).toStdString() << " to "
                << day.toString(Qt::ISODate).toStdString();
            entry.what = WatchedDate::PolicyRenewal;
            EXPECT_EQ(watchWhen(entry, today), c.renewal)
                << today.toString(Qt::ISODate).toStdString();
        }
    }
    EXPECT_EQ(watchKindAndHolder(WatchedDate::PassportExpiry, QStringLiteral("Anna Berg")),
              "Passport (Anna Berg)");
    EXPECT_EQ(watchKindAndHolder(WatchedDate::LicenceExpiry, {}), "Driving licence");
    EXPECT_EQ(watchStateName(WatchState::Expired), "Expired");
    EXPECT_EQ(watchStateName(WatchState::Due), "Due");
    EXPECT_EQ(watchStateName(WatchState::Later), "");
}

TEST_F(WatchRules, TheNoticeNamesWhatBecameDueSinceTheLastOneAndNeverANumber) {
    const qint64 passport = document(true, "P1234567", "Anna Berg", dmy(today.addMonths(4)));
    document(false, "DL-889", QString(), dmy(today.addDays(5)));
    policy("Acme", "Anna <&> Berg", QString(), dmy(today.addDays(35)));
    const WatchKeys keys(VaultKey::fromDigits(kKey));

    const auto newsOn = [&](const QDate& day) {
        const Watch watch = read(day);
        const WatchNews news = watchNews(watch, keys, readSeenMarks(*db));
        writeSeenMarks(*db, news.marks);
        QStringList lines;
        if (!news.entries.empty()) lines = watchNotice(watch, news.entries).body.split(u'\n');
        return lines;
    };
    EXPECT_EQ(newsOn(today), (QStringList{"Driving licence expires in 5 days",
                                          "Passport (Anna Berg) expires in 4 months"}))
        << "the policy renews in five weeks: not due yet";
    EXPECT_EQ(newsOn(today), QStringList{}) << "named once, not again";
    EXPECT_EQ(newsOn(today.addDays(4)), QStringList{"Insurance policy (Anna <&> Berg) renews in "
                                                    "4 weeks"})
        << "only what became due since";
    EXPECT_EQ(newsOn(today.addDays(6)), QStringList{"Driving licence expired yesterday"})
        << "a date that passes is named again";

    // A new date for the passport is news again; a deleted one is forgotten.
    db->run(QStringLiteral("UPDATE dppass_master SET EXPDT=:E WHERE DPID=:K"),
            {{":E", dmy(today.addMonths(5))}, {":K", passport}});
    EXPECT_EQ(newsOn(today.addDays(6)), QStringList{"Passport (Anna Berg) expires in 4 months"});
    db->run(QStringLiteral("DELETE FROM dppass_master"));
    newsOn(today.addDays(6));
    EXPECT_EQ(
        db->run(QStringLiteral("SELECT count(*) AS N FROM watch_seen")).value(0).value("N").toInt(),
        1)
        << "the policy's renewal alone is remembered";

    // What the table keeps tells nothing: digests, no record's key or date.
    policy("Zeta", "Carl", dmy(today.addDays(3)), QString());
    newsOn(today);
    for (const Row& row : db->run(QStringLiteral("SELECT MARK FROM watch_seen"))) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                        .match(row.value("MARK").toString())
                        .hasMatch());
    }
}

TEST_F(WatchRules, ANoticeOfManyDatesNamesFiveAndCountsTheRest) {
    for (int i = 0; i < 7; ++i)
        document(true, QStringLiteral("P%1").arg(i), QStringLiteral("Holder %1").arg(i),
                 dmy(today.addDays(i + 1)));
    const Watch watch = read();
    const WatchNotice notice = watchNotice(watch, watch.comingUp());
    EXPECT_EQ(notice.summary, "Coming up");
    const QStringList lines = notice.body.split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "Passport (Holder 0) expires tomorrow");
    EXPECT_EQ(lines[5], "and 2 more");
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(notice.body.contains(QStringLiteral("P%1").arg(i)));
}

TEST_F(WatchRules, UidsAreStablePerRecordAndDateAndTellNothing) {
    const qint64 acme = policy("Acme", "Anna", dmy(today.addDays(90)), dmy(today.addDays(30)));
    const WatchKeys keys(VaultKey::fromDigits(kKey));
    const WatchKeys other(VaultKey::fromDigits(QStringLiteral("00000000000000000000000000")));
    const QString renewal = keys.uid(WatchedDate::PolicyRenewal, acme);
    EXPECT_EQ(renewal, keys.uid(WatchedDate::PolicyRenewal, QVariant(acme)))
        << "the same for every export";
    EXPECT_EQ(renewal, WatchKeys(VaultKey::fromDigits(kKey)).uid(WatchedDate::PolicyRenewal, acme));
    EXPECT_NE(renewal, keys.uid(WatchedDate::PolicyExpiry, acme)) << "one per date of a record";
    EXPECT_NE(renewal, keys.uid(WatchedDate::PolicyRenewal, acme + 1));
    EXPECT_NE(renewal, other.uid(WatchedDate::PolicyRenewal, acme)) << "one per vault";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}@tavrel\\.app$"))
                    .match(renewal)
                    .hasMatch());
}

TEST_F(WatchRules, TheCalendarHoldsAnAllDayEventWithItsAlarmForEveryDateAndNoSecret) {
    const QDate passportDay = today.addMonths(4);
    document(true, "P1234567", "Anna Berg", dmy(passportDay));
    document(false, "DL-889", "Anna Berg", QStringLiteral("soon"));
    policy("Acme; Mutual, \\Ltd", "Anna Berg", QString(), dmy(today.addDays(21)));
    card(QString(80, u'é'), "Anna Berg", today.toString(QStringLiteral("MM/yyyy")));
    Settings::WatchLeadDays leads;
    leads.renewal = 0;
    const Watch watch = read(today, leads);
    const QByteArray ics = watchCalendar(watch, WatchKeys(VaultKey::fromDigits(kKey)),
                                         QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));

    EXPECT_TRUE(ics.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"));
    EXPECT_TRUE(ics.endsWith("END:VCALENDAR\r\n"));
    EXPECT_EQ(ics.count("BEGIN:VEVENT"), 3) << "the unreadable date is no event";
    EXPECT_EQ(ics.count("BEGIN:VALARM"), 3);
    EXPECT_EQ(ics.count("DTSTAMP:20260102T030405Z\r\n"), 3);
    EXPECT_TRUE(ics.contains("DTSTART;VALUE=DATE:" +
                             passportDay.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\n"));
    EXPECT_TRUE(
        ics.contains("DTEND;VALUE=DATE:" +
                     passportDay.addDays(1).toString(QStringLiteral("yyyyMMdd")).toLatin1()));
    EXPECT_TRUE(ics.contains("TRIGGER:-P275D\r\n"));
    EXPECT_TRUE(ics.contains("TRIGGER:PT0S\r\n")) << "a lead of 0: on the day";
    EXPECT_TRUE(ics.contains("SUMMARY:Passport (Anna Berg) expires\r\n"));
    EXPECT_TRUE(
        ics.contains("SUMMARY:Insurance policy Acme\\; Mutual\\, \\\\Ltd (Anna Berg) renews"));
    // Lines are CRLF and at most 75 octets, folded between characters.
    for (const QByteArray& line : ics.split('\n')) {
        if (line.isEmpty()) continue;
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        EXPECT_LE(line.size() - 1, 75) << line.toStdString();
        EXPECT_TRUE(QString::fromUtf8(line).toUtf8() == line) << "a sequence split in two";
    }
    for (const char* secret : {"P1234567", "DL-889", "4111", "737", "9876", "POL-4711"}) {
        EXPECT_FALSE(ics.contains(secret)) << secret;
    }
    // Unfolded, the card's long plain name is there whole.
    QByteArray unfolded = ics;
    unfolded.replace("\r\n ", "");
    EXPECT_TRUE(QString::fromUtf8(unfolded).contains(QString(80, u'é')));

    // Written for the user alone, replacing a file; a folder is refused.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("dates.ics"));
    ASSERT_EQ(writeCalendarFile(path, "old"), QString());
    ASSERT_EQ(writeCalendarFile(path, ics), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ics);
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions{});
    EXPECT_FALSE(writeCalendarFile(dir.path(), ics).isEmpty());
}

} // namespace
} // namespace tavrel
