// A record list of 100,000 records in the real view: from the moment the
// list screen is made to the first frame of RecordListView, loaded offscreen
// in a window of phone size and bound to the live screen (its creation
// handler run, its rows read), and what that costs in resident memory.
//
// The first open of the run is reported on its own ("cold": the view's
// QML types are loaded for the first time, and the memory the list takes
// is measured on a process that has not yet freed a list of its own); the
// benchmark's repetitions are the opens after it, each with the window,
// the engine and the view's types already there, as when the app shows a
// list again. The memory figures set the growth beside the bytes the
// statement's columns hold and beside the two columns a row shows.
//
// The yardstick ("bare"), interleaved with ours in the same window: the same
// statement read through SQLite's C interface into plain buffers kept for
// the run, a plain model of the two lines (decrypted when drawn where the
// kind says so) and a bare ListView of two-line cards, to its first frame.
// The closing table gives the medians, their ratio and its spread.
#include "app/window.h"
#include "bench_vault.h"
#include "crypto/aes.h"
#include "screens/record_list_screen.h"
#include "support/ratio_reporter.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(TavrelPlugin)

namespace {

using namespace tavrel;
using namespace tavrel::bench;

constexpr int kRecords = 100000;

// Resident memory now, in KiB.
long residentKiB() {
    long size = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the statement's values hold, as SQLite hands them over: all of its
// columns (an integer counted as 8 bytes), and the two that a row shows.
struct Sizes {
    double allMiB = 0;
    double shownMiB = 0;
};

Sizes statementSizes(const BenchVault& vault, const RecordKind& kind, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(vault.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    double all = 0;
    double shown = 0;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const bool integer = sqlite3_column_type(stmt, c) == SQLITE_INTEGER;
                sqlite3_column_text(stmt, c);
                const double bytes = integer ? 8 : sqlite3_column_bytes(stmt, c);
                all += bytes;
                const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
                if (name == kind.first.column || name == kind.second.column) shown += bytes;
            }
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return {all / (1 << 20), shown / (1 << 20)};
}

struct Window {
    QQmlEngine engine;
    QQuickWindow window;

    Window() {
        prepareQmlEngine(engine);
        window.resize(420, 820);
        window.show();
    }
};

// Made in main and gone before the application object.
std::unique_ptr<Window> g_window;

Window& theWindow() {
    return *g_window;
}

struct Shown {
    std::unique_ptr<RecordListScreen> screen;
    std::unique_ptr<QQuickItem> view;
    double millis = -1;   // to the first frame; -1: none came
    long rowsReadKiB = 0; // resident memory once the screen has its rows
};

// Makes the list screen, loads its view into the window and waits for the
// first frame the window swaps with it.
Shown openInWindow(const BenchKind& kind) {
    BenchVault& vault = benchVault(kRecords);
    Window& w = theWindow();
    Shown shown;
    QElapsedTimer clock;
    clock.start();
    shown.screen = std::make_unique<RecordListScreen>(vault.context, QStringLiteral("bank_home"),
                                                      categoryOf(kind, vault));
    shown.screen->created();
    shown.rowsReadKiB = residentKiB();
    QQmlComponent component(&w.engine,
                            viewsUrl().resolved(QUrl(QStringLiteral("RecordListView.qml"))));
    QObject* made = component.createWithInitialProperties(
        {{QStringLiteral("screen"),
          QVariant::fromValue(static_cast<QObject*>(shown.screen.get()))}});
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        std::fprintf(stderr, "the view did not load: %s\n",
                     component.errorString().toLocal8Bit().constData());
        delete made;
        return shown;
    }
    shown.view.reset(item);
    item->setParentItem(w.window.contentItem());
    item->setSize(w.window.size());
    QEventLoop loop;
    bool swapped = false;
    QObject::connect(&w.window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    w.window.update();
    loop.exec();
    if (swapped) shown.millis = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return shown;
}

// ---- the yardstick: a bare list doing the same frames ----

// The rows of the list statement read through SQLite's C interface and kept
// plainly (every value's bytes in one buffer, an end offset each), the
// buffers kept from one open to the next as our list keeps its blocks.
struct BareRows {
    std::vector<char> bytes;
    std::vector<std::uint32_t> ends;
    int columns = 0;
    int rows = 0;

    QString text(int row, int column) const {
        const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                                 static_cast<std::size_t>(column);
        const std::uint32_t begin = cell == 0 ? 0 : ends[cell - 1];
        return QString::fromUtf8(bytes.data() + begin, ends[cell] - begin);
    }
};

bool readBare(const BenchVault& vault, const std::string& sql, BareRows& rows,
              std::vector<std::string>& names) {
    rows.bytes.clear();
    rows.ends.clear();
    names.clear();
    rows.rows = 0;
    sqlite3* db = nullptr;
    const int mode = SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(vault.path.c_str(), &db, mode, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* stmt = nullptr;
    const bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK;
    rows.columns = ok ? sqlite3_column_count(stmt) : 0;
    for (int c = 0; c < rows.columns; ++c)
        names.emplace_back(sqlite3_column_name(stmt, c));
    while (ok && sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < rows.columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(stmt, c);
                const auto* p = reinterpret_cast<const char*>(&v);
                rows.bytes.insert(rows.bytes.end(), p, p + sizeof v);
            } else {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                if (p) rows.bytes.insert(rows.bytes.end(), p, p + sqlite3_column_bytes(stmt, c));
            }
            rows.ends.push_back(static_cast<std::uint32_t>(rows.bytes.size()));
        }
        ++rows.rows;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

// The two lines of each row as a plain model, decrypted when drawn where
// the kind says so.
class BareModel : public QAbstractListModel {
public:
    BareModel(const BareRows& rows, int first, int second, const RecordKind& kind)
        : rows_(rows), first_(first), second_(second), kind_(kind),
          key_(kBenchKey.toStdU16String()) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : rows_.rows;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const bool first = role == Qt::UserRole;
        const int column = first ? first_ : second_;
        const ListLine& line = first ? kind_.first : kind_.second;
        if (column < 0) return QString();
        const QString stored = rows_.text(index.row(), column);
        if (!line.decrypted) return stored;
        const std::u16string clear =
            crypto::AES::decrypt(stored.toStdU16String(), key_, crypto::AES::BIT_KEY_256);
        return QString::fromStdU16String(clear);
    }
    QHash<int, QByteArray> roleNames() const override {
        return {{Qt::UserRole, "first"}, {Qt::UserRole + 1, "second"}};
    }

private:
    const BareRows& rows_;
    int first_;
    int second_;
    const RecordKind& kind_;
    std::u16string key_;
};

// A list of cards with two lines, in the same window, nothing else: no
// title bar, search, icon, layout, focus ring or banner.
const char* const kBareList = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ListView {
    id: list
    required property QtObject rows
    model: list.rows
    clip: true
    spacing: 8
    topMargin: 12
    delegate: ItemDelegate {
        id: card
        required property string first
        required property string second
        width: ListView.view.width
        leftInset: 12
        rightInset: 12
        leftPadding: 28
        topPadding: 14
        bottomPadding: 14
        contentItem: Column {
            spacing: 2
            Label {
                text: card.first
                font.pixelSize: 16
            }
            Label {
                text: card.second
                font.pixelSize: 14
            }
        }
        background: Rectangle {
            radius: 12
            border.width: 1
            border.color: "#dddddd"
        }
    }
}
)";

void bareFirstFrame(benchmark::State& state, const BenchKind& kind) {
    BenchVault& vault = benchVault(kRecords);
    const ViewData data = categoryOf(kind, vault);
    const RecordKind& record = recordKindFor(data.categoryCode);
    const std::string sql = listStatementFor(record, data.templateId).toStdString();
    Window& w = theWindow();
    QQmlComponent component(&w.engine);
    component.setData(kBareList, QUrl(QStringLiteral("bare_list.qml")));
    // Kept for the run, as our list's blocks are kept by the heap.
    static BareRows rows;
    static std::vector<std::string> names;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!readBare(vault, sql, rows, names) || rows.rows != kRecords) {
            state.SkipWithError("wrong row count");
            break;
        }
        const auto columnOf = [&](const ListLine& line) {
            for (int c = static_cast<int>(names.size()) - 1; c >= 0; --c) {
                if (!line.column.isEmpty() &&
                    names[static_cast<std::size_t>(c)] == line.column.toStdString()) {
                    return c;
                }
            }
            return -1;
        };
        BareModel model(rows, columnOf(record.first), columnOf(record.second), record);
        std::unique_ptr<QObject> made(component.createWithInitialProperties(
            {{QStringLiteral("rows"), QVariant::fromValue(static_cast<QObject*>(&model))}}));
        auto* item = qobject_cast<QQuickItem*>(made.get());
        if (!item) {
            state.SkipWithError(component.errorString().toStdString().c_str());
            break;
        }
        item->setParentItem(w.window.contentItem());
        item->setSize(w.window.size());
        QEventLoop loop;
        bool swapped = false;
        QObject::connect(&w.window, &QQuickWindow::frameSwapped, &loop, [&] {
            swapped = true;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        w.window.update();
        loop.exec();
        if (!swapped) {
            state.SkipWithError("no frame");
            break;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        made.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = kRecords;
}

void close(Shown& shown) {
    shown.view.reset();
    shown.screen.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void firstFrame(benchmark::State& state, const BenchKind& kind) {
    for (auto _ : state) {
        Shown shown = openInWindow(kind);
        if (shown.millis < 0) {
            state.SkipWithError("no frame");
            break;
        }
        if (shown.screen->records().count() != kRecords) state.SkipWithError("wrong row count");
        state.SetIterationTime(shown.millis / 1e3);
        close(shown);
    }
    state.counters["rows"] = kRecords;
}

// An open with the memory it takes: the first of the run ("cold"), and the
// one after it ("again", the first list freed and its view destroyed). The
// heap's free memory goes back to the system before each, so the growth is
// what the open holds, not what it found left over.
void reportOpen(const char* which, const BenchKind& kind) {
    const BenchVault& vault = benchVault(kRecords);
    const ViewData data = categoryOf(kind, vault);
    const RecordKind& record = recordKindFor(data.categoryCode);
    const Sizes sizes =
        statementSizes(vault, record, listStatementFor(record, data.templateId).toStdString());
    malloc_trim(0); // what earlier opens freed goes back first, so none is reused
    const long before = residentKiB();
    Shown shown = openInWindow(kind);
    const long after = residentKiB();
    std::printf("%s open, %s, %d records: first frame %.1f ms, resident memory +%.1f MiB "
                "(+%.1f MiB once the screen has read its rows); the list keeps %.1f MiB; the "
                "statement's values hold %.1f MiB, the two shown columns %.1f MiB\n",
                which, kind.name, kRecords, shown.millis,
                static_cast<double>(after - before) / 1024,
                static_cast<double>(shown.rowsReadKiB - before) / 1024,
                static_cast<double>(shown.screen->records().heapBytes()) / (1 << 20), sizes.allMiB,
                sizes.shownMiB);
    std::fflush(stdout);
    close(shown);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Each list beside the bare list, both to their first frame in the same
    // window, interleaved.
    for (const BenchKind* kind : {&kBenchKinds[0], &kBenchKinds[3]}) {
        const std::string base = std::string("first-frame/") + kind->name + "/100000";
        benchmark::RegisterBenchmark((base + "/tavrel").c_str(),
                                     [kind](benchmark::State& s) { firstFrame(s, *kind); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((base + "/bare").c_str(),
                                     [kind](benchmark::State& s) { bareFirstFrame(s, *kind); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    const int status = bench::runWithRatios(argc, argv, "tavrel", "bare", "ms", [] {
        benchVault(kRecords); // filled before any figure is taken
        g_window = std::make_unique<Window>();
        QCoreApplication::processEvents();
        reportOpen("cold", kBenchKinds[0]);
        reportOpen("again", kBenchKinds[0]);
    });
    g_window.reset();
    return status;
}
