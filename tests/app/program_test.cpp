// The program's own command line: what it answers before any window opens.
#include "app/file_lock.h"
#include "app/single_instance.h"
#include "app/vault_switch.h"
#include "storage/database.h"
#include "storage/shipped_database.h"
#include "support/test_vault.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocalSocket>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <map>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Runs the program without a display; `settings` are set in its environment.
Outcome tavrel(const QStringList& arguments, const std::map<QString, QString>& settings = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const auto& [name, value] : settings)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TAVREL_PROGRAM), arguments);
    process.waitForFinished(20000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(Program, AnswersHelpAndVersionWithoutADisplay) {
    const Outcome help = tavrel({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--data-dir")));
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: tavrel")));

    const Outcome version = tavrel({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("tavrel ")));

    const Outcome unknown = tavrel({QStringLiteral("--no-such-option")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.out.isEmpty());
}

// The language: the system's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as Qt
// reads them; the locale need not be installed), --language over it, and
// English, exactly as the sources say, without a catalogue to match.
TEST(Program, SpeaksTheSystemsLanguageOrTheOneAskedFor) {
    const QString german = QStringLiteral("(siehe --help)");
    const QString english = QStringLiteral("(see --help)");
    struct Case {
        const char* lang;
        QStringList arguments;
        QString says;
    };
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", {}, german},
        {"de_AT.UTF-8", {}, german},
        {"C.UTF-8", {}, english},
        {"en_GB.UTF-8", {}, english},
        {"fr_FR.UTF-8", {}, english},
        {"C.UTF-8", {QStringLiteral("--language"), QStringLiteral("de")}, german},
        {"C.UTF-8", {QStringLiteral("--language=de_DE")}, german},
        {"de_DE.UTF-8", {QStringLiteral("--language"), QStringLiteral("en")}, english},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        arguments << QStringLiteral("--no-such-option");
        const Outcome run =
            tavrel(arguments, {{QStringLiteral("LANG"), QString::fromLatin1(c.lang)},
                               {QStringLiteral("LANGUAGE"), QString()},
                               {QStringLiteral("LC_ALL"), QString()},
                               {QStringLiteral("LC_MESSAGES"), QString()}});
        EXPECT_EQ(run.status, 2) << c.lang;
        EXPECT_TRUE(run.err.endsWith(c.says + u'\n'))
            << c.lang << " " << arguments.join(u' ').toStdString() << ": " << run.err.toStdString();
    }

    // The help in German names the option itself; a language without a
    // catalogue is said once, in English, and the run goes on.
    const Outcome help =
        tavrel({QStringLiteral("--language"), QStringLiteral("de"), QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--language <code>")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("Den Tresor (tavrel.db und vault.key)")))
        << help.out.toStdString();
    const Outcome french =
        tavrel({QStringLiteral("--language"), QStringLiteral("fr"), QStringLiteral("--version")});
    EXPECT_EQ(french.status, 0);
    EXPECT_EQ(french.err, "tavrel: there is no translation for fr; the app speaks English\n");

    // What stops a start says so in the language too.
    QTemporaryDir dir;
    {
        QFile key(QDir(dir.path()).filePath(QStringLiteral("vault.key")));
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write("not a key\n");
    }
    const Outcome refused = tavrel({QStringLiteral("--language"), QStringLiteral("de"),
                                    QStringLiteral("--data-dir"), dir.path()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("enthält keinen Tresorschlüssel")))
        << refused.err.toStdString();
    // Also before any application object exists (the data directory).
    const Outcome notADirectory =
        tavrel({QStringLiteral("--language"), QStringLiteral("de"), QStringLiteral("--data-dir"),
                QDir(dir.path()).filePath(QStringLiteral("vault.key"))});
    EXPECT_EQ(notADirectory.status, 2);
    EXPECT_TRUE(notADirectory.err.contains(QStringLiteral("ist aber kein Verzeichnis")))
        << notADirectory.err.toStdString();
}

TEST(Program, AMalformedVaultKeyStopsTheStartAndNothingIsWritten) {
    QTemporaryDir dir;
    const QString keyFile = QDir(dir.path()).filePath(QStringLiteral("vault.key"));
    const QByteArray content = "0123456789ABCDEF012345678Z\n";
    {
        QFile file(keyFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const Outcome run = tavrel({QStringLiteral("--data-dir"), dir.path()});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(keyFile)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("0123456789ABCDEF012345678Z")))
        << "the message never shows the file's content";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vault.key"});
    QFile file(keyFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

// Every file below `dir` with its bytes (directories as "<dir>").
QMap<QString, QByteArray> snapshot(const QString& dir) {
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        out.insert(path, it.fileInfo().isDir() || !file.open(QIODevice::ReadOnly)
                             ? QByteArray("<dir>")
                             : file.readAll());
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray shippedVaultBytes() {
    QTemporaryDir dir;
    tavrel::installShippedDatabase(dir.path());
    QFile file(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(Program, AVaultThatIsNotAVaultStopsTheStartNamingTheFileAndTheFault) {
    const QByteArray shipped = shippedVaultBytes();
    ASSERT_GT(shipped.size(), 4096);
    QByteArray noise(40000, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    }
    const struct {
        const char* what;
        std::function<void(const QString& vault)> make;
        const char* fault;
    } cases[] = {
        {"cut in half", [&](const QString& v) { writeFile(v, shipped.left(shipped.size() / 2)); },
         "damaged"},
        {"random bytes", [&](const QString& v) { writeFile(v, noise); }, "not a database file"},
        {"a directory", [](const QString& v) { QDir().mkdir(v); }, "is a directory"},
        {"a database without the tables",
         [](const QString& v) {
             tavrel::Database db(v);
             db.run(QStringLiteral("CREATE TABLE notes (TEXT)"));
         },
         "it has no table home"},
    };
    // Without a display the vault is checked before anything else; with a
    // window (offscreen here) the check runs beside it, and stops the start
    // the same way.
    const std::map<QString, QString> windows[] = {
        {}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}}};
    for (const auto& c : cases) {
        for (const auto& window : windows) {
            SCOPED_TRACE(std::string(c.what) + (window.empty() ? "" : ", with a window"));
            QTemporaryDir dir;
            const QString vault = QDir(dir.path()).filePath(QStringLiteral("tavrel.db"));
            c.make(vault);
            QFile::setPermissions(vault, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const auto before = snapshot(dir.path());
            const Outcome run = tavrel({QStringLiteral("--data-dir"), dir.path()}, window);
            EXPECT_EQ(run.status, 2);
            EXPECT_TRUE(run.err.contains(vault)) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QLatin1String(c.fault))) << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_EQ(snapshot(dir.path()), before) << "nothing is written, no key is made";
        }
    }
}

TEST(Program, AMissingKeyOfAVaultInUseStopsTheStart) {
    QTemporaryDir dir;
    tavrel::installShippedDatabase(dir.path());
    {
        tavrel::Database db(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
        db.run(QStringLiteral("CREATE TABLE login_master (LCODE TEXT,LDATE TEXT)"));
        db.run(QStringLiteral("INSERT INTO login_master (rowid,LCODE) VALUES (1,'dq/z/6Ojo6O=')"));
    }
    const auto before = snapshot(dir.path());
    for (const QString& platform : {QString(), QStringLiteral("offscreen")}) {
        SCOPED_TRACE(platform.toStdString());
        std::map<QString, QString> env;
        if (!platform.isEmpty()) env[QStringLiteral("QT_QPA_PLATFORM")] = platform;
        const Outcome run = tavrel({QStringLiteral("--data-dir"), dir.path()}, env);
        EXPECT_EQ(run.status, 2);
        const QString keyFile = QDir(dir.path()).filePath(QStringLiteral("vault.key"));
        EXPECT_TRUE(run.err.contains(keyFile)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Put that vault's key")))
            << run.err.toStdString();
        EXPECT_EQ(snapshot(dir.path()), before);
    }
}

// The core size limit of a running process, as /proc shows it.
QByteArray coreLimit(qint64 pid) {
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly)) return "unreadable";
    const QByteArray text = limits.readAll();
    const qsizetype at = text.indexOf("Max core file size");
    return at < 0 ? "missing" : text.mid(at).split('\n').first().simplified();
}

TEST(Program, BothProgramsRunWithoutCoreDumps) {
    // The children inherit a core size limit that allows cores, so only
    // the programs themselves can bring it to 0.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &saved), 0);
    if (saved.rlim_max == 0) GTEST_SKIP() << "core files are off for this whole session";
    rlimit open = saved;
    open.rlim_cur = saved.rlim_max == RLIM_INFINITY ? rlim_t{1} << 30 : saved.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &open), 0);

    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The app at its login screen (a first start: it installs the vault).
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TAVREL_PROGRAM), {QStringLiteral("--data-dir"), dir.path()});
    // tavrel-cli waiting for its input, with the pass phrase read.
    const QString pass = QDir(dir.path()).filePath(QStringLiteral("pass.txt"));
    {
        QFile file(pass);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("correct horse\n");
    }
    QProcess cli;
    cli.start(QStringLiteral(TAVREL_CLI),
              {QStringLiteral("encrypt"), QStringLiteral("--pass-file"), pass});
    ::setrlimit(RLIMIT_CORE, &saved);
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(cli.waitForStarted());
    const QString vault = QDir(dir.path()).filePath(QStringLiteral("tavrel.db"));
    for (int i = 0; i < 300 && !QFile::exists(vault); ++i) {
        QThread::msleep(10);
    }
    QThread::msleep(100);
    EXPECT_EQ(coreLimit(app.processId()), "Max core file size 0 0 bytes");
    EXPECT_EQ(coreLimit(cli.processId()), "Max core file size 0 0 bytes");
    app.kill();
    app.waitForFinished();
    cli.closeWriteChannel();
    cli.waitForFinished();
}

// What the start-up benchmark relies on: asked to, the app says when its
// first frame is on screen and ends; the first start has made the vault,
// and no key yet (the first code makes it).
TEST(Program, AskedToItEndsAtTheFirstFrameWithOneLine) {
    QTemporaryDir dir;
    const Outcome run =
        tavrel({QStringLiteral("--data-dir"), dir.path()},
               {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                {QStringLiteral("TAVREL_EXIT_AT_FIRST_FRAME"), QStringLiteral("1")}});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "tavrel: first frame\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"tavrel.db"});
}

// Starts the app on `dir` without a display and waits until it answers
// later starts.
bool startApp(QProcess& app, const QString& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TAVREL_PROGRAM), {QStringLiteral("--data-dir"), dir});
    if (!app.waitForStarted()) return false;
    for (int i = 0; i < 400 && app.state() == QProcess::Running; ++i) {
        QLocalSocket probe;
        probe.connectToServer(tavrel::instanceSocketName(dir));
        if (probe.waitForConnected(50)) return true;
        QThread::msleep(50);
    }
    return false;
}

Outcome offscreen(const QStringList& arguments) {
    return tavrel({arguments}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
}

// One app per vault: a second start brings the open one forward and ends,
// or, where nothing answers for the holder of the vault, says so and ends
// with status 2; two first starts side by side leave one app running.
TEST(Program, ASecondStartOnOneVaultBringsTheOpenAppForwardOrSaysItIsOpen) {
    QTemporaryDir dir;
    QProcess first;
    ASSERT_TRUE(startApp(first, dir.path())) << first.readAllStandardError().toStdString();
    const Outcome second = offscreen({QStringLiteral("--data-dir"), dir.path()});
    EXPECT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_EQ(second.err,
              "tavrel: Tavrel is already open on this vault; its window was brought forward\n");
    EXPECT_EQ(first.state(), QProcess::Running) << "the open app goes on";
    first.kill();
    first.waitForFinished();

    {
        // A holder that cannot be reached: what is left is to say so.
        const tavrel::FileLock held = tavrel::FileLock::take(
            tavrel::runLockPath(dir.path()), 0, QString::fromLatin1(tavrel::kAppHolder));
        ASSERT_TRUE(held.held());
        const Outcome refused = offscreen({QStringLiteral("--data-dir"), dir.path()});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, "tavrel: Tavrel is already open on this vault\n");
    }

    // Two first starts at once on an empty directory: one app, one key to
    // come (its first code), never two.
    QTemporaryDir empty;
    QProcess a;
    QProcess b;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (QProcess* p : {&a, &b}) {
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(TAVREL_PROGRAM), {QStringLiteral("--data-dir"), empty.path()});
    }
    ASSERT_TRUE(a.waitForStarted() && b.waitForStarted());
    // One of them ends (the state of a process is learnt by waiting on it).
    for (int i = 0; i < 200 && !a.waitForFinished(25) && !b.waitForFinished(25); ++i) {
    }
    a.waitForFinished(200);
    b.waitForFinished(200);
    const int running = (a.state() == QProcess::Running) + (b.state() == QProcess::Running);
    EXPECT_EQ(running, 1) << a.readAllStandardError().toStdString()
                          << b.readAllStandardError().toStdString();
    a.kill();
    b.kill();
    a.waitForFinished();
    b.waitForFinished();
}

