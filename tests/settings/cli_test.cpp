// tavrel-cli, run as a program: arguments, streams, exit status, and the
// login code every command that opens the vault takes, from a file or typed
// at a terminal.
#include "app/login_throttle.h"
#include "app/settings.h"
#include "cli/cli.h"
#include "cli/command.h"
#include "crypto/aes.h"
#include "storage/database.h"
#include "support/test_vault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace tavrel {
namespace {

using crypto::AES;
using test::KeyForm;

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
        return startIn(env_, program, args, input);
    }

    static Outcome startIn(const QProcessEnvironment& env, const QString& program,
                           const QStringList& args, const QByteArray& input) {
        QProcess p;
        p.setProcessEnvironment(env);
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
    const QString code = file(QStringLiteral("code"), test::kTestCode.toUtf8() + '\n');

    // From --data-dir, with white space around the encrypted text.
    const QString dataDir = test::makeTestVault(tmp_.filePath(QStringLiteral("data")),
                                                KeyForm::Sealed, QString::fromLatin1(kVaultKey));
    const Outcome fromDir = run({"decrypt", "--data-dir", dataDir, "--code-file", code},
                                " \n\t" + encryptedLine(stored) + "\r\n ");
    ASSERT_EQ(fromDir.status, 0) << fromDir.err.toStdString();
    EXPECT_EQ(fromDir.out, expected);

    // From the default data directory.
    test::makeTestVault(tmp_.filePath(QStringLiteral("xdg/tavrel")), KeyForm::Sealed,
                        QString::fromLatin1(kVaultKey));
    const Outcome fromDefault = run({"decrypt", "--code-file=" + code}, encryptedLine(stored));
    ASSERT_EQ(fromDefault.status, 0) << fromDefault.err.toStdString();
    EXPECT_EQ(fromDefault.out, expected);
    EXPECT_FALSE(fromDefault.out.contains(kVaultKey) || fromDefault.err.contains(kVaultKey));

    // And the program's own encryption under the vault key is the library's,
    // under a nonce whose bytes 0-3 are the seconds of the clock.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Outcome enc = run({"encrypt", "--code-file", code}, "abc");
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

// The caps of encrypt and decrypt agree: the longest text encrypt takes
// (64 MiB, here of 4-byte sequences, whose byte form is longest) decrypts
// back, and only what is longer than any encrypted text is refused.
TEST_F(CliTest, DecryptTakesTheLongestTextEncryptWritesAndNoMore) {
    const QString pass = file(QStringLiteral("pass"), "k");
    const qint64 cap = qint64{64} << 20;
    const QString longest = file(QStringLiteral("longest"), {});
    {
        QFile f(longest);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray emoji = QByteArray("\xF0\x9F\x98\x80").repeated(1 << 18); // 1 MiB
        for (int i = 0; i < 64; ++i)
            f.write(emoji);
    }
    const QString encrypted = tmp_.filePath(QStringLiteral("longest.enc"));
    const QString decrypted = tmp_.filePath(QStringLiteral("longest.dec"));
    const Outcome enc =
        runRedirected({"encrypt", "--pass-file", pass}, "< " + longest + " > " + encrypted);
    ASSERT_EQ(enc.status, 0) << enc.err.toStdString();
    EXPECT_GT(QFileInfo(encrypted).size(), cap * 2) << "far over the 64 MiB of its input";
    const Outcome dec =
        runRedirected({"decrypt", "--pass-file", pass}, "< " + encrypted + " > " + decrypted);
    ASSERT_EQ(dec.status, 0) << dec.err.toStdString();
    EXPECT_EQ(QFileInfo(decrypted).size(), cap + 1) << "the text and its newline";

    const QString big = file(QStringLiteral("big"), {});
    ASSERT_TRUE(QFile::resize(big, cap + 1));
    const Outcome tooLong = runRedirected({"encrypt", "--pass-file", pass}, "< " + big);
    EXPECT_TRUE(tooLong.err.contains("larger than 64 MiB")) << tooLong.err.toStdString();
    const QString huge = file(QStringLiteral("huge"), {});
    ASSERT_TRUE(QFile::resize(huge, QFileInfo(encrypted).size() + (qint64{1} << 20) + 1));
    const Outcome beyond = runRedirected({"decrypt", "--pass-file", pass}, "< " + huge);
    EXPECT_TRUE(beyond.err.contains("larger than the longest text encrypt writes"))
        << beyond.err.toStdString();
    for (const Outcome& r : {tooLong, beyond}) {
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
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

    // A key without its vault: the login code has nothing to be checked
    // against, and no vault is made for it.
    const QString keyOnly = tmp_.filePath(QStringLiteral("key-only"));
    file(QStringLiteral("key-only/vault.key"), kVaultKey);
    const Outcome noVault = run({"encrypt", "--data-dir", keyOnly}, "x");
    EXPECT_EQ(noVault.status, 2);
    EXPECT_TRUE(noVault.out.isEmpty());
    EXPECT_TRUE(noVault.err.contains(keyOnly.toUtf8() + "/tavrel.db does not exist"))
        << noVault.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(keyOnly + "/tavrel.db"));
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
        {"encrypt", "--code-file"},
        {"encrypt", "--code-file", "a", "--code-file", "b"},
        {"encrypt", "--pass-file", "p", "--code-file", "c"},
        {"ls", "--code-file"},
        {"ls", "--code-file", ""},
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
        for (const char* word : {"encrypt", "decrypt", "--bits", "--pass-file", "--code-file",
                                 "--data-dir", "--help", "xdg/tavrel"}) {
            EXPECT_TRUE(help.out.contains(word)) << word;
        }
    }
}

