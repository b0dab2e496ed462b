// Killing the app at random moments loses nothing it confirmed and never
// damages the vault. A child process saves, updates and deletes records
// through the real bank account editor; the parent kills it with SIGKILL
// after a random time, then checks the vault: PRAGMA integrity_check is
// ok, and the records are exactly those of every operation the child
// confirmed, plus at most the one it was in the middle of. The same holds
// for the nets under them: a deleted record is in the trash, a restored one
// has left it, and the version an update replaced is the record's newest in
// the history, each written together with its record or not at all, so
// that no record is ever lost from both.
//
// The same for a change of the login code through the real login screen:
// after each kill the vault opens with the old code or the new one (its
// seal and login_master agree on exactly one), and its records read as
// before.
//
// The same for `tavrel-cli restore --force`, killed at random moments of its
// run: once the next start has run, the data directory holds the pair it
// held before or the pair of the backup, never a key of one with the vault
// of the other, and no copy of either is left behind.
//
// TAVREL_CRASH_RUNS sets the number of runs (default 300, and half of that
// for the change of code and for restore); each test stops early after
// TAVREL_CRASH_SECONDS (default 50, and 25 each) so that it stays about a
// minute and a half long in CI.
#include "app/field_cipher.h"
#include "app/key_seal.h"
#include "app/startup.h"
#include "app/vault_key.h"
#include "crypto/aes.h"
#include "screens/nets/record_nets.h"
#include "storage/database.h"
#include "storage/own_tables.h"
#include "storage/shipped_database.h"
#include "support/test_vault.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
    char kind = 0; // 'I', 'U', 'D' or 'R'
    qint64 key = 0;
    Record fields;
};

std::optional<Operation> parseBegin(const QStringList& words) {
    Operation op;
    if (words.size() < 2 || words[0] != QLatin1String("B")) return std::nullopt;
    op.kind = words[1].at(0).toLatin1();
    int next = 2;
    if (op.kind != 'I') op.key = words.value(next++).toLongLong();
    if (op.kind == 'I' || op.kind == 'U') {
        for (int i = 0; i < 5; ++i)
            op.fields << fromHex(words.value(next++));
    }
    return op;
}

// The records, the trash's records, and each record's newest version in
// the history.
struct State {
    std::map<qint64, Record> live;
    std::map<qint64, Record> trash;
    std::map<qint64, Record> latest;
    bool operator==(const State&) const = default;
};

void apply(State& state, const Operation& op, qint64 key) {
    switch (op.kind) {
    case 'I':
        state.live[key] = op.fields;
        break;
    case 'U':
        // An update that changes nothing keeps no version.
        if (state.live[key] != op.fields) state.latest[key] = state.live[key];
        state.live[key] = op.fields;
        break;
    case 'D':
        state.trash[key] = state.live[key];
        state.live.erase(key);
        break;
    case 'R':
        // Keys are never reused (AUTOINCREMENT), so it comes back under its own.
        state.live[key] = state.trash[key];
        state.trash.erase(key);
        break;
    }
}

Record recordOf(const Row& row) {
    Record record;
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        const QString text = row.value(QLatin1String(kColumns[i])).toString();
        record << (kEncrypted[i] ? decryptField(text, kKey) : text);
    }
    return record;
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

// The vault's records with their trash and history entries, opened under
// the vault key.
State readState(Database& db) {
    State state;
    state.live = readVault(db);
    const VaultKey vaultKey = VaultKey::fromDigits(kKey);
    nets::RecordNets nets(db, vaultKey);
    for (const nets::TrashEntry& entry : nets.trash()) {
        EXPECT_EQ(entry.kind, "bank_entry");
        const auto rows = nets.open(entry);
        EXPECT_TRUE(rows && rows->size() == 1) << "trash entry " << entry.key << " opens";
        if (!rows || rows->empty()) continue;
        EXPECT_TRUE(state.trash.emplace(entry.key, recordOf(rows->front().columns)).second)
            << "one trash entry per record";
    }
    for (const Row& row :
         db.run(QStringLiteral("SELECT DISTINCT RECKEY FROM history WHERE KIND='bank_entry'"))) {
        const qint64 key = row.value("RECKEY").toLongLong();
        const std::vector<nets::Version> versions =
            nets.versions(QStringLiteral("bank_entry"), key);
        EXPECT_LE(versions.size(), 10U) << "record " << key;
        EXPECT_TRUE(versions.front().row) << "the newest version of " << key << " opens";
        if (versions.front().row) state.latest[key] = recordOf(*versions.front().row);
    }
    return state;
}

