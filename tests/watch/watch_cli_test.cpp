// tavrel-cli watch, in-process on vaults written here with plain SQL: the
// listing for people and for scripts, --within, the refusals, and the
// calendar file, which Debian's python3-icalendar must read back with its
// events and alarms and without any secret of the vault.
#include "cli/cli.h"
#include "crypto/aes.h"
#include "storage/database.h"
#include "support/test_vault.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace tavrel {
namespace {

QString enc(const QString& text) {
    return QString::fromStdU16String(
        crypto::AES::encrypt(text.toStdU16String(), test::kTestKey.toStdU16String(), 256));
}

QString dmy(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// What the secrets of the vault below are: none may reach a calendar.
const char* const kSecrets[] = {"P1234567", "4111111111111111", "737",       "9876",
                                "POL-4711", "card-login",       "card-pass", "DL-889"};

class WatchCli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        vault = test::makeTestVault(tmp.filePath(QStringLiteral("vault")), test::KeyForm::Sealed);
        codeFile = tmp.filePath(QStringLiteral("code"));
        test::writeTestFile(codeFile, test::kTestCode.toUtf8());
        Database db(QDir(vault).filePath(QStringLiteral("tavrel.db")));
        const QDate today = QDate::currentDate();
        // The vault of the issue, and a date that cannot be read.
        db.run(QStringLiteral("INSERT INTO dppass_master (DPID,DLNO,OWNER,ISSUEDT,EXPDT,NOTES,"
                              "PASSPORT) VALUES(3,:N,'Anna Berg','',:E,'',1)"),
               {{":N", enc("P1234567")}, {":E", dmy(today.addMonths(4))}});
        db.run(QStringLiteral("INSERT INTO dppass_master (DPID,DLNO,OWNER,ISSUEDT,EXPDT,NOTES,"
                              "PASSPORT) VALUES(4,:N,'Ben Berg','','soon','',0)"),
               {{":N", enc("DL-889")}});
        db.run(
            QStringLiteral("INSERT INTO cc_master (CCID,CNAME,OWNER,CNUMBER,CEXPIR,CCV,PIN,LOGIN,"
                           "PWD) VALUES(7,'Visa Gold','Anna Berg',:N,:E,:V,:P,:L,:W)"),
            {{":N", enc("4111111111111111")},
             {":E", enc(today.addMonths(-1).toString(QStringLiteral("MM/yy")))},
             {":V", enc("737")},
             {":P", enc("9876")},
             {":L", enc("card-login")},
             {":W", enc("card-pass")}});
        db.run(QStringLiteral("INSERT INTO ins_master (INSID,OWNER,COMPANY,POLICY,POLICYDT,EXPDT,"
                              "PNUM,NOTES,RDATE,PPRICE) VALUES(2,'Anna Berg','Acme','','','',:N,"
                              "'',:R,'')"),
               {{":N", enc("POL-4711")}, {":R", dmy(today.addDays(21))}});
    }

    Outcome cli(std::vector<std::string> args) const {
        args.insert(args.end(),
                    {"--data-dir", vault.toStdString(), "--code-file", codeFile.toStdString()});
        std::istringstream in;
        std::ostringstream out, err;
        Outcome r;
        r.status = cli::run(args, in, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // The calendar as python3-icalendar reads it.
    QJsonObject parsed(const QString& path) const {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TAVREL_ICS_CHECK), path});
        EXPECT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    QTemporaryDir tmp;
    QString vault;
    QString codeFile;
};