// One table knows every option: the value of an option that takes one is
// never taken for the command word (the value "backup" of --format below
// once made the program run backup), and an option of another command is
// said not to apply rather than to be unknown.
TEST_F(CliTest, EveryCommandReadsItsOptionsFromTheOneTable) {
    const QString csv = file(QStringLiteral("in.csv"), "name,url,password\nA,a.example,pw\n");
    const QString dir = test::makeTestVault(tmp_.filePath(QStringLiteral("data")), KeyForm::Sealed,
                                            QString::fromLatin1(kVaultKey));
    const QString code = file(QStringLiteral("code"), test::kTestCode.toUtf8());
    struct Case {
        QStringList args;
        QByteArray says;  // the message
        QByteArray usage; // the usage printed with it, if any
    };
    const Case cases[] = {
        {{"--format", "backup", "export", "out"},
         "tavrel-cli: --format must be csv or json\n",
         "Usage: tavrel-cli export --format csv|json FILE"},
        {{"--category", "restore", "import", "--format", "csv", csv, "--data-dir", dir,
          "--code-file", code},
         "no category \"restore\"",
         {}},
        {{"encrypt", "--json"},
         "tavrel-cli: option --json does not apply to encrypt\n",
         "Usage: tavrel-cli encrypt [--bits 128|192|256]"},
        {{"backup", "d", "--format=csv"},
         "tavrel-cli: option --format does not apply to backup\n",
         "Usage: tavrel-cli backup DEST-DIR [--data-dir DIR]\n"},
        {{"ls", "--nope"}, "tavrel-cli: unknown option '--nope'\n", "Usage: tavrel-cli ls"},
        {{"--nope", "ls"}, "tavrel-cli: unknown option '--nope'\n", "Usage: tavrel-cli ls"},
        {{"--json", "lss"}, "tavrel-cli: unknown command 'lss'\n", "       tavrel-cli import"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_EQ(r.err.contains("Usage: "), !c.usage.isEmpty()) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.usage)) << r.err.toStdString();
    }
    // The import's own fault: nothing was written.
    EXPECT_EQ(run({"ls", "websites", "--data-dir", dir, "--code-file", code}).out,
              "Websites (id 3): 0 records\n");
}

