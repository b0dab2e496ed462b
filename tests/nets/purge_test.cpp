// What the trash has kept longer than trash/keepDays (30 by default) leaves
// it at log-in, with its history and the records a deleted template holds;
// 0 keeps everything.
#include "login/login_fixture.h"
#include "screens/nets/record_nets.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

class PurgeTest : public LoginTest {
protected:
    // A trash entry deleted at `when`, and a version of its record.
    void keep(const QString& kind, qint64 key, qint64 when, std::optional<qint64> heldBy = {}) {
        sql(QStringLiteral("INSERT INTO trash (KIND,RECKEY,DELETED,ROWDATA,HELDBY) VALUES "
                           "(:K,:R,:T,x'00',:H)"),
            {{QStringLiteral(":K"), kind},
             {QStringLiteral(":R"), key},
             {QStringLiteral(":T"), when},
             {QStringLiteral(":H"), heldBy ? QVariant(*heldBy) : QVariant()}});
        sql(QStringLiteral("INSERT INTO history (KIND,RECKEY,CHANGED,ROWDATA) VALUES "
                           "(:K,:R,:T,x'00')"),
            {{QStringLiteral(":K"), kind},
             {QStringLiteral(":R"), key},
             {QStringLiteral(":T"), when}});
    }

    QStringList left(const char* table) {
        QStringList out;
        for (const Row& row : sql(QStringLiteral("SELECT KIND||'/'||RECKEY AS E FROM %1 ORDER BY "
                                                 "KIND, RECKEY")
                                      .arg(QLatin1String(table)))) {
            out << row.value("E").toString();
        }
        return out;
    }

    void logInAt(qint64 now) {
        platform.setNow(now);
        restart();
        logInWith(QStringLiteral("2468"));
        ASSERT_EQ(topClass(), "home");
    }

    void setKeepDays(const QString& days) {
        QSettings file(Settings(dir.path()).path(), QSettings::IniFormat);
        file.setValue(QStringLiteral("trash/keepDays"), days);
    }
};

TEST_F(PurgeTest, EntriesOlderThanTheSettingLeaveAtLogInWithTheirHistory) {
    storeCode(QStringLiteral("2468"));
    const qint64 now = 1'800'000'000'000;
    keep(QStringLiteral("bank_entry"), 1, now - 31 * kDay);
    keep(QStringLiteral("bank_entry"), 2, now - 29 * kDay);
    keep(QStringLiteral("tmpl_entry"), 10, now - 40 * kDay);
    const qint64 oldTemplate = sql(QStringLiteral("SELECT TRID FROM trash WHERE RECKEY=10"))
                                   .value(0)
                                   .value("TRID")
                                   .toLongLong();
    keep(QStringLiteral("tmpl_data"), 5, now - 45 * kDay, oldTemplate);

    setKeepDays(QStringLiteral("0"));
    logInAt(now + 1000 * kDay);
    EXPECT_EQ(count(QStringLiteral("trash")), 4) << "0 keeps every entry";

    setKeepDays(QStringLiteral("30"));
    logInAt(now);
    EXPECT_EQ(left("trash"), QStringList{"bank_entry/2"});
    EXPECT_EQ(left("history"), QStringList{"bank_entry/2"})
        << "the history of what left goes, a held record's too";

    setKeepDays(QStringLiteral("not a number")); // the default, 30 days
    logInAt(now + 2 * kDay);
    EXPECT_EQ(count(QStringLiteral("trash")), 0);
    EXPECT_EQ(count(QStringLiteral("history")), 0);
}

} // namespace
} // namespace tavrel::testing
