#include "row_list_model.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tavrel {

RowListModel::RowListModel(Renderer renderer, QObject* parent)
    : QAbstractListModel(parent), renderer_(std::move(renderer)) {}

void RowListModel::setRows(RowStore rows) {
    beginResetModel();
    stores_.clear();
    firsts_.clear();
    count_ = 0;
    if (!rows.isEmpty()) {
        count_ = static_cast<int>(rows.size());
        firsts_.push_back(0);
        stores_.push_back(std::move(rows));
    }
    endResetModel();
    emit countChanged();
}

void RowListModel::appendRows(RowStore rows) {
    if (rows.isEmpty()) return;
    if (rows.size() > std::numeric_limits<int>::max() - count_) {
        throw std::length_error("a list of more rows than a view can show");
    }
    const int added = static_cast<int>(rows.size());
    beginInsertRows({}, count_, count_ + added - 1);
    firsts_.push_back(count_);
    stores_.push_back(std::move(rows));
    count_ += added;
    endInsertRows();
    emit countChanged();
}

std::pair<const RowStore*, qsizetype> RowListModel::locate(int index) const {
    const auto after = std::upper_bound(firsts_.begin(), firsts_.end(), index);
    const auto store = static_cast<std::size_t>(after - firsts_.begin() - 1);
    return {&stores_[store], index - firsts_[store]};
}

std::optional<Row> RowListModel::rowAt(int index) const {
    if (index < 0 || index >= count()) return std::nullopt;
    const auto [store, row] = locate(index);
    return store->row(row);
}

std::optional<RowRef> RowListModel::refAt(int index) const {
    if (index < 0 || index >= count()) return std::nullopt;
    const auto [store, row] = locate(index);
    return RowRef(*store, row);
}

QVariant RowListModel::valueAt(int index, QStringView column) const {
    if (index < 0 || index >= count()) return {};
    const auto [store, row] = locate(index);
    return RowRef(*store, row).value(column);
}

std::size_t RowListModel::heapBytes() const {
    std::size_t bytes = 0;
    for (const RowStore& store : stores_)
        bytes += store.heapBytes();
    return bytes;
}

int RowListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const auto [store, at] = locate(index.row());
    const RowRef row(*store, at);
    switch (role) {
    case FirstLine:
    case Qt::DisplayRole:
        return renderer_.firstLine ? renderer_.firstLine(row) : QString();
    case SecondLine:
        return renderer_.secondLine ? renderer_.secondLine(row) : QString();
    case Icon:
        return renderer_.icon ? renderer_.icon(row) : QUrl();
    default:
        return {};
    }
}

QHash<int, QByteArray> RowListModel::roleNames() const {
    return {{FirstLine, "firstLine"}, {SecondLine, "secondLine"}, {Icon, "icon"}};
}

} // namespace tavrel
