// The rows of a list, as its statement read them, drawn by the screen's item
// renderer. The renderer works a line out each time the view asks for it,
// so a list decrypts only the rows on show and stores nothing decrypted.
#pragma once

#include "storage/database.h"

#include <QAbstractListModel>
#include <QUrl>

#include <functional>

namespace tavrel {

class RowListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { FirstLine = Qt::UserRole + 1, SecondLine, Icon };

    struct Renderer {
        std::function<QString(const Row&)> firstLine;
        std::function<QString(const Row&)> secondLine;
        std::function<QUrl(const Row&)> icon; // may be empty: no icon
    };

    explicit RowListModel(Renderer renderer, QObject* parent = nullptr);

    void setRows(Rows rows);
    const Rows& rows() const { return rows_; }
    const Row* rowAt(int index) const;
    int count() const { return static_cast<int>(rows_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    Renderer renderer_;
    Rows rows_;
};

} // namespace tavrel
