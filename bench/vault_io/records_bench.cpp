// tavrel-cli export and import of N website logins (five fields, two of
// them encrypted), each beside a yardstick in the same run that does the
// same work with nothing else:
//
//   export  ours: `tavrel-cli export --format csv` (in-process).
//           yardstick: the list statement's rows read through SQLite's C
//           interface in one transaction, the login and password decrypted
//           with the field cipher, each row written to the file as it is
//           read by the same table core (CsvWriter), as ours is. Its file
//           must equal ours byte for byte.
//   import  ours: `tavrel-cli import --format csv` of that file into an
//           empty vault (in-process).
//           yardstick: the same file read a row at a time by the same table
//           core (CsvTableReader), the two fields encrypted with the field
//           cipher, each record inserted as it is read through SQLite's C
//           interface with one prepared statement in one transaction. Both
//           vaults must then hold the same records.
//
//   records_bench [N] [runs]     default N = 2000 (a smoke run), runs = 3;
//                                TAVREL_BENCH_RECORDS=100000 sets N too.
// Each run measures both sides, alternating which goes first; the medians
// and the spread of the runs' ratios are printed. Then the peak resident
// memory of `tavrel-cli export` and `import` of that file as processes of
// their own (as /usr/bin/time reports it), for the scaling table: run it at
// 1,000, 10,000, 100,000 and 1,000,000 records.
#include "app/field_cipher.h"
#include "app/nonce_source.h"
#include "cli/cli.h"
#include "cli/csv.h"
#include "storage/shipped_database.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tavrel;

const QString kKey = QStringLiteral("0123456789ABCDEF0123456789");
const char* const kList = "select 3 as SCREEN,* from web_master WHERE COMP=0 ORDER BY WEBID";

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "records_bench: %s\n", what.c_str());
    std::exit(1);
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        die(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

QString makeVault(const QString& dir) {
    QDir().mkpath(dir);
    installShippedDatabase(dir);
    QFile key(QDir(dir).filePath("vault.key"));
    if (!key.open(QIODevice::WriteOnly)) die("cannot write the key");
    key.write(kKey.toLatin1());
    return QDir(dir).filePath("tavrel.db");
}

sqlite3* openDb(const QString& file) {
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(file).constData(), &db), db, "open");
    return db;
}

QString column(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char16_t*>(sqlite3_column_text16(stmt, i));
    if (!text) return QStringLiteral("");
    return QString(reinterpret_cast<const QChar*>(text), sqlite3_column_bytes16(stmt, i) / 2);
}

void bindText(sqlite3_stmt* stmt, int i, const QString& text) {
    sqlite3_bind_text16(stmt, i, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
}

// The yardstick's own insert of website logins: one prepared statement in
// one transaction. `value(record, field)` gives RNAME, SERVER, LOGIN, PWD,
// NOTES in clear.
void insertLogins(const QString& file, qsizetype records,
                  const std::function<QString(qsizetype, int)>& value) {
    sqlite3* db = openDb(file);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) "
                             "VALUES(?,?,?,?,?,0)",
                             -1, &stmt, nullptr),
          db, "prepare");
    for (qsizetype r = 0; r < records; ++r) {
        for (int f = 0; f < 5; ++f) {
            const QString text = value(r, f);
            bindText(stmt, f + 1,
                     f == 2 || f == 3 ? encryptField(text, kKey,
                                                     NonceSource::process().next(
                                                         QDateTime::currentMSecsSinceEpoch()))
                                      : text);
        }
        check(sqlite3_step(stmt), db, "insert");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

void exportYardstick(const QString& dbFile, const QString& out) {
    static const QStringList captions{"Name", "Web address", "Login", "Password", "Notes"};
    static const int columns[] = {2, 3, 4, 5, 6}; // after SCREEN and WEBID
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) die("cannot write");
    // Written as it is read, as ours is, by the same table core.
    cli::CsvWriter writer(
        {"Category", "Record", "Field", "Value", "Template"},
        [&file](QByteArrayView piece) { file.write(piece.data(), piece.size()); });
    sqlite3* db = openDb(dbFile);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, kList, -1, &stmt, nullptr), db, "prepare");
    const QString category = QStringLiteral("Websites");
    int rc = SQLITE_ROW;
    for (qsizetype r = 1; (rc = sqlite3_step(stmt)) == SQLITE_ROW; ++r) {
        const QString number = QString::number(r);
        for (int f = 0; f < 5; ++f) {
            const QString stored = column(stmt, columns[f]);
            // A built-in category's rows leave the Template column empty.
            writer.row({category, number, captions[f],
                        f == 2 || f == 3 ? decryptField(stored, kKey) : stored, QString()});
        }
    }
    check(rc, db, "step");
    sqlite3_finalize(stmt);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    writer.finish();
    file.flush();
    ::fsync(file.handle());
}

