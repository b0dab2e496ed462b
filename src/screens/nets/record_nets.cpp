#include "screens/nets/record_nets.h"

#include "app/translation.h"
#include "screens/template_fields.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace tavrel::nets {

namespace {

constexpr std::string_view kTrashPurpose = "trash";
constexpr std::string_view kHistoryPurpose = "history";

const QString kTemplateRecords = QStringLiteral("tmpl_data");
const QString kTemplateId = QStringLiteral("TMPLID");
const QString kRowId = QStringLiteral("rowid");

// What a sealed row is bound to: its kind and its key. A row moved to
// another record, or to another kind, does not open.
QByteArray boundTo(const QString& kind, qint64 key) {
    return (kind + QChar(0x1f) + QString::number(key)).toUtf8();
}

QString quoted(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

qint64 countOf(Database& db, const QString& sql, const QVariantMap& params) {
    return db.run(sql, params).value(0).value(QStringLiteral("N")).toLongLong();
}

// The record's row as stored, every column; none when it is not there.
std::optional<Row> storedRecord(Database& db, const EditorDescription& d, const QVariant& key) {
    const Rows rows =
        db.run(QStringLiteral("SELECT * FROM ") + d.table + QStringLiteral(" WHERE ") +
                   d.keyColumn + QStringLiteral("=:") + d.keyColumn,
               {{QLatin1Char(':') + d.keyColumn, key}});
    if (rows.isEmpty()) return std::nullopt;
    return rows.front();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether the update that binds `fieldText` to the fields of `d` changes the
// stored row: a field's text, a fixed value, or a column the save does not
// name (it becomes NULL), as the editor would show them.
bool changes(const EditorDescription& d, const Row& stored,
             const std::function<QString(const Field&)>& fieldText,
             const std::function<QString(const QString&)>& decrypt) {
    QStringList named{d.keyColumn};
    for (const Field& field : d.fields) {
        if (field.column.isEmpty()) continue;
        named << field.column;
        const QString given = fieldText(field);
        if (shownText(field, stored, decrypt) != (given.isNull() ? QStringLiteral("") : given)) {
            return true;
        }
    }
    for (const FixedValue& fixed : d.fixed) {
        named << fixed.column;
        const QVariant value = stored.value(fixed.column);
        if (value.isNull() || value.toString() != QString::number(fixed.value)) return true;
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const bool writes = std::any_of(named.cbegin(), named.cend(),
                                        [&](const QString& c) { return sameName(c, it.key()); });
        if (!writes && !it.value().isNull() && !it.value().toString().isEmpty()) return true;
    }
    return false;
}

// Inserts a row's columns that the table has (and its rowid, when the row
// carries one), but those named in `leaveOut`.
void insertRow(Database& db, const QString& table, const Row& columns,
               const QStringList& leaveOut) {
    QStringList have{kRowId};
    for (const Row& c : db.run(QStringLiteral("SELECT name FROM pragma_table_info(:T)"),
                               {{QStringLiteral(":T"), table}})) {
        have << c.value(QStringLiteral("name")).toString();
    }
    QStringList names;
    QStringList places;
    QVariantMap params;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        const auto in = [&](const QStringList& list) {
            return std::any_of(list.cbegin(), list.cend(),
                               [&](const QString& c) { return sameName(c, it.key()); });
        };
        if (!in(have) || in(leaveOut)) continue;
        const QString place = QStringLiteral(":v%1").arg(names.size());
        names << quoted(it.key());
        places << place;
        params.insert(place, it.value());
    }
    db.run(QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" (") +
               names.join(QLatin1Char(',')) + QStringLiteral(") VALUES(") +
               places.join(QLatin1Char(',')) + QLatin1Char(')'),
           params);
}

const StoredRow* rowOf(const std::vector<StoredRow>& rows, const QString& table) {
    for (const StoredRow& row : rows) {
        if (row.table == table) return &row;
    }
    return nullptr;
}

QString unreadable() {
    return QCoreApplication::translate(
        "RecordNets", "This entry cannot be read with this vault's key, so it cannot be restored.");
}

} // namespace

const RecordKind* kindNamed(const QString& editorClass) {
    if (editorClass == templateKind().editorClass) return &templateKind();
    for (const RecordKind& kind : builtInKinds()) {
        if (kind.hasRecords() && kind.editorClass == editorClass) return &kind;
    }
    return nullptr;
}