TEST_F(CliTest, HelpIsTheCommandsWhereverTheFlagStands) {
    for (const QStringList& args : {QStringList{"show", "--help"}, QStringList{"-h", "show"},
                                    QStringList{"--data-dir", "d", "show", "X/1", "--bogus", "-h"},
                                    QStringList{"--pass-file", "--help", "show"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome help = run(args);
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.err.isEmpty());
        EXPECT_TRUE(help.out.startsWith("Usage: tavrel-cli show CATEGORY/KEY"))
            << help.out.toStdString();
        EXPECT_TRUE(help.out.contains("\n  --reveal "));
        EXPECT_FALSE(help.out.contains("--bits"));
    }
    // A word that names no command asks for the program's help.
    const Outcome program = run({"shw", "--help"});
    EXPECT_EQ(program.status, 0);
    EXPECT_TRUE(program.out.contains("Commands:\n  encrypt "));
}

// The parser, on a command that takes a bit of everything: what it reads,
// and the first fault it finds.
TEST(CliArguments, AreReadByTheCommandsDeclaration) {
    using cli::Opt;
    class Probe final : public cli::Command {
    public:
        Probe()
            : Command(
                  {.name = "probe",
                   .positionals = {{.name = "A", .missing = "probe needs A", .empty = "A empty"},
                                   {.name = "B", .required = false, .empty = "B empty"}},
                   .options = {
                       {.option = Opt::Format, .required = true, .choices = {"csv", "json"}},
                       {.option = Opt::Bits, .mayBeEmpty = true},
                       {.option = Opt::DataDir},
                       {.option = Opt::Force}}}) {}
        int run(const cli::Arguments&, cli::Io&) const override { return 0; }
    } probe;
    struct Case {
        std::vector<std::string> args;
        std::string fault; // empty: read as `read`
        std::string read;  // A|B|format|bits|data-dir|force
    };
    const Case cases[] = {
        {{"probe", "a", "--format", "csv"}, {}, "a||csv|-|-|0"},
        {{"--format=json", "probe", "a", "b", "--force", "--data-dir=d"}, {}, "a|b|json|-|d|1"},
        {{"probe", "a", "--format", "csv", "--bits="}, {}, "a||csv||-|0"},
        // The next argument is the value, whatever it looks like.
        {{"probe", "a", "--format", "csv", "--data-dir", "--force"}, {}, "a||csv|-|--force|0"},
        {{"probe", "a", "--format", "csv", "--data-dir="}, "option --data-dir needs a value", {}},
        {{"probe", "a", "--format", "csv", "--data-dir"}, "option --data-dir needs a value", {}},
        {{"probe", "a", "--format", "xml"}, "--format must be csv or json", {}},
        {{"probe", "a"}, "probe needs --format csv|json", {}},
        {{"probe", "--format", "csv"}, "probe needs A", {}},
        {{"probe", "", "--format", "csv"}, "A empty", {}},
        {{"probe", "a", "", "--format", "csv"}, "B empty", {}},
        {{"probe", "a", "b", "c", "--format", "csv"}, "unexpected argument 'c'", {}},
        {{"probe", "a", "--format", "csv", "--force=1"}, "option --force takes no value", {}},
        {{"probe", "a", "--force", "--force", "--format", "csv"},
         "option --force given more than once",
         {}},
        {{"probe", "a", "--format", "csv", "--format=csv"},
         "option --format given more than once",
         {}},
        {{"probe", "a", "--json", "--format", "csv"}, "option --json does not apply to probe", {}},
        {{"probe", "a", "--jsn=1"}, "unknown option '--jsn'", {}},
        {{"probe", "-", "--format", "csv"}, {}, "-||csv|-|-|0"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args)
            joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const std::size_t at = cli::commandWordAt(c.args);
        ASSERT_LT(at, c.args.size());
        ASSERT_EQ(c.args[at], "probe");
        try {
            const cli::Arguments read = cli::parseArguments(probe, c.args, at);
            const auto text = [&](Opt o) { return read.has(o) ? read.valueOr(o, "") : "-"; };
            const auto& p = read.positionals();
            EXPECT_EQ((p.empty() ? "" : p[0]) + "|" + (p.size() > 1 ? p[1] : "") + "|" +
                          text(Opt::Format) + "|" + text(Opt::Bits) + "|" + text(Opt::DataDir) +
                          "|" + (read.has(Opt::Force) ? "1" : "0"),
                      c.read);
            EXPECT_TRUE(c.fault.empty()) << "read, though it should fail";
        } catch (const cli::UsageError& e) {
            EXPECT_EQ(e.what(), c.fault);
        }
    }
    // The value of an option of the table is skipped when the command word
    // is looked for, also when this command does not take that option.
    EXPECT_EQ(cli::commandWordAt({"--category", "probe", "--json", "x"}), 3u);
    EXPECT_EQ(cli::commandWordAt({"--category=probe", "x"}), 1u);
    EXPECT_EQ(cli::commandWordAt({"--code-file", "x"}), 2u);
}

// The help that README.md quotes: each block that starts "$ tavrel-cli ...
// --help" is exactly the program's output, as a user called "you" without
// XDG_DATA_HOME sees it, and the program's help and every command's are
// quoted. tools/cli-help-readme.sh writes the blocks anew from a build.
TEST_F(CliTest, ReadmeQuotesEveryHelpExactly) {
    QFile readme(QStringLiteral(TAVREL_README_PATH));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(u'\n');
    QProcessEnvironment env = env_;
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/you"));
    const QString prompt = QStringLiteral("$ tavrel-cli ");
    std::set<std::string> quoted;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != "```console" || !lines[i + 1].startsWith(prompt) ||
            !lines[i + 1].endsWith("--help")) {
            continue;
        }
        const QStringList args = lines[i + 1].mid(prompt.size()).split(u' ');
        SCOPED_TRACE(lines[i + 1].toStdString());
        QString block;
        qsizetype j = i + 2;
        for (; j < lines.size() && lines[j] != "```"; ++j)
            block += lines[j] + u'\n';
        ASSERT_LT(j, lines.size()) << "the block ends";
        const Outcome help = startIn(env, QStringLiteral(TAVREL_CLI_PATH), args, {});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.toStdString(), block.toStdString());
        for (const QString& line : QString::fromUtf8(help.out).split(u'\n')) {
            EXPECT_LE(line.size(), 79) << line.toStdString();
        }
        quoted.insert(args.size() == 2 ? args.front().toStdString() : std::string());
    }
    std::set<std::string> every{""};
    for (const auto& command : cli::program().commands)
        every.insert(command->name());
    EXPECT_EQ(quoted, every);
}

