// tavrel-cli, run as a program: arguments, streams, exit status.
#include "crypto/aes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace tavrel {
namespace {

using crypto::AES;

constexpr char kKeyModeMessage[] = "Must be a key mode of either 128, 192, 256 bits";
constexpr char kVaultKey[] = "0123456789ABCDEF0123456789";

struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // The default data directory of the program is under here.
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("XDG_DATA_HOME"), tmp_.filePath(QStringLiteral("xdg")));
    }

    Outcome run(const QStringList& args, const QByteArray& input = {}) const {
        return start(QStringLiteral(TAVREL_CLI_PATH), args, input);
    }

    // Runs the program with standard input as the shell's `redirect` sets it
    // up (a file, a directory, or closed), so it is not a pipe.
    Outcome runRedirected(const QStringList& args, const QString& redirect) const {
        return start(QStringLiteral("/bin/sh"),
                     QStringList{QStringLiteral("-c"), "exec \"$0\" \"$@\" " + redirect,
                                 QStringLiteral(TAVREL_CLI_PATH)} +
                         args,
                     {});
    }

    Outcome start(const QString& program, const QStringList& args, const QByteArray& input) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(program, args);
        EXPECT_TRUE(p.waitForStarted());
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        Outcome r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    QString file(const QString& name, const QByteArray& content) const {
        const QString path = tmp_.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }

    QTemporaryDir tmp_;
    QProcessEnvironment env_;
};

std::u16string u16(const QByteArray& utf8) {
    return QString::fromUtf8(utf8).toStdU16String();
}

QByteArray encryptedLine(const std::u16string& encrypted) {
    return QString::fromStdU16String(encrypted).toLatin1() + '\n';
}

// The nonce an encrypted text carries.
std::array<std::uint8_t, 8> nonceOf(const std::u16string& encrypted) {
    const crypto::Bytes raw = crypto::Base64::decode(encrypted);
    std::array<std::uint8_t, 8> nonce{};
    std::copy_n(raw.begin(), std::min<std::size_t>(raw.size(), 8), nonce.begin());
    return nonce;
}

TEST_F(CliTest, RoundTripsInEveryModeWithAPassFile) {
    const QByteArray secret = "correct horse battery staple";
    const QString pass = file(QStringLiteral("pass"), secret);
    const QByteArray texts[] = {"", "hello", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n",
                                QByteArray("a\0b", 3), QByteArray(100000, 'z')};
    for (const char* bits : {"128", "192", "256"}) {
        for (const QByteArray& text : texts) {
            SCOPED_TRACE(::testing::Message()
                         << bits << " " << text.left(20).toHex().toStdString());
            const Outcome enc = run({"encrypt", "--bits", bits, "--pass-file", pass}, text);
            ASSERT_EQ(enc.status, 0) << enc.err.toStdString();
            EXPECT_TRUE(enc.err.isEmpty());
            ASSERT_TRUE(enc.out.endsWith('\n'));
            // The library reads what the program wrote.
            const std::u16string stored = u16(enc.out.chopped(1));
            EXPECT_EQ(AES::decrypt(stored, u16(secret), QByteArray(bits).toInt()), u16(text));

            const Outcome dec = run(
                {"decrypt", "--bits=" + QString::fromLatin1(bits), "--pass-file=" + pass}, enc.out);
            ASSERT_EQ(dec.status, 0) << dec.err.toStdString();
            EXPECT_EQ(dec.out, text + '\n');
            EXPECT_FALSE(enc.out.contains(secret) || dec.out.contains(secret));
        }
    }
}

TEST_F(CliTest, DecryptsWhatTheLibraryStoredUnderTheVaultKey) {
    const std::u16string text = u"PIN 4711 \u00e9\u20ac\U0001F600";
    const std::u16string stored =
        AES::encrypt(text, u"0123456789ABCDEF0123456789", 256, 1700000000123);
    const QByteArray expected = QString::fromStdU16String(text).toUtf8() + '\n';

    // From --data-dir, with white space around the encrypted text.
    const QString dataDir = tmp_.filePath(QStringLiteral("data"));
    file(QStringLiteral("data/vault.key"), QByteArray(kVaultKey) + "\n");
    const Outcome fromDir =
        run({"decrypt", "--data-dir", dataDir}, " \n\t" + encryptedLine(stored) + "\r\n ");
    ASSERT_EQ(fromDir.status, 0) << fromDir.err.toStdString();
    EXPECT_EQ(fromDir.out, expected);

    // From the default data directory.
    file(QStringLiteral("xdg/tavrel/vault.key"), kVaultKey);
    const Outcome fromDefault = run({"decrypt"}, encryptedLine(stored));
    ASSERT_EQ(fromDefault.status, 0) << fromDefault.err.toStdString();
    EXPECT_EQ(fromDefault.out, expected);
    EXPECT_FALSE(fromDefault.out.contains(kVaultKey) || fromDefault.err.contains(kVaultKey));

    // And the program's own encryption under the vault key is the library's,
    // under a nonce whose bytes 0-3 are the seconds of the clock.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Outcome enc = run({"encrypt"}, "abc");
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    ASSERT_EQ(enc.status, 0);
    const std::u16string own = u16(enc.out.trimmed());
    const auto nonce = nonceOf(own);
    EXPECT_EQ(own, AES::encrypt(u"abc", u"0123456789ABCDEF0123456789", 256, nonce));
    const auto seconds = [](qint64 millis) {
        const auto n = AES::nonceFor(millis);
        return std::vector<std::uint8_t>(n.begin(), n.begin() + 4);
    };
    const std::vector<std::uint8_t> got(nonce.begin(), nonce.begin() + 4);
    EXPECT_TRUE(got == seconds(before) || got == seconds(after));
}