QString shownText(const Field& field, const Row& row,
                  const std::function<QString(const QString&)>& decrypt) {
    const QVariant value = row.value(field.column);
    if (value.isNull()) return QStringLiteral("");
    return field.encrypted ? decrypt(value.toString()) : value.toString();
}

QString entryLine(const TrashEntry& entry, const std::vector<StoredRow>& rows, bool first,
                  const std::function<QString(const QString&)>& decrypt) {
    if (rows.empty()) return {};
    if (entry.kind == kTemplateKind) {
        const StoredRow* home = rowOf(rows, QStringLiteral("home"));
        return home ? home->columns.value(first ? QStringLiteral("DNAME") : QStringLiteral("DESC"))
                          .toString()
                    : QString();
    }
    const RecordKind* kind = kindNamed(entry.kind);
    if (!kind) return {};
    const ListLine& which = first ? kind->first : kind->second;
    if (which.column.isEmpty()) return {};
    const QVariant stored = rows.front().columns.value(which.column);
    if (stored.isNull()) return {};
    return which.decrypted ? decrypt(stored.toString()) : stored.toString();
}

QString shownTime(qint64 millis) {
    return shownLocale().toString(QDateTime::fromMSecsSinceEpoch(millis),
                                  QStringLiteral("d MMM yyyy, HH:mm"));
}

namespace {

bool hasTable(Database& db, const QString& name) {
    return countOf(db,
                   QStringLiteral("SELECT count(*) AS N FROM sqlite_master WHERE type='table' AND "
                                  "name=:N"),
                   {{QStringLiteral(":N"), name}}) == 1;
}

const QString kSecretTable = QStringLiteral("tmpl_secret");

} // namespace

bool hasNetTables(Database& db) {
    return countOf(db,
                   QStringLiteral("SELECT count(*) AS N FROM sqlite_master WHERE type='table' AND "
                                  "name IN ('trash','history')"),
                   {}) == 2;
}

RecordNets::RecordNets(Database& db, const VaultKey& key) : db_(db), key_(key) {
    if (!key.isSet()) throw std::invalid_argument("no vault key to keep the nets under");
}

const ValueSealer& RecordNets::trashSealer() const {
    if (!trash_) trash_.emplace(key_, kTrashPurpose);
    return *trash_;
}

const ValueSealer& RecordNets::historySealer() const {
    if (!history_) history_.emplace(key_, kHistoryPurpose);
    return *history_;
}

// ---- inside the caller's transaction ----

bool RecordNets::keepDeleted(const QString& kind, const EditorDescription& d, const QVariant& key,
                             qint64 now) {
    const std::optional<Row> stored = storedRecord(db_, d, key);
    if (!stored) return false;
    const qint64 number = key.toLongLong();
    db_.run(QStringLiteral("INSERT INTO trash (KIND,RECKEY,DELETED,ROWDATA) VALUES(:K,:R,:T,:D)"),
            {{QStringLiteral(":K"), kind},
             {QStringLiteral(":R"), number},
             {QStringLiteral(":T"), now},
             {QStringLiteral(":D"),
              trashSealer().seal(packRows({StoredRow{d.table, *stored}}), boundTo(kind, number))}});
    return true;
}

bool RecordNets::keepTemplate(const QVariant& homeRowId, const QVariant& definitionRowId,
                              qint64 now) {
    std::vector<StoredRow> rows;
    for (const auto& [table, id] : {std::pair{QStringLiteral("home"), homeRowId},
                                    std::pair{QStringLiteral("tmpl_def"), definitionRowId}}) {
        const Rows found = db_.run(QStringLiteral("SELECT rowid,* FROM ") + table +
                                       QStringLiteral(" WHERE rowid=:ROWID"),
                                   {{QStringLiteral(":ROWID"), id}});
        if (!found.isEmpty()) rows.push_back(StoredRow{table, found.front()});
    }
    if (rows.empty()) return false;
    // Which of its fields are secret goes with it.
    if (hasTable(db_, kSecretTable)) {
        for (const Row& mark : db_.run(QString::fromLatin1(template_fields::kSecretFields),
                                       {{QStringLiteral(":TMPLID"), homeRowId}})) {
            rows.push_back(StoredRow{kSecretTable, mark});
        }
    }
    const qint64 key = homeRowId.toLongLong();
    db_.run(
        QStringLiteral("INSERT INTO trash (KIND,RECKEY,DELETED,ROWDATA) VALUES(:K,:R,:T,:D)"),
        {{QStringLiteral(":K"), kTemplateKind},
         {QStringLiteral(":R"), key},
         {QStringLiteral(":T"), now},
         {QStringLiteral(":D"), trashSealer().seal(packRows(rows), boundTo(kTemplateKind, key))}});
    const qint64 entry = db_.lastInsertId();
    // The template's records in the trash go with it.
    for (const TrashEntry& record : entries(QStringLiteral("KIND=:K AND HELDBY IS NULL"),
                                            {{QStringLiteral(":K"), kTemplateRecords}})) {
        const std::optional<std::vector<StoredRow>> opened = open(record);
        if (!opened || opened->empty() ||
            opened->front().columns.value(kTemplateId).toLongLong() != key) {
            continue;
        }
        db_.run(QStringLiteral("UPDATE trash SET HELDBY=:H WHERE TRID=:T"),
                {{QStringLiteral(":H"), entry}, {QStringLiteral(":T"), record.id}});
    }
    return true;
}

