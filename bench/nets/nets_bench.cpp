// What the nets cost: a delete and an update of a website login on a table
// of 10,000 records, as the editors run them. "nets" keeps the trash row
// (the whole row read, packed and sealed) or the history row (the stored
// version read, its secrets decrypted to see whether the update changes
// anything, sealed, the versions beyond ten trimmed), then runs the
// editor's statement, in one transaction; "bare" runs the same statement
// with the same parameters in a transaction of its own. Both sides work on
// the same table in the same run. The nets are made for each operation, as
// an editor makes them.
//
// "synced" is the vault as the app opens it (synchronous=FULL, each commit
// waits for the disk); "unsynced" turns syncing off so that what the nets
// add in the process itself shows.
//
// A delete: while the clock is stopped, a record is added (the table stays
// at 10,000 + 1); then it is deleted. An update: twenty records in turn get
// a new password, so that every update keeps a version and, once each has
// ten, trims the oldest.
//
// With many other programs writing to the disk, the synced figures of two
// benchmarks run at different moments differ by more than the nets cost;
// a last table pairs the operations (one of each side per turn, timed one
// by one, TAVREL_BENCH_PAIRS turns, default 300) so that both sides meet
// the same load.
#include "app/field_cipher.h"
#include "app/secret_memory.h"
#include "crypto/aes.h"
#include "screens/editor_description.h"
#include "screens/nets/record_nets.h"
#include "screens/record_kind.h"
#include "storage/database.h"
#include "storage/own_tables.h"
#include "storage/shipped_database.h"
#include "support/ratio_reporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace tavrel;

const QString kKey = QStringLiteral("0123456789ABCDEF0123456789");
constexpr int kRecords = 10'000;
constexpr int kUpdated = 20;

[[noreturn]] void die(const char* why) {
    std::fprintf(stderr, "nets_bench: %s\n", why);
    std::exit(1);
}

struct Vault {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    VaultKey vaultKey = VaultKey::fromDigits(kKey);
    const RecordKind& kind = recordKindFor(3);
    EditorDescription d = kind.description();
    QString deleteSql = deleteStatement(d);
    QString updateSql = saveStatement(d, true);
    QString insertSql = saveStatement(d, false);
    qint64 nonce = 1'700'000'000'000;
    qint64 serial = 0; // makes every new text differ from the one before
    qint64 firstKey = 0;

    explicit Vault(bool synced) {
        if (!dir.isValid() || !installShippedDatabase(dir.path())) die("no vault");
        db = std::make_unique<Database>(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
        if (!synced) db->run(QStringLiteral("PRAGMA synchronous=OFF"));
        addOwnTables(*db);
        db->transaction([&] {
            for (int i = 0; i < kRecords; ++i) {
                db->run(insertSql, parameters({}, QStringLiteral("pass %1").arg(i)));
                if (i == 0) firstKey = db->lastInsertId();
            }
        });
    }

    QString encrypt(const QString& text) {
        return encryptField(text, kKey, crypto::AES::nonceFor(++nonce));
    }

    // The texts of a website as its editor binds them, with `password`.
    std::function<QString(const Field&)> texts(const QString& password) const {
        return [password](const Field& f) {
            return f.column == QLatin1String("PWD")      ? password
                   : f.column == QLatin1String("RNAME")  ? QStringLiteral("Shop")
                   : f.column == QLatin1String("SERVER") ? QStringLiteral("shop.example")
                   : f.column == QLatin1String("LOGIN")  ? QStringLiteral("me@example.org")
                                                         : QStringLiteral("Notes");
        };
    }

    QVariantMap parameters(const QVariant& key, const QString& password) {
        return saveParameters(d, key, texts(password),
                              [this](const QString& t) { return encrypt(t); });
    }

    qint64 addOne() {
        db->run(insertSql, parameters({}, QStringLiteral("doomed %1").arg(++serial)));
        return db->lastInsertId();
    }

    QVariantMap keyOf(qint64 key) const { return {{QLatin1Char(':') + d.keyColumn, key}}; }
};

Vault& vault(bool synced) {
    static Vault syncedVault(true);
    static Vault unsyncedVault(false);
    return synced ? syncedVault : unsyncedVault;
}

// The work of one side: the editor's delete of `key`, after its trash row
// when `net`.
void deleteOne(Vault& v, qint64 key, bool net) {
    v.db->transaction([&] {
        if (net && !nets::RecordNets(*v.db, v.vaultKey)
                        .keepDeleted(v.kind.editorClass, v.d, key, 1'800'000'000'000)) {
            die("nothing kept");
        }
        v.db->run(v.deleteSql, v.keyOf(key));
    });
}

// The editor's update of the next of the twenty records with a new
// password, after its history row when `net`.
void updateOne(Vault& v, bool net) {
    const auto decrypt = [](const QString& stored) { return decryptField(stored, kKey); };
    const qint64 key = v.firstKey + v.serial % kUpdated;
    const QString password = QStringLiteral("changed %1").arg(++v.serial);
    const QVariantMap params = v.parameters(key, password);
    v.db->transaction([&] {
        if (net && !nets::RecordNets(*v.db, v.vaultKey)
                        .keepVersion(v.kind.editorClass, v.d, key, v.texts(password), decrypt,
                                     1'800'000'000'000, 10)) {
            die("no version kept");
        }
        v.db->run(v.updateSql, params);
    });
}

void deleteBench(benchmark::State& state, bool synced, bool net) {
    Vault& v = vault(synced);
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 key = v.addOne();
        state.ResumeTiming();
        deleteOne(v, key, net);
    }
}

