// The rows of a list, as its statements read them, drawn by the screen's
// item renderer. The rows stay in compact RowStores (one per statement, in
// the order they were given); the renderer works a line out each time the
// view asks for it, so a list makes strings (and decrypts) only for the rows
// on show and stores nothing decrypted. A row's full map is made only when
// it is asked for (a row chosen for its editor).
#pragma once

#include "storage/row_store.h"

#include <QAbstractListModel>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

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

    // The list's rows become these.
    void setRows(RowStore rows);
    // These rows follow the present ones (a statement's rows read later,
    // with columns of their own).
    void appendRows(RowStore rows);
    // The full row at `index` (every column, as its statement read it), or
    // nothing when there is no such row.
    std::optional<Row> rowAt(int index) const;
    // The row at `index` as it is stored (valid until the rows change), or
    // nothing when there is no such row.
    std::optional<RowRef> refAt(int index) const;
    // One value of the row at `index`, without making the whole row; null
    // when there is no such row or column.
    QVariant valueAt(int index, QStringView column) const;
    int count() const { return count_; }
    // The memory the rows hold, in bytes.
    std::size_t heapBytes() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    // The store that holds the list's row `index`, and the row in it.
    std::pair<const RowStore*, qsizetype> locate(int index) const;

    Renderer renderer_;
    std::vector<RowStore> stores_;
    std::vector<int> firsts_; // the list's index of each store's first row
    int count_ = 0;
};

} // namespace tavrel
