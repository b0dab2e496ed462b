// 10,000 pushes in the real window: the app's Main.qml with the Qt platform,
// every screen and the navigator, wired as the app wires them. After logging
// in through the login screen, the run taps its way round home, a record
// list, a new record's editor, back to the list and home again, one push per
// frame: each move waits for the frame that shows the screen it pushed, and
// happens from the event loop, as a tap does. It reports the growth of the
// resident set over the pushes (at the end and at its peak), the time per
// push and frame, the stack's depth and the screens alive.
//
// Run it headless (QT_QPA_PLATFORM=offscreen) or under xvfb-run. Frames are
// rendered by the basic render loop unless QSG_RENDER_LOOP says otherwise.
//
// Beside it, as the yardstick, a bare Material window doing the same frames:
// each push replaces its page with a new one (a list and a form in turn) and
// waits for the frame that shows it. Each side runs in a process of its own,
// the two in turn, the first alternating from run to run; the table gives
// the medians, the lowest and highest, and the ratios.
//
//   window_bench [--pushes N] [--runs R]     (default 10000, 3)
#include "memory.h"

#include "app/navigator.h"
#include "app/qt_platform.h"
#include "app/window.h"
#include "screens/registry.h"
#include "screens/screen.h"
#include "storage/shipped_database.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(TavrelPlugin)

namespace {

using namespace tavrel;
using namespace tavrel::bench;

Screen& top(Navigator& navigator) {
    auto* screen = dynamic_cast<Screen*>(navigator.currentScreen());
    if (!screen) {
        std::fprintf(stderr, "window_bench: no screen on top\n");
        std::exit(1);
    }
    return *screen;
}

// The next tap of the round, by the screen on top.
bool tapOn(Navigator& navigator, bool& listLeadsHome) {
    Screen& screen = top(navigator);
    const QString& cls = navigator.screenClass();
    if (cls == QLatin1String("home")) {
        return screen.at(QStringLiteral("lsHome")).activate(0); // the first category
    }
    if (cls == QLatin1String("bank_home")) {
        listLeadsHome = !listLeadsHome;
        return screen.at(listLeadsHome ? QStringLiteral("btnHome") : QStringLiteral("btnAdd"))
            .tap();
    }
    return screen.at(QStringLiteral("btnBack")).tap(); // the editor, back to its list
}

// What one side of a run measured.
struct Figures {
    double endMiB = 0;
    double peakMiB = 0;
    double msPerPush = 0;
};

void printFigures(const Figures& f) {
    std::printf("figures %.4f %.4f %.5f\n", f.endMiB, f.peakMiB, f.msPerPush);
}

// Drives `push` from the window's frames: one push, then its frame, then the
// next, `pushes` times after a warm-up of `warmUp`; the memory is measured
// from the end of the warm-up.
bool pushFrameByFrame(QQuickWindow* window, int pushes, int warmUp,
                      const std::function<bool()>& push, Figures& figures, int& done) {
    done = -warmUp;
    long startKiB = 0;
    QElapsedTimer clock;
    bool failed = false;
    const auto step = [&] {
        if (done == 0) {
            startKiB = startPeakMeasurement();
            clock.start();
        }
        if (done == pushes) {
            figures.msPerPush = double(clock.nsecsElapsed()) / 1e6 / pushes;
            const long endKiB = statusKiB("VmRSS:");
            figures.endMiB = double(endKiB - startKiB) / 1024;
            figures.peakMiB = double(std::max(endKiB, statusKiB("VmHWM:")) - startKiB) / 1024;
            QCoreApplication::quit();
            return;
        }
        if (!push()) {
            failed = true;
            QCoreApplication::quit();
            return;
        }
        ++done;
        window->update();
    };
    // The next push once the frame of the last one is on screen.
    const QMetaObject::Connection swapped =
        QObject::connect(window, &QQuickWindow::frameSwapped, qApp, step, Qt::QueuedConnection);
    QTimer::singleShot(0, qApp, [window] { window->update(); });
    // A frame that never comes ends the run instead of hanging it.
    QTimer watchdog;
    int lastDone = done;
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [&] {
        if (done == lastDone) {
            std::fprintf(stderr, "window_bench: no frame for 10 s after push %d\n", done);
            failed = true;
            QCoreApplication::quit();
        }
        lastDone = done;
    });
    watchdog.start(10000);
    QCoreApplication::exec();
    QObject::disconnect(swapped);
    return !failed;
}

// The yardstick: a bare Material window whose every push replaces its page
// with a new one, a list of nine rows and a form of six inputs in turn, as
// the app's round shows lists and an editor; nothing is kept but the page
// on show.
const char* const kBareWindow = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    width: 420
    height: 820
    visible: true
    property int pushes: 0
    function push() {
        pushes += 1;
        stack.replace(null, pushes % 2 ? listPage : formPage, {}, StackView.Immediate);
    }
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: listPage
    }
    Component {
        id: listPage
        Page {
            header: ToolBar {
                Label {
                    anchors.centerIn: parent
                    text: "Title"
                }
            }
            ListView {
                anchors.fill: parent
                model: 9
                delegate: ItemDelegate {
                    required property int index
                    width: ListView.view.width
                    text: "Row " + index
                }
            }
        }
    }
    Component {
        id: formPage
        Page {
            header: ToolBar {
                Label {
                    anchors.centerIn: parent
                    text: "Form"
                }
            }
            Column {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 8
                Repeater {
                    model: 6
                    TextField {
                        required property int index
                        width: parent.width
                        placeholderText: "Field " + index
                    }
                }
                Button {
                    text: "Save"
                }
            }
        }
    }
}
)";