TEST_F(WatchCli, ListsWhatIsDueOrExpiredByDateThenTheDatesItCannotRead) {
    const Outcome r = cli({"watch"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);)
        got.push_back(line);
    ASSERT_EQ(got.size(), 6u) << r.out;
    EXPECT_EQ(got[0].rfind("Expired  ", 0), 0u) << got[0];
    EXPECT_NE(got[0].find("Credit Cards/7"), std::string::npos);
    EXPECT_NE(got[0].find("Credit card Visa Gold (Anna Berg)"), std::string::npos);
    EXPECT_NE(got[1].find("Insurance Policies/2"), std::string::npos) << got[1];
    EXPECT_NE(got[1].find("renews in 3 weeks"), std::string::npos);
    EXPECT_NE(got[2].find("Passports/3"), std::string::npos) << got[2];
    EXPECT_NE(got[2].find("expires in 4 months"), std::string::npos);
    EXPECT_EQ(got[3], "");
    EXPECT_EQ(got[4], "Dates Tavrel could not read:");
    EXPECT_NE(got[5].find("Driving Licences/4"), std::string::npos) << got[5];
    EXPECT_NE(got[5].find("Expiry date \u201csoon\u201d"), std::string::npos);

    // --within: every date up to then, whatever the lead; the past ones too.
    const Outcome soon = cli({"watch", "--within", "21"});
    ASSERT_EQ(soon.status, 0) << soon.err;
    EXPECT_NE(soon.out.find("Insurance Policies/2"), std::string::npos);
    EXPECT_EQ(soon.out.find("Passports/3"), std::string::npos);
    const Outcome none = cli({"watch", "--within", "0"});
    EXPECT_NE(none.out.find("Credit Cards/7"), std::string::npos) << "the past is within";

    const Outcome json = cli({"watch", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(doc["today"].toString(), QDate::currentDate().toString(Qt::ISODate));
    const QJsonArray dates = doc["dates"].toArray();
    ASSERT_EQ(dates.size(), 3);
    const QJsonObject passport = dates[2].toObject();
    EXPECT_EQ(passport["category"].toString(), "Passports");
    EXPECT_EQ(passport["key"].toString(), "3");
    EXPECT_EQ(passport["kind"].toString(), "Passport");
    EXPECT_EQ(passport["date"].toString(), QDate::currentDate().addMonths(4).toString(Qt::ISODate));
    EXPECT_EQ(passport["state"].toString(), "due");
    EXPECT_EQ(passport["lead"].toInt(), 275);
    EXPECT_EQ(passport["line"].toString(), "P1234567") << "the list's line, decrypted";
    EXPECT_EQ(passport["holder"].toString(), "Anna Berg");
    const QJsonArray unreadable = doc["unreadable"].toArray();
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_EQ(unreadable[0].toObject()["text"].toString(), "soon");
}

TEST_F(WatchCli, RefusesWhatDoesNotFitAndSaysWhenNothingIsDue) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"watch", "--within", "-1"},
          {"watch", "--within", "a week"},
          {"watch", "--within", "36501"},
          {"watch", "--ics", "x.ics", "--json"},
          {"watch", "--ics", "x.ics", "--within", "3"},
          {"watch", "extra"}}) {
        const Outcome r = cli(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_TRUE(r.out.empty());
    }
    vault = test::makeTestVault(tmp.filePath(QStringLiteral("empty")), test::KeyForm::Sealed);
    EXPECT_EQ(cli({"watch"}).out, "Nothing is due.\n");
    EXPECT_EQ(cli({"watch", "--within", "1"}).out, "No date falls within 1 day.\n");
}

TEST_F(WatchCli, TheCalendarReadsBackWithItsEventsAndAlarmsAndNoSecret) {
    const QString path = tmp.filePath(QStringLiteral("dates.ics"));
    const Outcome r = cli({"watch", "--ics", path.toStdString()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Wrote 3 dates to " + path.toStdString() + "\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions{});

    const QJsonObject cal = parsed(path);
    EXPECT_EQ(cal["version"].toString(), "2.0");
    const QJsonArray events = cal["events"].toArray();
    ASSERT_EQ(events.size(), 3);
    const QDate today = QDate::currentDate();
    const QDate lastMonth = today.addMonths(-1);
    struct Want {
        QDate day;
        QString summary;
        double trigger;
    };
    const Want want[] = {
        {QDate(lastMonth.year(), lastMonth.month(), lastMonth.daysInMonth()),
         "Credit card Visa Gold (Anna Berg) expires", -62},
        {today.addDays(21), "Insurance policy Acme (Anna Berg) renews", -31},
        {today.addMonths(4), "Passport (Anna Berg) expires", -275},
    };
    std::set<QString> uids;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject e = events[i].toObject();
        EXPECT_TRUE(e["all_day"].toBool()) << i;
        EXPECT_EQ(e["start"].toString(), want[i].day.toString(Qt::ISODate)) << i;
        EXPECT_EQ(e["end"].toString(), want[i].day.addDays(1).toString(Qt::ISODate)) << i;
        EXPECT_EQ(e["summary"].toString(), want[i].summary) << i;
        const QJsonArray alarms = e["alarms"].toArray();
        ASSERT_EQ(alarms.size(), 1) << i;
        EXPECT_EQ(alarms[0].toObject()["action"].toString(), "DISPLAY");
        EXPECT_DOUBLE_EQ(alarms[0].toObject()["trigger_days"].toDouble(), want[i].trigger) << i;
        uids.insert(e["uid"].toString());
    }
    EXPECT_EQ(uids.size(), 3u);

    const QString texts = QJsonDocument(cal["texts"].toArray()).toJson();
    for (const char* secret : kSecrets) {
        EXPECT_FALSE(raw.contains(secret)) << secret;
        EXPECT_FALSE(texts.contains(QLatin1String(secret))) << secret;
    }

    // Exported again, after a change: the same UIDs, so a calendar updates
    // its events instead of adding new ones.
    Database db(QDir(vault).filePath(QStringLiteral("tavrel.db")));
    db.run(QStringLiteral("UPDATE ins_master SET RDATE=:R"), {{":R", dmy(today.addDays(40))}});
    ASSERT_EQ(cli({"watch", "--ics", path.toStdString()}).status, 0);
    std::set<QString> again;
    for (const QJsonValue& e : parsed(path)["events"].toArray())
        again.insert(e.toObject()["uid"].toString());
    EXPECT_EQ(again, uids);

    // A file that cannot be written is a failed output.
    const Outcome folder = cli({"watch", "--ics", tmp.path().toStdString()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("cannot write"), std::string::npos) << folder.err;
}

} // namespace
} // namespace tavrel
