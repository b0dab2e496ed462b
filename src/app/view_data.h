// The data records that screens are pushed with.
#pragma once

#include "storage/database.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <variant>

namespace tavrel {

// Handed to the record list and to the record editors.
struct ViewData {
    QVariant Screen;        // the category's screen code; empty for a template
    QString Title;          // the category's title, for display
    qint64 TMPLID = 0;      // the row id of the category's home row
    std::optional<Row> Lst; // the chosen record; absent for a new one
    // Ours: the key of the record the list opens on (the one an editor has
    // just saved); empty for the first row.
    QVariant Current;

    // Whether two records without a chosen row are the same record, field by
    // field (values and their types); a record with a row is never the same.
    bool sameWithoutRow(const ViewData& other) const {
        const auto same = [](const QVariant& a, const QVariant& b) {
            return a.metaType() == b.metaType() && a == b;
        };
        return !Lst && !other.Lst && same(Screen, other.Screen) && Title == other.Title &&
               TMPLID == other.TMPLID && same(Current, other.Current);
    }
};

// What a screen is pushed with: nothing, a ViewData, or a bare row (the
// template designer gets the chosen template's row).
using DataRecord = std::variant<std::monostate, ViewData, Row>;

} // namespace tavrel
