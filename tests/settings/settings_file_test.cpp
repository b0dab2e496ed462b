#include "app/login_throttle.h"
#include "app/settings.h"
#include "app/vault_switch.h"
#include "support/unwritable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace tavrel {
namespace {

// Read and written by its owner, nothing for anyone else.
bool forTheUserAlone(const QString& path) {
    constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions p = QFileInfo(path).permissions();
    return (p & others) == 0 && p.testFlag(QFile::ReadOwner) && p.testFlag(QFile::WriteOwner);
}

class SettingsFileTest : public ::testing::Test {
protected:
    void write(const QByteArray& content) {
        QFile f(settings.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(content), content.size());
    }

    QTemporaryDir dir;
    Settings settings{dir.path()};
};

TEST_F(SettingsFileTest, AMissingFileReadsAsTheDefaultsAndReadingWritesNothing) {
    EXPECT_EQ(settings.path(), QDir(dir.path()).filePath("settings.ini"));
    EXPECT_EQ(settings.clipboardClearSeconds(), 30);
    EXPECT_EQ(settings.idleLockSeconds(), 300);
    EXPECT_EQ(settings.trashKeepDays(), 30);
    EXPECT_EQ(settings.historyKeepVersions(), 10);
    EXPECT_EQ(settings.throttle(), Settings::Throttle{});
    EXPECT_FALSE(QFile::exists(settings.path()));
}

TEST_F(SettingsFileTest, AMalformedValueReadsAsItsOwnDefault) {
    struct Case {
        QByteArray text;
        int expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"45", 45},
        {" 60 ", 60},
        {"86400", 86400},
        {"86401", 30},
        {"-1", 30},
        {"abc", 30},
        {"30s", 30},
        {"", 30},
        {"1e3", 30},
        {"3.5", 30},
        {"0x10", 30},
        {"99999999999999999999", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A directory of its own per case: QSettings keeps a file it has read
        // until its size or time changes, and the cases come too fast for that.
        QTemporaryDir own;
        Settings read(own.path());
        QFile f(read.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[clipboard]\nclearSeconds=" + c.text + "\n[lock]\nidleSeconds=120\n");
        f.close();
        EXPECT_EQ(read.clipboardClearSeconds(), c.expected);
        EXPECT_EQ(read.idleLockSeconds(), 120) << "the other value is read as written";
    }

    write("[throttle]\nfailures=-3\nwaitUntil=soon\n[lock]\nidleSeconds=x\n");
    EXPECT_EQ(settings.throttle(), Settings::Throttle{});
    EXPECT_EQ(settings.idleLockSeconds(), 300);
}

TEST_F(SettingsFileTest, TheTrashAndTheHistoryKeepWhatTheSettingsSay) {
    struct Case {
        QByteArray days;
        QByteArray versions;
        int keepDays;
        int keepVersions;
    };
    const Case cases[] = {
        {"0", "0", 0, 0}, // keep for good; keep no version
        {"7", "1", 7, 1},          {"36600", "1000", 36600, 1000},
        {"36601", "1001", 30, 10}, // beyond the limits
        {"-1", "-2", 30, 10},      {"a week", "", 30, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days.toStdString());
        QTemporaryDir own;
        Settings read(own.path());
        QFile f(read.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[trash]\nkeepDays=" + c.days + "\n[history]\nkeepVersions=" + c.versions + "\n");
        f.close();
        EXPECT_EQ(read.trashKeepDays(), c.keepDays);
        EXPECT_EQ(read.historyKeepVersions(), c.keepVersions);
    }
}

TEST_F(SettingsFileTest, AnUnreadableFileReadsAsTheDefaultsAndIsNotWritten) {
    // A directory where the file should be cannot be read or replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("settings.ini"));
    EXPECT_EQ(settings.clipboardClearSeconds(), 30);
    EXPECT_EQ(settings.throttle(), Settings::Throttle{});
    EXPECT_FALSE(settings.setThrottle({4, 1234}));
    EXPECT_FALSE(settings.setLastBackup(1234));
}

TEST_F(SettingsFileTest, TheThrottleIsKeptInAFileForTheUserAloneBesideTheOtherSettings) {
    const mode_t before = ::umask(022);
    ASSERT_TRUE(settings.setThrottle({3, 1'700'000'005'000}));
    ::umask(before);
    EXPECT_TRUE(forTheUserAlone(settings.path()));
    EXPECT_EQ(Settings(dir.path()).throttle(), (Settings::Throttle{3, 1'700'000'005'000}));

    // What the user wrote stays, and a rewrite keeps the permissions.
    write("[clipboard]\nclearSeconds=10\n");
    ASSERT_TRUE(settings.setThrottle({0, 0}));
    EXPECT_TRUE(forTheUserAlone(settings.path()));
    EXPECT_EQ(settings.clipboardClearSeconds(), 10);
    EXPECT_EQ(settings.throttle(), Settings::Throttle{});
}

TEST_F(SettingsFileTest, TheBackupTimesAreKeptBesideTheOtherSettings) {
    EXPECT_EQ(settings.lastBackupMillis(), 0) << "none recorded";
    EXPECT_EQ(settings.noBackupSinceMillis(), 0);
    write("[clipboard]\nclearSeconds=10\n[throttle]\nfailures=2\n");
    ASSERT_TRUE(settings.setNoBackupSince(1'700'000'000'000));
    ASSERT_TRUE(settings.setLastBackup(1'700'000'123'456));
    const Settings again(dir.path());
    EXPECT_EQ(again.lastBackupMillis(), 1'700'000'123'456);
    EXPECT_EQ(again.noBackupSinceMillis(), 1'700'000'000'000);
    EXPECT_EQ(again.clipboardClearSeconds(), 10);
    EXPECT_EQ(again.throttle().failures, 2);
    // A file the backup makes is the user's alone.
    QTemporaryDir fresh;
    ASSERT_TRUE(Settings(fresh.path()).setLastBackup(5));
    EXPECT_TRUE(forTheUserAlone(Settings(fresh.path()).path()));
    // A value that is no time reads as none.
    QTemporaryDir own;
    Settings malformed(own.path());
    QFile f(malformed.path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[backup]\nlast=yesterday\nnoneSince=-5\n");
    f.close();
    EXPECT_EQ(malformed.lastBackupMillis(), 0);
    EXPECT_EQ(malformed.noBackupSinceMillis(), 0);
}

// The app and tavrel-cli each keep a throttle on the one file: each counts
// on what the file says, so none writes over the others' failures, and a
// wait another process started holds here at once.
TEST_F(SettingsFileTest, ThrottlesOnOneFileCountEveryFailureOfEachOther) {
    constexpr qint64 now = 1'700'000'000'000;
    LoginThrottle app(settings);
    LoginThrottle cli(settings);
    app.failed(now);
    cli.failed(now);
    cli.failed(now);
    EXPECT_EQ(settings.throttle().failures, 3);
    EXPECT_EQ(app.remaining(now), LoginThrottle::kFirstWaitMillis) << "the command line's wait";
    app.failed(now);
    EXPECT_EQ(settings.throttle().failures, 4);
    cli.succeeded();
    EXPECT_EQ(app.remaining(now), 0);

    // Side by side, under the lock, no failure is lost.
    constexpr int kThreads = 4;
    constexpr int kEach = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this] {
            LoginThrottle own(settings);
            for (int i = 0; i < kEach; ++i)
                own.failed(now);
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(settings.throttle().failures, kThreads * kEach);
    EXPECT_FALSE(QFileInfo::exists(settings.throttleLockPath())) << "the lock file goes";
}

// In a folder that cannot be written the app's run lock is the folder
// itself; the throttle, which cannot write there either, does not wait on
// that lock (the app's own) before it counts a failure.
TEST_F(SettingsFileTest, AThrottleInAnUnwritableFolderDoesNotWaitOnTheAppsLock) {
    constexpr qint64 now = 1'700'000'000'000;
    const testing::Unwritable unwritable(dir.path());
    ASSERT_TRUE(unwritable.ok());
    QString error;
    const FileLock run = takeRunLock(dir.path(), kAppHolder, &error);
    ASSERT_TRUE(run.held()) << error.toStdString();
    LoginThrottle throttle(settings);
    auto counted = std::async(std::launch::async, [&] {
        for (int i = 0; i < 4; ++i)
            throttle.failed(now);
        return throttle.failures();
    });
    // Far less than one wait for the lock, far more than four failures take.
    ASSERT_EQ(counted.wait_for(std::chrono::milliseconds(LoginThrottle::kLockWaitMs / 2)),
              std::future_status::ready)
        << "the throttle waited on the run lock";
    EXPECT_EQ(counted.get(), 4) << "what it counted holds while it lives";
    EXPECT_GT(throttle.remaining(now), 0);
}

} // namespace
} // namespace tavrel
