#include "screens/vault_reencrypt.h"

#include "app/field_cipher.h"
#include "app/nonce_source.h"
#include "screens/record_kind.h"

namespace tavrel {

namespace {

void addColumns(std::vector<EncryptedColumns>& out, const EditorDescription& editor) {
    if (editor.table.isEmpty()) {
        return;
    }
    auto entry = std::find_if(out.begin(), out.end(),
                              [&](const EncryptedColumns& e) { return e.table == editor.table; });
    for (const Field& field : editor.fields) {
        if (!field.encrypted || field.column.isEmpty()) {
            continue;
        }
        if (entry == out.end()) {
            out.push_back({editor.table, {}});
            entry = out.end() - 1;
        }
        if (!entry->columns.contains(field.column)) {
            entry->columns << field.column;
        }
    }
}

bool tableExists(Database& db, const QString& table) {
    return !db.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=:T"),
                   {{QStringLiteral(":T"), table}})
                .isEmpty();
}

} // namespace

QString encryptFresh(const QString& text, const QString& key, qint64 nowMillis) {
    return encryptField(text, key, NonceSource::process().next(nowMillis));
}

std::vector<EncryptedColumns> encryptedColumns() {
    std::vector<EncryptedColumns> out;
    for (const RecordKind& kind : builtInKinds()) {
        addColumns(out, kind.editor);
    }
    addColumns(out, templateKind().editor);
    out.push_back({QStringLiteral("login_master"), {QStringLiteral("LCODE")}});
    return out;
}

qint64 reencryptVault(Database& db, const VaultKey& key, qint64 nowMillis) {
    const QString pass = key.text();
    qint64 written = 0;
    for (const EncryptedColumns& entry : encryptedColumns()) {
        if (!tableExists(db, entry.table)) {
            continue;
        }
        QString set;
        for (const QString& column : entry.columns) {
            set += (set.isEmpty() ? QString() : QStringLiteral(",")) + column +
                   QStringLiteral("=:") + column;
        }
        const QString update =
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid=:ROWID").arg(entry.table, set);
        // Read whole first: the updates then run on a connection with no
        // statement of this table still open.
        const Rows rows = db.run(QStringLiteral("SELECT rowid AS ROWID,%1 FROM %2")
                                     .arg(entry.columns.join(QLatin1Char(',')), entry.table));
        for (const Row& row : rows) {
            QVariantMap params{{QStringLiteral(":ROWID"), row.value(QStringLiteral("ROWID"))}};
            bool changed = false;
            for (const QString& column : entry.columns) {
                const QVariant stored = row.value(column);
                if (stored.isNull() || stored.toString().isEmpty()) {
                    params.insert(QLatin1Char(':') + column, stored);
                    continue;
                }
                QString text = decryptField(stored.toString(), pass);
                params.insert(QLatin1Char(':') + column, encryptFresh(text, pass, nowMillis));
                wipeTextEverywhere(text);
                changed = true;
                ++written;
            }
            if (changed) {
                db.run(update, params);
            }
        }
    }
    return written;
}

} // namespace tavrel
