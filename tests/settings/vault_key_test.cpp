#include "app/vault_key.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <future>
#include <vector>

namespace tavrel {
namespace {

using Status = VaultKeyResult::Status;

unsigned modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFFFFFFu;
    return st.st_mode & 07777u;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class VaultKeyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    QString dir() const { return tmp_.path(); }
    QString keyFile() const { return tmp_.filePath(QStringLiteral("vault.key")); }
    void write(const QByteArray& content) {
        QFile f(keyFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(content), content.size());
    }
    QStringList entries() const {
        return QDir(dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir tmp_;
};

TEST_F(VaultKeyTest, AbsentKeyIsMissingAndLoadingWritesNothing) {
    const VaultKeyResult r = loadVaultKey(dir());
    EXPECT_EQ(r.status, Status::Missing);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.key.isEmpty());
    EXPECT_EQ(r.path, keyFile());
    EXPECT_TRUE(r.error.contains(keyFile()));
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(VaultKeyTest, CreatesAPrivateKeyOnceAndKeepsIt) {
    const VaultKeyResult first = loadOrCreateVaultKey(dir());
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_TRUE(first.created);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{26}$")).match(first.key).hasMatch())
        << first.key.toStdString();
    EXPECT_EQ(readFile(keyFile()), first.key.toLatin1());
    EXPECT_EQ(modeOf(keyFile()), 0600u);
    // Nothing else is left behind: no temporary file, no lock.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("vault.key")});

    const VaultKeyResult again = loadOrCreateVaultKey(dir());
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.key, first.key);
    const VaultKeyResult loaded = loadVaultKey(dir());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.key, first.key);
}

TEST_F(VaultKeyTest, CreatesTheDataDirectoryForTheUserAlone) {
    const QString data = tmp_.filePath(QStringLiteral("home/.local/share/tavrel"));
    const VaultKeyResult r = loadOrCreateVaultKey(data);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(QDir(data).filePath(QStringLiteral("vault.key"))), 0600u);
}

TEST_F(VaultKeyTest, NewKeysComeFromTheRandomSource) {
    QTemporaryDir other;
    const VaultKeyResult a = loadOrCreateVaultKey(dir());
    const VaultKeyResult b = loadOrCreateVaultKey(other.path());
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.key, b.key);
}

TEST_F(VaultKeyTest, ConcurrentFirstRunsAgreeOnOneKey) {
    const QString data = tmp_.filePath(QStringLiteral("fresh"));
    std::vector<std::future<VaultKeyResult>> runs;
    for (int i = 0; i < 8; ++i) {
        runs.push_back(std::async(std::launch::async, [&] { return loadOrCreateVaultKey(data); }));
    }
    int created = 0;
    std::vector<QString> keys;
    for (auto& run : runs) {
        const VaultKeyResult r = run.get();
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        created += r.created ? 1 : 0;
        keys.push_back(r.key);
    }
    EXPECT_EQ(created, 1);
    for (const QString& key : keys)
        EXPECT_EQ(key, loadVaultKey(data).key);
}

TEST_F(VaultKeyTest, AcceptsSurroundingWhiteSpaceAndKeepsTheDigitsAsWritten) {
    const std::pair<QByteArray, QString> cases[] = {
        {"0123456789ABCDEF0123456789", QStringLiteral("0123456789ABCDEF0123456789")},
        {"0123456789abcdef0123456789\n", QStringLiteral("0123456789abcdef0123456789")},
        {"  0123456789aBcDeF0123456789\r\n", QStringLiteral("0123456789aBcDeF0123456789")},
        {"\t\v\f0123456789ABCDEF0123456789 \n\n", QStringLiteral("0123456789ABCDEF0123456789")},
    };
    for (const auto& [content, key] : cases) {
        SCOPED_TRACE(content.toStdString());
        write(content);
        const VaultKeyResult r = loadOrCreateVaultKey(dir());
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_FALSE(r.created);
        EXPECT_EQ(r.key, key);
        EXPECT_EQ(readFile(keyFile()), content);
    }
}

TEST_F(VaultKeyTest, RejectsMalformedFilesAndLeavesThemUntouched) {
    const QByteArray digits = "0123456789ABCDEF0123456789";
    const QByteArray cases[] = {
        "",
        "\n",
        digits.left(25),
        digits + "A",
        "0123456789ABCDEG0123456789",
        "0123456789ABC DEF0123456789",
        "0123456789ABCDEF01234567-9",
        "0x0123456789ABCDEF01234567",
        "\xEF\xBB\xBF" + digits, // a byte-order mark is not white space
        digits + '\0',
        "\xC2\xA0" + digits, // nor is a no-break space
        digits + "\n" + digits,
        QByteArray(5000, 'A'),
        QByteArray("0123456789ABC") + '\0' + "DEF012345678",
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toHex().toStdString());
        write(content);
        for (const VaultKeyResult& r : {loadVaultKey(dir()), loadOrCreateVaultKey(dir())}) {
            EXPECT_EQ(r.status, Status::Malformed);
            EXPECT_TRUE(r.key.isEmpty());
            EXPECT_TRUE(r.error.contains(keyFile())) << r.error.toStdString();
            // The message describes what is expected, never what was found.
            EXPECT_FALSE(r.error.contains(QStringLiteral("0123456789ABCDE"), Qt::CaseInsensitive));
            EXPECT_FALSE(r.error.contains(QStringLiteral("AAAAAAAA")));
        }
        EXPECT_EQ(readFile(keyFile()), content);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("vault.key")});
    }
}

TEST_F(VaultKeyTest, ADirectoryOrDanglingLinkIsNotReplaced) {
    ASSERT_TRUE(QDir().mkdir(keyFile()));
    for (const VaultKeyResult& r : {loadVaultKey(dir()), loadOrCreateVaultKey(dir())}) {
        EXPECT_EQ(r.status, Status::Failed);
        EXPECT_TRUE(r.error.contains(keyFile()));
    }
    EXPECT_TRUE(QFileInfo(keyFile()).isDir());
    ASSERT_TRUE(QDir().rmdir(keyFile()));

    const QString target = tmp_.filePath(QStringLiteral("elsewhere.key"));
    ASSERT_TRUE(QFile::link(target, keyFile()));
    const VaultKeyResult r = loadOrCreateVaultKey(dir());
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
} // namespace tavrel
