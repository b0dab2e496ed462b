// The safety nets under a delete and an update: the trash keeps a deleted
// record (or template) and the history keeps the versions an update
// replaced, each row sealed whole under the vault key (ValueSealer, one
// purpose each) as one value, bound to its kind and key so that it opens for
// that record alone. The screens and the command line share them.
//
// A trash row: TRID, KIND (the screen class of the record's editor, e.g.
// bank_entry; tmpl_entry for a template), RECKEY (the record's key; a
// template's home row id), DELETED (milliseconds since 1970-01-01 UTC),
// ROWDATA (the sealed rows) and HELDBY. A deleted template holds the records
// of it that were in the trash before it (HELDBY is its TRID): they leave
// the trash's list with it and come back with it, so that a record never
// returns under a template that is gone, or under another one that took
// its id.
//
// A history row: HID, KIND, RECKEY, CHANGED (the time of the update that
// replaced it), ROWDATA. Each record keeps at most the newest N versions.
//
// The functions that keep a row (keepDeleted, keepTemplate, keepVersion)
// write into the caller's transaction: the caller runs its own statement
// after them, in the same transaction, so that the row and its net are
// written together or not at all. The others run one transaction each.
#pragma once

#include "app/secret_memory.h"
#include "app/value_seal.h"
#include "screens/editor_description.h"
#include "screens/nets/stored_rows.h"
#include "screens/record_kind.h"
#include "storage/database.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tavrel::nets {

// The kind of a template's entry (the designer's screen class).
inline const QString kTemplateKind = QStringLiteral("tmpl_entry");

// The record kind whose editor has that screen class; null for any other
// name (kTemplateKind included).
const RecordKind* kindNamed(const QString& editorClass);

// What the nets refuse to do, in words for the user.
class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

struct TrashEntry {
    qint64 id = 0;
    QString kind;
    qint64 key = 0;
    qint64 deleted = 0;
    QByteArray sealed;
};

struct Version {
    qint64 id = 0;
    qint64 changed = 0;
    // The record as it was; nothing when the row does not open.
    std::optional<Row> row;
};

// Where a restored record or template now lies.
struct Restored {
    QString kind;
    qint64 key = 0;        // its key (a template's home row id)
    bool sameKey = true;   // false: its old key was taken, it has a new one
    qint64 templateId = 0; // a template record's template
};

// A field's text as its editor shows it: decrypted when it is stored
// encrypted, NULL as the empty text.
QString shownText(const Field& field, const Row& row,
                  const std::function<QString(const QString&)>& decrypt);

// One of the two lines the entry's own list shows for it: a record's as its
// record list draws it (`decrypt` reads a line stored encrypted), a
// template's name and description as the template list draws them.
QString entryLine(const TrashEntry& entry, const std::vector<StoredRow>& rows, bool first,
                  const std::function<QString(const QString&)>& decrypt);

// A time the nets keep (milliseconds since 1970-01-01 UTC), in local time:
// "3 May 2027, 14:05".
QString shownTime(qint64 millis);

class RecordNets {
public:
    // `key` must be set (the vault is open), and outlive the nets: they
    // derive their keys from it when first needed.
    RecordNets(Database& db, const VaultKey& key);
    RecordNets(Database& db, VaultKey&& key) = delete;

    // ---- inside the caller's transaction ----

    // Keeps the record of `kind` (its editor's description `d`) stored under
    // `key` in the trash, before the caller deletes it. A record that is not
    // there keeps nothing; returns whether one was kept.
    bool keepDeleted(const QString& kind, const EditorDescription& d, const QVariant& key,
                     qint64 now);
    // Keeps a template's two rows (by their row ids) in the trash, before the
    // caller deletes them; the records of it in the trash go with it.
    bool keepTemplate(const QVariant& homeRowId, const QVariant& definitionRowId, qint64 now);
    // Keeps the stored version of the record before the caller's update
    // replaces it, when the update changes it: when a field's text
    // (`fieldText`, as the save binds it), a fixed value, or a column the
    // save does not write, would differ. At most `keepVersions` versions of
    // the record stay (0: none). Returns whether one was kept.
    bool keepVersion(const QString& kind, const EditorDescription& d, const QVariant& key,
                     const std::function<QString(const Field&)>& fieldText,
                     const std::function<QString(const QString&)>& decrypt, qint64 now,
                     int keepVersions);

    // ---- the trash, one transaction each ----

    // The entries of the trash's list, newest first (the records a deleted
    // template holds are not among them).
    std::vector<TrashEntry> trash();
    // The records a deleted template's entry holds.
    std::vector<TrashEntry> heldBy(qint64 entryId);
    // An entry's rows; nothing when they do not open under this vault's key
    // (or the key is gone before the first was opened).
    std::optional<std::vector<StoredRow>> open(const TrashEntry& entry) const;
    // Puts the entry's rows back: under the old key when it is free, else
    // under a new one, and the entry leaves the trash. Throws Refusal (an
    // entry that does not open, a record whose template is gone) and
    // StorageError.
    Restored restore(qint64 entryId);
    // The entry, the records it holds and their history go for good.
    void deleteForever(qint64 entryId);
    // Every entry and its history.
    void empty();
    // The entries deleted before `before` (milliseconds), as deleteForever;
    // returns how many of the list's entries went.
    int purge(qint64 before);

    // ---- the history ----

    // The versions of the record, newest first.
    std::vector<Version> versions(const QString& kind, const QVariant& key);
    // Whether a history row names the record (for a screen's button).
    bool hasVersions(const QString& kind, const QVariant& key);

    Database& database() { return db_; }

private:
    std::vector<TrashEntry> entries(const QString& where, const QVariantMap& params);
    void forget(const std::vector<TrashEntry>& doomed);
    void restoreRecord(const TrashEntry& entry, const StoredRow& row, Restored& out);
    void restoreTemplate(const TrashEntry& entry, const std::vector<StoredRow>& rows,
                         Restored& out);

    // Each sealer is made when it is first needed (its key takes locked
    // memory), so that a delete or an update makes only its own.
    const ValueSealer& trashSealer() const;
    const ValueSealer& historySealer() const;

    Database& db_;
    const VaultKey& key_;
    mutable std::optional<ValueSealer> trash_;
    mutable std::optional<ValueSealer> history_;
};

// Whether the vault has the tables of the nets (a vault an older build made
// gains them at the next start of the app).
bool hasNetTables(Database& db);

} // namespace tavrel::nets