bool RecordNets::keepVersion(const QString& kind, const EditorDescription& d, const QVariant& key,
                             const std::function<QString(const Field&)>& fieldText,
                             const std::function<QString(const QString&)>& decrypt, qint64 now,
                             int keepVersions) {
    const std::optional<Row> stored = storedRecord(db_, d, key);
    if (!stored || !changes(d, *stored, fieldText, decrypt)) return false;
    const qint64 number = key.toLongLong();
    if (keepVersions > 0) {
        db_.run(
            QStringLiteral("INSERT INTO history (KIND,RECKEY,CHANGED,ROWDATA) VALUES(:K,:R,:T,:D)"),
            {{QStringLiteral(":K"), kind},
             {QStringLiteral(":R"), number},
             {QStringLiteral(":T"), now},
             {QStringLiteral(":D"), historySealer().seal(packRows({StoredRow{d.table, *stored}}),
                                                         boundTo(kind, number))}});
    }
    db_.run(QStringLiteral("DELETE FROM history WHERE KIND=:K1 AND RECKEY=:R1 AND HID NOT IN "
                           "(SELECT HID FROM history WHERE KIND=:K2 AND RECKEY=:R2 ORDER BY HID "
                           "DESC LIMIT :N)"),
            {{QStringLiteral(":K1"), kind},
             {QStringLiteral(":R1"), number},
             {QStringLiteral(":K2"), kind},
             {QStringLiteral(":R2"), number},
             {QStringLiteral(":N"), keepVersions}});
    return keepVersions > 0;
}

// ---- the trash ----

std::vector<TrashEntry> RecordNets::entries(const QString& where, const QVariantMap& params) {
    std::vector<TrashEntry> out;
    db_.each(QStringLiteral("SELECT TRID,KIND,RECKEY,DELETED,ROWDATA FROM trash WHERE ") + where,
             params, [&out](const Row& row) {
                 out.push_back(TrashEntry{row.value(QStringLiteral("TRID")).toLongLong(),
                                          row.value(QStringLiteral("KIND")).toString(),
                                          row.value(QStringLiteral("RECKEY")).toLongLong(),
                                          row.value(QStringLiteral("DELETED")).toLongLong(),
                                          row.value(QStringLiteral("ROWDATA")).toByteArray()});
             });
    return out;
}

std::vector<TrashEntry> RecordNets::trash() {
    return entries(QStringLiteral("HELDBY IS NULL ORDER BY DELETED DESC, TRID DESC"), {});
}

std::vector<TrashEntry> RecordNets::heldBy(qint64 entryId) {
    return entries(QStringLiteral("HELDBY=:H ORDER BY TRID"), {{QStringLiteral(":H"), entryId}});
}

std::optional<std::vector<StoredRow>> RecordNets::open(const TrashEntry& entry) const {
    // A list drawn once the vault has locked (its key wiped) opens nothing.
    if (!trash_ && !key_.isSet()) return std::nullopt;
    const std::optional<QByteArray> plain =
        trashSealer().open(entry.sealed, boundTo(entry.kind, entry.key));
    if (!plain) return std::nullopt;
    return unpackRows(*plain);
}

Restored RecordNets::restore(qint64 entryId) {
    Restored out;
    db_.transaction([&] {
        const std::vector<TrashEntry> found = entries(QStringLiteral("TRID=:T AND HELDBY IS NULL"),
                                                      {{QStringLiteral(":T"), entryId}});
        if (found.empty())
            throw Refusal(
                QCoreApplication::translate("RecordNets", "This entry is no longer in the trash."));
        const TrashEntry& entry = found.front();
        const std::optional<std::vector<StoredRow>> rows = open(entry);
        if (!rows || rows->empty()) throw Refusal(unreadable());
        out.kind = entry.kind;
        if (entry.kind == kTemplateKind) {
            restoreTemplate(entry, *rows, out);
        } else {
            restoreRecord(entry, rows->front(), out);
        }
        db_.run(QStringLiteral("DELETE FROM trash WHERE TRID=:T"),
                {{QStringLiteral(":T"), entry.id}});
    });
    return out;
}

