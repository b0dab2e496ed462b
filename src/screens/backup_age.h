// When the vault was last backed up, as the about and home screens say it:
// the time a backup recorded in settings.ini (the vault screen's and
// tavrel-cli backup's alike), and the reminder once kBackupDueDays have
// passed without one.
#pragma once

#include <QString>

namespace tavrel {

class Settings;

inline constexpr int kBackupDueDays = 30;

// The about screen's line: the time of the last backup in local time, or
// that none was made.
QString lastBackupText(const Settings& settings);

// The home screen's line, empty while no reminder is due: kBackupDueDays or
// more since the last backup, or, with none ever recorded, since the app
// first found none (noted in the settings the first time, at `nowMillis`).
QString backupReminder(Settings& settings, qint64 nowMillis);

} // namespace tavrel
