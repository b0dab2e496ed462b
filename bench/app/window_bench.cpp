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
//   window_bench [--pushes N]     (default 10000)
#include "memory.h"

#include "app/navigator.h"
#include "app/qt_platform.h"
#include "app/window.h"
#include "screens/registry.h"
#include "screens/screen.h"
#include "storage/shipped_database.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pushes") == 0 && i + 1 < argc) {
            pushes = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: window_bench [--pushes N]\n");
            return 2;
        }
    }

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
    constexpr int kWarmUp = 4;
    int done = -kWarmUp;
    bool listLeadsHome = false;
    long startKiB = 0;
    long peakKiB = 0;
    long endKiB = 0;
    double elapsedMs = 0;
    QElapsedTimer clock;
    bool failed = false;
    const auto step = [&] {
        if (done == 0) {
            startKiB = startPeakMeasurement();
            clock.start();
        }
        if (done == pushes) {
            elapsedMs = double(clock.nsecsElapsed()) / 1e6;
            endKiB = statusKiB("VmRSS:");
            peakKiB = std::max(endKiB, statusKiB("VmHWM:"));
            QCoreApplication::quit();
            return;
        }
        if (!tapOn(navigator, listLeadsHome)) {
            failed = true;
            QCoreApplication::quit();
            return;
        }
        ++done;
        window->update();
    };
    // The next tap once the frame of the last push is on screen.
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, step, Qt::QueuedConnection);
    QTimer::singleShot(0, &app, [window] { window->update(); });
    // A frame that never comes ends the run instead of hanging it.
    QTimer watchdog;
    int lastDone = done;
    QObject::connect(&watchdog, &QTimer::timeout, &app, [&] {
        if (done == lastDone) {
            std::fprintf(stderr, "window_bench: no frame for 10 s after push %d\n", done);
            failed = true;
            QCoreApplication::quit();
        }
        lastDone = done;
    });
    watchdog.start(10000);
    app.exec();
    if (failed) {
        std::fprintf(stderr, "window_bench: stopped after %d pushes on %s\n", done,
                     qPrintable(navigator.screenClass()));
        return 1;
    }
    std::printf("%d pushes in the window (%s), one frame each\n", pushes,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  resident growth at the end   %8.2f MiB\n", double(endKiB - startKiB) / 1024);
    std::printf("  resident growth at its peak  %8.2f MiB\n", double(peakKiB - startKiB) / 1024);
    std::printf("  time per push and frame      %8.3f ms\n", elapsedMs / pushes);
    std::printf("  stack depth %d, screens alive %d\n", navigator.depth(),
                Navigator::liveScreens());
    return 0;
}