int runBare(int pushes) {
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(kBareWindow);
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().front());
    if (!window) {
        std::fprintf(stderr, "window_bench: the bare window did not load\n");
        return 1;
    }
    Figures figures;
    int done = 0;
    const bool ok = pushFrameByFrame(
        window, pushes, 4, [window] { return QMetaObject::invokeMethod(window, "push"); }, figures,
        done);
    if (!ok) return 1;
    printFigures(figures);
    return 0;
}

// Runs this program for one side, `pushes` pushes, and reads its figures.
bool runSide(const QString& side, int pushes, Figures& figures) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--side"), side, QStringLiteral("--pushes"), QString::number(pushes)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) return false;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 4 && parts[0] == "figures") {
            figures = {parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble()};
            return true;
        }
    }
    return false;
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Both sides in turn, each in a process of its own, the first alternating.
int runPairs(int pushes, int runs) {
    std::vector<Figures> ours;
    std::vector<Figures> bare;
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < 2; ++k) {
            const bool tavrel = (run + k) % 2 == 0;
            Figures f;
            if (!runSide(tavrel ? QStringLiteral("tavrel") : QStringLiteral("bare"), pushes, f)) {
                std::fprintf(stderr, "window_bench: the %s side failed\n",
                             tavrel ? "tavrel" : "bare");
                return 1;
            }
            (tavrel ? ours : bare).push_back(f);
        }
    }
    const auto column = [](const std::vector<Figures>& all, double Figures::*field) {
        std::vector<double> v;
        for (const Figures& f : all)
            v.push_back(f.*field);
        return v;
    };
    const auto range = [](std::vector<double> v) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return std::make_pair(*lo, *hi);
    };
    std::printf("%d pushes in the window (%s), one frame each, %d runs of each side in turn; "
                "medians (lowest-highest)\n",
                pushes, qPrintable(QGuiApplication::platformName()), runs);
    std::printf("%-28s %22s %22s %8s\n", "", "tavrel", "bare window", "ratio");
    const struct {
        const char* name;
        double Figures::*field;
    } rows[] = {{"resident growth at the end", &Figures::endMiB},
                {"resident growth at its peak", &Figures::peakMiB},
                {"time per push and frame", &Figures::msPerPush}};
    for (const auto& r : rows) {
        const std::vector<double> a = column(ours, r.field);
        const std::vector<double> b = column(bare, r.field);
        const auto [alo, ahi] = range(a);
        const auto [blo, bhi] = range(b);
        std::vector<double> ratios;
        for (std::size_t i = 0; i < a.size(); ++i)
            ratios.push_back(b[i] != 0 ? a[i] / b[i] : 0);
        const auto [rlo, rhi] = range(ratios);
        const char* unit = r.field == &Figures::msPerPush ? "ms" : "MiB";
        std::printf("%-28s %6.3f (%.3f-%.3f) %-3s %6.3f (%.3f-%.3f) %-3s %6.2fx (%.2f-%.2fx)\n",
                    r.name, medianOf(a), alo, ahi, unit, medianOf(b), blo, bhi, unit,
                    medianOf(ratios), rlo, rhi);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Frames are rendered on this thread, so a frame that follows a tap is
    // one whose scene was taken after the tap, that is, one that shows the
    // screen the tap pushed.
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP")) {
        qputenv("QSG_RENDER_LOOP", "basic");
    }
    QGuiApplication app(argc, argv);
    int pushes = 10000;
    int runs = 3;
    QString side;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pushes") == 0 && i + 1 < argc) {
            pushes = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--side") == 0 && i + 1 < argc) {
            side = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: window_bench [--pushes N] [--runs R] [--side tavrel|bare]\n");
            return 2;
        }
    }
    if (side.isEmpty()) return runPairs(pushes, runs);
    if (side == QLatin1String("bare")) return runBare(pushes);

    QTemporaryDir dir;
    installShippedDatabase(dir.path());
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QtPlatform platform;
    AppContext context{platform, dir.path(), {}};
    // The log-in is not what is measured: the cheapest seal.
    context.sealPolicy = SealPolicy::minimum();
    ScreenRegistry registry;
    registerScreens(registry);
    Navigator navigator(context, registry, viewsUrl());
    QQmlApplicationEngine engine;
    QQuickWindow* window = showMainWindow(engine, navigator, platform);
    if (!window) {
        std::fprintf(stderr, "window_bench: the window did not load\n");
        return 1;
    }

    // Set the first code and log in, as a user does; each waits for the key
    // work in the background.
    const auto waitFor = [](const auto& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    };
    Screen& login = top(navigator);
    login.at(QStringLiteral("txtNewCode")).edit(QStringLiteral("1"));
    login.at(QStringLiteral("txtConfCode")).edit(QStringLiteral("1"));
    login.at(QStringLiteral("btnSetCode")).tap();
    waitFor([&] { return login.state() == QLatin1String("State1"); });
    login.at(QStringLiteral("txtLoginCode")).edit(QStringLiteral("1"));
    login.at(QStringLiteral("btnLogin")).tap();
    waitFor([&] { return navigator.screenClass() == QLatin1String("home"); });
    if (navigator.screenClass() != QLatin1String("home")) {
        std::fprintf(stderr, "window_bench: the log-in did not reach home\n");
        return 1;
    }

    // One round first, so every view has been loaded once before the
    // figures start.
    bool listLeadsHome = false;
    Figures figures;
    int done = 0;
    if (!pushFrameByFrame(
            window, pushes, 4, [&] { return tapOn(navigator, listLeadsHome); }, figures, done)) {
        std::fprintf(stderr, "window_bench: stopped after %d pushes on %s\n", done,
                     qPrintable(navigator.screenClass()));
        return 1;
    }
    printFigures(figures);
    std::printf("stack depth %d, screens alive %d\n", navigator.depth(), Navigator::liveScreens());
    return 0;
}
