// Tavrel: the personal vault app.
#include "app/core_dumps.h"
#include "app/data_dir.h"
#include "app/guard.h"
#include "app/navigator.h"
#include "app/qt_platform.h"
#include "app/run_services.h"
#include "app/secret_memory.h"
#include "app/startup.h"
#include "app/window.h"
#include "screens/registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(TavrelPlugin)
Q_IMPORT_QML_PLUGIN(Tavrel_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tavrel_ScreensPlugin)

namespace {

// The last line of defence: an exception that escapes an event handler ends
// that event's work, is reported without any secret, and the app runs on.
class Application : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false;
        tavrel::runGuarded("an event", [&] { handled = QGuiApplication::notify(receiver, event); });
        return handled;
    }
};

int fail(const QString& message) {
    std::fprintf(stderr, "tavrel: %s\n", qPrintable(message));
    return 2;
}

// A start that cannot go on says why on stderr and, where a display is
// there, in a small window, then ends with status 2.
int failAtStart(std::optional<Application>& app, int& argc, char** argv, const QString& message) {
    fail(message);
    if (tavrel::displayAvailable()) {
        if (!app) {
            app.emplace(argc, argv);
        }
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QQmlApplicationEngine engine;
        if (tavrel::showStartupError(engine, message)) {
            app->exec();
        }
    }
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything is read: a core file would hold the vault's secrets.
    tavrel::disableCoreDumps();
    QGuiApplication::setApplicationName(QString::fromLatin1(tavrel::kApplicationName));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tavrel"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.tavrel.Tavrel"));

    // The options are read before the window system is reached, so --help
    // and --version answer on any machine, with or without a display; a bad
    // vault or key is reported on stderr either way (below).
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tavrel, a personal vault for bank logins, cards and documents."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption dataDirOption(
        QStringLiteral("data-dir"),
        QStringLiteral("Keep the vault (tavrel.db and vault.key) in <dir> instead of the "
                       "per-user application data location."),
        QStringLiteral("dir"));
    parser.addOption(dataDirOption);
    if (!parser.parse(arguments)) {
        return fail(parser.errorText() + QStringLiteral(" (see --help)"));
    }
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        QString help = parser.helpText();
        help.replace(QStringLiteral("<executable_name>"), QStringLiteral("tavrel"));
        std::fputs(qPrintable(help), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("tavrel %s\n", TAVREL_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return fail(QStringLiteral("unexpected argument %1 (see --help)")
                        .arg(parser.positionalArguments().constFirst()));
    }

    // With a display the application is made once, before the vault is
    // checked: Qt drops the accessibility of Qt Quick (its factories) when an
    // application object ends, so one made and ended before the window would
    // leave a screen reader with an empty window. Without a display the
    // check runs under a bare core application, and a bad vault or key is
    // still reported on stderr.
    std::optional<Application> app;
    if (tavrel::displayAvailable()) {
        app.emplace(argc, argv);
    }
    const QString dataDir = tavrel::resolveDataDir(parser.value(dataDirOption));
    if (const QString error = tavrel::ensureDataDir(dataDir); !error.isEmpty()) {
        return failAtStart(app, argc, argv, error);
    }
    // The vault and its key are checked before any window, so a bad one is
    // reported the same with or without a display.
    tavrel::StartCheck start;
    if (app) {
        start = tavrel::prepareStart(dataDir);
    } else {
        QCoreApplication core(argc, argv);
        start = tavrel::prepareStart(dataDir);
    }
    for (const QString& note : start.notes) {
        std::fprintf(stderr, "tavrel: %s\n", qPrintable(note));
    }
    if (!start.ok()) {
        return failAtStart(app, argc, argv, start.error);
    }
    if (!app) {
        app.emplace(argc, argv);
    }

    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The icon at the size a title bar or task bar shows, not the 512 px original.
    app->setWindowIcon(QIcon(QStringLiteral(":/tavrel/asset/tavrel_64.png")));

    // The round keys the cipher derives from the vault key stay out of swap,
    // as the key itself does.
    if (!tavrel::lockCipherKeyCache()) {
        std::fprintf(stderr, "tavrel: the cipher's key cache could not be locked into memory; "
                             "its keys may be written to swap\n");
    }

    tavrel::QtPlatform platform;
    tavrel::AppContext context{platform, dataDir, std::move(start.key)};
    context.keyFile = start.keyFile;
    tavrel::ScreenRegistry registry;
    tavrel::registerScreens(registry);
    tavrel::Navigator navigator(context, registry, tavrel::viewsUrl());
    tavrel::RunServices services(context, tavrel::Settings(dataDir));

    QQmlApplicationEngine engine;
    if (!tavrel::showMainWindow(engine, navigator, platform)) {
        return fail(QStringLiteral("the user interface could not be loaded"));
    }
    const int status = app->exec();
    // However the app ends, nothing of the vault stays behind in its memory:
    // work on the key is let finish first (its files stay whole), then the
    // key and every text are wiped.
    platform.finishBackground();
    navigator.forgetSecrets();
    return status;
}