void RecordNets::restoreRecord(const TrashEntry& entry, const StoredRow& row, Restored& out) {
    const RecordKind* kind = kindNamed(entry.kind);
    if (!kind || row.table != kind->editor.table) throw Refusal(unreadable());
    const EditorDescription& d = kind->editor;
    if (kind->isTemplate()) {
        out.templateId = row.columns.value(kTemplateId).toLongLong();
        if (countOf(db_,
                    QStringLiteral("SELECT count(*) AS N FROM home,tmpl_def WHERE home.rowid=:T "
                                   "AND tmpl_def.TMPLID=home.rowid"),
                    {{QStringLiteral(":T"), out.templateId}}) == 0) {
            throw Refusal(QCoreApplication::translate(
                "RecordNets", "The template of this record is gone, so the record "
                              "cannot be restored."));
        }
    }
    out.sameKey = countOf(db_,
                          QStringLiteral("SELECT count(*) AS N FROM ") + d.table +
                              QStringLiteral(" WHERE ") + d.keyColumn + QStringLiteral("=:K"),
                          {{QStringLiteral(":K"), entry.key}}) == 0;
    insertRow(db_, d.table, row.columns, out.sameKey ? QStringList{} : QStringList{d.keyColumn});
    out.key = out.sameKey ? entry.key : db_.lastInsertId();
}

void RecordNets::restoreTemplate(const TrashEntry& entry, const std::vector<StoredRow>& rows,
                                 Restored& out) {
    const StoredRow* home = rowOf(rows, QStringLiteral("home"));
    if (!home) throw Refusal(unreadable());
    const qint64 oldId = home->columns.value(kRowId).toLongLong();
    const auto taken = [this](const QString& table, const QVariant& id) {
        return countOf(db_,
                       QStringLiteral("SELECT count(*) AS N FROM ") + table +
                           QStringLiteral(" WHERE rowid=:R"),
                       {{QStringLiteral(":R"), id}}) > 0;
    };
    out.sameKey = !taken(QStringLiteral("home"), oldId);
    insertRow(db_, QStringLiteral("home"), home->columns,
              out.sameKey ? QStringList{} : QStringList{kRowId});
    out.key = out.sameKey ? oldId : db_.lastInsertId();
    out.templateId = out.key;
    if (const StoredRow* definition = rowOf(rows, QStringLiteral("tmpl_def"))) {
        Row columns = definition->columns;
        columns.insert(kTemplateId, out.key);
        insertRow(db_, QStringLiteral("tmpl_def"), columns,
                  taken(QStringLiteral("tmpl_def"), columns.value(kRowId)) ? QStringList{kRowId}
                                                                           : QStringList{});
    }
    if (hasTable(db_, kSecretTable)) {
        for (const StoredRow& mark : rows) {
            if (mark.table != kSecretTable) continue;
            db_.run(QStringLiteral("INSERT OR IGNORE INTO tmpl_secret (TMPLID, FIELD) "
                                   "VALUES (:TMPLID, :FIELD)"),
                    {{QStringLiteral(":TMPLID"), out.key},
                     {QStringLiteral(":FIELD"), mark.columns.value(QStringLiteral("FIELD"))}});
        }
    }
    // Its records come back to the trash, under the template's id as it is now.
    for (TrashEntry record :
         entries(QStringLiteral("HELDBY=:H"), {{QStringLiteral(":H"), entry.id}})) {
        if (out.key != oldId) {
            if (std::optional<std::vector<StoredRow>> opened = open(record);
                opened && !opened->empty()) {
                opened->front().columns.insert(kTemplateId, out.key);
                record.sealed =
                    trashSealer().seal(packRows(*opened), boundTo(record.kind, record.key));
            }
        }
        db_.run(QStringLiteral("UPDATE trash SET HELDBY=NULL, ROWDATA=:D WHERE TRID=:T"),
                {{QStringLiteral(":D"), record.sealed}, {QStringLiteral(":T"), record.id}});
    }
}

