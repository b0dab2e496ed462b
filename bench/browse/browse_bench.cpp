// Opening a record list of 10,000 (and of 100,000) records and drawing its
// first screenful, beside the same work done the plainest way through
// SQLite's C interface.
//
// Tavrel's side ("tavrel"): the record list screen made and its creation handler run
// (its own connection opened, the statement read into the list's rows),
// both lines of the first 12 rows drawn through the list's model (decrypted
// where the kind says so), then the screen destroyed with its rows and its
// connection.
// The yardstick ("sqlite"): a connection opened (with the flags Qt's driver
// uses), the same statement
// prepared and stepped, every column of every row read and kept (the bytes
// in one buffer, an offset and a type per value, the column names once),
// the same two lines of the same 12 rows made as UTF-16 and decrypted with
// the same field cipher, then the connection closed. Both sides keep their
// buffers' memory from one open to the next (ours reuses its blocks from the
// heap, the yardstick empties its arrays without freeing them), so neither
// pays for fresh pages that the other does not.
//
// One kind per figure: bank accounts (plain lines), driving licences and
// passports (a decrypted first line) and a user template (both lines
// decrypted). Every benchmark runs 5 times, interleaved at random, unless
// the command line says otherwise; the closing table gives the medians and
// their ratio. Pin it to one core for figures (taskset -c N).
#include "bench_vault.h"
#include "crypto/aes.h"
#include "screens/record_kind.h"
#include "screens/record_list_screen.h"
#include "support/ratio_reporter.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tavrel;
using namespace tavrel::bench;

constexpr int kScreenful = 12;
constexpr int kSizes[] = {10000, 100000};

// Both lines of the first rows, as the list view asks for them.
std::size_t drawFirstScreenful(const RowListModel& model) {
    std::size_t drawn = 0;
    const int rows = std::min(kScreenful, model.count());
    for (int i = 0; i < rows; ++i) {
        const QModelIndex at = model.index(i, 0);
        drawn +=
            static_cast<std::size_t>(model.data(at, RowListModel::FirstLine).toString().size());
        drawn +=
            static_cast<std::size_t>(model.data(at, RowListModel::SecondLine).toString().size());
    }
    return drawn;
}

void openAndDraw(benchmark::State& state, const BenchKind& kind, int records) {
    BenchVault& vault = benchVault(records);
    const ViewData data = categoryOf(kind, vault);
    std::size_t kept = 0;
    for (auto _ : state) {
        RecordListScreen list(vault.context, QStringLiteral("bank_home"), data);
        list.created();
        if (list.records().count() != records) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(drawFirstScreenful(list.records()));
        kept = list.records().heapBytes();
    }
    state.counters["rows"] = records;
    state.counters["kept_MiB"] = static_cast<double>(kept) / (1 << 20);
}

// The first screenful alone, on a list already open.
void drawOnly(benchmark::State& state, const BenchKind& kind, int records) {
    BenchVault& vault = benchVault(records);
    RecordListScreen list(vault.context, QStringLiteral("bank_home"), categoryOf(kind, vault));
    list.created();
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawFirstScreenful(list.records()));
    }
}

// A growable C array, as a plain C program keeps what it reads: realloc by
// half again, which glibc does in place for large blocks.
template <class T> struct CArray {
    T* data = nullptr;
    std::size_t size = 0;
    std::size_t capacity = 0;

    ~CArray() { std::free(data); }
    void append(const T* values, std::size_t n) {
        if (capacity - size < n) {
            capacity = std::max(size + n, capacity < 64 ? 64 : capacity + capacity / 2);
            data = static_cast<T*>(std::realloc(data, capacity * sizeof(T)));
            if (!data) std::abort();
        }
        std::memcpy(data + size, values, n * sizeof(T));
        size += n;
    }
};

// The yardstick's rows: what a list must keep of a statement, kept plainly:
// the bytes of every value in one buffer, an end offset and a type each.
struct PlainRows {
    std::vector<std::string> names;
    CArray<char> bytes;
    CArray<std::uint32_t> ends;
    CArray<unsigned char> types;
    std::size_t rows = 0;

    // Empties the rows for the next read, keeping the buffers' memory, as
    // Tavrel's list reuses its blocks from one open to the next.
    void clear() {
        names.clear();
        bytes.size = 0;
        ends.size = 0;
        types.size = 0;
        rows = 0;
    }

    std::string_view at(std::size_t row, std::size_t column) const {
        const std::size_t cell = row * names.size() + column;
        const std::size_t begin = cell == 0 ? 0 : ends.data[cell - 1];
        return std::string_view(bytes.data + begin, ends.data[cell] - begin);
    }
};

