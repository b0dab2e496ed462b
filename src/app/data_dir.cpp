#include "app/data_dir.h"

#include "app/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrel {

QString defaultDataDir() {
    // QStandardPaths builds AppDataLocation from the application and
    // organization names, which are process-wide. Set ours for the look-up
    // only, so a caller that named itself otherwise is not disturbed.
    const QString appName = QString::fromLatin1(kApplicationName);
    const QString oldApp = QCoreApplication::applicationName();
    const QString oldOrg = QCoreApplication::organizationName();
    const bool swap = oldApp != appName || !oldOrg.isEmpty();
    if (swap) {
        QCoreApplication::setApplicationName(appName);
        QCoreApplication::setOrganizationName(QString());
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (swap) {
        QCoreApplication::setApplicationName(oldApp);
        QCoreApplication::setOrganizationName(oldOrg);
    }
    return dir;
}

QString resolveDataDir(const QString& overrideDir) {
    const QString dir = overrideDir.isEmpty() ? defaultDataDir() : overrideDir;
    return QDir::cleanPath(QDir(dir).absolutePath());
}

QString ensureDataDir(const QString& dir) {
    if (dir.isEmpty()) {
        return translated("DataDir",
                          QT_TRANSLATE_NOOP("DataDir", "No data directory could be determined."));
    }
    const QFileInfo info(dir);
    if (info.isDir()) {
        return {};
    }
    if (info.exists() || info.isSymLink()) {
        return translated("DataDir",
                          QT_TRANSLATE_NOOP("DataDir",
                                            "The data directory %1 exists but is not a directory."))
            .arg(dir);
    }
    const QString path = QDir::cleanPath(QDir(dir).absolutePath());
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent)) {
        return translated("DataDir",
                          QT_TRANSLATE_NOOP("DataDir", "Could not create the directory %1."))
            .arg(parent);
    }
    constexpr auto userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Created with its final permissions, so it is never open to others, not
    // even for a moment. The umask can only take bits away.
    if (!QDir().mkdir(path, userOnly)) {
        // Someone else may have created it in the meantime; that is fine.
        if (QFileInfo(path).isDir()) {
            return {};
        }
        return translated("DataDir",
                          QT_TRANSLATE_NOOP("DataDir", "Could not create the data directory %1."))
            .arg(path);
    }
    if (!QFile::setPermissions(path, userOnly)) {
        return translated("DataDir",
                          QT_TRANSLATE_NOOP("DataDir", "Could not restrict the permissions of %1."))
            .arg(path);
    }
    return {};
}

} // namespace tavrel
