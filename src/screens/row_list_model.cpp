#include "row_list_model.h"

namespace tavrel {

RowListModel::RowListModel(Renderer renderer, QObject* parent)
    : QAbstractListModel(parent), renderer_(std::move(renderer)) {}

void RowListModel::setRows(RowStore rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    emit countChanged();
}

std::optional<Row> RowListModel::rowAt(int index) const {
    if (index < 0 || index >= count()) return std::nullopt;
    return rows_.row(index);
}

int RowListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const RowRef row(rows_, index.row());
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