// A restore does not switch the files under an open app, which would go on
// writing with the old key; once the app has ended it restores.
TEST(Program, RestoreRefusesWhileTheAppIsOpenOnTheVault) {
    QTemporaryDir tmp;
    const QString backup = tavrel::test::makeTestVault(QDir(tmp.path()).filePath("backup"),
                                                       tavrel::test::KeyForm::Sealed);
    const QString codeFile = QDir(tmp.path()).filePath("code");
    writeFile(codeFile, tavrel::test::kTestCode.toUtf8());
    const QString data = QDir(tmp.path()).filePath("data");
    QDir().mkpath(data);
    QProcess app;
    ASSERT_TRUE(startApp(app, data)) << app.readAllStandardError().toStdString();
    // The vault's check runs beside the window; once it has passed the
    // login screen makes its code table, the last write of a first start.
    const auto codeTableMade = [&] {
        try {
            tavrel::Database db(QDir(data).filePath(QStringLiteral("tavrel.db")));
            return !db.run(QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                          "name='login_master'"))
                        .isEmpty();
        } catch (const tavrel::StorageError&) {
            return false;
        }
    };
    for (int i = 0; i < 200 && !codeTableMade(); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(codeTableMade());
    const auto before = snapshot(data);
    const auto restore = [&] {
        QProcess cli;
        cli.start(QStringLiteral(TAVREL_CLI),
                  {QStringLiteral("restore"), backup, QStringLiteral("--force"),
                   QStringLiteral("--data-dir"), data, QStringLiteral("--code-file"), codeFile});
        cli.waitForFinished(20000);
        return Outcome{cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
                       QString::fromUtf8(cli.readAllStandardError())};
    };
    const Outcome refused = restore();
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Tavrel is open on the vault in %1").arg(data)))
        << refused.err.toStdString();
    EXPECT_EQ(snapshot(data), before);
    app.kill();
    app.waitForFinished();
    const Outcome restored = restore();
    EXPECT_EQ(restored.status, 0) << restored.err.toStdString();
}

} // namespace
