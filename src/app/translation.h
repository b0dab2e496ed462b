// The app's language: the German catalogue (or any other compiled in) when
// the system's language asks for it or --language names it, English, the
// language of the sources, otherwise.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace tavrel {

// The value of --language CODE (or --language=CODE) among the program's
// arguments; empty when it is not given. Read before the options are
// parsed, so that the help is already in the chosen language.
QString languageArgument(const QStringList& arguments);

// Chooses the catalogue: `code` when not empty (a language such as "de" or
// "de_DE"; "en" and "C" are English), else the system's languages
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). From then on every application
// object made in this process translates through it, one made already
// too. Returns false when `code` names a language that has no catalogue
// (the app then speaks English); the system's choice is never an error.
bool chooseLanguage(const QString& code);

// `sourceText` (marked for lupdate with QT_TRANSLATE_NOOP(context, ...)) in
// the chosen language, also before any application object exists: main
// reads its options before it makes one, and may make none that early (an
// application object that ended before the window's would take Qt Quick's
// accessibility with it).
QString translated(const char* context, const char* sourceText);

// The locale that dates and times on show are written in ("d MMM yyyy"):
// the chosen catalogue's language, or C (English month names) without one.
// What is typed and stored keeps its one form (DD/MM/YYYY) whatever it is.
QLocale shownLocale();

} // namespace tavrel
