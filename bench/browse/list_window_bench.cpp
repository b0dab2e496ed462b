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
#include "searchable_lines.h"
#include "storage/row_store.h"
#include "support/ratio_reporter.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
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
#include <cstring>
#include <fstream>
#include <map>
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

// Asks the window for a frame and waits for it to be swapped (10 s at
// most); whether it came.
bool nextFrame(Window& w) {
    QEventLoop loop;
    bool swapped = false;
    QObject::connect(&w.window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    w.window.update();
    loop.exec();
    return swapped;
}

// Makes the list screen, loads its view into the window and waits for the
// first frame the window swaps with it.
Shown openInWindow(const BenchKind& kind, int records = kRecords) {
    BenchVault& vault = benchVault(records);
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
    if (nextFrame(w)) shown.millis = static_cast<double>(clock.nsecsElapsed()) / 1e6;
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
        if (!nextFrame(w)) {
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

// ---- a keystroke in the search field to the list drawn anew ----
//
// The list open in the window with its search field shown and searched once
// (its folded lines kept), the field holding "7". Timed: a key event sent
// to the field, "7" typed on ("77", a scan of the rows that matched "7") or
// Backspace ("77" back to "7", a scan of every row), until the window has
// swapped the frame that shows the whole result: the first frame after the
// key, and when the scan is longer than its first 8 ms slice, the frame
// after the remaining slices have run (here back to back, as the test
// platform runs them, where the app runs them between events). The first
// frame alone is reported beside it. Ours: RecordListView bound to the live
// screen. The yardstick, in the same window: a bare text field above the
// bare list of cards, its model a plain filter that on each edit scans the
// same searchable lines, decrypted once beforehand (as ours are kept),
// with QString::contains(query, Qt::CaseInsensitive), and resets.

// The searchable lines the bare filter scans, and the rows it shows.
class BareSearch : public QAbstractListModel {
    Q_OBJECT

public:
    BareSearch(BareModel& rows, const std::vector<std::vector<QString>>& lines)
        : rows_(rows), lines_(lines) {
        setQuery(QString());
    }

    Q_INVOKABLE void setQuery(const QString& query) {
        beginResetModel();
        matches_.clear();
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            bool hit = query.isEmpty();
            for (const QString& line : lines_[i]) {
                if (hit) break;
                hit = line.contains(query, Qt::CaseInsensitive);
            }
            if (hit) matches_.push_back(static_cast<int>(i));
        }
        endResetModel();
    }
    int count() const { return static_cast<int>(matches_.size()); }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : count();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        return rows_.data(rows_.index(matches_[static_cast<std::size_t>(index.row())], 0), role);
    }
    QHash<int, QByteArray> roleNames() const override { return rows_.roleNames(); }

private:
    BareModel& rows_;
    const std::vector<std::vector<QString>>& lines_;
    std::vector<int> matches_;
};

// The bare field above the bare list; each edit goes to the filter.
const char* const kBareField = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

TextField {
    required property QtObject rows
    objectName: "bareSearch"
    onTextEdited: rows.setQuery(text)
}
)";