// Every command that opens the vault, on a sealed vault and on one whose key
// is in the clear: the right code from a file works; a wrong one, or none at
// all while standard input is not a terminal (here a pipe), ends it with
// status 2, one line on standard error, nothing on standard output and
// nothing written.
// Failed log-in attempts in the vault's log, none of them seen yet.
qint64 failedAttempts(const QString& db) {
    Database vault(db);
    return vault
        .run(QStringLiteral("SELECT count(*) AS N FROM watchdog WHERE LGSTAT=0 AND VIEWED=0"))
        .value(0)
        .value(QStringLiteral("N"))
        .toLongLong();
}

TEST_F(CliTest, EveryCommandThatOpensTheVaultTakesTheLoginCode) {
    const QString right = file(QStringLiteral("right"), test::kTestCode.toUtf8() + "\r\n");
    const QString wrong = file(QStringLiteral("wrong"), "orchard 4712\n");
    const QString csv = file(QStringLiteral("in.csv"), "name,url,password\nA,a.example,pw\n");
    const QByteArray encrypted = encryptedLine(AES::encrypt(u"field", u16(kVaultKey), 256));
    struct Command {
        QStringList args; // DIR and OUT stand for the vault and a path to write
        QByteArray input;
        QByteArray says; // on standard output, with the right code
    };
    const Command commands[] = {
        {{"import", "--format", "csv", csv}, {}, "Imported 1 record"},
        {{"ls"}, {}, "Bank Accounts"},
        {{"ls", "websites"}, {}, "Websites (id 3): 1 record"},
        {{"show", "Websites/1", "--reveal"}, {}, "pw"},
        {{"search", "a.exam"}, {}, "Websites"},
        {{"export", "--format", "csv", "OUT"}, {}, "Exported"},
        {{"decrypt"}, encrypted, "field\n"},
        {{"encrypt"}, "abc", ""},
        {{"restore", "DIR", "--data-dir", "OUT"}, {}, "Restored the vault"},
    };
    int n = 0;
    for (const KeyForm form : {KeyForm::Sealed, KeyForm::Plain}) {
        const QString dir =
            test::makeTestVault(tmp_.filePath(form == KeyForm::Sealed ? QStringLiteral("sealed")
                                                                      : QStringLiteral("plain")),
                                form, QString::fromLatin1(kVaultKey));
        const QString db = dir + "/tavrel.db";
        for (const Command& c : commands) {
            const QString target = tmp_.filePath(QStringLiteral("out-%1").arg(++n));
            QStringList args;
            for (const QString& a : c.args)
                args << (a == "DIR" ? dir : a == "OUT" ? target : a);
            if (!args.contains("--data-dir")) args << "--data-dir" << dir;
            SCOPED_TRACE(::testing::Message() << (form == KeyForm::Sealed ? "sealed " : "plain ")
                                              << args.join(' ').toStdString());
            QFile vault(db);
            ASSERT_TRUE(vault.open(QIODevice::ReadOnly));
            const QByteArray before = vault.readAll();
            vault.close();

            // A wrong code for the vault in use is a failed log-in: logged,
            // and nothing else written. A backup's code guards another copy.
            const bool restoring = c.args.front() == "restore";
            const qint64 failedBefore = failedAttempts(db);
            const Outcome refused = run(args + QStringList{"--code-file", wrong}, c.input);
            EXPECT_EQ(failedAttempts(db), failedBefore + (restoring ? 0 : 1));
            ASSERT_TRUE(vault.open(QIODevice::ReadOnly));
            const QByteArray afterRefusal = vault.readAll();
            vault.close();
            EXPECT_EQ(afterRefusal == before, restoring);
            const Outcome none = run(args, c.input);
            for (const Outcome& r : {refused, none}) {
                EXPECT_EQ(r.status, 2);
                EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
                EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
                EXPECT_FALSE(QFileInfo::exists(target)) << "nothing written";
            }
            ASSERT_TRUE(vault.open(QIODevice::ReadOnly));
            EXPECT_EQ(vault.readAll(), afterRefusal) << "no code, nothing written";
            vault.close();
            EXPECT_TRUE(refused.err.startsWith("tavrel-cli: the login code is wrong"))
                << refused.err.toStdString();
            EXPECT_TRUE(none.err.contains("standard input is not a terminal") &&
                        none.err.contains("--code-file FILE"))
                << none.err.toStdString();

            const Outcome ok = run(args + QStringList{"--code-file", right}, c.input);
            ASSERT_EQ(ok.status, 0) << ok.err.toStdString();
            EXPECT_TRUE(ok.out.contains(c.says)) << ok.out.toStdString();
            if (c.args.front() == "encrypt") {
                EXPECT_EQ(AES::decrypt(u16(ok.out.trimmed()), u16(kVaultKey), 256), u"abc");
            }
            for (const Outcome& r : {refused, none, ok}) {
                EXPECT_FALSE(r.out.contains("orchard") || r.err.contains("orchard"))
                    << "no code is ever printed";
            }
        }
    }

    // A vault whose first code was never set: its key is in the clear and
    // there is nothing to ask for.
    const QString fresh =
        test::makeTestVault(tmp_.filePath(QStringLiteral("fresh")), KeyForm::Plain,
                            QString::fromLatin1(kVaultKey), std::nullopt);
    const Outcome unasked = run({"ls", "--data-dir", fresh});
    EXPECT_EQ(unasked.status, 0) << unasked.err.toStdString();
    EXPECT_TRUE(unasked.out.contains("Bank Accounts"));
}

