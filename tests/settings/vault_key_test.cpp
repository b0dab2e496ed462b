#include "app/vault_key.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace tavrel {
namespace {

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

// The plain key file, as vaults kept it before the seal. The sealed file is
// tested with the seal (key_seal_test.cpp).

TEST_F(VaultKeyTest, AbsentKeyIsMissingAndReadingWritesNothing) {
    const KeyFile r = readKeyFile(dir());
    EXPECT_EQ(r.kind, KeyFile::Kind::Missing);
    EXPECT_FALSE(r.readable());
    EXPECT_EQ(r.path, keyFile());
    EXPECT_TRUE(r.error.contains(keyFile()));
    EXPECT_TRUE(entries().isEmpty());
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
        const KeyFile r = readKeyFile(dir());
        ASSERT_EQ(r.kind, KeyFile::Kind::Plain) << r.error.toStdString();
        EXPECT_EQ(QString(r.plainKey.text()), key);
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
        const KeyFile r = readKeyFile(dir());
        EXPECT_EQ(r.kind, KeyFile::Kind::Malformed);
        EXPECT_FALSE(r.plainKey.isSet());
        EXPECT_TRUE(r.error.contains(keyFile())) << r.error.toStdString();
        // The message describes what is expected, never what was found.
        EXPECT_FALSE(r.error.contains(QStringLiteral("0123456789ABCDE"), Qt::CaseInsensitive));
        EXPECT_FALSE(r.error.contains(QStringLiteral("AAAAAAAA")));
        EXPECT_EQ(readFile(keyFile()), content);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("vault.key")});
    }
}

TEST_F(VaultKeyTest, ADirectoryOrDanglingLinkIsNotAKeyAndIsLeftAlone) {
    ASSERT_TRUE(QDir().mkdir(keyFile()));
    KeyFile r = readKeyFile(dir());
    EXPECT_EQ(r.kind, KeyFile::Kind::Failed);
    EXPECT_TRUE(r.error.contains(keyFile()));
    EXPECT_TRUE(QFileInfo(keyFile()).isDir());
    ASSERT_TRUE(QDir().rmdir(keyFile()));

    const QString target = tmp_.filePath(QStringLiteral("elsewhere.key"));
    ASSERT_TRUE(QFile::link(target, keyFile()));
    r = readKeyFile(dir());
    EXPECT_EQ(r.kind, KeyFile::Kind::Failed);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(VaultKeyTest, APlainKeyIsWrittenWholeAndPrivately) {
    write("old content");
    ASSERT_EQ(writeVaultKeyFile(keyFile(), QStringLiteral("0123456789ABCDEF0123456789")),
              QString());
    EXPECT_EQ(readFile(keyFile()), "0123456789ABCDEF0123456789");
    EXPECT_EQ(modeOf(keyFile()), 0600u);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("vault.key")});
}

} // namespace
} // namespace tavrel
