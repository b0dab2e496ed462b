// The expiry watch of a vault with 10,000 records of each dated kind
// (passports, driving licences, insurance policies with an expiry and a
// renewal date, credit cards with an encrypted expiry), dates spread from
// five years ago to fifteen years ahead, one text in a hundred not a date.
//
// read/tavrel: the watch read as the log-in reads it (readWatch): a
// connection of its own, one statement per table over the dated columns,
// each card's expiry decrypted, every date read by the app's date rule,
// its state set, the dates sorted; then all of it freed.
// read/sqlite: the same work done the plainest way: a connection through
// SQLite's C interface, the same three statements, every value kept in
// plain vectors, each card's expiry decrypted with the same field cipher,
// each date read by the same date rule, its state set, the dates sorted.
// read/sqlite-read: the plain SQLite read of the same columns alone, every
// value read and nothing kept, decrypted or read as a date: the yardstick
// the goal names, a lower bound that is not the same work.
//
// home/with-watch and home/without-watch: what follows a good log-in (the
// home screen pushed on a navigator, its categories read), with the watch
// read and its "Coming up" card filled, the notice's marks read and written
// as after a log-in, or with the watch's work held back. The key's unlock
// before it (about a second by design) is the same either way and left out.
//
// Every benchmark runs 5 times, interleaved at random, unless the command
// line says otherwise. Pin it to one core for figures (taskset -c N).
#include "app/field_cipher.h"
#include "app/navigator.h"
#include "app/settings.h"
#include "app/test_platform.h"
#include "crypto/aes.h"
#include "screens/expiry_watch.h"
#include "screens/home_screen.h"
#include "screens/registry.h"
#include "screens/validation.h"
#include "storage/database.h"
#include "storage/own_tables.h"
#include "storage/shipped_database.h"
#include "support/ratio_reporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tavrel;
using namespace tavrel::bench;

constexpr int kRecords = 10000;
const QString kKey = QStringLiteral("0123456789ABCDEF0123456789");

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "watch bench: %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

struct WatchVault {
    WatchVault() {
        installShippedDatabase(dir.path());
        path = QDir(dir.path()).filePath(QStringLiteral("tavrel.db"));
        {
            Database db(path);
            addOwnTables(db);
        }
        sqlite3* db = nullptr;
        check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        const QDate today = QDate::currentDate();
        std::int64_t reading = 1'700'000'000'000;
        const auto secret = [&](const QString& text) {
            return utf8(encryptField(text, kKey, crypto::AES::nonceFor(++reading)));
        };
        // Record r's date: from five years back to fifteen ahead, a day
        // apart in steps of 7 (so that every month gets some); every
        // hundredth one is not a date.
        const auto day = [&](int r, int shift) {
            return today.addDays(-5 * 365 + (r * 7 + shift) % (20 * 365));
        };
        const auto text = [&](int r, int shift, const char* format) {
            return r % 100 == 99 ? QStringLiteral("soon")
                                 : day(r, shift).toString(QString::fromLatin1(format));
        };
        const auto run = [&](const char* sql, int columns,
                             const std::function<std::string(int, int)>& value) {
            sqlite3_stmt* stmt = nullptr;
            check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db, "prepare");
            for (int r = 0; r < kRecords; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const std::string v = value(r, c);
                    sqlite3_bind_text(stmt, c + 1, v.c_str(), static_cast<int>(v.size()),
                                      SQLITE_TRANSIENT);
                }
                check(sqlite3_step(stmt), db, "insert");
                sqlite3_reset(stmt);
            }
            sqlite3_finalize(stmt);
        };
        for (const int passport : {0, 1}) {
            const std::string sql = "INSERT INTO dppass_master (DLNO,OWNER,ISSUEDT,EXPDT,NOTES,"
                                    "PASSPORT) VALUES (?,?,'',?,'notes'," +
                                    std::to_string(passport) + ")";
            run(sql.c_str(), 3, [&](int r, int c) -> std::string {
                if (c == 0) return secret(QStringLiteral("P-%1").arg(r));
                if (c == 1) return "Holder " + std::to_string(r);
                return utf8(text(r, passport * 3, "dd/MM/yyyy"));
            });
        }
        run("INSERT INTO ins_master (OWNER,COMPANY,POLICY,POLICYDT,EXPDT,PNUM,NOTES,RDATE,PPRICE) "
            "VALUES (?,?,'Home','',?,?,'',?,'')",
            5, [&](int r, int c) -> std::string {
                switch (c) {
                case 0:
                    return "Holder " + std::to_string(r);
                case 1:
                    return "Insurer " + std::to_string(r);
                case 2:
                    return utf8(text(r, 400, "dd/MM/yyyy"));
                case 3:
                    return secret(QStringLiteral("POL-%1").arg(r));
                default:
                    return utf8(text(r, 35, "dd/MM/yyyy"));
                }
            });
        run("INSERT INTO cc_master (CNAME,OWNER,CNUMBER,CEXPIR,CCV,PIN,LOGIN,PWD) "
            "VALUES (?,?,?,?,?,?,?,?)",
            8, [&](int r, int c) -> std::string {
                switch (c) {
                case 0:
                    return "Card " + std::to_string(r);
                case 1:
                    return "Holder " + std::to_string(r);
                case 2:
                    return secret(
                        QStringLiteral("4111 1111 1111 %1").arg(r, 4, 10, QLatin1Char('0')));
                case 3:
                    return secret(text(r, 11, "MM/yy"));
                default:
                    return secret(QStringLiteral("x"));
                }
            });
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        sqlite3_close(db);
    }

    QTemporaryDir dir;
    QString path;
    TestPlatform platform;
    AppContext context{platform, dir.path(), VaultKey::fromDigits(kKey)};
};

