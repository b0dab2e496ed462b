#include "storage/own_tables.h"

#include "storage/database.h"

#include <array>

namespace tavrel {

namespace {

// Add a table here, with its statement; nowhere else.
//
// watch_seen: what the expiry watch's last notice named, one keyed digest a
// due or expired date (src/screens/expiry_watch.h), nothing readable.
// trash: a deleted record (or template), every column of its rows sealed
// under the vault key as one value (ROWDATA), by its kind (the screen class
// of its editor) and key, and the time of the delete in milliseconds since
// 1970-01-01 UTC. HELDBY names the entry of the deleted template that holds
// a record of that template; such a record comes back with it.
// history: the earlier versions of a record, sealed the same way, by kind,
// key and the time of the update that replaced each.
// The UNIQUE constraints give each table its index by record (SQLite's own,
// made with the table in one statement).
// tmpl_secret: which fields of a user template hold secrets, one row per
// secret field, by the template's home row id and the field's number (1 to
// 19). A field without a row is not secret.
constexpr std::array<OwnTable, 4> kOwnTables{{
    {"watch_seen", "CREATE TABLE IF NOT EXISTS watch_seen (MARK TEXT PRIMARY KEY)"},
    {"trash", "CREATE TABLE IF NOT EXISTS trash (TRID INTEGER PRIMARY KEY, KIND TEXT NOT NULL, "
              "RECKEY INTEGER NOT NULL, DELETED INTEGER NOT NULL, ROWDATA BLOB NOT NULL, "
              "HELDBY INTEGER, UNIQUE (KIND, RECKEY, TRID))"},
    {"history", "CREATE TABLE IF NOT EXISTS history (HID INTEGER PRIMARY KEY, KIND TEXT NOT NULL, "
                "RECKEY INTEGER NOT NULL, CHANGED INTEGER NOT NULL, ROWDATA BLOB NOT NULL, "
                "UNIQUE (KIND, RECKEY, HID))"},
    {"tmpl_secret", "CREATE TABLE IF NOT EXISTS tmpl_secret ("
                    "TMPLID INTEGER NOT NULL, "
                    "FIELD INTEGER NOT NULL CHECK (FIELD BETWEEN 1 AND 19), "
                    "PRIMARY KEY (TMPLID, FIELD))"},
}};

} // namespace

std::span<const OwnTable> ownTables() {
    return kOwnTables;
}

void addOwnTables(Database& db) {
    db.transaction([&] {
        for (const OwnTable& table : ownTables()) {
            db.run(QString::fromLatin1(table.create));
        }
    });
}

} // namespace tavrel