TEST(Crash, AKilledAppLosesNothingItConfirmedAndLeavesASoundVault) {
    const int runs = setting("TAVREL_CRASH_RUNS", 300);
    const int seconds = setting("TAVREL_CRASH_SECONDS", 50);
    QTemporaryDir dir;
    ASSERT_TRUE(installShippedDatabase(dir.path()));
    const QString vault = QDir(dir.path()).filePath(QStringLiteral("tavrel.db"));
    {
        Database db(vault);
        addOwnTables(db); // as the start makes them
    }
    std::mt19937 random(std::random_device{}());
    State expected;
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    int confirmed = 0;
    int inFlightApplied = 0;
    std::map<char, int> confirmedOf; // by kind of operation
    std::map<char, int> inFlightOf;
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
                ++confirmedOf[inFlight->kind];
                inFlight.reset();
                ++confirmed;
            }
        }

        Database db(vault);
        ASSERT_EQ(db.run(QStringLiteral("PRAGMA integrity_check")).value(0).first().toString(),
                  "ok")
            << "after run " << done;
        const State found = readState(db);
        if (found == expected) continue;
        // Otherwise the operation in flight must have been written whole,
        // with its net.
        ASSERT_TRUE(inFlight) << "run " << done << ": the vault differs with nothing in flight";
        State withIt = expected;
        if (inFlight->kind == 'I') {
            const qint64 last = expected.live.empty() ? 0 : expected.live.rbegin()->first;
            ASSERT_EQ(found.live.size(), expected.live.size() + 1) << "run " << done;
            const auto added = found.live.rbegin();
            ASSERT_GT(added->first, last);
            apply(withIt, *inFlight, added->first);
        } else {
            apply(withIt, *inFlight, inFlight->key);
        }
        ASSERT_TRUE(found == withIt) << "run " << done << ": not the operation '" << inFlight->kind
                                     << "' in flight, written whole";
        expected = withIt;
        ++inFlightApplied;
        ++inFlightOf[inFlight->kind];
    }
    std::printf("crash test: %d runs, %d confirmed operations (%d adds, %d updates, %d deletes, "
                "%d restores), %d in flight written (%d, %d, %d, %d)\n",
                done, confirmed, confirmedOf['I'], confirmedOf['U'], confirmedOf['D'],
                confirmedOf['R'], inFlightApplied, inFlightOf['I'], inFlightOf['U'],
                inFlightOf['D'], inFlightOf['R']);
    EXPECT_GE(done, std::min(runs, 20));
    EXPECT_GT(confirmed, 0) << "the child never got an operation done";
    for (const char kind : {'U', 'D', 'R'}) {
        EXPECT_GT(confirmedOf[kind], 0) << "no operation '" << kind << "' was done";
    }
}

// Whether `code` opens the vault in `dir` as a log-in does: it opens the
// seal, and the stored code decrypts under the key to `code`. The key must
// be the vault's.
bool opensWith(const QString& dir, Database& db, const QString& code) {
    const KeyFile file = readKeyFile(dir);
    EXPECT_EQ(file.kind, KeyFile::Kind::Sealed) << file.error.toStdString();
    const std::optional<OpenedKey> opened = openVaultKey(file.sealed, code);
    if (!opened) return false;
    EXPECT_EQ(opened->key.text(), kKey) << "a seal holds another key";
    const Rows rows = db.run(QStringLiteral("SELECT * FROM login_master"));
    return rows.size() == 1 && decryptField(rows[0].value("LCODE").toString(), kKey) == code;
}

