// Searching 10,000 records per category: a record list filtered as the
// search does it, and the search of every category from the home screen,
// each over every field shown in the clear, beside the same filter over the
// two listed lines only, and beside a plain substring scan of the same
// lines already decrypted (see the note at "searching" below).
#include "app/field_cipher.h"
#include "app/test_platform.h"
#include "bench_vault.h"
#include "crypto/aes.h"
#include "screens/record_kind.h"
#include "screens/record_list_screen.h"
#include "screens/search_lines.h"
#include "screens/search_screen.h"
#include "storage/shipped_database.h"
#include "support/ratio_reporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tavrel;

constexpr int kRecords = 10000;
using Lines = std::vector<std::pair<QString, QString>>;

bench::BenchVault& vault() {
    return bench::benchVault(kRecords, true);
}

ViewData categoryOf(const bench::BenchKind& kind) {
    return bench::categoryOf(kind, vault());
}

// ---- searching ----
//
// Tavrel's side: the real path. The list is open; each figure types a query into it
// (after the empty one, so that no narrowing applies) and lets the scan run
// to its end: every row's searchable lines made (search_lines.h: the two
// listed lines and every field shown in the clear, decrypted where stored
// encrypted), folded (NFKD, case, marks), matched word by word, the
// temporary copies wiped.
// Beside it, the two-line scan: the same filter over the same list, given
// only the two listed lines (the model's FirstLine and SecondLine), as the
// search read records before it read their fields.
// The yardstick: the same lines decrypted once beforehand and held in
// memory, scanned with QString::contains(query, Qt::CaseInsensitive) on each
// line. What differs: no model or QVariant, no decryption, no folding (so no
// accents or compatibility forms), no wiping. Each finds the same rows as
// the yardstick over the same lines for this ASCII query, which is checked.
const QString kQuery = QStringLiteral("42"); // 1 row in 50 or so of each kind

// Every row's searchable lines, decrypted once (the yardstick's input for
// the whole scan).
std::vector<std::vector<QString>> decryptedFields(const RowListModel& model) {
    Database db(QString::fromStdString(vault().path));
    TemplateShapeCache shapes(
        [&db](const QString& sql, const QVariantMap& params) { return db.run(sql, params); });
    const QString key = vault().context.vaultKey.text();
    std::vector<std::vector<QString>> rows;
    rows.reserve(static_cast<std::size_t>(model.rowCount()));
    for (int i = 0; i < model.rowCount(); ++i) {
        std::vector<QString> texts;
        for (SearchLine& line : searchLinesOf(
                 *model.refAt(i), [&](const QString& stored) { return decryptField(stored, key); },
                 [&](qint64 id) { return shapes.shape(id); })) {
            texts.push_back(std::move(line.text));
        }
        rows.push_back(std::move(texts));
    }
    return rows;
}

int yardstickCount(const std::vector<std::vector<QString>>& rows, const QString& query) {
    int hits = 0;
    for (const std::vector<QString>& lines : rows) {
        if (std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                return line.contains(query, Qt::CaseInsensitive);
            })) {
            ++hits;
        }
    }
    return hits;
}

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
    const bench::BenchKind& kind = bench::kBenchKinds[state.range(0)];
    state.SetLabel(kind.name);
    RecordListScreen list(vault().context, QStringLiteral("bank_home"), categoryOf(kind));
    list.created();
    SearchFilter& filter = list.search().filter();
    const int expected = yardstickCount(decryptedFields(list.records()), kQuery);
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
    const bench::BenchKind& kind = bench::kBenchKinds[state.range(0)];
    state.SetLabel(kind.name);
    RecordListScreen list(vault().context, QStringLiteral("bank_home"), categoryOf(kind));
    list.created();
    SearchFilter& filter = list.search().filter();
    for (auto _ : state) {
        filter.setQuery(QString());
        filter.setQuery(kQuery);
    }
}
BENCHMARK(BM_SearchListKeystroke)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_SearchListYardstick(benchmark::State& state) {
    const bench::BenchKind& kind = bench::kBenchKinds[state.range(0)];
    state.SetLabel(kind.name);
    RecordListScreen list(vault().context, QStringLiteral("bank_home"), categoryOf(kind));
    list.created();
    const auto lines = decryptedFields(list.records());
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
        SearchScreen search(vault().context, QStringLiteral("search_home"), {});
        search.created();
        search.finishLoading();
        benchmark::DoNotOptimize(search.records().count());
    }
}
BENCHMARK(BM_SearchHomeOpen)->Unit(benchmark::kMillisecond);

