// Searching 10,000 records per category: a record list filtered as the
// search does it, and the search of every category from the home screen,
// each beside a plain substring scan of the same lines already decrypted
// (see the note at "searching" below).
#include "app/test_platform.h"
#include "bench_vault.h"
#include "crypto/aes.h"
#include "screens/record_kind.h"
#include "screens/record_list_screen.h"
#include "screens/search_screen.h"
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
    const bench::BenchKind& kind = bench::kBenchKinds[state.range(0)];
    state.SetLabel(kind.name);
    RecordListScreen list(vault().context, QStringLiteral("bank_home"), categoryOf(kind));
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
    const int expected = yardstickCount(decryptedLines(search.records()), kQuery);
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
