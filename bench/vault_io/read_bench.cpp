// tavrel-cli's read commands on vaults of N website logins, each beside the
// sqlite3 shell doing the same read of the same file in the same run:
//
//   ls Websites   the category's key and two lines, in the list's order;
//                 the shell: the same three columns, same condition and order.
//   search TEXT   every category's records matched against TEXT in every field
//                 shown in the clear; the shell: every column of each list
//                 read, its stored text columns shown in the clear matched
//                 with LIKE (it cannot decrypt the encrypted ones).
//   ls            the categories and their counts; the shell: the home
//                 statement and a count(*) of each category.
//   show C/KEY    one record; the shell: that row by its key.
//
// Both sides are child processes with their output to /dev/null, timed on
// the wall clock around the child, their peak resident memory as
// /usr/bin/time reports it.
// Each run measures every pair, alternating which side goes first; the
// table gives the medians, the ratio's spread over the runs (lowest to
// highest of the per-run ratios) and the memory beside the first size's.
//
//   read_bench [--runs R] [N ...]   default one run at 1000 (a smoke run)
#include "app/field_cipher.h"
#include "app/nonce_source.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace tavrel;

const QString kKey = QStringLiteral("0123456789ABCDEF0123456789");

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "read_bench: %s\n", what.c_str());
    std::exit(1);
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        die(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

// A vault of `records` website logins under a plain key and no login code
// (which opens without one), filled through SQLite's C interface.
QString makeVault(const QString& dir, long records) {
    QDir().mkpath(dir);
    installShippedDatabase(dir);
    QFile key(QDir(dir).filePath("vault.key"));
    if (!key.open(QIODevice::WriteOnly)) die("cannot write the key");
    key.write(kKey.toLatin1());
    const QString file = QDir(dir).filePath("tavrel.db");
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(file).constData(), &db), db, "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) "
                             "VALUES(?,?,?,?,?,0)",
                             -1, &stmt, nullptr),
          db, "prepare");
    const auto bind = [&](int i, const QString& text) {
        sqlite3_bind_text16(stmt, i, text.utf16(), static_cast<int>(text.size() * 2),
                            SQLITE_TRANSIENT);
    };
    const auto secret = [](const QString& text) {
        return encryptField(text, kKey,
                            NonceSource::process().next(QDateTime::currentMSecsSinceEpoch()));
    };
    for (long r = 0; r < records; ++r) {
        bind(1, QStringLiteral("Site %1").arg(r));
        bind(2, QStringLiteral("www.site%1.example/login").arg(r));
        bind(3, secret(QStringLiteral("user%1@mail.example").arg(r)));
        bind(4, secret(QStringLiteral("p4ss-%1-word").arg(r * 7919)));
        bind(5, r % 3 ? QString() : QStringLiteral("a note\nover two lines"));
        check(sqlite3_step(stmt), db, "insert");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    return file;
}

struct Measure {
    double seconds = 0;
    double megabytes = 0; // peak resident
};

// Runs a child under /usr/bin/time, which reports its peak resident
// memory: a child spawned from this process itself would be charged this
// process's own peak (the memory it shares until its exec).
Measure spawnAndWait(const std::vector<std::string>& command, const std::string& memoryFile) {
    std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o", memoryFile};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        die("cannot start " + args[0] + " (package time)");
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) die("lost " + command[0]);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const std::string& a : command)
            line += a + ' ';
        die("failed: " + line);
    }
    QFile memory(QString::fromStdString(memoryFile));
    if (!memory.open(QIODevice::ReadOnly)) die("no memory figure from /usr/bin/time");
    return {std::chrono::duration<double>(end - start).count(),
            memory.readAll().trimmed().toDouble() / 1024.0};
}

// What a child prints, for the check that both sides read the same rows.
std::string outputOf(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) die("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        die("cannot start " + args[0]);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        die("failed: " + args[0] + " " + args[1]);
    }
    return out;
}