void importYardstick(const QString& csvFile, const QString& dbFile) {
    QFile file(csvFile);
    if (!file.open(QIODevice::ReadOnly)) die("cannot read");
    // Read as it is written, as ours is, by the same table core: a record's
    // five rows at a time.
    cli::CsvTableReader reader(file);
    sqlite3* db = openDb(dbFile);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) "
                             "VALUES(?,?,?,?,?,0)",
                             -1, &stmt, nullptr),
          db, "prepare");
    cli::TableRow row;
    for (;;) {
        int f = 0;
        for (; f < 5 && reader.next(row); ++f) {
            const QString& text = row.values[3];
            bindText(stmt, f + 1,
                     f == 2 || f == 3 ? encryptField(text, kKey,
                                                     NonceSource::process().next(
                                                         QDateTime::currentMSecsSinceEpoch()))
                                      : text);
        }
        if (f == 0) break;
        if (f != 5) die("the export ends inside a record");
        check(sqlite3_step(stmt), db, "insert");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

int runCli(const QStringList& args) {
    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::run(argv, in, out, err);
    if (status != 0) die("tavrel-cli " + args.join(' ').toStdString() + ": " + err.str());
    return status;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList loginsOf(const QString& dbFile) {
    sqlite3* db = openDb(dbFile);
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db,
                             "select RNAME,SERVER,LOGIN,PWD,NOTES,COMP,typeof(COMP) from "
                             "web_master ORDER BY WEBID",
                             -1, &stmt, nullptr),
          db, "prepare");
    QStringList out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        out << column(stmt, 0) + '|' + column(stmt, 1) + '|' + decryptField(column(stmt, 2), kKey) +
                   '|' + decryptField(column(stmt, 3), kKey) + '|' + column(stmt, 4) + '|' +
                   column(stmt, 5) + '|' + column(stmt, 6);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// Peak resident memory of a child in MB, under /usr/bin/time: a child
// spawned from this process itself would be charged this process's own
// peak (the memory it shares until its exec).
double peakMegabytes(const std::vector<std::string>& command, const QString& memoryFile) {
    std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o", memoryFile.toStdString()};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        die("cannot start /usr/bin/time (package time)");
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        die("failed: " + command[0] + " " + command[1]);
    }
    QFile memory(memoryFile);
    if (!memory.open(QIODevice::ReadOnly)) die("no memory figure from /usr/bin/time");
    return memory.readAll().trimmed().toDouble() / 1024.0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qsizetype records = 2000;
    if (const char* env = std::getenv("TAVREL_BENCH_RECORDS")) records = std::atoll(env);
    if (argc > 1) records = std::atoll(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    if (records < 1 || runs < 1) die("usage: records_bench [records] [runs]");

    QTemporaryDir tmp;
    const QString source = QDir(tmp.path()).filePath("source");
    insertLogins(makeVault(source), records, [](qsizetype r, int f) {
        switch (f) {
        case 0:
            return QStringLiteral("Site %1").arg(r);
        case 1:
            return QStringLiteral("www.site%1.example/login").arg(r);
        case 2:
            return QStringLiteral("user%1@mail.example").arg(r);
        case 3:
            return QStringLiteral("p4ss-%1-word, \"quoted\"").arg(r * 7919);
        default:
            return r % 3 ? QString() : QStringLiteral("a note\nover two lines");
        }
    });

    std::vector<double> ours[2];
    std::vector<double> yard[2];
    for (int run = 0; run < runs; ++run) {
        const QString dir = QDir(tmp.path()).filePath(QStringLiteral("run%1").arg(run));
        QDir().mkpath(dir);
        const QString ourCsv = QDir(dir).filePath("ours.csv");
        const QString yardCsv = QDir(dir).filePath("yard.csv");
        // Which side goes first alternates from run to run.
        const bool oursFirst = run % 2 == 0;
        const auto exportOurs = [&] {
            ours[0].push_back(seconds([&] {
                runCli({"export", "--format", "csv", ourCsv, "--data-dir", source});
            }));
        };
        const auto exportYard = [&] {
            yard[0].push_back(
                seconds([&] { exportYardstick(QDir(source).filePath("tavrel.db"), yardCsv); }));
        };
        if (oursFirst) {
            exportOurs();
            exportYard();
        } else {
            exportYard();
            exportOurs();
        }
        if (contentOf(ourCsv) != contentOf(yardCsv)) die("the two exports differ");

        const QString ourVault = QDir(dir).filePath("ours");
        const QString yardDb = makeVault(QDir(dir).filePath("yard"));
        makeVault(ourVault);
        const auto importOurs = [&] {
            ours[1].push_back(seconds([&] {
                runCli({"import", "--format", "csv", ourCsv, "--data-dir", ourVault});
            }));
        };
        const auto importYard = [&] {
            yard[1].push_back(seconds([&] { importYardstick(yardCsv, yardDb); }));
        };
        if (oursFirst) {
            importOurs();
            importYard();
        } else {
            importYard();
            importOurs();
        }
        const QStringList a = loginsOf(QDir(ourVault).filePath("tavrel.db"));
        if (a.size() != records || a != loginsOf(yardDb)) die("the two imports differ");
        QDir(dir).removeRecursively();
    }
    std::printf("%lld website logins, %d runs, medians; the spread is the lowest to the "
                "highest ratio of a run\n",
                static_cast<long long>(records), runs);
    std::printf("%-8s %10s %12s %8s %15s\n", "what", "tavrel_s", "yardstick_s", "ratio", "spread");
    const char* names[] = {"export", "import"};
    for (int i = 0; i < 2; ++i) {
        const double o = median(ours[i]);
        const double y = median(yard[i]);
        double low = 0;
        double high = 0;
        for (std::size_t r = 0; r < ours[i].size(); ++r) {
            const double ratio = ours[i][r] / yard[i][r];
            low = r == 0 ? ratio : std::min(low, ratio);
            high = r == 0 ? ratio : std::max(high, ratio);
        }
        std::printf("%-8s %10.3f %12.3f %7.2fx %6.2f-%6.2fx\n", names[i], o, y, o / y, low, high);
    }

    // Memory: each command once as a process of its own.
    const std::string cli = QDir(QCoreApplication::applicationDirPath())
                                .filePath("../../src/cli/tavrel-cli")
                                .toStdString();
    const QString memoryFile = QDir(tmp.path()).filePath("memory");
    for (const std::string format : {"csv", "json"}) {
        const QString file = QDir(tmp.path()).filePath(QString::fromStdString("memory." + format));
        const QString target =
            QDir(tmp.path()).filePath(QString::fromStdString("memory-vault-" + format));
        makeVault(target);
        const double exportMb =
            peakMegabytes({cli, "export", "--format", format, file.toStdString(), "--data-dir",
                           source.toStdString()},
                          memoryFile);
        const double importMb =
            peakMegabytes({cli, "import", "--format", format, file.toStdString(), "--data-dir",
                           target.toStdString()},
                          memoryFile);
        if (loginsOf(QDir(target).filePath("tavrel.db")).size() != records) {
            die("the measured import wrote another number of records");
        }
        std::printf("peak resident MB as processes of their own, %s: export %.1f, import %.1f "
                    "(file %.1f MB)\n",
                    format.c_str(), exportMb, importMb,
                    static_cast<double>(QFileInfo(file).size()) / 1e6);
    }
    return 0;
}