TEST_F(CliTest, UnpairedSurrogateIsPrintedAsReplacementCharacter) {
    const std::u16string text{u'x', char16_t{0xD83D}, u'y', char16_t{0xDE00}};
    const QString pass = file(QStringLiteral("pass"), "k");
    const Outcome dec =
        run({"decrypt", "--pass-file", pass}, encryptedLine(AES::encrypt(text, u"k", 256, 0)));
    ASSERT_EQ(dec.status, 0);
    EXPECT_EQ(dec.out, "x\xEF\xBF\xBDy\xEF\xBF\xBD\n");
}

TEST_F(CliTest, RefusesInvalidUtf8WithNothingOnStdout) {
    const QString pass = file(QStringLiteral("pass"), "k");
    const QByteArray inputs[] = {
        "\xC0\xAF",                    // overlong "/"
        "ok \xED\xA0\xBD\xED\xB8\x80", // CESU-8 surrogates
        "\xF4\x90\x80\x80",            // above U+10FFFF
        "truncated \xE2\x82",
        "\xFF",
    };
    for (const QByteArray& input : inputs) {
        SCOPED_TRACE(input.toHex().toStdString());
        for (const char* command : {"encrypt", "decrypt"}) {
            const Outcome r = run({command, "--pass-file", pass}, input);
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_TRUE(r.err.contains("UTF-8")) << r.err.toStdString();
        }
    }
}

TEST_F(CliTest, UnreadableStandardInputIsReportedWithoutAnAbort) {
    const QString pass = file(QStringLiteral("pass"), "k");
    for (const QString& redirect : {QStringLiteral("<&-"), "< " + tmp_.path()}) {
        for (const char* command : {"encrypt", "decrypt"}) {
            SCOPED_TRACE(::testing::Message() << command << " " << redirect.toStdString());
            const Outcome r = runRedirected({command, "--pass-file", pass}, redirect);
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_EQ(r.err, "tavrel-cli: cannot read standard input\n");
        }
    }
}

TEST_F(CliTest, InputOver64MiBIsRefused) {
    const QString pass = file(QStringLiteral("pass"), "k");
    const qint64 cap = qint64{64} << 20;
    const QString big = file(QStringLiteral("big"), {});
    ASSERT_TRUE(QFile::resize(big, cap + 1));
    const Outcome fromFile = runRedirected({"encrypt", "--pass-file", pass}, "< " + big);
    const Outcome fromPipe = run({"decrypt", "--pass-file", pass}, QByteArray(cap + 1, 'A'));
    for (const Outcome& r : {fromFile, fromPipe}) {
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains("larger than 64 MiB")) << r.err.toStdString();
    }
}

// Texts longer than the pieces the program works in, with sequences of
// every length cut at every place: what the program stores is what the
// library stores, and it reads it back, from a pipe and from a file alike.
TEST_F(CliTest, LongTextsStreamExactlyAcrossPieces) {
    const QString pass = file(QStringLiteral("pass"), "k");
    QByteArray text;
    for (int i = 0; text.size() < 700 * 1024; ++i) {
        text += QByteArray(i % 7, 'a') + "\xF0\x9F\x98\x80" + QByteArray(i % 3, 'b') +
                "\xC3\xA9\xE2\x82\xAC";
    }
    const QString textFile = file(QStringLiteral("text"), text);
    const Outcome piped = run({"encrypt", "--pass-file", pass}, text);
    const Outcome fromFile = runRedirected({"encrypt", "--pass-file", pass}, "< " + textFile);
    for (const Outcome& enc : {piped, fromFile}) {
        ASSERT_EQ(enc.status, 0) << enc.err.toStdString();
        const std::u16string stored = u16(enc.out.chopped(1));
        EXPECT_EQ(AES::decrypt(stored, u"k", 256), u16(text));
        EXPECT_TRUE(stored == AES::encrypt(u16(text), u"k", 256, nonceOf(stored)))
            << "streamed, the same bytes as the library's";
        const QString encFile = file(QStringLiteral("enc"), "  \n" + enc.out + "\t\n");
        for (const Outcome& dec :
             {run({"decrypt", "--pass-file", pass}, enc.out),
              runRedirected({"decrypt", "--pass-file", pass}, "< " + encFile)}) {
            ASSERT_EQ(dec.status, 0) << dec.err.toStdString();
            EXPECT_TRUE(dec.out == text + '\n');
        }
    }
    // A fault far into the input still leaves standard output empty.
    QByteArray bad = text;
    const qsizetype at = text.indexOf('b', 600 * 1024); // not inside a sequence
    bad[at] = '\xFF';
    const Outcome refused = run({"encrypt", "--pass-file", pass}, bad);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains("at byte " + QByteArray::number(at)))
        << refused.err.toStdString();
}

