#include "storage/own_tables.h"

#include "storage/database.h"

#include <array>

namespace tavrel {

namespace {

// Add a table here, with its statement; nowhere else.
constexpr std::array kOwnTables{
    // What the expiry watch's last notice named: one keyed digest a due or
    // expired date (src/screens/expiry_watch.h), nothing readable.
    OwnTable{"watch_seen", "CREATE TABLE IF NOT EXISTS watch_seen (MARK TEXT PRIMARY KEY)"},
};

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
