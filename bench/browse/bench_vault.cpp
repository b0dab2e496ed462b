#include "bench_vault.h"

#include "crypto/aes.h"
#include "storage/shipped_database.h"

#include <QDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavrel::bench {

namespace {

std::string encrypted(const std::string& text, std::int64_t now) {
    std::u16string units(text.begin(), text.end());
    const std::u16string key(kBenchKey.toStdU16String());
    const std::u16string out = crypto::AES::encrypt(units, key, 256, now);
    return std::string(out.begin(), out.end());
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "bench vault: %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// One statement with text parameters, run once per record.
void fill(sqlite3* db, int records, const char* sql, int columns,
          const std::function<std::string(int record, int column)>& value) {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db, "prepare");
    for (int r = 0; r < records; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::string v = value(r, c);
            sqlite3_bind_text(stmt, c + 1, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
        check(sqlite3_step(stmt), db, "insert");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

} // namespace

BenchVault::BenchVault(int count, bool everyCategory) : records(count) {
    installShippedDatabase(dir.path());
    path = QDir(dir.path()).filePath(QStringLiteral("tavrel.db")).toStdString();
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    std::int64_t now = 1'700'000'000'000;
    const auto secret = [&now](const std::string& text) { return encrypted(text, ++now); };

    fill(db, records,
         "INSERT INTO bank_master (BANK,ACNO,BRANCH,ADDRESS,URL,PHONE,EMAIL,LOGIN,PWD,SWIFT,"
         "NEFT,OWNER) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
         12, [&](int r, int c) -> std::string {
             const std::string n = std::to_string(r);
             switch (c) {
             case 0:
                 return "Bank " + n;
             case 1:
                 return "GB29 NWBK 6016 1331 " + n;
             case 7:
                 return secret("login" + n);
             case 8:
                 return secret("password-" + n);
             default:
                 return "field " + std::to_string(c) + " of " + n;
             }
         });
    for (int passport = 0; passport < 2; ++passport) {
        const std::string sql =
            "INSERT INTO dppass_master (DLNO,OWNER,ISSUEDT,EXPDT,NOTES,PASSPORT) VALUES "
            "(?,?,?,?,?," +
            std::to_string(passport) + ")";
        fill(db, records, sql.c_str(), 5, [&](int r, int c) -> std::string {
            const std::string n = std::to_string(r);
            switch (c) {
            case 0:
                return secret((passport ? "P-" : "DL-") + n);
            case 1:
                return "Holder " + n;
            case 2:
                return "2020-1-1";
            case 3:
                return "2030-1-1";
            default:
                return "notes " + n;
            }
        });
    }
    if (everyCategory) {
        // The other built-in categories, every column an editor writes
        // filled, the encrypted ones (`secret` below) encrypted.
        struct Other {
            const char* sql;
            std::vector<bool> encrypted; // per column
            const char* first;           // the first column's text
        };
        const Other others[] = {
            {"INSERT INTO cc_master (CNAME,OWNER,CATEGORY,KIND,CNUMBER,CEXPIR,CCV,PIN,LOGIN,PWD,"
             "SUPPORT,CONTACT,CUSTOM,SERVER) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
             {false, false, false, false, true, true, true, true, true, true, false, false, false,
              false},
             "Card"},
            {"INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) VALUES (?,?,?,?,?,0)",
             {false, false, true, true, false},
             "Site"},
            {"INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) VALUES (?,?,?,?,?,1)",
             {false, false, true, true, false},
             "Desk"},
            {"INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES (?,?,0)", {false, true}, "Note"},
            {"INSERT INTO notes_master (TITLE,SAFECODE,NOTES,SAFE) VALUES (?,?,?,1)",
             {false, true, true},
             "Safe"},
            {"INSERT INTO ins_master (COMPANY,OWNER,POLICY,POLICYDT,EXPDT,PNUM,NOTES,RDATE,PPRICE) "
             "VALUES (?,?,?,?,?,?,?,?,?)",
             {false, false, false, false, false, true, false, false, false},
             "Insurer"},
        };
        for (const Other& other : others) {
            fill(db, records, other.sql, static_cast<int>(other.encrypted.size()),
                 [&](int r, int c) {
                     const std::string n = std::to_string(r);
                     const std::string text = c == 0 ? std::string(other.first) + " " + n
                                                     : "field " + std::to_string(c) + " of " + n;
                     return other.encrypted[static_cast<std::size_t>(c)] ? secret(text) : text;
                 });
        }
    }
    check(sqlite3_exec(db,
                       "INSERT INTO home (DNAME,\"DESC\",DEF,ICO) VALUES "
                       "('Lockers','Locker codes',0,'std.png')",
                       nullptr, nullptr, nullptr),
          db, "template");
    templateId = sqlite3_last_insert_rowid(db);
    const std::string definition = "INSERT INTO tmpl_def (TMPLID,F1,F2,F3,F4,F5,F6) VALUES (" +
                                   std::to_string(templateId) +
                                   ",'Locker','Place','Code','Floor','Key','Notes')";
    check(sqlite3_exec(db, definition.c_str(), nullptr, nullptr, nullptr), db, "definition");
    const std::string sql = "INSERT INTO tmpl_data (TMPLID,F1,F2,F3,F4,F5,F6) VALUES (" +
                            std::to_string(templateId) + ",?,?,?,?,?,?)";
    fill(db, records, sql.c_str(), 6, [&](int r, int c) {
        return secret("value " + std::to_string(c + 1) + " of record " + std::to_string(r));
    });
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

BenchVault& benchVault(int records, bool everyCategory) {
    static std::map<std::pair<int, bool>, std::unique_ptr<BenchVault>> vaults;
    auto& vault = vaults[{records, everyCategory}];
    if (!vault) vault = std::make_unique<BenchVault>(records, everyCategory);
    return *vault;
}

ViewData categoryOf(const BenchKind& kind, const BenchVault& vault) {
    ViewData data;
    data.title = QString::fromLatin1(kind.name);
    if (kind.code) data.categoryCode = kind.code;
    data.templateId = kind.code ? 0 : vault.templateId;
    return data;
}

} // namespace tavrel::bench