TEST(Crash, AChangeOfCodeKilledAtAnyMomentLeavesAVaultTheOldOrTheNewCodeOpens) {
    const int runs = std::max(1, setting("TAVREL_CRASH_RUNS", 300) / 2);
    const int seconds = std::max(1, setting("TAVREL_CRASH_SECONDS", 50) / 2);
    const QString codes[] = {QStringLiteral("first-code"), QStringLiteral("second-code")};
    QTemporaryDir dir;
    ASSERT_TRUE(installShippedDatabase(dir.path()));
    const QString vault = QDir(dir.path()).filePath(QStringLiteral("tavrel.db"));
    std::map<qint64, Record> expected;
    {
        // A sealed vault with its code and a few records.
        Database db(vault);
        db.run(QStringLiteral("CREATE TABLE login_master (LCODE TEXT,LDATE TEXT)"));
        db.run(QStringLiteral("INSERT INTO login_master (rowid,LCODE,LDATE) VALUES (1,:C,NULL)"),
               {{QStringLiteral(":C"),
                 encryptField(codes[0], kKey, crypto::AES::nonceFor(1'700'000'000'000))}});
        for (int i = 1; i <= 3; ++i) {
            const Record record{QStringLiteral("Bank %1").arg(i), QString::number(i),
                                QStringLiteral("Street %1").arg(i), QStringLiteral("me%1").arg(i),
                                QStringLiteral("pässword %1").arg(i)};
            db.run(QStringLiteral("INSERT INTO bank_master (BANK,ACNO,ADDRESS,LOGIN,PWD) VALUES "
                                  "(:B,:A,:D,:L,:P)"),
                   {{QStringLiteral(":B"), record[0]},
                    {QStringLiteral(":A"), record[1]},
                    {QStringLiteral(":D"), record[2]},
                    {QStringLiteral(":L"),
                     encryptField(record[3], kKey, crypto::AES::nonceFor(1'700'000'000'000 + i))},
                    {QStringLiteral(":P"),
                     encryptField(record[4], kKey, crypto::AES::nonceFor(1'700'000'100'000 + i))}});
            expected[db.lastInsertId()] = record;
        }
    }
    ASSERT_EQ(writeSealedKeyFile(
                  vaultKeyPath(dir.path()),
                  {{sealVaultKey(VaultKey::fromDigits(kKey), codes[0], SealPolicy::minimum())}}),
              "");

    std::mt19937 random(std::random_device{}());
    int current = 0; // the code that opens the vault now
    int done = 0;
    int changes = 0;
    int cutShort = 0;
    QElapsedTimer clock;
    clock.start();
    for (; done < runs && clock.elapsed() < seconds * 1000; ++done) {
        QProcess child;
        child.start(QStringLiteral(TAVREL_CRASH_CHILD),
                    {dir.path(), QString::number(random()), QStringLiteral("change"),
                     codes[current], codes[1 - current]});
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(std::uniform_int_distribution<unsigned>(20, 400)(random));
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the child ended on its own: " << child.readAllStandardError().toStdString();

        // The code the child last confirmed, and the change it was making.
        QString confirmed = codes[current];
        QStringList inFlight;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QStringList words = QString::fromLatin1(line).split(QLatin1Char(' '));
            if (words.value(0) == QLatin1String("C") && words.size() == 3) {
                ASSERT_EQ(words[1], confirmed) << "a change from a code the vault did not have";
                inFlight = words.mid(1);
            } else if (words.value(0) == QLatin1String("D") && words.size() == 2) {
                ASSERT_EQ(inFlight.value(1), words[1]);
                confirmed = words[1];
                inFlight.clear();
                ++changes;
            }
        }

        Database db(vault);
        ASSERT_EQ(db.run(QStringLiteral("PRAGMA integrity_check")).value(0).first().toString(),
                  "ok")
            << "after run " << done;
        const bool first = opensWith(dir.path(), db, codes[0]);
        const bool second = opensWith(dir.path(), db, codes[1]);
        ASSERT_NE(first, second) << "run " << done << ": exactly one of the codes opens it";
        const QString opens = first ? codes[0] : codes[1];
        if (inFlight.isEmpty()) {
            ASSERT_EQ(opens, confirmed) << "run " << done << ": a confirmed change was lost";
        } else {
            ASSERT_TRUE(inFlight.contains(opens)) << "run " << done;
            ++cutShort;
        }
        ASSERT_TRUE(readVault(db) == expected) << "run " << done << ": the records changed";
        current = first ? 0 : 1;
    }
    std::printf("crash test (change of code): %d runs, %d confirmed changes, %d cut short\n", done,
                changes, cutShort);
    EXPECT_GE(done, std::min(runs, 20));
    EXPECT_GT(changes, 0) << "the child never got a change done";
    EXPECT_GT(cutShort, 0) << "no kill fell inside a change";
}

