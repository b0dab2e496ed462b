// The history of a record: its editor's History button, the versions newest
// first with the fields each update changed, secrets masked until shown,
// "Restore this version" as an ordinary update (kept in turn), and at most
// history/keepVersions versions per record (0: none).
#include "screens/history_screen.h"
#include "screens/nets/record_nets.h"
#include "support/vault_fixture.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

class HistoryTest : public VaultFixture {
protected:
    static ViewData websites(std::optional<Row> row = std::nullopt) {
        ViewData v;
        v.categoryCode = 3;
        v.title = QStringLiteral("Websites");
        v.templateId = 3;
        if (row) v.record = recordKindFor(3).choose(std::move(*row));
        return v;
    }

    void openWebsite(std::optional<qint64> key = std::nullopt) {
        std::optional<Row> row;
        if (key) {
            row = sql(QStringLiteral("select 3 as SCREEN,* from web_master WHERE WEBID=:K"),
                      {{QStringLiteral(":K"), *key}})
                      .value(0);
        }
        ASSERT_TRUE(navigator->push(QStringLiteral("web_entry"), websites(row)));
    }

    void save() {
        tap(QStringLiteral("btnSave"));
        ASSERT_EQ(openMessageText(), "Saved");
        answer(MessageButton::Ok);
    }

    qint64 addWebsite(const QString& password) {
        openWebsite();
        type(QStringLiteral("txtServer"), QStringLiteral("example.org"));
        type(QStringLiteral("txtPWD"), password);
        save();
        return sql(QStringLiteral("SELECT max(WEBID) AS K FROM web_master"))
            .value(0)
            .value("K")
            .toLongLong();
    }

    void change(qint64 key, const QString& input, const QString& text, qint64 at) {
        platform.setNow(at);
        openWebsite(key);
        type(input, text);
        save();
    }

    QString storedPassword(qint64 key) {
        return decrypt(sql(QStringLiteral("SELECT PWD FROM web_master WHERE WEBID=:K"),
                           {{QStringLiteral(":K"), key}})
                           .value(0)
                           .value("PWD")
                           .toString());
    }

    QString line(const HistoryScreen& history, int row, bool first) {
        return history.versions()
            .data(history.versions().index(row),
                  first ? RowListModel::FirstLine : RowListModel::SecondLine)
            .toString();
    }

    void setKeepVersions(int n) {
        QSettings file(Settings(dir.path()).path(), QSettings::IniFormat);
        file.setValue(QStringLiteral("history/keepVersions"), n);
    }

    qint64 versions() { return count(QStringLiteral("history")); }

    const qint64 t0 = 1'800'000'000'000;
};

TEST_F(HistoryTest, TheVersionsShowTheirChangesMaskSecretsAndOneIsRestoredAsAnUpdate) {
    openWebsite();
    EXPECT_FALSE(control(QStringLiteral("btnHistory")).isVisible()) << "a new record has none";
    const qint64 key = addWebsite(QStringLiteral("first"));
    change(key, QStringLiteral("txtPWD"), QStringLiteral("second"), t0);
    change(key, QStringLiteral("txtCname"), QStringLiteral("Example"), t0 + 60'000);

    openWebsite(key);
    ASSERT_TRUE(control(QStringLiteral("btnHistory")).isVisible());
    tap(QStringLiteral("btnHistory"));
    ASSERT_EQ(topClass(), "record_history");
    auto& history = top<HistoryScreen>();
    EXPECT_EQ(screen().title(), "History");
    ASSERT_EQ(history.versions().count(), 2);
    EXPECT_EQ(line(history, 0, true), nets::shownTime(t0 + 60'000));
    EXPECT_EQ(line(history, 0, false), "Changed: Name");
    EXPECT_EQ(line(history, 1, true), nets::shownTime(t0));
    EXPECT_EQ(line(history, 1, false), "Changed: Password");

    history.chooseVersion(1);
    EXPECT_EQ(control(QStringLiteral("lblVersion")).text(), "Password: ••••••••");
    toggle(QStringLiteral("chkShowSecrets"), true);
    EXPECT_EQ(control(QStringLiteral("lblVersion")).text(), "Password: first");
    history.chooseVersion(0);
    EXPECT_EQ(control(QStringLiteral("lblVersion")).text(), "Name: ");
    toggle(QStringLiteral("chkShowSecrets"), false);

    history.chooseVersion(1);
    platform.setNow(t0 + 120'000);
    tap(QStringLiteral("btnRestoreVersion"));
    EXPECT_EQ(openMessageText(), "Saved");
    answer(MessageButton::Ok);
    ASSERT_EQ(topClass(), "bank_home");
    EXPECT_EQ(std::get_if<ViewData>(navigator->currentData())->currentKey.toLongLong(), key);
    EXPECT_EQ(storedPassword(key), "first");
    EXPECT_EQ(sql(QStringLiteral("SELECT RNAME, COMP FROM web_master")).value(0).value("RNAME"), "")
        << "every field as the version held it";
    EXPECT_EQ(versions(), 3) << "the restore is an update, kept in turn";

    // Back from the history, the editor shows the record as it is now.
    openWebsite(key);
    tap(QStringLiteral("btnHistory"));
    ASSERT_EQ(top<HistoryScreen>().versions().count(), 3);
    EXPECT_EQ(line(top<HistoryScreen>(), 0, false), "Changed: Name, Password");
    tap(QStringLiteral("btnBack"));
    EXPECT_EQ(topClass(), "web_entry");
    EXPECT_EQ(control(QStringLiteral("txtPWD")).text(), "first");
}

TEST_F(HistoryTest, AtMostTheSetNumberOfVersionsIsKeptTheOldestGoingFirst) {
    setKeepVersions(3);
    const qint64 key = addWebsite(QStringLiteral("p0"));
    for (int i = 1; i <= 5; ++i) {
        change(key, QStringLiteral("txtPWD"), QStringLiteral("p%1").arg(i), t0 + i);
    }
    Database db(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
    nets::RecordNets nets(db, context->vaultKey);
    QStringList kept;
    for (const nets::Version& v : nets.versions(QStringLiteral("web_entry"), key)) {
        kept << decrypt(v.row->value(QStringLiteral("PWD")).toString());
    }
    EXPECT_EQ(kept, (QStringList{"p4", "p3", "p2"}));

    setKeepVersions(0);
    change(key, QStringLiteral("txtPWD"), QStringLiteral("p6"), t0 + 6);
    EXPECT_EQ(versions(), 0) << "none is kept, and those there go at the next change";
    EXPECT_EQ(storedPassword(key), "p6");
}

} // namespace
} // namespace tavrel::testing