WatchVault& vault() {
    static WatchVault v;
    return v;
}

void readTavrel(benchmark::State& state) {
    WatchVault& v = vault();
    const Settings::WatchLeadDays leads;
    std::size_t dated = 0;
    for (auto _ : state) {
        Database db(v.path);
        const Watch watch = readWatch(db, QDate::currentDate(), leads, [](const QString& stored) {
            return decryptField(stored, kKey);
        });
        dated = watch.dated().size() + watch.unreadable().size();
        benchmark::DoNotOptimize(watch.comingUp(3));
    }
    state.counters["dates"] = static_cast<double>(dated);
}

// The statements of the watch: each table's key, flag, first line, holder
// and dated columns, the rows that hold a date.
constexpr const char* kStatements[] = {
    "SELECT DPID,PASSPORT,DLNO,OWNER,EXPDT FROM dppass_master WHERE (PASSPORT=0 OR PASSPORT=1) "
    "AND (EXPDT<>'') ORDER BY DPID",
    "SELECT INSID,COMPANY,OWNER,EXPDT,RDATE FROM ins_master WHERE EXPDT<>'' OR RDATE<>'' "
    "ORDER BY INSID",
    "SELECT CCID,CNAME,OWNER,CEXPIR FROM cc_master WHERE CEXPIR<>'' ORDER BY CCID",
};

struct PlainEntry {
    int kind;
    std::size_t row;
    QDate date;
    qint64 days;
    int state;
};

