// What a lock keeps of the place the user was at: a few entries of the
// screen stack (each screen class with the record it was pushed with) and
// the top screen's own state (an editor's typed texts), in memory only and
// sealed under the vault key (ValueSealer, one purpose) before the lock
// wipes the key. Nothing of it in the clear outlives the sealing: the
// bytes are written once into a buffer of their exact size and wiped.
#pragma once

#include "app/secret_memory.h"
#include "app/view_data.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tavrel {

struct PlaceEntry {
    QString screenClass;
    DataRecord record;
};

// A data record in a stream and back, field by field (values keep their
// types, a NULL stays a NULL).
void writeRecord(QDataStream& out, const DataRecord& record);
DataRecord readRecord(QDataStream& in);

class KeptPlace {
public:
    // The entries, bottom first, and what `writeState` adds (the top
    // screen's own state), sealed under `key`.
    static QByteArray seal(const VaultKey& key, const std::vector<PlaceEntry>& entries,
                           const std::function<void(QDataStream&)>& writeState);

    // Opens what seal() made under the same key and hands the entries and a
    // stream that holds the state to `use`; the opened bytes are wiped once
    // it returns. False when the bytes do not open under this key.
    static bool open(const VaultKey& key, const QByteArray& sealed,
                     const std::function<void(std::vector<PlaceEntry>&&, QDataStream&)>& use);
};

} // namespace tavrel
