#include "app/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tavrel {

namespace {

// Where qt_add_translations puts the compiled catalogues: tavrel_de.qm, ...
const QString kCatalogueDir = QStringLiteral(":/i18n");
const QString kCatalogueName = QStringLiteral("tavrel");

QTranslator& translator() {
    static QTranslator instance;
    return instance;
}

// Qt's own texts in the same language (the file dialogs' buttons and
// places), where Debian's qt6-translations-l10n put them; without them
// they stay English.
QTranslator& qtTranslator() {
    static QTranslator instance;
    return instance;
}

bool loaded = false;
bool qtLoaded = false;

QLocale& chosenLocale() {
    static QLocale locale = QLocale::c();
    return locale;
}

// Every application object of the run (the app makes one for the checks
// before the window and another for the window) gets the catalogue as it
// is made; Qt keeps this routine and calls it at each construction.
void installIntoApplication() {
    if (loaded && QCoreApplication::instance()) {
        QCoreApplication::installTranslator(&translator());
        if (qtLoaded) QCoreApplication::installTranslator(&qtTranslator());
    }
}

bool isEnglish(const QString& code) {
    return code == QLatin1String("C") || code == QLatin1String("POSIX") ||
           QLocale(code).language() == QLocale::English;
}

} // namespace

QString languageArgument(const QStringList& arguments) {
    const QString option = QStringLiteral("--language");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--")) break;
        if (argument == option) {
            return i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        }
        if (argument.startsWith(option + QLatin1Char('='))) {
            return argument.mid(option.size() + 1);
        }
    }
    return {};
}

bool chooseLanguage(const QString& code) {
    static bool routineAdded = false;
    if (loaded) {
        QCoreApplication::removeTranslator(&translator());
        QCoreApplication::removeTranslator(&qtTranslator());
        qtLoaded = false;
        loaded = false;
        chosenLocale() = QLocale::c();
    }
    if (!code.isEmpty() && isEnglish(code)) {
        return true;
    }
    // The system's languages in their order of preference; the first with
    // a catalogue wins, and English (the sources) ends the search.
    const QLocale locale = code.isEmpty() ? QLocale::system() : QLocale(code);
    if (!code.isEmpty() && locale.language() == QLocale::C) {
        return false;
    }
    for (const QString& language : locale.uiLanguages()) {
        if (isEnglish(language)) break;
        if (translator().load(QLocale(language), kCatalogueName, QStringLiteral("_"),
                              kCatalogueDir)) {
            loaded = true;
            chosenLocale() = QLocale(language);
            qtLoaded =
                qtTranslator().load(QLocale(language), QStringLiteral("qt"), QStringLiteral("_"),
                                    QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            break;
        }
    }
    if (loaded) {
        if (routineAdded) {
            installIntoApplication();
        } else {
            // Also runs it at once for an application object already made.
            qAddPreRoutine(installIntoApplication);
            routineAdded = true;
        }
    }
    return loaded || code.isEmpty();
}

QString translated(const char* context, const char* sourceText) {
    if (QCoreApplication::instance()) {
        return QCoreApplication::translate(context, sourceText);
    }
    const QString text = loaded ? translator().translate(context, sourceText) : QString();
    return text.isEmpty() ? QString::fromUtf8(sourceText) : text;
}

QLocale shownLocale() {
    return chosenLocale();
}

} // namespace tavrel
