// The data records that screens are pushed with.
#pragma once

#include "storage/database.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <variant>

namespace tavrel {

// A record chosen in a list, as its editor receives it: its key (the value
// of its table's key column, as the list read it) and its whole row (every
// column as the list statement read it).
struct ChosenRecord {
    QVariant key;
    Row row;

    bool operator==(const ChosenRecord&) const = default;
};

// Handed to the record list and to the record editors.
struct ViewData {
    // The category's code, the DID of its home row; empty for a template.
    QVariant categoryCode;
    QString title;         // the category's title, for display
    qint64 templateId = 0; // the row id of the category's home row
    // The chosen record; absent for a new one.
    std::optional<ChosenRecord> record;
    // The key of the record the list opens on (the one an editor has
    // just saved, or the one the user left the list on); empty for the
    // first row.
    QVariant currentKey;
    // Where the user left a list that back shows again: its search text,
    // and how far below the top of the list's view the current row stood,
    // in pixels (negative: no place kept, the row is brought into view).
    QString searchText;
    double rowOffset = -1;

    // The same category with no record chosen and none to open on: what
    // every move between a list and an editor starts from.
    ViewData categoryOnly() const {
        ViewData next;
        next.categoryCode = categoryCode;
        next.title = title;
        next.templateId = templateId;
        return next;
    }

    // Whether two records without a chosen record are the same, field by
    // field (values and their types); a record with one is never the same.
    bool sameWithoutRecord(const ViewData& other) const {
        const auto same = [](const QVariant& a, const QVariant& b) {
            return a.metaType() == b.metaType() && a == b;
        };
        return !record && !other.record && same(categoryCode, other.categoryCode) &&
               title == other.title && templateId == other.templateId &&
               same(currentKey, other.currentKey) && searchText == other.searchText &&
               rowOffset == other.rowOffset;
    }
};

// What a screen is pushed with: nothing, a ViewData, or a bare row (the
// template designer gets the chosen template's row).
using DataRecord = std::variant<std::monostate, ViewData, Row>;

} // namespace tavrel
