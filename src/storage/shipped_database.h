// The vault file as shipped: built from the schema kept in the repository
// and installed into the data directory when no vault is there yet.
#pragma once

#include <QString>

namespace tavrel {

inline constexpr const char* kDatabaseFileName = "tavrel.db";

// The statements of the shipped schema, in order.
QStringList shippedSchemaStatements();

// Installs the shipped database as `dir`/tavrel.db unless a file of that name
// exists (an empty file, 0 bytes, counts as absent and is replaced). The file is built beside its
// final name and linked into place in one step, so a crash half-way leaves no half-made vault, and
// an existing vault is never overwritten, rebuilt or migrated. Returns true when it installed a new
// file; throws StorageError when it could not.
bool installShippedDatabase(const QString& dir);

} // namespace tavrel