TEST_F(CliTest, WrongCodesMakeTheCommandLineWaitAsTheLoginScreenDoes) {
    const QString dir = test::makeTestVault(tmp_.filePath(QStringLiteral("data")), KeyForm::Sealed,
                                            QString::fromLatin1(kVaultKey));
    const QString right = file(QStringLiteral("right"), test::kTestCode.toUtf8());
    const QString wrong = file(QStringLiteral("wrong"), "0000");
    const QStringList ls{"ls", "--data-dir", dir, "--code-file"};
    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i) {
        EXPECT_TRUE(run(ls + QStringList{wrong}).err.contains("the login code is wrong"));
    }
    // The wait holds for the right code too, and it is not tried meanwhile.
    const Outcome waiting = run(ls + QStringList{right});
    EXPECT_EQ(waiting.status, 2);
    EXPECT_TRUE(waiting.out.isEmpty());
    EXPECT_TRUE(waiting.err.contains("too many wrong login codes: try again in 0:0"))
        << waiting.err.toStdString();
    EXPECT_EQ(failedAttempts(dir + "/tavrel.db"), LoginThrottle::kFreeFailures);
    EXPECT_EQ(LoginThrottle(Settings(dir)).failures(), LoginThrottle::kFreeFailures);
}

// The program on a pseudo-terminal of its own (standard input, output and
// error), as a person at a terminal runs it.
class Terminal {
public:
    Terminal(const QStringList& args, const QProcessEnvironment& env) {
        std::vector<std::string> strings{TAVREL_CLI_PATH};
        for (const QString& a : args)
            strings.push_back(a.toStdString());
        std::vector<std::string> environment;
        for (const QString& e : env.toStringList())
            environment.push_back(e.toStdString());
        std::vector<char*> argv;
        for (std::string& a : strings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~Terminal() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return pid_ > 0; }

    // Reads what the program writes until `text` has appeared `times` times.
    bool waitFor(const QByteArray& text, int times = 1) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (output_.count(text) < times) {
            if (std::chrono::steady_clock::now() > deadline || !readSome(100)) return false;
        }
        return true;
    }
    void type(const QByteArray& keys) {
        ASSERT_EQ(::write(master_, keys.constData(), static_cast<std::size_t>(keys.size())),
                  keys.size());
    }
    // Whether the terminal echoes what is typed (the master reads the
    // settings of its terminal).
    bool echoes() const {
        termios t{};
        EXPECT_EQ(::tcgetattr(master_, &t), 0);
        return (t.c_lflag & ECHO) != 0;
    }
    // Reads to the end and returns the wait status.
    int finish() {
        while (readSome(20000)) {
        }
        int status = 0;
        EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
        ended_ = true;
        return status;
    }
    const QByteArray& output() const { return output_; }

private:
    bool readSome(int ms) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return false; // EIO once the program has closed its side
        output_.append(buffer, n);
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool ended_ = false;
    QByteArray output_;
};

