// The program's own command line: what it answers before any window opens.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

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

// What the start-up benchmark relies on: asked to, the app says when its
// first frame is on screen and ends; the first start has made the vault.
TEST(Program, AskedToItEndsAtTheFirstFrameWithOneLine) {
    QTemporaryDir dir;
    const Outcome run =
        tavrel({QStringLiteral("--data-dir"), dir.path()},
               {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                {QStringLiteral("TAVREL_EXIT_AT_FIRST_FRAME"), QStringLiteral("1")}});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "tavrel: first frame\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"tavrel.db", "vault.key"}));
}

} // namespace
