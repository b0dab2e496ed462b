// The navigator at depth: 10,000 pushes and as many backs. Every screen here
// does what a real one does when it is made (opens its own connection, reads
// the category table, starts a banner), so the figures include that work.
// After every move the posted events are delivered, deferred deletions
// included, as the app's event loop does between two taps; otherwise the
// screens that left the top would never go and the queue itself would grow.
//
// The yardstick is the naive stack that keeps every screen alive, doing the
// same moves in the same run. Each side reports the growth of its peak
// resident set over the run, the time per move and the most connections open
// at once. Run with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true for interleaved medians.
#include "memory.h"

#include "app/navigator.h"
#include "app/test_platform.h"
#include "screens/screen.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace tavrel;
using namespace tavrel::bench;

class ListScreen : public Screen {
public:
    ListScreen(AppContext& context, const QString& screenClass, const DataRecord& data,
               bool keepConnection = true)
        : Screen(context, screenClass, data), banner_(*this), keepConnection_(keepConnection) {
        addTitleBar();
    }

protected:
    void onCreated() override {
        if (keepConnection_) {
            openDatabase();
            rows_ = runQuery(QStringLiteral("select rowid,* from home ORDER BY DEF DESC,DNAME"));
        } else {
            // A kept screen cannot hold a connection each: a process runs out
            // of file handles long before 10,000 of them.
            Database db(QDir(context().dataDir).filePath(QStringLiteral("tavrel.db")));
            rows_ = db.run(QStringLiteral("select rowid,* from home ORDER BY DEF DESC,DNAME"));
        }
        banner_.start();
    }

private:
    FooterBanner banner_;
    bool keepConnection_;
    Rows rows_;
};

// What the app's event loop does once a handler has returned: posted calls
// (the navigator's reap) and deferred deletions.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int openConnections() {
    return int(QSqlDatabase::connectionNames().size());
}

struct Vault {
    Vault() { installShippedDatabase(dir.path()); }
    QTemporaryDir dir;
    TestPlatform platform;
    AppContext context{platform, dir.path(),
                       VaultKey::fromDigits(QStringLiteral("0123456789ABCDEF0123456789"))};
};

ScreenRegistry makeRegistry() {
    ScreenRegistry registry;
    for (const char* name : {"TavrelHome", "home"}) {
        registry.add(
            QString::fromLatin1(name),
            [](AppContext& c, const DataRecord& d) {
                return std::make_unique<ListScreen>(c, QStringLiteral("home"), d);
            },
            QStringLiteral("HomeView.qml"));
    }
    return registry;
}

constexpr int kDepth = 10000;
constexpr int kMoves = 2 * kDepth;

// The measured part, the same for both sides: kDepth pushes and as many
// backs, each followed by what the event loop does, with the peak growth of
// memory and the most connections open at once.
struct Figures {
    long peakGrowthKiB = 0;
    int peakConnections = 0;
};

template <class Push, class Back>
void measureMoves(benchmark::State& state, Figures& figures, Push push, Back back) {
    const long start = startPeakMeasurement();
    state.ResumeTiming();
    for (int i = 0; i < kMoves; ++i) {
        if (i < kDepth) {
            push();
        } else {
            back();
        }
        settle();
        figures.peakConnections = std::max(figures.peakConnections, openConnections());
    }
    state.PauseTiming();
    figures.peakGrowthKiB = std::max(figures.peakGrowthKiB, peakGrowthKiB(start));
}

void report(benchmark::State& state, const Figures& figures) {
    state.counters["rss_peak_growth_KiB"] = double(figures.peakGrowthKiB);
    state.counters["open_connections"] = figures.peakConnections;
    state.counters["time_per_move"] = benchmark::Counter(
        kMoves, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_NavigatorPushesAndBacks(benchmark::State& state) {
    Vault vault;
    const ScreenRegistry registry = makeRegistry();
    Figures figures;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Navigator nav(vault.context, registry);
            nav.start();
            settle();
            measureMoves(
                state, figures, [&] { nav.push(QStringLiteral("home")); }, [&] { nav.back(); });
            benchmark::DoNotOptimize(nav.depth());
        }
        settle();
        state.ResumeTiming();
    }
    report(state, figures);
}
BENCHMARK(BM_NavigatorPushesAndBacks)->Unit(benchmark::kMillisecond)->Iterations(1);

// The yardstick: every pushed screen stays alive, as a view stack that keeps
// its views would do; back destroys the top one and shows the one below,
// which is still there. The kept screens close their connections (see
// ListScreen), so its memory figure is a floor for such a stack.
void BM_YardstickKeepEveryScreen(benchmark::State& state) {
    Vault vault;
    Figures figures;
    const auto make = [&vault](const char* screenClass) {
        auto screen = std::make_unique<ListScreen>(vault.context, QString::fromLatin1(screenClass),
                                                   DataRecord{}, false);
        screen->created();
        return screen;
    };
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::vector<std::unique_ptr<ListScreen>> stack;
            stack.push_back(make("TavrelHome"));
            settle();
            measureMoves(
                state, figures, [&] { stack.push_back(make("home")); }, [&] { stack.pop_back(); });
            benchmark::DoNotOptimize(stack.size());
        }
        settle();
        state.ResumeTiming();
    }
    report(state, figures);
}
BENCHMARK(BM_YardstickKeepEveryScreen)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
