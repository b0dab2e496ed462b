// The searchable lines of every row of a list (search_lines.h), decrypted
// once beforehand: what the search yardsticks scan.
#pragma once

#include "app/field_cipher.h"
#include "app/search_text.h"
#include "bench_vault.h"
#include "screens/row_list_model.h"
#include "screens/search_lines.h"
#include "storage/database.h"

#include <vector>

namespace tavrel::bench {

// Each row's lines, folded for the search rule when `fold`.
inline std::vector<std::vector<QString>>
searchableLines(const BenchVault& vault, const RowListModel& model, bool fold = false) {
    Database db(QString::fromStdString(vault.path));
    TemplateShapeCache shapes(
        [&db](const QString& sql, const QVariantMap& params) { return db.run(sql, params); });
    const QString key = vault.context.vaultKey.text();
    std::vector<std::vector<QString>> rows;
    rows.reserve(static_cast<std::size_t>(model.rowCount()));
    for (int i = 0; i < model.rowCount(); ++i) {
        std::vector<QString> texts;
        for (SearchLine& line : searchLinesOf(
                 *model.refAt(i), [&](const QString& stored) { return decryptField(stored, key); },
                 [&](qint64 id) { return shapes.shape(id); })) {
            texts.push_back(fold ? foldForSearch(line.text) : std::move(line.text));
        }
        rows.push_back(std::move(texts));
    }
    return rows;
}

// The rows in which a line holds `query`.
inline int rowsHolding(const std::vector<std::vector<QString>>& rows, const QString& query,
                       Qt::CaseSensitivity cs = Qt::CaseInsensitive) {
    int hits = 0;
    for (const std::vector<QString>& lines : rows) {
        for (const QString& line : lines) {
            if (line.contains(query, cs)) {
                ++hits;
                break;
            }
        }
    }
    return hits;
}

} // namespace tavrel::bench