int columnNamed(const PlainRows& rows, const QString& name) {
    const std::string wanted = name.toStdString();
    for (std::size_t c = rows.names.size(); c-- > 0;) {
        if (rows.names[c] == wanted) return static_cast<int>(c);
    }
    return -1;
}

// One line as the list shows it: the stored text as UTF-16 (every text of
// these vaults is ASCII), decrypted when the kind says so.
std::u16string plainLine(const PlainRows& rows, std::size_t row, const ListLine& line,
                         const std::u16string& key) {
    if (line.column.isEmpty()) return {};
    const int column = columnNamed(rows, line.column);
    if (column < 0) return {};
    const std::string_view stored = rows.at(row, static_cast<std::size_t>(column));
    std::u16string units(stored.begin(), stored.end());
    return line.decrypted ? crypto::AES::decrypt(units, key, crypto::AES::BIT_KEY_256) : units;
}

// `keep`: false for a lower bound that is not the same work: every column
// read and nothing kept, so no line can be drawn ("sqlite-read-only").
void yardstick(benchmark::State& state, const BenchKind& kind, int records, bool keep) {
    BenchVault& vault = benchVault(records);
    const ViewData data = categoryOf(kind, vault);
    const RecordKind& record = recordKindFor(data.categoryCode);
    const std::string sql = listStatementFor(record, data.templateId).toStdString();
    const std::u16string key = kBenchKey.toStdU16String();
    PlainRows rows;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        // Opened as Qt's driver opens ours: one thread, so no mutex; a
        // private cache; the same wait for a busy file.
        const int mode = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE |
                         SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(vault.path.c_str(), &db, mode, nullptr) != SQLITE_OK) {
            state.SkipWithError("open");
            break;
        }
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            state.SkipWithError("prepare");
            break;
        }
        rows.clear();
        std::size_t read = 0;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c)
            rows.names.emplace_back(sqlite3_column_name(stmt, c));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const int type = sqlite3_column_type(stmt, c);
                if (!keep) {
                    if (type == SQLITE_INTEGER) {
                        read += static_cast<std::size_t>(sqlite3_column_int64(stmt, c) & 1);
                    } else if (type != SQLITE_NULL) {
                        benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                        read += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
                    }
                    continue;
                }
                if (type == SQLITE_INTEGER) {
                    const sqlite3_int64 v = sqlite3_column_int64(stmt, c);
                    rows.bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
                } else if (type != SQLITE_NULL) {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    rows.bytes.append(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
                }
                const auto tag = static_cast<unsigned char>(type);
                const auto end = static_cast<std::uint32_t>(rows.bytes.size);
                rows.ends.append(&end, 1);
                rows.types.append(&tag, 1);
            }
            ++rows.rows;
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(read);
        if (rows.rows != static_cast<std::size_t>(records)) state.SkipWithError("wrong row count");
        // The first screenful: each row's kind is the statement's kind.
        std::size_t drawn = 0;
        for (std::size_t r = 0; keep && r < std::min<std::size_t>(kScreenful, rows.rows); ++r) {
            drawn += plainLine(rows, r, record.first, key).size();
            drawn += plainLine(rows, r, record.second, key).size();
        }
        benchmark::DoNotOptimize(drawn);
        sqlite3_close(db);
    }
    state.counters["rows"] = records;
}

void registerAll() {
    for (const int records : kSizes) {
        for (const BenchKind& kind : kBenchKinds) {
            const std::string base =
                std::string("open+draw/") + kind.name + "/" + std::to_string(records);
            benchmark::RegisterBenchmark((base + "/tavrel").c_str(), [&kind, records](
                                                                         benchmark::State& s) {
                openAndDraw(s, kind, records);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((base + "/sqlite").c_str(), [&kind, records](
                                                                         benchmark::State& s) {
                yardstick(s, kind, records, true);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(
                (base + "/sqlite-read-only").c_str(),
                [&kind, records](benchmark::State& s) { yardstick(s, kind, records, false); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const BenchKind& kind : kBenchKinds) {
        benchmark::RegisterBenchmark((std::string("draw/") + kind.name + "/10000").c_str(),
                                     [&kind](benchmark::State& s) { drawOnly(s, kind, 10000); })
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registerAll();
    // The vaults are filled before any figure is taken.
    return runWithRatios(
        argc, argv, "tavrel", "sqlite", "ms",
        [] {
            for (const int records : kSizes)
                benchVault(records);
        },
        "sqlite-read-only");
}
