#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <limits>

namespace tavrel {

namespace {

constexpr char kClipboardClear[] = "clipboard/clearSeconds";
constexpr char kIdleLock[] = "lock/idleSeconds";
constexpr char kTrashKeepDays[] = "trash/keepDays";
constexpr char kHistoryKeepVersions[] = "history/keepVersions";
constexpr char kFailures[] = "throttle/failures";
constexpr char kWaitUntil[] = "throttle/waitUntil";
constexpr char kPassportDays[] = "watch/passportDays";
constexpr char kLicenceDays[] = "watch/licenceDays";
constexpr char kRenewalDays[] = "watch/renewalDays";
constexpr char kPolicyDays[] = "watch/policyDays";
constexpr char kCardDays[] = "watch/cardDays";
constexpr char kLastBackup[] = "backup/last";
constexpr char kNoBackupSince[] = "backup/noneSince";

// Far beyond any wait the throttle sets; a larger count is malformed.
constexpr int kMaxFailures = 1'000'000;

} // namespace

Settings::Settings(const QString& dataDir)
    : path_(QDir(dataDir).filePath(QString::fromLatin1(kFileName))) {}

QString Settings::throttleLockPath() const {
    return QFileInfo(path_).dir().filePath(QStringLiteral("throttle.lock"));
}

qint64 Settings::number(const char* key, qint64 fallback, qint64 lowest, qint64 highest) const {
    QSettings file(path_, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        return fallback;
    }
    const QVariant value = file.value(QString::fromLatin1(key));
    if (!value.isValid()) {
        return fallback;
    }
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok && n >= lowest && n <= highest ? n : fallback;
}

int Settings::clipboardClearSeconds() const {
    return static_cast<int>(
        number(kClipboardClear, kDefaultClipboardClearSeconds, 0, kMaxDelaySeconds));
}

int Settings::idleLockSeconds() const {
    return static_cast<int>(number(kIdleLock, kDefaultIdleLockSeconds, 0, kMaxDelaySeconds));
}

Settings::WatchLeadDays Settings::watchLeadDays() const {
    const WatchLeadDays defaults;
    const auto days = [this](const char* key, int fallback) {
        return static_cast<int>(number(key, fallback, 0, kMaxWatchLeadDays));
    };
    WatchLeadDays leads;
    leads.passport = days(kPassportDays, defaults.passport);
    leads.licence = days(kLicenceDays, defaults.licence);
    leads.renewal = days(kRenewalDays, defaults.renewal);
    leads.policy = days(kPolicyDays, defaults.policy);
    leads.card = days(kCardDays, defaults.card);
    return leads;
}

int Settings::trashKeepDays() const {
    return static_cast<int>(number(kTrashKeepDays, kDefaultTrashKeepDays, 0, kMaxTrashKeepDays));
}

int Settings::historyKeepVersions() const {
    return static_cast<int>(
        number(kHistoryKeepVersions, kDefaultHistoryKeepVersions, 0, kMaxHistoryKeepVersions));
}

Settings::Throttle Settings::throttle() const {
    Throttle state;
    state.failures = static_cast<int>(number(kFailures, 0, 0, kMaxFailures));
    state.waitUntilMillis = number(kWaitUntil, 0, 0, std::numeric_limits<qint64>::max());
    return state;
}

bool Settings::setThrottle(const Throttle& state) {
    return write({{kFailures, state.failures}, {kWaitUntil, state.waitUntilMillis}});
}

qint64 Settings::lastBackupMillis() const {
    return number(kLastBackup, 0, 0, std::numeric_limits<qint64>::max());
}

bool Settings::setLastBackup(qint64 millis) {
    return write({{kLastBackup, millis}});
}

qint64 Settings::noBackupSinceMillis() const {
    return number(kNoBackupSince, 0, 0, std::numeric_limits<qint64>::max());
}

bool Settings::setNoBackupSince(qint64 millis) {
    return write({{kNoBackupSince, millis}});
}

bool Settings::write(const std::initializer_list<std::pair<const char*, qint64>>& values) {
    if (!QFile::exists(path_)) {
        // Made with its final permissions before QSettings writes it; a
        // rewrite keeps the permissions of the file it replaces.
        QFile fresh(path_);
        if (!fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                        QFile::ReadOwner | QFile::WriteOwner) &&
            !QFile::exists(path_)) {
            return false;
        }
    }
    QSettings file(path_, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        return false; // a file we cannot read is not overwritten
    }
    for (const auto& [key, value] : values)
        file.setValue(QString::fromLatin1(key), value);
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace tavrel