void yardstick(benchmark::State& state, bool same) {
    WatchVault& v = vault();
    const std::string path = v.path.toStdString();
    const std::u16string key = kKey.toStdU16String();
    const Settings::WatchLeadDays leads;
    const int leadOf[] = {leads.licence, leads.passport, leads.policy, leads.renewal, leads.card};
    std::size_t dated = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        const int mode = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE |
                         SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db, mode, nullptr) != SQLITE_OK) {
            state.SkipWithError("open");
            break;
        }
        sqlite3_busy_timeout(db, 5000);
        const QDate today = QDate::currentDate();
        std::vector<std::vector<std::string>> tables[3];
        std::vector<PlainEntry> entries;
        std::size_t unreadable = 0;
        std::size_t read = 0;
        const auto add = [&](int kind, std::size_t row, const QString& text) {
            if (text.isEmpty()) return;
            if (const std::optional<QDate> at = readExpiryDate(text)) {
                const qint64 days = today.daysTo(*at);
                entries.push_back({kind, row, *at, days,
                                   days < 0               ? 2
                                   : days <= leadOf[kind] ? 1
                                                          : 0});
            } else {
                ++unreadable;
            }
        };
        for (int t = 0; t < 3; ++t) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, kStatements[t], -1, &stmt, nullptr) != SQLITE_OK) {
                state.SkipWithError("prepare");
                break;
            }
            const int columns = sqlite3_column_count(stmt);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                if (!same) {
                    for (int c = 0; c < columns; ++c) {
                        benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                        read += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
                    }
                    continue;
                }
                std::vector<std::string>& row = tables[t].emplace_back();
                for (int c = 0; c < columns; ++c) {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.emplace_back(p ? p : "",
                                     static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
                }
                const std::size_t r = tables[t].size() - 1;
                if (t == 0) {
                    add(row[1] == "1" ? 1 : 0, r, QString::fromStdString(row[4]));
                } else if (t == 1) {
                    add(3, r, QString::fromStdString(row[4]));
                    add(2, r, QString::fromStdString(row[3]));
                } else {
                    const std::u16string stored(row[3].begin(), row[3].end());
                    std::u16string clear =
                        crypto::AES::decrypt(stored, key, crypto::AES::BIT_KEY_256);
                    add(4, r, QString::fromStdU16String(clear));
                    std::fill(clear.begin(), clear.end(), u'\0');
                }
            }
            sqlite3_finalize(stmt);
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const PlainEntry& a, const PlainEntry& b) {
                             if (a.date != b.date) return a.date < b.date;
                             if (a.kind != b.kind) return a.kind < b.kind;
                             return a.row < b.row;
                         });
        benchmark::DoNotOptimize(read);
        dated = entries.size() + unreadable;
        if (same && dated == 0) state.SkipWithError("nothing dated");
        sqlite3_close(db);
    }
    if (same) state.counters["dates"] = static_cast<double>(dated);
}

// What a good log-in does next: home pushed, as the login screen pushes it.
void home(benchmark::State& state, bool watch) {
    WatchVault& v = vault();
    ScreenRegistry registry;
    registerScreens(registry);
    int shown = 0;
    for (auto _ : state) {
        v.platform.holdBackground = !watch;
        {
            Navigator navigator(v.context, registry);
            v.context.watchNoticeDue = true;
            navigator.push(QStringLiteral("home"));
            auto* screen = qobject_cast<HomeScreen*>(navigator.screen());
            if (!screen) {
                state.SkipWithError("no home screen");
                break;
            }
            shown = screen->comingUp().count();
            if (watch != (shown > 0)) state.SkipWithError("the card is not as asked");
            state.PauseTiming();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The watch held back is let go untimed, its screen gone.
        v.platform.holdBackground = false;
        v.platform.releaseBackground();
        v.platform.messages.clear();
        v.platform.desktopNotices.clear();
        state.ResumeTiming();
    }
    state.counters["card_rows"] = shown;
}

void registerAll() {
    benchmark::RegisterBenchmark("read/tavrel", readTavrel)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("read/sqlite", [](benchmark::State& s) {
        yardstick(s, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("read/sqlite-read", [](benchmark::State& s) {
        yardstick(s, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("home/with-watch", [](benchmark::State& s) {
        home(s, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("home/without-watch", [](benchmark::State& s) {
        home(s, false);
    })->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registerAll();
    return runWithRatios(
        argc, argv, "tavrel", "sqlite", "ms", [] { vault(); }, "sqlite-read",
        [](const RatioReporter& reporter) {
            const double with = reporter.medianNanos("home/with-watch") * 1e-6;
            const double without = reporter.medianNanos("home/without-watch") * 1e-6;
            std::printf("\nhome after a log-in: %.3f ms with the watch read and its card "
                        "filled, %.3f ms with the watch held back (%.2fx)\n",
                        with, without, without > 0 ? with / without : 0.0);
        });
}
