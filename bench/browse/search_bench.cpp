// Searching 10,000 records per category: a record list filtered as the
// search does it, and the search of every category from the home screen,
// each over every field shown in the clear, with its folded lines kept and
// on its first search, beside a plain substring scan of the same lines
// already decrypted and beside the same matching over them folded (see the
// note at "searching" below).
#include "app/field_cipher.h"
#include "app/search_text.h"
#include "app/test_platform.h"
#include "bench_vault.h"
#include "crypto/aes.h"
#include "screens/record_kind.h"
#include "screens/record_list_screen.h"
#include "screens/search_lines.h"
#include "screens/search_screen.h"
#include "searchable_lines.h"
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

bench::BenchVault& vault() {
    return bench::benchVault(kRecords, true);
}

ViewData categoryOf(const bench::BenchKind& kind) {
    return bench::categoryOf(kind, vault());
}

// ---- searching ----
//
// Tavrel's side: the real path. The list is open; each figure types a query
// into it after the empty one (so that no narrowing applies) and lets the
// scan run to its end. "kept": the list has been searched once, so the
// folded lines of every row are kept (search_filter.h) and a query only
// matches them word by word, as every keystroke after the first does.
// "first": the kept lines forgotten before each figure, so each scan makes
// every row's searchable lines (search_lines.h: the two listed lines and
// every field shown in the clear, decrypted where stored encrypted), folds
// them (NFKD, case, marks), keeps them and wipes the clear copies, as the
// first query on a list shown does.
// The yardsticks hold the same lines, made and decrypted once beforehand:
// "plain" scans them with QString::contains(query, Qt::CaseInsensitive) on
// each line (the yardstick of the search rows since they were first
// measured); "folded" holds them folded as ours are and scans them with a
// case-sensitive QString::contains of the folded query on each line, the
// very matching work that ours does, without the filter and its model.
// Each finds the same rows as the others for this ASCII query, which is
// checked.
const QString kQuery = QStringLiteral("42"); // 1 row in 50 or so of each kind

std::vector<std::vector<QString>> decryptedFields(const RowListModel& model, bool fold = false) {
    return bench::searchableLines(vault(), model, fold);
}

int yardstickCount(const std::vector<std::vector<QString>>& rows, const QString& query,
                   Qt::CaseSensitivity cs = Qt::CaseInsensitive) {
    return bench::rowsHolding(rows, query, cs);
}

int searchFully(SearchFilter& filter, const QString& query) {
    filter.setQuery(QString());
    filter.setQuery(query);
    filter.finish();
    return filter.count();
}

// What one keystroke costs the event loop: the query typed, the first slice
// of the scan (at most SearchFilter::kSliceNanos), nothing more; "kept" once
// the list has been searched, "first" on a list never searched.
template <class S> void keystroke(benchmark::State& state, S& screen, bool kept) {
    SearchFilter& filter = screen.search().filter();
    searchFully(filter, kQuery);
    for (auto _ : state) {
        if (!kept) {
            state.PauseTiming();
            filter.forgetKept();
            state.ResumeTiming();
        }
        filter.setQuery(QString());
        filter.setQuery(kQuery);
    }
    state.counters["kept KiB"] = static_cast<double>(filter.kept().heapBytes()) / 1024;
}

void BM_SearchListKeystroke(benchmark::State& state) {
    const bench::BenchKind& kind = bench::kBenchKinds[state.range(0)];
    state.SetLabel(std::string(kind.name) + (state.range(1) ? ", kept" : ", first"));
    RecordListScreen list(vault().context, QStringLiteral("bank_home"), categoryOf(kind));
    list.created();
    keystroke(state, list, state.range(1) != 0);
}
BENCHMARK(BM_SearchListKeystroke)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The search of every category: opening it (every category's statement read
// into rows), what the screen's creation alone costs (the first category;
// the others follow one per turn of the event loop), and a keystroke.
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

void BM_SearchHomeKeystroke(benchmark::State& state) {
    state.SetLabel(state.range(0) ? "kept" : "first");
    SearchScreen search(vault().context, QStringLiteral("search_home"), {});
    search.created();
    search.finishLoading();
    keystroke(state, search, state.range(0) != 0);
}
BENCHMARK(BM_SearchHomeKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole scan, in sides for the tables at the end: "kept" and "first"
// (ours, see above) beside "plain" and "folded" (the yardsticks), each
// checked against the plain yardstick's count. The sides take turns, three
// times, so that all meet the same load.
template <class S> void registerScanSides(const std::string& name, std::function<S*()> make) {
    enum Side { Kept, First, Plain, Folded };
    const auto side = [make](Side which) {
        return [make, which](benchmark::State& state) {
            std::unique_ptr<S> screen(make());
            SearchFilter& filter = screen->search().filter();
            const auto plain = decryptedFields(screen->records());
            const int expected = yardstickCount(plain, kQuery);
            const auto folded = which == Folded ? decryptedFields(screen->records(), true)
                                                : std::vector<std::vector<QString>>{};
            const QString foldedQuery = foldForSearch(kQuery);
            if (which == Kept) searchFully(filter, kQuery);
            for (auto _ : state) {
                int found = 0;
                switch (which) {
                case First:
                    state.PauseTiming();
                    filter.forgetKept();
                    state.ResumeTiming();
                    [[fallthrough]];
                case Kept:
                    found = searchFully(filter, kQuery);
                    break;
                case Plain:
                    found = yardstickCount(plain, kQuery);
                    break;
                case Folded:
                    found = yardstickCount(folded, foldedQuery, Qt::CaseSensitive);
                    break;
                }
                if (found != expected) state.SkipWithError("not the same rows");
            }
            state.counters["rows"] = screen->records().count();
            state.counters["hits"] = expected;
            if (which == Kept) {
                state.counters["kept KiB"] = static_cast<double>(filter.kept().heapBytes()) / 1024;
            }
        };
    };
    for (const auto& [which, tail] : {std::pair{Kept, "/kept"}, std::pair{First, "/first"},
                                      std::pair{Plain, "/plain"}, std::pair{Folded, "/folded"}}) {
        benchmark::RegisterBenchmark((name + tail).c_str(), side(which))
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
            registerScanSides<RecordListScreen>(
                std::string("BM_SearchScan/") + kind.name, [&kind]() {
                    auto* list = new RecordListScreen(vault().context, QStringLiteral("bank_home"),
                                                      categoryOf(kind));
                    list->created();
                    return list;
                });
        }
        registerScanSides<SearchScreen>("BM_SearchScan/every category", []() {
            auto* search = new SearchScreen(vault().context, QStringLiteral("search_home"), {});
            search->created();
            search->finishLoading();
            return search;
        });
    }
    bench::RatioReporter reporter("kept", "plain");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios("ms");
    reporter.printRatios("ms", "folded");
    reporter.printRatios("ms", "plain", "first");
    benchmark::Shutdown();
    return 0;
}