// Which of `backups` the pair in `dir` is: the note it holds names it, and
// its key file must hold that backup's key, opened by the code where it is
// sealed, and the key must decrypt the stored code to the code. -1 for a
// pair that is no backup's.
int pairIn(const QString& dir, const QString (&names)[2], const QString (&keys)[2]) {
    Database db(QDir(dir).filePath(QStringLiteral("tavrel.db")));
    const Rows notes = db.run(QStringLiteral("SELECT TITLE FROM notes_master"));
    const int which = notes.size() != 1                                ? -1
                      : notes[0].value("TITLE").toString() == names[0] ? 0
                      : notes[0].value("TITLE").toString() == names[1] ? 1
                                                                       : -1;
    if (which < 0) return -1;
    // The key is compared where it lies (text() does not copy it).
    const auto keyOpens = [&](const VaultKey& key) {
        const Rows code = db.run(QStringLiteral("SELECT LCODE FROM login_master"));
        return key.text() == keys[which] && code.size() == 1 &&
               decryptField(code[0].value("LCODE").toString(), key.text()) == test::kTestCode;
    };
    const KeyFile file = readKeyFile(dir);
    if (file.kind == KeyFile::Kind::Plain) {
        if (!keyOpens(file.plainKey)) return -1;
    } else if (file.kind == KeyFile::Kind::Sealed) {
        const std::optional<OpenedKey> opened = openVaultKey(file.sealed, test::kTestCode);
        if (!opened || !keyOpens(opened->key)) return -1;
    } else {
        return -1;
    }
    return which;
}

TEST(Crash, ARestoreKilledAtAnyMomentLeavesTheOldPairOrTheNew) {
    const int runs = std::max(1, setting("TAVREL_CRASH_RUNS", 300) / 2);
    const int seconds = std::max(1, setting("TAVREL_CRASH_SECONDS", 50) / 2);
    QTemporaryDir tmp;
    // Two backups under other keys, one sealed and one in the clear.
    const QString names[] = {QStringLiteral("backup-a"), QStringLiteral("backup-b")};
    const QString keys[] = {kKey, QStringLiteral("FEDCBA9876543210FEDCBA9876")};
    const test::KeyForm forms[] = {test::KeyForm::Sealed, test::KeyForm::Plain};
    QString backups[2];
    for (int i = 0; i < 2; ++i) {
        backups[i] = test::makeTestVault(QDir(tmp.path()).filePath(names[i]), forms[i], keys[i]);
        Database db(QDir(backups[i]).filePath(QStringLiteral("tavrel.db")));
        db.run(QStringLiteral("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES(:T,'',0)"),
               {{QStringLiteral(":T"), names[i]}});
    }
    const QString codeFile = QDir(tmp.path()).filePath(QStringLiteral("code"));
    test::writeTestFile(codeFile, test::kTestCode.toUtf8());
    const QString data = QDir(tmp.path()).filePath(QStringLiteral("data"));
    const auto restore = [&](int from, QProcess& child) {
        child.start(QStringLiteral(TAVREL_CLI),
                    {QStringLiteral("restore"), backups[from], QStringLiteral("--force"),
                     QStringLiteral("--data-dir"), data, QStringLiteral("--code-file"), codeFile});
    };
    // A whole restore first: how long one takes sets where the kills fall.
    QElapsedTimer timed;
    timed.start();
    {
        QProcess whole;
        restore(0, whole);
        ASSERT_TRUE(whole.waitForFinished(30000));
        ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
    }
    const auto length = static_cast<unsigned>(std::max<qint64>(timed.elapsed(), 5));
    ASSERT_EQ(pairIn(data, names, keys), 0);

    std::mt19937 random(std::random_device{}());
    int current = 0;
    int done = 0;
    int switched = 0;
    int finishedAtStart = 0;
    QElapsedTimer clock;
    clock.start();
    for (; done < runs && clock.elapsed() < seconds * 1000; ++done) {
        QProcess child;
        restore(1 - current, child);
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(std::uniform_int_distribution<unsigned>(0, length + length / 4)(random));
        child.kill();
        ASSERT_TRUE(child.waitForFinished());

        finishedAtStart += QFile::exists(QDir(data).filePath(QStringLiteral("restore.journal")));
        const StartCheck start = prepareStart(data);
        ASSERT_TRUE(start.ok()) << "run " << done << ": " << start.error.toStdString();
        const int now = pairIn(data, names, keys);
        ASSERT_GE(now, 0) << "run " << done << ": the key and the vault are no pair";
        ASSERT_TRUE(QDir(data)
                        .entryList({QStringLiteral(".tavrel-copy-*"), QStringLiteral("restore.*")},
                                   QDir::AllEntries | QDir::Hidden)
                        .isEmpty())
            << "run " << done << ": a copy or a journal is left";
        switched += now != current;
        current = now;
    }
    std::printf("crash test (restore): %d runs, %d switched, %d finished by the next start\n", done,
                switched, finishedAtStart);
    EXPECT_GE(done, std::min(runs, 20));
    EXPECT_GT(switched, 0) << "no restore got to its end";
    EXPECT_LT(switched, done) << "no kill fell before a restore's end";
}

} // namespace
} // namespace tavrel