TEST_F(CliTest, ATerminalIsAskedForTheCodeWithoutEcho) {
    const QString dir = test::makeTestVault(tmp_.filePath(QStringLiteral("data")), KeyForm::Sealed,
                                            QString::fromLatin1(kVaultKey));
    const QByteArray prompt = "Login code of the vault in " + dir.toUtf8() + ": ";
    struct Case {
        QByteArray typed;
        int status;
        QByteArray says;
    };
    for (const Case& c : {Case{test::kTestCode.toUtf8() + "\r", 0, "Bank Accounts"},
                          Case{"orchard 4712\r", 2, "tavrel-cli: the login code is wrong"},
                          Case{"\x04", 2, "no login code was typed"}}) {
        SCOPED_TRACE(c.typed.toStdString());
        Terminal terminal({"ls", "--data-dir", dir}, env_);
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(terminal.waitFor(prompt)) << terminal.output().toStdString();
        EXPECT_FALSE(terminal.echoes()) << "echo is off while the code is typed";
        terminal.type(c.typed);
        const int status = terminal.finish();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << terminal.output().toStdString();
        EXPECT_TRUE(terminal.output().contains(c.says)) << terminal.output().toStdString();
        EXPECT_FALSE(terminal.output().contains("orchard")) << "the code is not echoed";
        EXPECT_TRUE(terminal.echoes()) << "the terminal is put back";
    }
}

TEST_F(CliTest, SignalsAtThePromptPutTheTerminalBack) {
    const QString dir = test::makeTestVault(tmp_.filePath(QStringLiteral("data")), KeyForm::Sealed,
                                            QString::fromLatin1(kVaultKey));
    const QByteArray prompt = "Login code of the vault in " + dir.toUtf8() + ": ";
    // Ctrl+C and Ctrl+\ end the program as the signal does, after putting
    // the terminal back.
    for (const auto& [key, signal] : {std::pair{"\x03", SIGINT}, std::pair{"\x1c", SIGQUIT}}) {
        SCOPED_TRACE(signal);
        Terminal terminal(
            {"export", "--format", "csv", tmp_.filePath("out.csv"), "--data-dir", dir}, env_);
        ASSERT_TRUE(terminal.waitFor(prompt));
        terminal.type("orch");
        terminal.type(key);
        const int status = terminal.finish();
        ASSERT_TRUE(WIFSIGNALED(status)) << terminal.output().toStdString();
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(terminal.echoes());
        EXPECT_FALSE(terminal.output().contains("orch"));
        EXPECT_FALSE(QFileInfo::exists(tmp_.filePath("out.csv")));
    }
    // Ctrl+Z puts the terminal back while stopped (here, with no shell to
    // stop it for, the stop does not happen) and asks anew without echo;
    // what was typed before it is dropped.
    Terminal terminal({"ls", "--data-dir", dir}, env_);
    ASSERT_TRUE(terminal.waitFor(prompt));
    terminal.type("orch");
    terminal.type("\x1a");
    ASSERT_TRUE(terminal.waitFor(prompt, 2)) << terminal.output().toStdString();
    EXPECT_FALSE(terminal.echoes());
    terminal.type(test::kTestCode.toUtf8() + "\r");
    const int status = terminal.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << terminal.output().toStdString();
    EXPECT_TRUE(terminal.output().contains("Bank Accounts"));
    EXPECT_FALSE(terminal.output().contains("orch"));
}

} // namespace
} // namespace tavrel
