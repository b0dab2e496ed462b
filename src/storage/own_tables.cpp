#include "storage/own_tables.h"

#include "storage/database.h"

#include <array>

namespace tavrel {

namespace {

// Add a table here, with its statement; nowhere else.
constexpr std::array<OwnTable, 0> kOwnTables{};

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
