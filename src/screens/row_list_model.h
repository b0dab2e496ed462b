// The rows of a list, as its statement read them, drawn by the screen's item
// renderer. The rows stay in a compact RowStore; the renderer works a line
// out each time the view asks for it, so a list makes strings (and decrypts)
// only for the rows on show and stores nothing decrypted. A row's full map
// is made only when it is asked for (a row chosen for its editor).
#pragma once

#include "storage/row_store.h"

#include <QAbstractListModel>
#include <QUrl>

#include <functional>
#include <optional>

namespace tavrel {

class RowListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { FirstLine = Qt::UserRole + 1, SecondLine, Icon };

    struct Renderer {
        std::function<QString(const RowRef&)> firstLine;
        std::function<QString(const RowRef&)> secondLine;
        std::function<QUrl(const RowRef&)> icon; // may be empty: no icon
    };

    explicit RowListModel(Renderer renderer, QObject* parent = nullptr);

    void setRows(RowStore rows);
    const RowStore& rows() const { return rows_; }
    // The full row at `index` (every column, as the statement read it), or
    // nothing when there is no such row.
    std::optional<Row> rowAt(int index) const;
    int count() const { return static_cast<int>(rows_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    Renderer renderer_;
    RowStore rows_;
};

} // namespace tavrel
