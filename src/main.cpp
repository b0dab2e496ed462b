// Tavrel: the personal vault app.
#include "app/core_dumps.h"
#include "app/data_dir.h"
#include "app/guard.h"
#include "app/navigator.h"
#include "app/qt_platform.h"
#include "app/run_services.h"
#include "app/secret_memory.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "app/translation.h"
#include "app/vault_check_run.h"
#include "app/vault_switch.h"
#include "app/window.h"
#include "screens/registry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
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
// there, in a small window (under `running`, the application already made,
// if there is one), then ends with status 2.
int failAtStart(int& argc, char** argv, const QString& message,
                std::optional<Application>* running = nullptr) {
    fail(message);
    if (tavrel::displayAvailable()) {
        std::optional<Application> own;
        Application& app = running && *running ? **running : own.emplace(argc, argv);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QQmlApplicationEngine engine;
        if (tavrel::showStartupError(engine, message)) {
            app.exec();
        }
    }
    return 2;
}

// The text of a second start on a vault whose app is open.
QString alreadyOpen() {
    return QCoreApplication::translate("main", "Tavrel is already open on this vault");
}

// Brings the window forward as far as the window system lets an app do
// that itself; where it does not, the window asks for attention.
void bringForward(QQuickWindow* window) {
    if (!window) return;
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
    window->alert(0);
}