void RecordNets::forget(const std::vector<TrashEntry>& doomed) {
    // A record's history goes with its last trace: no row of its table holds
    // its key, and no other entry of the trash is a deleted copy of it.
    for (const TrashEntry& entry : doomed) {
        const RecordKind* kind = kindNamed(entry.kind);
        if (!kind && entry.kind != kTemplateKind) continue;
        // A template lives in home, by its row id.
        const QString table = kind ? kind->editor.table : QStringLiteral("home");
        const QString keyColumn = kind ? kind->editor.keyColumn : kRowId;
        const qint64 alsoDoomed =
            std::count_if(doomed.begin(), doomed.end(), [&](const TrashEntry& other) {
                return other.kind == entry.kind && other.key == entry.key;
            });
        const qint64 copies = countOf(
            db_, QStringLiteral("SELECT count(*) AS N FROM trash WHERE KIND=:K AND RECKEY=:R"),
            {{QStringLiteral(":K"), entry.kind}, {QStringLiteral(":R"), entry.key}});
        const qint64 live =
            countOf(db_,
                    QStringLiteral("SELECT count(*) AS N FROM ") + table +
                        QStringLiteral(" WHERE ") + keyColumn + QStringLiteral("=:K"),
                    {{QStringLiteral(":K"), entry.key}});
        if (live == 0 && copies <= alsoDoomed) {
            db_.run(QStringLiteral("DELETE FROM history WHERE KIND=:K AND RECKEY=:R"),
                    {{QStringLiteral(":K"), entry.kind}, {QStringLiteral(":R"), entry.key}});
        }
    }
}

void RecordNets::deleteForever(qint64 entryId) {
    db_.transaction([&] {
        const QVariantMap which{{QStringLiteral(":T"), entryId}, {QStringLiteral(":H"), entryId}};
        forget(entries(QStringLiteral("TRID=:T OR HELDBY=:H"), which));
        db_.run(QStringLiteral("DELETE FROM trash WHERE TRID=:T OR HELDBY=:H"), which);
    });
}

void RecordNets::empty() {
    db_.transaction([&] {
        forget(entries(QStringLiteral("1"), {}));
        db_.run(QStringLiteral("DELETE FROM trash"));
    });
}

int RecordNets::purge(qint64 before) {
    int gone = 0;
    db_.transaction([&] {
        const std::vector<TrashEntry> old = entries(
            QStringLiteral("HELDBY IS NULL AND DELETED < :B"), {{QStringLiteral(":B"), before}});
        std::vector<TrashEntry> doomed = old;
        for (const TrashEntry& entry : old) {
            for (TrashEntry& held :
                 entries(QStringLiteral("HELDBY=:H"), {{QStringLiteral(":H"), entry.id}})) {
                doomed.push_back(std::move(held));
            }
        }
        forget(doomed);
        for (const TrashEntry& entry : old) {
            db_.run(QStringLiteral("DELETE FROM trash WHERE TRID=:T OR HELDBY=:H"),
                    {{QStringLiteral(":T"), entry.id}, {QStringLiteral(":H"), entry.id}});
        }
        gone = static_cast<int>(old.size());
    });
    return gone;
}

// ---- the history ----

std::vector<Version> RecordNets::versions(const QString& kind, const QVariant& key) {
    const qint64 number = key.toLongLong();
    std::vector<Version> out;
    db_.each(QStringLiteral("SELECT HID,CHANGED,ROWDATA FROM history WHERE KIND=:K AND RECKEY=:R "
                            "ORDER BY HID DESC"),
             {{QStringLiteral(":K"), kind}, {QStringLiteral(":R"), number}}, [&](const Row& row) {
                 Version version{row.value(QStringLiteral("HID")).toLongLong(),
                                 row.value(QStringLiteral("CHANGED")).toLongLong(), std::nullopt};
                 if (!history_ && !key_.isSet()) { // the vault has locked
                     out.push_back(std::move(version));
                     return;
                 }
                 const std::optional<QByteArray> plain = historySealer().open(
                     row.value(QStringLiteral("ROWDATA")).toByteArray(), boundTo(kind, number));
                 if (plain) {
                     if (const auto rows = unpackRows(*plain); rows && rows->size() == 1) {
                         version.row = rows->front().columns;
                     }
                 }
                 out.push_back(std::move(version));
             });
    return out;
}

bool RecordNets::hasVersions(const QString& kind, const QVariant& key) {
    return countOf(db_,
                   QStringLiteral("SELECT count(*) AS N FROM history WHERE KIND=:K AND RECKEY=:R"),
                   {{QStringLiteral(":K"), kind}, {QStringLiteral(":R"), key.toLongLong()}}) > 0;
}

} // namespace tavrel::nets