TEST_F(CliTest, BadBitsFailWithTheCipherMessage) {
    const QString pass = file(QStringLiteral("pass"), "k");
    for (const char* bits : {"100", "0", "512", "abc", "", "0256", "+256", "256 ", "2.56e2"}) {
        for (const char* command : {"encrypt", "decrypt"}) {
            SCOPED_TRACE(::testing::Message() << command << " [" << bits << "]");
            const Outcome r = run({command, "--bits", bits, "--pass-file", pass}, "text");
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_TRUE(r.err.contains(kKeyModeMessage)) << r.err.toStdString();
        }
    }
    const Outcome missingValue = run({"encrypt", "--pass-file", pass, "--bits"}, "text");
    EXPECT_EQ(missingValue.status, 2);
    EXPECT_TRUE(missingValue.out.isEmpty());
}

TEST_F(CliTest, PassFileLosesAtMostOneTrailingNewline) {
    struct Case {
        QByteArray content;
        std::u16string passPhrase;
    };
    const Case cases[] = {
        {"secret", u"secret"},
        {"secret\n", u"secret"},
        {"secret\r\n", u"secret"},
        {"secret\n\n", u"secret\n"},
        {"secret \n", u"secret "},
        {"\nsecret", u"\nsecret"},
        {"s\xC3\xA9"
         "cret\n",
         u"s\u00e9cret"},
        {"\n", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toHex().toStdString());
        const QString pass = file(QStringLiteral("pass"), c.content);
        const Outcome enc = run({"encrypt", "--pass-file", pass}, "field");
        ASSERT_EQ(enc.status, 0) << enc.err.toStdString();
        const std::u16string stored = u16(enc.out.chopped(1));
        EXPECT_EQ(AES::decrypt(stored, c.passPhrase, 256), u"field");
        // The pass phrases of this table differ within their first bytes, so
        // any other reading of the file gives another text.
        EXPECT_NE(AES::decrypt(stored, c.passPhrase + u"\n", 256), u"field");
    }
}

TEST_F(CliTest, PassFileMustBeReadableUtf8AndIsNeverEchoed) {
    const QString invalid = file(QStringLiteral("bad-pass"), "hunter2-topsecret\xFF\n");
    const Outcome r = run({"encrypt", "--pass-file", invalid}, "field");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(invalid.toUtf8())) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("hunter2"));

    const Outcome missing =
        run({"encrypt", "--pass-file", tmp_.filePath(QStringLiteral("none"))}, "field");
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.out.isEmpty());
}

TEST_F(CliTest, MissingOrMalformedVaultKeyIsReportedAndNeverCreated) {
    const QString dataDir = tmp_.filePath(QStringLiteral("empty-data"));
    for (const QStringList& args :
         {QStringList{"encrypt", "--data-dir", dataDir}, QStringList{"decrypt"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome r = run(args, "field");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains("vault.key")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("--pass-file"));
    }
    EXPECT_TRUE(
        run({"encrypt", "--data-dir", dataDir}, "x").err.contains(dataDir.toUtf8() + "/vault.key"));
    EXPECT_FALSE(QFileInfo::exists(dataDir));
    EXPECT_FALSE(QFileInfo::exists(tmp_.filePath(QStringLiteral("xdg/tavrel"))));

    // 25 digits: almost a key, and none of it may be shown.
    file(QStringLiteral("bad/vault.key"), "0123456789ABCDEF012345678\n");
    const Outcome bad = run({"encrypt", "--data-dir", tmp_.filePath(QStringLiteral("bad"))}, "x");
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_TRUE(bad.err.contains("vault.key"));
    EXPECT_FALSE(bad.err.contains("0123456789"));
}

TEST_F(CliTest, UsageErrorsAndHelp) {
    const QStringList bad[] = {
        {},
        {"encode"},
        {"encrypt", "decrypt"},
        {"encrypt", "--verbose"},
        {"encrypt", "-x"},
        {"--bits", "256"},
        {"encrypt", "--data-dir"},
        {"encrypt", "--pass-file", ""},
        {"encrypt", "--bits", "128", "--bits", "256"},
    };
    for (const QStringList& args : bad) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome r = run(args, "text");
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains("Usage: tavrel-cli")) << r.err.toStdString();
    }
    for (const char* flag : {"--help", "-h"}) {
        const Outcome help = run({flag});
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.err.isEmpty());
        for (const char* word : {"encrypt", "decrypt", "--bits", "--pass-file", "--data-dir",
                                 "--help", "xdg/tavrel"}) {
            EXPECT_TRUE(help.out.contains(word)) << word;
        }
    }
}

} // namespace
} // namespace tavrel