void BM_SearchHomeOpenFirstStep(benchmark::State& state) {
    for (auto _ : state) {
        SearchScreen search(vault().context, QStringLiteral("search_home"), {});
        search.created();
        benchmark::DoNotOptimize(search.records().count());
    }
}
BENCHMARK(BM_SearchHomeOpenFirstStep)->Unit(benchmark::kMillisecond);

void BM_SearchHome(benchmark::State& state) {
    SearchScreen search(vault().context, QStringLiteral("search_home"), {});
    search.created();
    search.finishLoading();
    SearchFilter& filter = search.search().filter();
    const int expected = yardstickCount(decryptedFields(search.records()), kQuery);
    for (auto _ : state) {
        if (searchFully(filter, kQuery) != expected) state.SkipWithError("not the same rows");
    }
    state.counters["rows"] = search.records().count();
    state.counters["hits"] = expected;
}
BENCHMARK(BM_SearchHome)->Unit(benchmark::kMillisecond);

void BM_SearchHomeKeystroke(benchmark::State& state) {
    SearchScreen search(vault().context, QStringLiteral("search_home"), {});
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
    SearchScreen search(vault().context, QStringLiteral("search_home"), {});
    search.created();
    search.finishLoading();
    const auto lines = decryptedFields(search.records());
    for (auto _ : state) {
        benchmark::DoNotOptimize(yardstickCount(lines, kQuery));
    }
    state.counters["rows"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_SearchHomeYardstick)->Unit(benchmark::kMillisecond);

// The whole scan beside the two-line scan, in pairs for the table at the
// end: "fields" is the filter as the screens set it (every searchable line),
// "lines" the same filter over the same rows given only the two listed
// lines. Each is checked against the yardstick over its own lines. The
// sides take turns, three times, so that both meet the same load.
template <class S> void registerScanPair(const std::string& name, std::function<S*()> make) {
    const auto side = [make](bool fields) {
        return [make, fields](benchmark::State& state) {
            std::unique_ptr<S> screen(make());
            SearchFilter twoLines(vault().platform, SearchFilter::EmptyQuery::ShowsAll);
            twoLines.setSource(const_cast<RowListModel*>(&screen->records()));
            SearchFilter& filter = fields ? screen->search().filter() : twoLines;
            const int expected = fields ? yardstickCount(decryptedFields(screen->records()), kQuery)
                                        : yardstickCount(decryptedLines(screen->records()), kQuery);
            for (auto _ : state) {
                if (searchFully(filter, kQuery) != expected) {
                    state.SkipWithError("not the same rows");
                }
            }
            state.counters["rows"] = screen->records().count();
            state.counters["hits"] = expected;
        };
    };
    for (const bool fields : {true, false}) {
        benchmark::RegisterBenchmark((name + (fields ? "/fields" : "/lines")).c_str(), side(fields))
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vault(); // filled before any figure is taken
    for (int turn = 0; turn < 3; ++turn) {
        for (const bench::BenchKind& kind : bench::kBenchKinds) {
            registerScanPair<RecordListScreen>(
                std::string("BM_SearchScan/") + kind.name, [&kind]() {
                    auto* list = new RecordListScreen(vault().context, QStringLiteral("bank_home"),
                                                      categoryOf(kind));
                    list->created();
                    return list;
                });
        }
        registerScanPair<SearchScreen>("BM_SearchScan/every category", []() {
            auto* search = new SearchScreen(vault().context, QStringLiteral("search_home"), {});
            search->created();
            search->finishLoading();
            return search;
        });
    }
    bench::RatioReporter reporter("fields", "lines");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("ms");
    benchmark::Shutdown();
    return 0;
}
