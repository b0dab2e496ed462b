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

#include <cstdio>
#include <cstdlib>
#include <memory>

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

void deleteWithNet(benchmark::State& state, bool synced) {
    Vault& v = vault(synced);
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 key = v.addOne();
        state.ResumeTiming();
        v.db->transaction([&] {
            if (!nets::RecordNets(*v.db, v.vaultKey)
                     .keepDeleted(v.kind.editorClass, v.d, key, 1'800'000'000'000)) {
                die("nothing kept");
            }
            v.db->run(v.deleteSql, v.keyOf(key));
        });
    }
}

void deleteBare(benchmark::State& state, bool synced) {
    Vault& v = vault(synced);
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 key = v.addOne();
        state.ResumeTiming();
        v.db->transaction([&] { v.db->run(v.deleteSql, v.keyOf(key)); });
    }
}

void updateWithNet(benchmark::State& state, bool synced) {
    Vault& v = vault(synced);
    const auto decrypt = [](const QString& stored) { return decryptField(stored, kKey); };
    for (auto _ : state) {
        const qint64 key = v.firstKey + v.serial % kUpdated;
        const QString password = QStringLiteral("changed %1").arg(++v.serial);
        const QVariantMap params = v.parameters(key, password);
        v.db->transaction([&] {
            if (!nets::RecordNets(*v.db, v.vaultKey)
                     .keepVersion(v.kind.editorClass, v.d, key, v.texts(password), decrypt,
                                  1'800'000'000'000, 10)) {
                die("no version kept");
            }
            v.db->run(v.updateSql, params);
        });
    }
}

void updateBare(benchmark::State& state, bool synced) {
    Vault& v = vault(synced);
    for (auto _ : state) {
        const qint64 key = v.firstKey + v.serial % kUpdated;
        const QString password = QStringLiteral("changed %1").arg(++v.serial);
        const QVariantMap params = v.parameters(key, password);
        v.db->transaction([&] { v.db->run(v.updateSql, params); });
    }
}

void registerAll() {
    for (const bool synced : {true, false}) {
        const std::string tail = synced ? "synced" : "unsynced";
        const auto add = [&](const std::string& name, void (*fn)(benchmark::State&, bool)) {
            benchmark::RegisterBenchmark(name.c_str(), [fn, synced](benchmark::State& s) {
                fn(s, synced);
            })->Unit(benchmark::kMicrosecond);
        };
        add("delete/" + tail + "/nets", deleteWithNet);
        add("delete/" + tail + "/bare", deleteBare);
        add("update/" + tail + "/nets", updateWithNet);
        add("update/" + tail + "/bare", updateBare);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registerAll();
    return bench::runWithRatios(argc, argv, "nets", "bare", "ns", [] {
        vault(true);
        vault(false);
    });
}
