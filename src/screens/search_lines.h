// The lines a search matches for a record: the two its list shows, then
// every field its editor shows in the clear, each under the caption the
// editor gives it. A masked field (a password, a PIN, a verification code, a
// safe's code, a template field marked secret) is never among them, nor a
// label that only numbers the record, nor a template field without a title
// (its editor does not show it).
//
// Every search of records (a list's, the search of every category, the
// command line's) reads a record's lines here and nowhere else.
#pragma once

#include "screens/record_kind.h"
#include "screens/template_fields.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tavrel {

// Runs a statement with its parameters, as Database::run does.
using RunStatement = std::function<QList<QVariantMap>(const QString&, const QVariantMap&)>;

struct SearchLine {
    QString caption; // empty for the two lines the list shows
    QString text;    // in the clear
};

// The first two lines of searchLinesOf() are the list's.
inline constexpr qsizetype kListedSearchLines = 2;

// What a search needs of a user template: its titles (F1..F19, in order) and
// the fields marked secret (1..19).
struct TemplateShape {
    QStringList titles;
    QSet<int> secret;
};

// The shape of the template a record of `templateId` belongs to; null when it
// has no definition (its editor then shows no field).
using TemplateShapes = std::function<const TemplateShape*(qint64 templateId)>;

// A template's shape as the vault holds it (tmpl_def, tmpl_secret), read by
// `run`; nothing without its definition. A vault without tmpl_secret has no
// secret field.
std::optional<TemplateShape> readTemplateShape(const RunStatement& run, qint64 templateId);

// The shapes a search has read, each read once; the cache is for one search
// (a template edited meanwhile is read again by the next).
class TemplateShapeCache {
public:
    explicit TemplateShapeCache(RunStatement run) : run_(std::move(run)) {}
    const TemplateShape* shape(qint64 templateId);
    void clear() { shapes_.clear(); }

private:
    RunStatement run_;
    std::map<qint64, std::optional<TemplateShape>> shapes_;
};

// Whether a search may read a field of a built-in kind: stored, edited, and
// not masked.
inline bool searchable(const Field& field) {
    return !field.column.isEmpty() && field.kind != FieldKind::Label && !field.mask;
}

// The lines of `row` (a Row, or a row of a RowStore), with `decrypt` for
// the encrypted ones. Wipe them (wipeText) once matched.
template <class R>
std::vector<SearchLine> searchLinesOf(const R& row,
                                      const std::function<QString(const QString&)>& decrypt,
                                      const TemplateShapes& templates) {
    std::vector<SearchLine> lines;
    lines.push_back({{}, listLineOf(row, true, decrypt)});
    lines.push_back({{}, listLineOf(row, false, decrypt)});
    const RecordKind& kind = recordKindFor(row.value(QStringLiteral("SCREEN")));
    const auto listed = [&](const QString& column) {
        return column == kind.first.column || column == kind.second.column;
    };
    const auto add = [&](const QString& caption, const QString& column, bool encrypted) {
        const QVariant stored = row.value(column);
        if (stored.isNull()) return;
        QString text = encrypted ? decrypt(stored.toString()) : stored.toString();
        if (!text.isEmpty()) lines.push_back({caption, std::move(text)});
    };
    if (kind.isTemplate()) {
        const TemplateShape* shape =
            templates ? templates(row.value(QStringLiteral("TMPLID")).toLongLong()) : nullptr;
        if (!shape) return lines;
        // A list line from a secret field is not searched either.
        for (int i = 1; i <= 2; ++i) {
            if (shape->secret.contains(i)) lines[static_cast<std::size_t>(i - 1)].text.clear();
        }
        for (int i = 1; i <= template_fields::kCount; ++i) {
            const QString title = shape->titles.value(i - 1);
            const QString column = template_fields::column(i);
            if (title.isEmpty() || shape->secret.contains(i) || listed(column)) continue;
            add(title, column, true);
        }
        return lines;
    }
    for (const Field& field : kind.editor.fields) {
        if (!searchable(field) || listed(field.column)) continue;
        add(field.caption, field.column, field.encrypted);
    }
    return lines;
}

} // namespace tavrel
