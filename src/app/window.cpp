#include "window.h"

#include "app/navigator.h"
#include "app/qt_platform.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

namespace tavrel {

namespace {

// See showMainWindow: ends the run at the first frame, for timing a start.
void exitAtFirstFrameIfAsked(QQuickWindow* window) {
    const QByteArray asked = qgetenv("TAVREL_EXIT_AT_FIRST_FRAME");
    if (!window || asked.isEmpty() || asked == "0") {
        return;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, QCoreApplication::instance(),
        [] {
            std::puts("tavrel: first frame");
            std::fflush(stdout);
            QCoreApplication::quit();
        },
        Qt::SingleShotConnection);
}

} // namespace

QUrl viewsUrl() {
    return QUrl(QStringLiteral("qrc:/Tavrel/views/"));
}

void prepareQmlEngine(QQmlEngine& engine) {
    // Qt 6.4 does not look for modules in the resource root, where the app's
    // module and its qmldir live; without this the views, which import it,
    // find none of the shared components.
    engine.addImportPath(QStringLiteral("qrc:/"));
}

QQuickWindow* showStartupError(QQmlApplicationEngine& engine, const QString& message) {
    prepareQmlEngine(engine);
    engine.setInitialProperties(
        {{QStringLiteral("message"), message},
         {QStringLiteral("heading"),
          QCoreApplication::translate("StartupError", "Tavrel cannot start")},
         {QStringLiteral("closeText"), QCoreApplication::translate("StartupError", "Close")}});
    engine.load(QUrl(QStringLiteral("qrc:/Tavrel/StartupError.qml")));
    const auto roots = engine.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

bool displayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) {
        return !platform.startsWith("offscreen") && !platform.startsWith("minimal");
    }
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

QQuickWindow* showMainWindow(QQmlApplicationEngine& engine, Navigator& navigator,
                             QtPlatform& platform) {
    prepareQmlEngine(engine);
    engine.setInitialProperties(
        {{QStringLiteral("navigator"), QVariant::fromValue(&navigator)},
         {QStringLiteral("messageBox"), QVariant::fromValue(platform.messageBox())}});
    navigator.start();
    engine.load(QUrl(QStringLiteral("qrc:/Tavrel/Main.qml")));
    const auto roots = engine.rootObjects();
    QQuickWindow* window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    exitAtFirstFrameIfAsked(window);
    return window;
}

} // namespace tavrel