// Sends a key to the field, pressed and released.
void typeKey(QQuickItem* field, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

// The whole results of a keystroke, for the two sides to agree on.
std::map<std::string, int>& hitsSeen() {
    static std::map<std::string, int> hits;
    return hits;
}

void checkHits(benchmark::State& state, const std::string& pair, int hits) {
    const auto [at, first] = hitsSeen().emplace(pair, hits);
    if (!first && at->second != hits) state.SkipWithError("the sides found other rows");
}

// Times a keystroke (Backspace when `erase`, else "7") to the frame that
// shows its whole result: the next frame, then `settle`, which runs what is
// left of the scan and waits for the frame that shows it (nothing when the
// scan is done). Untimed, the other key puts the field back. The first frame
// after each timed key goes into `firstFrames`.
template <class Settle>
void timeKeystrokes(benchmark::State& state, QQuickItem* field, bool erase, Settle settle,
                    std::vector<double>& firstFrames) {
    Window& w = theWindow();
    const auto key = [&](bool back) {
        if (back) {
            typeKey(field, Qt::Key_Backspace, QString());
        } else {
            typeKey(field, Qt::Key_7, QStringLiteral("7"));
        }
    };
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        key(erase);
        if (!nextFrame(w)) {
            state.SkipWithError("no frame");
            break;
        }
        firstFrames.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (!settle()) {
            state.SkipWithError("no frame");
            break;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        key(!erase);
        nextFrame(w);
        settle();
    }
}

double medianOf(std::vector<double> values) {
    return RatioReporter::median(std::move(values));
}

struct SearchShown {
    Shown shown;
    QQuickItem* field = nullptr;
};

struct BareShown {
    BareRows rows;
    std::vector<std::string> names;
    std::vector<std::vector<QString>> lines;
    std::unique_ptr<BareModel> model;
    std::unique_ptr<BareSearch> search;
    std::unique_ptr<QObject> list;
    std::unique_ptr<QObject> field;

    void setVisible(bool visible) {
        for (QObject* made : {list.get(), field.get()}) {
            if (auto* item = qobject_cast<QQuickItem*>(made)) item->setVisible(visible);
        }
    }
};

// Both sides' lists with their fields, kept for the run (as the user keeps
// a list open while typing) and hidden while the other side is measured;
// gone before the window.
std::map<std::pair<const BenchKind*, int>, std::unique_ptr<SearchShown>> g_searches;
std::map<std::pair<const BenchKind*, int>, std::unique_ptr<BareShown>> g_bareSearches;

void closeSearches() {
    for (auto& [key, at] : g_searches) {
        close(at->shown);
    }
    g_searches.clear();
    g_bareSearches.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Our list with its search open, searched once, holding "7".
SearchShown& searchShown(const BenchKind& kind, int records) {
    auto& at = g_searches[{&kind, records}];
    if (at) return *at;
    at = std::make_unique<SearchShown>();
    at->shown = openInWindow(kind, records);
    if (!at->shown.view) return *at;
    RecordListScreen& screen = *at->shown.screen;
    screen.search().open();
    nextFrame(theWindow());
    at->field = at->shown.view->findChild<QQuickItem*>(QStringLiteral("txtSearch"));
    if (at->field) {
        typeKey(at->field, Qt::Key_7, QStringLiteral("7"));
        benchVault(records).platform.advance(0);
        nextFrame(theWindow());
    }
    return *at;
}

void searchKeystroke(benchmark::State& state, const BenchKind& kind, int records, bool erase,
                     const std::string& pair) {
    SearchShown& at = searchShown(kind, records);
    if (!at.field || at.shown.screen->records().count() != records) {
        state.SkipWithError("no list with its search field");
        return;
    }
    SearchFilter& filter = at.shown.screen->search().filter();
    at.shown.view->setVisible(true);
    if (erase) typeKey(at.field, Qt::Key_7, QStringLiteral("7")); // "77"
    benchVault(records).platform.advance(0);
    nextFrame(theWindow());
    std::vector<double> firstFrames;
    timeKeystrokes(
        state, at.field, erase,
        [&] {
            if (filter.complete()) return true;
            benchVault(records).platform.advance(0); // the remaining slices
            return nextFrame(theWindow());
        },
        firstFrames);
    if (erase) {
        typeKey(at.field, Qt::Key_Backspace, QString()); // "7" again
        benchVault(records).platform.advance(0);
    }
    checkHits(state, pair, filter.count());
    at.shown.view->setVisible(false);
    state.counters["rows"] = records;
    state.counters["hits"] = filter.count();
    state.counters["first frame ms"] = medianOf(firstFrames);
    state.counters["kept MiB"] = static_cast<double>(filter.kept().heapBytes()) / (1 << 20);
}

// The bare field and list of the same rows, their lines decrypted once,
// holding "7".
BareShown& bareShown(const BenchKind& kind, int records) {
    auto& at = g_bareSearches[{&kind, records}];
    if (at) return *at;
    at = std::make_unique<BareShown>();
    BenchVault& vault = benchVault(records);
    const ViewData data = categoryOf(kind, vault);
    const RecordKind& record = recordKindFor(data.categoryCode);
    const QString sql = listStatementFor(record, data.templateId);
    if (!readBare(vault, sql.toStdString(), at->rows, at->names)) return *at;
    {
        // The same lines as ours, made once from the same rows.
        RowListModel rows(
            {[](const RowRef&) { return QString(); }, [](const RowRef&) { return QString(); }, {}});
        Database db(QString::fromStdString(vault.path));
        rows.setRows(RowStore::read(db, sql));
        at->lines = searchableLines(vault, rows);
    }
    const auto columnOf = [&](const ListLine& line) {
        for (int c = static_cast<int>(at->names.size()) - 1; c >= 0; --c) {
            if (!line.column.isEmpty() &&
                at->names[static_cast<std::size_t>(c)] == line.column.toStdString()) {
                return c;
            }
        }
        return -1;
    };
    at->model = std::make_unique<BareModel>(at->rows, columnOf(record.first),
                                            columnOf(record.second), record);
    at->search = std::make_unique<BareSearch>(*at->model, at->lines);
    Window& w = theWindow();
    const QVariantMap rows{
        {QStringLiteral("rows"), QVariant::fromValue(static_cast<QObject*>(at->search.get()))}};
    QQmlComponent list(&w.engine);
    list.setData(kBareList, QUrl(QStringLiteral("bare_list.qml")));
    at->list.reset(list.createWithInitialProperties(rows));
    QQmlComponent field(&w.engine);
    field.setData(kBareField, QUrl(QStringLiteral("bare_field.qml")));
    at->field.reset(field.createWithInitialProperties(rows));
    auto* listItem = qobject_cast<QQuickItem*>(at->list.get());
    auto* fieldItem = qobject_cast<QQuickItem*>(at->field.get());
    if (!listItem || !fieldItem) {
        std::fprintf(stderr, "the bare search did not load: %s %s\n",
                     list.errorString().toLocal8Bit().constData(),
                     field.errorString().toLocal8Bit().constData());
        return *at;
    }
    for (QQuickItem* item : {fieldItem, listItem}) {
        item->setParentItem(w.window.contentItem());
        item->setWidth(w.window.width());
    }
    listItem->setY(fieldItem->height());
    listItem->setHeight(w.window.height() - fieldItem->height());
    at->setVisible(false);
    typeKey(fieldItem, Qt::Key_7, QStringLiteral("7"));
    return *at;
}

void bareKeystroke(benchmark::State& state, const BenchKind& kind, int records, bool erase,
                   const std::string& pair) {
    BareShown& at = bareShown(kind, records);
    auto* field = qobject_cast<QQuickItem*>(at.field.get());
    if (!field || !at.list || at.rows.rows != records) {
        state.SkipWithError("no bare list with its field");
        return;
    }
    at.setVisible(true);
    if (erase) typeKey(field, Qt::Key_7, QStringLiteral("7"));
    nextFrame(theWindow());
    std::vector<double> firstFrames;
    timeKeystrokes(
        state, field, erase, [] { return true; }, firstFrames);
    if (erase) typeKey(field, Qt::Key_Backspace, QString());
    checkHits(state, pair, at.search->count());
    at.setVisible(false);
    state.counters["rows"] = records;
    state.counters["hits"] = at.search->count();
}

// The sizes the keystroke is measured at: --search_records=N[,N...],
// 10,000 unless given (taken out of the arguments before Google Benchmark
// reads them).
std::vector<int> searchSizes(int& argc, char** argv) {
    std::vector<int> sizes{10000};
    const char* const flag = "--search_records=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) continue;
        sizes.clear();
        for (const QString& n : QString::fromLatin1(argv[i] + std::strlen(flag)).split(u',')) {
            sizes.push_back(n.toInt());
        }
        for (int j = i; j + 1 < argc; ++j) {
            argv[j] = argv[j + 1];
        }
        --argc;
        --i;
    }
    return sizes;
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
    // A keystroke in the search field, beside the bare field and list.
    const std::vector<int> sizes = searchSizes(argc, argv);
    const BenchKind& banks = kBenchKinds[0];
    for (const int records : sizes) {
        for (const bool erase : {false, true}) {
            const std::string pair = std::string("keystroke/") + banks.name + "/" +
                                     std::to_string(records) + (erase ? "/77 to 7" : "/7 to 77");
            for (const bool bare : {false, true}) {
                benchmark::RegisterBenchmark(
                    (pair + (bare ? "/bare" : "/tavrel")).c_str(),
                    [&banks, records, erase, pair, bare](benchmark::State& s) {
                        (bare ? bareKeystroke : searchKeystroke)(s, banks, records, erase, pair);
                    })
                    ->UseManualTime()
                    ->Iterations(5)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    const int status = bench::runWithRatios(argc, argv, "tavrel", "bare", "ms", [&sizes] {
        benchVault(kRecords); // filled before any figure is taken
        for (const int records : sizes) {
            benchVault(records);
        }
        g_window = std::make_unique<Window>();
        QCoreApplication::processEvents();
        reportOpen("cold", kBenchKinds[0]);
        reportOpen("again", kBenchKinds[0]);
    });
    closeSearches();
    g_window.reset();
    return status;
}

#include "list_window_bench.moc"
