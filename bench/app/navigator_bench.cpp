// The navigator at depth: 10,000 pushes and as many backs. Every screen here
// does what a real one does when it is made (opens its own connection, reads
// the category table, starts a banner), so the figures include that work.
// The yardstick is the naive stack that keeps every screen alive.
#include "app/navigator.h"
#include "app/test_platform.h"
#include "screens/screen.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace tavrel;

class ListScreen : public Screen {
public:
    ListScreen(AppContext& context, const QString& screenClass, const DataRecord& data,
               bool keepConnection = true)
        : Screen(context, screenClass, data), banner_(*this), keepConnection_(keepConnection) {
        addTitleBar();
    }

protected:
    void my_dbCheck() override {
        if (keepConnection_) {
            Connect_to_database(QStringLiteral("tavrel.db"));
            rows_ = execute_my_query(
                QStringLiteral("select rowid,* from home ORDER BY DEF DESC,DNAME"));
        } else {
            // A kept screen cannot hold a connection each: a process runs out
            // of file handles long before 10,000 of them.
            Database db(QDir(context().dataDir).filePath(QStringLiteral("tavrel.db")));
            rows_ = db.run(QStringLiteral("select rowid,* from home ORDER BY DEF DESC,DNAME"));
        }
        banner_.init();
    }

private:
    FooterBanner banner_;
    bool keepConnection_;
    Rows rows_;
};

// Resident set size now, in KiB.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(256, '\n');
    }
    return 0;
}

struct Vault {
    Vault() { installShippedDatabase(dir.path()); }
    QTemporaryDir dir;
    TestPlatform platform;
    AppContext context{platform, dir.path(), QStringLiteral("0123456789ABCDEF0123456789")};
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

void BM_NavigatorPushesAndBacks(benchmark::State& state) {
    Vault vault;
    const ScreenRegistry registry = makeRegistry();
    long peakGrowth = 0;
    int peakConnections = 0;
    for (auto _ : state) {
        Tavrel nav(vault.context, registry);
        nav.start();
        const long before = residentKiB();
        for (int i = 0; i < kDepth; ++i) {
            nav.push(QStringLiteral("home"));
            nav.reap(); // as the event loop does between two taps
            if (i % 1000 == 0) {
                peakGrowth = std::max(peakGrowth, residentKiB() - before);
                peakConnections =
                    std::max(peakConnections, int(QSqlDatabase::connectionNames().size()));
            }
        }
        for (int i = 0; i < kDepth; ++i) {
            nav.back();
            nav.reap();
        }
        peakGrowth = std::max(peakGrowth, residentKiB() - before);
        benchmark::DoNotOptimize(nav.depth());
    }
    state.counters["moves"] =
        benchmark::Counter(2.0 * kDepth, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["rss_growth_KiB"] = double(peakGrowth);
    state.counters["open_connections"] = peakConnections;
}
BENCHMARK(BM_NavigatorPushesAndBacks)->Unit(benchmark::kMillisecond);

// The yardstick: every pushed screen stays alive, as a view stack that keeps
// its views would do.
void BM_YardstickKeepEveryScreen(benchmark::State& state) {
    Vault vault;
    long peakGrowth = 0;
    for (auto _ : state) {
        const long before = residentKiB();
        std::vector<std::unique_ptr<ListScreen>> stack;
        stack.reserve(kDepth);
        // The kept screens close their connections (see ListScreen), so the
        // figure is a floor for such a stack.
        for (int i = 0; i < kDepth; ++i) {
            auto screen = std::make_unique<ListScreen>(vault.context, QStringLiteral("home"),
                                                       DataRecord{}, false);
            screen->created();
            stack.push_back(std::move(screen));
            if (i % 1000 == 0) peakGrowth = std::max(peakGrowth, residentKiB() - before);
        }
        peakGrowth = std::max(peakGrowth, residentKiB() - before);
        while (!stack.empty())
            stack.pop_back();
    }
    state.counters["moves"] =
        benchmark::Counter(2.0 * kDepth, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["rss_growth_KiB"] = double(peakGrowth);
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
