// Where Tavrel keeps its per-user files (the vault key among them). Shared by
// the app and the command line, so it depends on Qt Core alone.
#pragma once

#include <QString>

namespace tavrel {

// The application name that the per-user data location is derived from.
inline constexpr char kApplicationName[] = "tavrel";

// The platform's per-user application data location for "tavrel" with no
// organization name (~/.local/share/tavrel on Linux, following
// XDG_DATA_HOME). Works with or without a QCoreApplication instance; it
// briefly sets the application and organization names and restores them, so
// do not call it while another thread reads those names.
QString defaultDataDir();

// `overrideDir` when it is not empty (the --data-dir option), else
// defaultDataDir(). The result is an absolute, cleaned path.
QString resolveDataDir(const QString& overrideDir);

// Makes sure `dir` exists as a directory. A directory that has to be created
// gets permissions for the user alone (0700); missing parents are created
// with the usual permissions. An existing directory is left as it is.
// Returns the empty text on success, else a message that names the path.
QString ensureDataDir(const QString& dir);

} // namespace tavrel