void updateBench(benchmark::State& state, bool synced, bool net) {
    Vault& v = vault(synced);
    for (auto _ : state) {
        updateOne(v, net);
    }
}

// The same operations paired: each turn runs one of each side, in turns of
// either order, timing each, so that both meet the same load on the disk.
// Prints the median of each side and their ratio.
// `prepare` runs before each operation, off the clock; what it gives is the
// operation's key.
void paired(const char* name, bool synced, int pairs, const std::function<qint64(Vault&)>& prepare,
            const std::function<void(Vault&, qint64, bool)>& operation) {
    Vault& v = vault(synced);
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int i = 0; i < pairs; ++i) {
        for (const bool net : {i % 2 == 0, i % 2 != 0}) {
            const qint64 key = prepare(v);
            const auto begun = std::chrono::steady_clock::now();
            operation(v, key, net);
            const std::chrono::duration<double, std::micro> took =
                std::chrono::steady_clock::now() - begun;
            (net ? ours : theirs).push_back(took.count());
        }
    }
    const double a = bench::RatioReporter::median(ours);
    const double b = bench::RatioReporter::median(theirs);
    std::printf("%-34s %12.1f %12.1f %7.2fx\n", name, a, b, a / b);
}

void registerAll() {
    for (const bool synced : {true, false}) {
        const std::string tail = synced ? "synced" : "unsynced";
        const auto add = [&](const std::string& name, void (*fn)(benchmark::State&, bool, bool),
                             bool net) {
            benchmark::RegisterBenchmark(name.c_str(), [fn, synced, net](benchmark::State& s) {
                fn(s, synced, net);
            })->Unit(benchmark::kMicrosecond);
        };
        add("delete/" + tail + "/nets", deleteBench, true);
        add("delete/" + tail + "/bare", deleteBench, false);
        add("update/" + tail + "/nets", updateBench, true);
        add("update/" + tail + "/bare", updateBench, false);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registerAll();
    int pairs = 300;
    if (const char* env = std::getenv("TAVREL_BENCH_PAIRS")) pairs = std::max(1, std::atoi(env));
    return bench::runWithRatios(
        argc, argv, "nets", "bare", "ns",
        [] {
            vault(true);
            vault(false);
        },
        {},
        [pairs](const bench::RatioReporter&) {
            std::printf("\npaired, %d turns: medians of each side\n%-34s %12s %12s %8s\n", pairs,
                        "operation", "nets us", "bare us", "ratio");
            for (const bool synced : {true, false}) {
                const std::string tail = synced ? "/synced" : "/unsynced";
                paired(("delete" + tail).c_str(), synced, pairs,
                       [](Vault& v) { return v.addOne(); }, deleteOne);
                paired(("update" + tail).c_str(), synced, pairs, [](Vault&) { return qint64(0); },
                       [](Vault& v, qint64, bool net) { updateOne(v, net); });
            }
        });
}
