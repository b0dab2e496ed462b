// What the browsing tests share: a vault fixture that can open the home
// screen and a record list, stand in for screens that the lists open, and
// read a list as the view draws it.
#pragma once

#include "screens/home_screen.h"
#include "screens/record_list_screen.h"
#include "support/vault_fixture.h"

#include <ostream>
#include <utility>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tavrel::testing {

using Lines = std::vector<std::pair<QString, QString>>;

class BrowseFixture : public VaultFixture {
protected:
    // Replaces the screen class with a bare screen, so that a push of it
    // succeeds and the record it was pushed with can be read back.
    void standIn(const QString& screenClass) {
        registry.add(
            screenClass,
            [screenClass](AppContext& c, const DataRecord& d) {
                return std::make_unique<Screen>(c, screenClass, d);
            },
            QStringLiteral("StandIn.qml"));
    }

    // The ViewData the screen on top was pushed with, or nullptr.
    const ViewData* topData() const {
        const DataRecord* data = navigator->currentData();
        return data ? std::get_if<ViewData>(data) : nullptr;
    }

    HomeScreen& openHome() {
        EXPECT_TRUE(navigator->push(QStringLiteral("home")));
        return top<HomeScreen>();
    }

    RecordListScreen& openList(const QVariant& code, const QString& title, qint64 templateId = 0) {
        ViewData data;
        data.categoryCode = code;
        data.title = title;
        data.templateId = templateId;
        EXPECT_TRUE(navigator->push(QStringLiteral("bank_home"), data));
        return top<RecordListScreen>();
    }

    // A user template's category row, as the template designer writes it.
    qint64 addTemplate(const QString& name) {
        sql(QStringLiteral("INSERT INTO home (DNAME,\"DESC\",DEF,ICO) VALUES (:N,:D,0,'std.png')"),
            {{QStringLiteral(":N"), name},
             {QStringLiteral(":D"), name + QStringLiteral(" records")}});
        return sql(QStringLiteral("SELECT max(rowid) AS ID FROM home"))
            .value(0)
            .value("ID")
            .toLongLong();
    }

    // Both lines of every row, through the model as the view reads them.
    static Lines lines(const QAbstractItemModel& model) {
        Lines out;
        for (int i = 0; i < model.rowCount(); ++i) {
            const QModelIndex at = model.index(i, 0);
            out.emplace_back(model.data(at, RowListModel::FirstLine).toString(),
                             model.data(at, RowListModel::SecondLine).toString());
        }
        return out;
    }
};

} // namespace tavrel::testing
