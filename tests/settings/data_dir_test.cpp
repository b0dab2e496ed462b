/*
 * Checks how the data directory is chosen, made absolute and created. The fixture points
 * XDG_DATA_HOME at a fresh temporary directory before each test and restores it afterwards, so the
 * default location resolves inside that directory. The creation tests read the permission bits
 * back with stat and take an empty string from ensureDataDir as success.
 */
#include "app/data_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tavrel {
namespace {

// A failed stat gives 0xFFFFFFFF, which no masked mode can equal (the largest is 07777), so a
// missing path fails the comparison.
unsigned modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFFFFFFu;
    return st.st_mode & 07777u;
}

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        savedXdg_ = qgetenv("XDG_DATA_HOME");
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so
        // whether it was set is kept apart. Both are read before the override below.
        hadXdg_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp_.path()));
    }
    void TearDown() override {
        if (hadXdg_) {
            qputenv("XDG_DATA_HOME", savedXdg_);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }
    QString path(const QString& name) const { return tmp_.filePath(name); }

    QTemporaryDir tmp_;
    QByteArray savedXdg_;
    bool hadXdg_ = false;
};

TEST_F(DataDirTest, DefaultIsTheUserDataLocationForTavrel) {
    const QString oldApp = QCoreApplication::applicationName();
    const QString oldOrg = QCoreApplication::organizationName();
    QCoreApplication::setApplicationName(QStringLiteral("some-other-program"));
    QCoreApplication::setOrganizationName(QStringLiteral("Acme"));

    // Neither name set above may show up in this path.
    EXPECT_EQ(defaultDataDir(), path(QStringLiteral("tavrel")));
    // The process's own names are left as they were.
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("some-other-program"));
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Acme"));

    QCoreApplication::setApplicationName(oldApp);
    QCoreApplication::setOrganizationName(oldOrg);
}

TEST_F(DataDirTest, OverrideWinsAndIsMadeAbsolute) {
    EXPECT_EQ(resolveDataDir(QString()), path(QStringLiteral("tavrel")));
    // No directory "a" exists, so the ".." has to be resolved on the path's text; the trailing
    // slash goes too.
    EXPECT_EQ(resolveDataDir(path(QStringLiteral("a/../b/"))), path(QStringLiteral("b")));
    EXPECT_EQ(resolveDataDir(QStringLiteral("rel")), QDir::current().absoluteFilePath("rel"));
}

TEST_F(DataDirTest, CreatesMissingDirectoryForTheUserAlone) {
    const QString dir = path(QStringLiteral("deep/er/tavrel"));
    EXPECT_EQ(ensureDataDir(dir), QString());
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(modeOf(dir), 0700u);
    // A second call finds it and changes nothing.
    EXPECT_EQ(ensureDataDir(dir), QString());
    EXPECT_EQ(modeOf(dir), 0700u);
}

TEST_F(DataDirTest, LeavesAnExistingDirectoryAsItIs) {
    const QString dir = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(dir));
    // The umask can narrow what mkdir sets, so chmod fixes the mode at exactly 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
    EXPECT_EQ(ensureDataDir(dir), QString());
    EXPECT_EQ(modeOf(dir), 0755u);
}

TEST_F(DataDirTest, ReportsWhatCannotBeADirectory) {
    const QString file = path(QStringLiteral("plain-file"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Nothing can be created below a regular file, so this fails at the parent, where the other
    // case fails at the path itself.
    const QString blocked = file + QStringLiteral("/tavrel");
    for (const QString& dir : {file, blocked}) {
        SCOPED_TRACE(dir.toStdString());
        const QString error = ensureDataDir(dir);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(dir) || error.contains(file)) << error.toStdString();
    }
    EXPECT_FALSE(ensureDataDir(QString()).isEmpty());
}

} // namespace
} // namespace tavrel
