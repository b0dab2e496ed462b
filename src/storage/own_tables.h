// The tables Tavrel adds to a vault beyond the shipped ones (tavrel.sql,
// which stays exactly as it is). Each is made when it is missing, at start
// under the start lock, so vaults of every age gain it; the vault check
// accepts them, and an older build, which checks only the shipped tables,
// leaves them alone.
#pragma once

#include <span>

namespace tavrel {

class Database;

struct OwnTable {
    const char* name;
    const char* create; // "CREATE TABLE IF NOT EXISTS <name> (...)"
};

// Every table of ours, in the order they are made.
std::span<const OwnTable> ownTables();

// Makes every table of ours that the vault lacks, in one transaction.
// Throws StorageError.
void addOwnTables(Database& db);

} // namespace tavrel
