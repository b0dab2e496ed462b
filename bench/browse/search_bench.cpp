// Searching 10,000 records per category: a record list filtered as the
// search does it, and the search of every category from the home screen,
// each beside a plain substring scan of the same lines already decrypted
// (see the note at "searching" below).
#include "app/test_platform.h"
#include "crypto/aes.h"
#include "screens/bank_home.h"
#include "screens/record_kind.h"
#include "screens/search_home.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tavrel;

constexpr int kRecords = 10000;
using Lines = std::vector<std::pair<QString, QString>>;
const QString kKey = QStringLiteral("0123456789ABCDEF0123456789");

std::string encrypted(const std::string& text, std::int64_t now) {
    std::u16string units(text.begin(), text.end());
    const std::u16string key(kKey.toStdU16String());
    const std::u16string out = crypto::AES::encrypt(units, key, 256, now);
    return std::string(out.begin(), out.end());
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "browse_bench: %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// One statement with text parameters, run once per record inside one
// transaction: filling the vault is set-up, not what is measured.
void fill(sqlite3* db, const char* sql, int columns,
          const std::function<std::string(int record, int column)>& value) {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db, "prepare");
    for (int r = 0; r < kRecords; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::string v = value(r, c);
            sqlite3_bind_text(stmt, c + 1, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
        check(sqlite3_step(stmt), db, "insert");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

struct Vault {
    QTemporaryDir dir;
    TestPlatform platform;
    AppContext context{platform, dir.path(), kKey};
    std::string path;
    qint64 templateId = 0;

    Vault() {
        installShippedDatabase(dir.path());
        path = QDir(dir.path()).filePath(QStringLiteral("tavrel.db")).toStdString();
        sqlite3* db = nullptr;
        check(sqlite3_open(path.c_str(), &db), db, "open");
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        std::int64_t now = 1'700'000'000'000;
        const auto secret = [&now](const std::string& text) { return encrypted(text, ++now); };

        fill(db,
             "INSERT INTO bank_master (BANK,ACNO,BRANCH,ADDRESS,URL,PHONE,EMAIL,LOGIN,PWD,SWIFT,"
             "NEFT,OWNER) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
             12, [&](int r, int c) -> std::string {
                 const std::string n = std::to_string(r);
                 switch (c) {
                 case 0:
                     return "Bank " + n;
                 case 1:
                     return "GB29 NWBK 6016 1331 " + n;
                 case 7:
                     return secret("login" + n);
                 case 8:
                     return secret("password-" + n);
                 default:
                     return "field " + std::to_string(c) + " of " + n;
                 }
             });
        for (int passport = 0; passport < 2; ++passport) {
            const std::string sql =
                "INSERT INTO dppass_master (DLNO,OWNER,ISSUEDT,EXPDT,NOTES,PASSPORT) VALUES "
                "(?,?,?,?,?," +
                std::to_string(passport) + ")";
            fill(db, sql.c_str(), 5, [&](int r, int c) -> std::string {
                const std::string n = std::to_string(r);
                switch (c) {
                case 0:
                    return secret((passport ? "P-" : "DL-") + n);
                case 1:
                    return "Holder " + n;
                case 2:
                    return "2020-1-1";
                case 3:
                    return "2030-1-1";
                default:
                    return "notes " + n;
                }
            });
        }
        // The other built-in categories, for the search of every category:
        // their two list lines are plain columns.
        const auto plain = [&](const char* sql, const char* first, const char* second) {
            fill(db, sql, 2, [&](int r, int c) {
                return std::string(c == 0 ? first : second) + " " + std::to_string(r);
            });
        };
        plain("INSERT INTO cc_master (CNAME,OWNER) VALUES (?,?)", "Card", "Owner");
        plain("INSERT INTO web_master (RNAME,SERVER,COMP) VALUES (?,?,0)", "Site", "site.example");
        plain("INSERT INTO web_master (RNAME,SERVER,COMP) VALUES (?,?,1)", "Desk", "10.0.0");
        plain("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES (?,?,0)", "Note", "text");
        plain("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES (?,?,1)", "Safe", "text");
        plain("INSERT INTO ins_master (COMPANY,OWNER) VALUES (?,?)", "Insurer", "Holder");
        check(sqlite3_exec(db,
                           "INSERT INTO home (DNAME,\"DESC\",DEF,ICO) VALUES "
                           "('Lockers','Locker codes',0,'std.png')",
                           nullptr, nullptr, nullptr),
              db, "template");
        templateId = sqlite3_last_insert_rowid(db);
        const std::string sql = "INSERT INTO tmpl_data (TMPLID,F1,F2,F3,F4,F5,F6) VALUES (" +
                                std::to_string(templateId) + ",?,?,?,?,?,?)";
        fill(db, sql.c_str(), 6, [&](int r, int c) {
            return secret("value " + std::to_string(c + 1) + " of record " + std::to_string(r));
        });
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        sqlite3_close(db);
    }
};

Vault& vault() {
    static Vault v;
    return v;
}

struct Kind {
    const char* name;
    int code; // 0: the template
};
constexpr Kind kKinds[] = {
    {"bank accounts", 5}, {"driving licences", 8}, {"passports", 9}, {"template", 0}};

ViewData categoryOf(const Kind& kind) {
    ViewData data;
    data.Title = QString::fromLatin1(kind.name);
    if (kind.code) data.Screen = kind.code;
    data.TMPLID = kind.code ? 0 : vault().templateId;
    return data;
}

// ---- searching ----
//
// Ours: the real path. The list is open; each figure types a query into it
// (after the empty one, so that no narrowing applies) and lets the scan run
// to its end: every row's two lines asked of the list model (decrypted
// there where the kind says so), folded (NFKD, case, marks), matched
// word by word, the temporary copies wiped.
// The yardstick: the same lines decrypted once beforehand and held in
// memory, scanned with QString::contains(query, Qt::CaseInsensitive) on each
// line. What differs: no model or QVariant, no decryption, no folding (so no
// accents or compatibility forms), no wiping. Both find the same rows for
// this ASCII query, which is checked.
const QString kQuery = QStringLiteral("42"); // 1 row in 50 or so of each kind

Lines decryptedLines(const QAbstractItemModel& model) {
    Lines lines;
    lines.reserve(static_cast<std::size_t>(model.rowCount()));
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex at = model.index(i, 0);
        lines.emplace_back(model.data(at, RowListModel::FirstLine).toString(),
                           model.data(at, RowListModel::SecondLine).toString());
    }
    return lines;
}

int yardstickCount(const Lines& lines, const QString& query) {
    int hits = 0;
    for (const auto& [first, second] : lines) {
        if (first.contains(query, Qt::CaseInsensitive) ||
            second.contains(query, Qt::CaseInsensitive)) {
            ++hits;
        }
    }
    return hits;
}

int searchFully(SearchFilter& filter, const QString& query) {
    filter.setQuery(QString());
    filter.setQuery(query);
    filter.finish();
    return filter.count();
}

void BM_SearchList(benchmark::State& state) {
    const Kind& kind = kKinds[state.range(0)];
    state.SetLabel(kind.name);
    bank_home list(vault().context, QStringLiteral("bank_home"), categoryOf(kind));
    list.created();
    SearchFilter& filter = list.search().filter();
    const int expected = yardstickCount(decryptedLines(list.records()), kQuery);
    for (auto _ : state) {
        if (searchFully(filter, kQuery) != expected) state.SkipWithError("not the same rows");
    }
    state.counters["rows"] = kRecords;
    state.counters["hits"] = expected;
}
BENCHMARK(BM_SearchList)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// What one keystroke costs the event loop: the query typed, the first slice
// of the scan (at most SearchFilter::kSliceNanos), nothing more.
void BM_SearchListKeystroke(benchmark::State& state) {
    const Kind& kind = kKinds[state.range(0)];
    state.SetLabel(kind.name);
    bank_home list(vault().context, QStringLiteral("bank_home"), categoryOf(kind));
    list.created();
    SearchFilter& filter = list.search().filter();
    for (auto _ : state) {
        filter.setQuery(QString());
        filter.setQuery(kQuery);
    }
}
BENCHMARK(BM_SearchListKeystroke)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_SearchListYardstick(benchmark::State& state) {
    const Kind& kind = kKinds[state.range(0)];
    state.SetLabel(kind.name);
    bank_home list(vault().context, QStringLiteral("bank_home"), categoryOf(kind));
    list.created();
    const Lines lines = decryptedLines(list.records());
    for (auto _ : state) {
        benchmark::DoNotOptimize(yardstickCount(lines, kQuery));
    }
    state.counters["rows"] = kRecords;
}
BENCHMARK(BM_SearchListYardstick)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The search of every category: opening it (every category's statement read
// into rows), what the screen's creation alone costs (the first category;
// the others follow one per turn of the event loop), and a query over all
// of them.
void BM_SearchHomeOpen(benchmark::State& state) {
    for (auto _ : state) {
        search_home search(vault().context, QStringLiteral("search_home"), {});
        search.created();
        search.finishLoading();
        benchmark::DoNotOptimize(search.records().count());
    }
}
BENCHMARK(BM_SearchHomeOpen)->Unit(benchmark::kMillisecond);

void BM_SearchHomeOpenFirstStep(benchmark::State& state) {
    for (auto _ : state) {
        search_home search(vault().context, QStringLiteral("search_home"), {});
        search.created();
        benchmark::DoNotOptimize(search.records().count());
    }
}
BENCHMARK(BM_SearchHomeOpenFirstStep)->Unit(benchmark::kMillisecond);

void BM_SearchHome(benchmark::State& state) {
    search_home search(vault().context, QStringLiteral("search_home"), {});
    search.created();
    search.finishLoading();
    SearchFilter& filter = search.search().filter();
    const int expected = yardstickCount(decryptedLines(search.records()), kQuery);
    for (auto _ : state) {
        if (searchFully(filter, kQuery) != expected) state.SkipWithError("not the same rows");
    }
    state.counters["rows"] = search.records().count();
    state.counters["hits"] = expected;
}
BENCHMARK(BM_SearchHome)->Unit(benchmark::kMillisecond);

void BM_SearchHomeKeystroke(benchmark::State& state) {
    search_home search(vault().context, QStringLiteral("search_home"), {});
    search.created();
    search.finishLoading();
    SearchFilter& filter = search.search().filter();
    for (auto _ : state) {
        filter.setQuery(QString());
        filter.setQuery(kQuery);
    }
}
BENCHMARK(BM_SearchHomeKeystroke)->Unit(benchmark::kMillisecond);

void BM_SearchHomeYardstick(benchmark::State& state) {
    search_home search(vault().context, QStringLiteral("search_home"), {});
    search.created();
    search.finishLoading();
    const Lines lines = decryptedLines(search.records());
    for (auto _ : state) {
        benchmark::DoNotOptimize(yardstickCount(lines, kQuery));
    }
    state.counters["rows"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_SearchHomeYardstick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vault(); // filled before any figure is taken
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
