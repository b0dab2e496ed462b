#include "storage/own_tables.h"

#include "storage/database.h"

#include <array>

namespace tavrel {

namespace {

// Add a table here, with its statement; nowhere else.
constexpr std::array<OwnTable, 1> kOwnTables{{
    // Which fields of a user template hold secrets: one row per secret
    // field, by the template's home row id and the field's number (1 to
    // 19). A field without a row is not secret.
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
