// The window as the app shows it: the QML engine wired to the navigator and
// to the platform's message box. The app and the window tests both build it
// here, so the tests exercise the real wiring.
#pragma once

#include <QString>
#include <QUrl>

class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;

namespace tavrel {

class QtPlatform;
class Navigator;

// Where the views of the screens are: the registry names a file below it.
QUrl viewsUrl();

// Lets an engine find the app's QML module, which lives in the resource root.
void prepareQmlEngine(QQmlEngine& engine);

// Loads the window that says why the app cannot start; it ends the app when
// closed. Returns the window, or nullptr when the QML could not be loaded.
QQuickWindow* showStartupError(QQmlApplicationEngine& engine, const QString& message);

// Whether a window can be shown at all: false without a display, and on the
// offscreen and minimal platforms, where nobody could answer it.
bool displayAvailable();

// Starts the navigator on its first screen and loads the main window.
// Returns the window, or nullptr when the QML could not be loaded.
//
// With the environment variable TAVREL_EXIT_AT_FIRST_FRAME set (to anything
// but empty or 0) the app prints "tavrel: first frame" on stdout once the
// window's first frame is on screen, and quits; the start-up benchmark
// times a start that way. Nothing else changes and nothing is written.
QQuickWindow* showMainWindow(QQmlApplicationEngine& engine, Navigator& navigator,
                             QtPlatform& platform);

} // namespace tavrel