long lines(const std::string& text) {
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Pair {
    std::string name;
    std::vector<std::string> ours;
    std::vector<std::string> theirs;
};

// Every built-in category's list, every column read, with the search's
// condition on the columns kept in the clear that an editor shows unmasked:
// the yardstick of search. The encrypted ones (licences' and passports'
// numbers, logins, notes, card numbers) it matches as stored.
std::string searchStatements(const std::string& like) {
    const struct {
        const char* table;
        const char* key;
        const char* where;
        std::vector<const char*> columns; // matched
    } lists[] = {
        {"cc_master",
         "CCID",
         "",
         {"CNAME", "OWNER", "CATEGORY", "KIND", "SUPPORT", "CONTACT", "CUSTOM", "SERVER"}},
        {"bank_master",
         "BID",
         "",
         {"BANK", "ACNO", "BRANCH", "ADDRESS", "URL", "PHONE", "EMAIL", "SWIFT", "NEFT", "OWNER"}},
        {"web_master", "WEBID", "COMP=0 AND ", {"RNAME", "SERVER", "NOTES"}},
        {"web_master", "WEBID", "COMP=1 AND ", {"RNAME", "SERVER", "NOTES"}},
        {"notes_master", "NID", "SAFE=0 AND ", {"TITLE"}},
        {"dppass_master",
         "DPID",
         "PASSPORT=0 AND ",
         {"DLNO", "OWNER", "ISSUEDT", "EXPDT", "NOTES"}},
        {"dppass_master",
         "DPID",
         "PASSPORT=1 AND ",
         {"DLNO", "OWNER", "ISSUEDT", "EXPDT", "NOTES"}},
        {"ins_master",
         "INSID",
         "",
         {"COMPANY", "OWNER", "POLICY", "POLICYDT", "EXPDT", "NOTES", "RDATE", "PPRICE"}},
        {"notes_master", "NID", "SAFE=1 AND ", {"TITLE"}},
    };
    std::string sql = "select rowid,* from home ORDER BY DEF DESC,DNAME;";
    for (const auto& l : lists) {
        std::string match = "(";
        for (const char* column : l.columns) {
            if (match.size() > 1) match += " OR ";
            match += std::string(column) + " LIKE '%" + like + "%'";
        }
        match += ")";
        sql += std::string("select * from ") + l.table + " WHERE " + l.where + match +
               " ORDER BY " + l.key + ";";
    }
    return sql;
}

const char* const kCounts =
    "select rowid,* from home ORDER BY DEF DESC,DNAME;"
    "select count(*) from cc_master; select count(*) from bank_master;"
    "select count(*) from web_master WHERE COMP=0; select count(*) from web_master WHERE COMP=1;"
    "select count(*) from notes_master where SAFE=0;"
    "select count(*) from dppass_master WHERE PASSPORT=0;"
    "select count(*) from dppass_master WHERE PASSPORT=1;"
    "select count(*) from ins_master; select count(*) from notes_master where SAFE=1;";

struct Result {
    double ours = 0, theirs = 0, low = 0, high = 0, oursMb = 0, theirsMb = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 1;
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            sizes.push_back(std::atol(argv[i]));
        }
    }
    if (sizes.empty()) sizes.push_back(1000);
    if (runs < 1 || std::any_of(sizes.begin(), sizes.end(), [](long n) { return n < 1; })) {
        die("usage: read_bench [--runs R] [N ...]");
    }
    const std::string cli = QDir(QCoreApplication::applicationDirPath())
                                .filePath("../../src/cli/tavrel-cli")
                                .toStdString();
    if (access(cli.c_str(), X_OK) != 0) die("no " + cli + "; build it first");

    double load[3] = {};
    getloadavg(load, 3);
    std::printf("load average at the start %.1f %.1f %.1f; %d runs a size\n", load[0], load[1],
                load[2], runs);
    std::printf("%-9s %-12s %10s %10s %7s %13s %9s %9s %8s\n", "records", "command", "tavrel_ms",
                "sqlite3_ms", "ratio", "spread", "tavrel_MB", "sqlite_MB", "MB/first");
    std::map<std::string, double> firstMb;
    for (const long n : sizes) {
        QTemporaryDir tmp;
        const std::string dir = tmp.path().toStdString();
        const std::string db = makeVault(tmp.path(), n).toStdString();
        const std::string key = std::to_string(n / 2 + 1);
        const std::string memoryFile = dir + "/rss";
        const std::vector<Pair> pairs = {
            {"ls Websites",
             {cli, "ls", "Websites", "--data-dir", dir},
             {"sqlite3", db,
              "select WEBID,RNAME,SERVER from web_master WHERE COMP=0 ORDER BY "
              "WEBID"}},
            {"search",
             {cli, "search", "site4242.", "--data-dir", dir},
             {"sqlite3", db, searchStatements("site4242.")}},
            {"ls (counts)", {cli, "ls", "--data-dir", dir}, {"sqlite3", db, kCounts}},
            {"show",
             {cli, "show", "Websites/" + key, "--data-dir", dir},
             {"sqlite3", db, "select 3 as SCREEN,* from web_master WHERE COMP=0 AND WEBID=" + key}},
        };
        // Both sides read the same rows (and fill the page cache before the
        // figures).
        const long categories = lines(outputOf({"sqlite3", db, "select rowid from home"}));
        const long matches = n > 4242 ? 1 : 0; // www.site4242.example/login
        // The shell writes that row whole: its note (record 4242 has one) is
        // two lines.
        const long matchedLines = 2 * matches;
        for (const Pair& p : pairs) {
            const long ours = lines(outputOf(p.ours));
            const long theirs = lines(outputOf(p.theirs));
            const bool same =
                p.name == "ls Websites" ? ours == n + 1 && theirs == n
                : p.name == "search"    ? ours == matches + 1 && theirs == categories + matchedLines
                : p.name == "show"      ? ours == 7 && theirs == 1
                                        : ours == categories + 1 && theirs == 2 * categories;
            if (!same) {
                die(p.name + ": tavrel-cli wrote " + std::to_string(ours) + " lines, sqlite3 " +
                    std::to_string(theirs));
            }
        }
        for (const Pair& p : pairs) {
            std::vector<double> ours, theirs, ratios, oursMb, theirsMb;
            for (int run = 0; run < runs; ++run) {
                Measure a, b;
                if (run % 2 == 0) {
                    a = spawnAndWait(p.ours, memoryFile);
                    b = spawnAndWait(p.theirs, memoryFile);
                } else {
                    b = spawnAndWait(p.theirs, memoryFile);
                    a = spawnAndWait(p.ours, memoryFile);
                }
                ours.push_back(a.seconds);
                theirs.push_back(b.seconds);
                ratios.push_back(a.seconds / b.seconds);
                oursMb.push_back(a.megabytes);
                theirsMb.push_back(b.megabytes);
            }
            const double mb = median(oursMb);
            if (!firstMb.count(p.name)) firstMb[p.name] = mb;
            std::printf("%-9ld %-12s %10.2f %10.2f %6.2fx %6.2f-%5.2fx %9.1f %9.1f %7.2fx\n", n,
                        p.name.c_str(), median(ours) * 1e3, median(theirs) * 1e3, median(ratios),
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()), mb, median(theirsMb),
                        mb / firstMb[p.name]);
            std::fflush(stdout);
        }
    }
    getloadavg(load, 3);
    std::printf("load average at the end %.1f %.1f %.1f\n", load[0], load[1], load[2]);
    return 0;
}
