// Killing the app at random moments loses nothing it confirmed and never
// damages the vault. A child process saves, updates and deletes records
// through the real bank account editor; the parent kills it with SIGKILL
// after a random time, then checks the vault: PRAGMA integrity_check is
// ok, and the records are exactly those of every operation the child
// confirmed, plus at most the one it was in the middle of.
//
// TAVREL_CRASH_RUNS sets the number of runs (default 300); the test stops
// early after TAVREL_CRASH_SECONDS (default 50) so that it stays about a
// minute long in CI.
#include "app/field_cipher.h"
#include "storage/database.h"
#include "storage/shipped_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

namespace tavrel {
namespace {

const QString kKey = QStringLiteral("0123456789ABCDEF0123456789");
constexpr const char* kColumns[] = {"BANK", "ACNO", "ADDRESS", "LOGIN", "PWD"};
constexpr bool kEncrypted[] = {false, false, false, true, true};

using Record = QStringList; // the five texts, in the order of kColumns

int setting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

QString fromHex(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

struct Operation {
    char kind = 0; // 'I', 'U' or 'D'
    qint64 key = 0;
    Record fields;
};

std::optional<Operation> parseBegin(const QStringList& words) {
    Operation op;
    if (words.size() < 2 || words[0] != QLatin1String("B")) return std::nullopt;
    op.kind = words[1].at(0).toLatin1();
    int next = 2;
    if (op.kind != 'I') op.key = words.value(next++).toLongLong();
    if (op.kind != 'D') {
        for (int i = 0; i < 5; ++i)
            op.fields << fromHex(words.value(next++));
    }
    return op;
}

void apply(std::map<qint64, Record>& records, const Operation& op, qint64 key) {
    if (op.kind == 'D') {
        records.erase(key);
    } else {
        records[key] = op.fields;
    }
}

// The vault's records, the plain columns as their stored UTF-8 bytes and
// the encrypted ones decrypted.
std::map<qint64, Record> readVault(Database& db) {
    std::map<qint64, Record> out;
    QString select = QStringLiteral("SELECT BID");
    for (const char* column : kColumns) {
        select += QStringLiteral(", CAST(%1 AS BLOB) AS %1").arg(QLatin1String(column));
    }
    for (const Row& row : db.run(select + QStringLiteral(" FROM bank_master"))) {
        Record record;
        for (std::size_t i = 0; i < std::size(kColumns); ++i) {
            const QByteArray stored = row.value(QLatin1String(kColumns[i])).toByteArray();
            const QString text = QString::fromUtf8(stored);
            EXPECT_EQ(text.toUtf8(), stored) << "column " << kColumns[i] << " holds valid UTF-8";
            record << (kEncrypted[i] ? decryptField(text, kKey) : text);
        }
        out[row.value("BID").toLongLong()] = record;
    }
    return out;
}

TEST(Crash, AKilledAppLosesNothingItConfirmedAndLeavesASoundVault) {
    const int runs = setting("TAVREL_CRASH_RUNS", 300);
    const int seconds = setting("TAVREL_CRASH_SECONDS", 50);
    QTemporaryDir dir;
    ASSERT_TRUE(installShippedDatabase(dir.path()));
    const QString vault = QDir(dir.path()).filePath(QStringLiteral("tavrel.db"));
    std::mt19937 random(std::random_device{}());
    std::map<qint64, Record> expected;
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    int confirmed = 0;
    int inFlightApplied = 0;
    for (; done < runs && clock.elapsed() < seconds * 1000; ++done) {
        QProcess child;
        child.start(QStringLiteral(TAVREL_CRASH_CHILD), {dir.path(), QString::number(random())});
        ASSERT_TRUE(child.waitForStarted());
        // Start-up takes a while; kill somewhere between it and a few dozen
        // operations later.
        QThread::msleep(std::uniform_int_distribution<unsigned>(20, 120)(random));
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the child ended on its own: " << child.readAllStandardError().toStdString();

        std::optional<Operation> inFlight;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QStringList words = QString::fromLatin1(line).split(QLatin1Char(' '));
            if (words.value(0) == QLatin1String("B")) {
                inFlight = parseBegin(words);
                ASSERT_TRUE(inFlight) << line.toStdString();
            } else if (words.value(0) == QLatin1String("D") && words.size() == 2) {
                ASSERT_TRUE(inFlight) << "done without a begin";
                apply(expected, *inFlight, words[1].toLongLong());
                inFlight.reset();
                ++confirmed;
            }
        }

        Database db(vault);
        ASSERT_EQ(db.run(QStringLiteral("PRAGMA integrity_check")).value(0).first().toString(),
                  "ok")
            << "after run " << done;
        const std::map<qint64, Record> found = readVault(db);
        if (found == expected) continue;
        // Otherwise the operation in flight must have been written whole.
        ASSERT_TRUE(inFlight) << "run " << done << ": the vault differs with nothing in flight";
        std::map<qint64, Record> withIt = expected;
        if (inFlight->kind == 'I') {
            const qint64 last = expected.empty() ? 0 : expected.rbegin()->first;
            ASSERT_EQ(found.size(), expected.size() + 1) << "run " << done;
            const auto added = found.rbegin();
            ASSERT_GT(added->first, last);
            apply(withIt, *inFlight, added->first);
        } else {
            apply(withIt, *inFlight, inFlight->key);
        }
        ASSERT_TRUE(found == withIt) << "run " << done << ": more than the operation in flight";
        expected = withIt;
        ++inFlightApplied;
    }
    std::printf("crash test: %d runs, %d confirmed operations, %d in flight written\n", done,
                confirmed, inFlightApplied);
    EXPECT_GE(done, std::min(runs, 20));
    EXPECT_GT(confirmed, 0) << "the child never got an operation done";
}

} // namespace
} // namespace tavrel