// Whether this start shows a window: on a display, or on a platform of Qt's
// that needs none (offscreen). Without one, nothing can be shown, so the
// vault is checked before anything else, as the answer to a bad vault.
bool windowComing() {
    return tavrel::displayAvailable() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything is read: a core file would hold the vault's secrets.
    tavrel::disableCoreDumps();
    QGuiApplication::setApplicationName(QString::fromLatin1(tavrel::kApplicationName));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tavrel"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.tavrel.Tavrel"));

    // The options, the vault and its key are read before the window system
    // is reached, so --help, --version and a bad vault or key answer on any
    // machine, with or without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // The language first, so that the help and every message after it
    // speak it: --language, else the system's (LANG, LC_MESSAGES, ...).
    const QString language = tavrel::languageArgument(arguments);
    const bool languageKnown = tavrel::chooseLanguage(language);
    if (!languageKnown) {
        std::fprintf(stderr, "tavrel: %s\n",
                     qPrintable(tavrel::translated(
                                    "main", QT_TRANSLATE_NOOP("main", "there is no translation for "
                                                                      "%1; the app speaks English"))
                                    .arg(language)));
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(tavrel::translated(
        "main", QT_TRANSLATE_NOOP(
                    "main", "Tavrel, a personal vault for bank logins, cards and documents.")));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption dataDirOption(
        QStringLiteral("data-dir"),
        tavrel::translated(
            "main",
            QT_TRANSLATE_NOOP("main", "Keep the vault (tavrel.db and vault.key) in <dir> instead "
                                      "of the per-user application data location.")),
        tavrel::translated("main", QT_TRANSLATE_NOOP("main", "dir")));
    parser.addOption(dataDirOption);
    const QCommandLineOption languageOption(
        QStringLiteral("language"),
        tavrel::translated(
            "main",
            QT_TRANSLATE_NOOP("main", "Speak <code> (de for German, en for English) instead of "
                                      "the system's language (LANG, LC_MESSAGES).")),
        tavrel::translated("main", QT_TRANSLATE_NOOP("main", "code")));
    parser.addOption(languageOption);
    if (!parser.parse(arguments)) {
        return fail(parser.errorText() +
                    tavrel::translated("main", QT_TRANSLATE_NOOP("main", " (see --help)")));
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
        return fail(tavrel::translated(
                        "main", QT_TRANSLATE_NOOP("main", "unexpected argument %1 (see --help)"))
                        .arg(parser.positionalArguments().constFirst()));
    }

    const QString dataDir = tavrel::resolveDataDir(parser.value(dataDirOption));
    if (const QString error = tavrel::ensureDataDir(dataDir); !error.isEmpty()) {
        return failAtStart(argc, argv, error);
    }
    // One app per vault, for the whole run: a second start on the same
    // directory brings the first one's window forward and ends.
    QString lockError;
    tavrel::FileLock runLock = tavrel::takeRunLock(dataDir, tavrel::kAppHolder, &lockError);
    // Where there is a display, what runs before the window runs under the
    // application that shows it: an application object that ends before it
    // would take Qt Quick's accessibility with it (its windows would be
    // hidden from screen readers).
    std::optional<Application> gui;
    if (!runLock.held()) {
        if (!runLock.busy()) {
            return failAtStart(argc, argv, lockError);
        }
        const QString holder = tavrel::FileLock::holderOf(tavrel::runLockPath(dataDir));
        if (holder == QLatin1String(tavrel::kRestoreHolder)) {
            return failAtStart(argc, argv,
                               QCoreApplication::translate("main",
                                                           "A restore into %1 is under way; "
                                                           "start Tavrel when it is done.")
                                   .arg(dataDir));
        }
        bool broughtForward = false;
        if (tavrel::displayAvailable()) {
            gui.emplace(argc, argv);
            broughtForward = tavrel::askToBringForward(dataDir);
        } else {
            QCoreApplication core(argc, argv);
            broughtForward = tavrel::askToBringForward(dataDir);
        }
        if (broughtForward) {
            std::fprintf(stderr, "tavrel: %s\n",
                         qPrintable(QCoreApplication::translate(
                             "main", "Tavrel is already open on this vault; its window was "
                                     "brought forward")));
            return 0;
        }
        return failAtStart(argc, argv, alreadyOpen(), &gui);
    }
    // The vault's files and its key are looked at before any window, so a
    // bad one is reported the same with or without a display. Where a
    // window comes, the check of the vault's content runs beside it (below):
    // the first frame does not wait on a read of the whole file.
    const bool checkBeside = windowComing();
    tavrel::StartCheck start;
    if (tavrel::displayAvailable()) {
        gui.emplace(argc, argv);
        start = checkBeside ? tavrel::prepareVaultFiles(dataDir) : tavrel::prepareStart(dataDir);
    } else {
        QCoreApplication core(argc, argv);
        start = checkBeside ? tavrel::prepareVaultFiles(dataDir) : tavrel::prepareStart(dataDir);
    }
    for (const QString& note : start.notes) {
        std::fprintf(stderr, "tavrel: %s\n", qPrintable(note));
    }
    if (!start.ok()) {
        return failAtStart(argc, argv, start.error, &gui);
    }

    Application& app = gui ? *gui : gui.emplace(argc, argv);
    // Nothing reads or writes the vault's records before this has passed
    // (the login screen waits for it); it never outlives the screens.
    std::optional<tavrel::VaultCheckRun> check;
    if (checkBeside) {
        check.emplace(dataDir, start.keyFile);
    }

    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The icon at the size a title bar or task bar shows, not the 512 px original.
    app.setWindowIcon(QIcon(QStringLiteral(":/tavrel/asset/tavrel_64.png")));

    // The round keys the cipher derives from the vault key stay out of swap,
    // as the key itself does.
    if (!tavrel::lockCipherKeyCache()) {
        std::fprintf(stderr, "tavrel: %s\n",
                     qPrintable(QCoreApplication::translate(
                         "main", "the cipher's key cache could not be locked into memory; its "
                                 "keys may be written to swap")));
    }

    tavrel::QtPlatform platform;
    tavrel::AppContext context{platform, dataDir, std::move(start.key)};
    context.keyFile = start.keyFile;
    context.vaultCheck = check ? &*check : nullptr;
    tavrel::ScreenRegistry registry;
    tavrel::registerScreens(registry);
    tavrel::Navigator navigator(context, registry, tavrel::viewsUrl());
    tavrel::RunServices services(context, tavrel::Settings(dataDir));

    QQmlApplicationEngine engine;
    QQuickWindow* const window = tavrel::showMainWindow(engine, navigator, platform);
    if (!window) {
        return fail(QCoreApplication::translate("main", "the user interface could not be loaded"));
    }
    // A failed check stops everything as a check before the window did: its
    // message on stderr and in the start-up error window, status 2.
    QQuickWindow* shown = window; // what a second start brings forward
    int checkStatus = 0;
    std::optional<QQmlApplicationEngine> errorEngine;
    bool checkReported = false;
    // Says what the check found, once; whether it passed.
    const auto reportCheck = [&] {
        if (checkReported) return check->outcome().ok();
        checkReported = true;
        for (const QString& note : check->outcome().notes) {
            std::fprintf(stderr, "tavrel: %s\n", qPrintable(note));
        }
        if (check->outcome().ok()) return true;
        checkStatus = fail(check->outcome().error);
        return false;
    };
    if (check) {
        check->whenOver(&app, [&](bool) {
            if (reportCheck()) return;
            const QString& message = check->outcome().error;
            window->hide();
            navigator.forgetSecrets();
            if (tavrel::displayAvailable()) {
                if (QQuickWindow* const error =
                        tavrel::showStartupError(errorEngine.emplace(), message)) {
                    shown = error; // its closing ends the app
                    return;
                }
            }
            app.exit(checkStatus);
        });
    }
    const tavrel::InstanceServer instances(dataDir, [&shown] { bringForward(shown); });
    const int status = app.exec();
    // However the app ends, nothing of the vault stays behind in its memory:
    // work on the key is let finish first (its files stay whole), then the
    // key and every text are wiped.
    platform.finishBackground();
    navigator.forgetSecrets();
    // A run that ended before its check did (asked to end at the first
    // frame) still says what the check found.
    if (check) {
        check->wait();
        reportCheck();
    }
    return checkStatus != 0 ? checkStatus : status;
}
