// The trash screen: its entries newest first, Delete for ever and Empty
// trash behind a question whose default is No, the history that goes with
// an entry (and stays while a record holds its key), and an entry that does
// not open under the vault's key.
#include "screens/nets/record_nets.h"
#include "screens/trash_screen.h"
#include "support/vault_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <type_traits>

namespace tavrel::testing {
namespace {

// The nets derive their keys from the vault key when first needed: a key
// that would be gone by then is refused when the code is built.
static_assert(!std::is_constructible_v<nets::RecordNets, Database&, VaultKey&&>);
static_assert(std::is_constructible_v<nets::RecordNets, Database&, const VaultKey&>);

class TrashTest : public VaultFixture {
protected:
    static ViewData banks(std::optional<Row> row = std::nullopt) {
        ViewData v;
        v.categoryCode = 5;
        v.title = QStringLiteral("Bank Accounts");
        v.templateId = 1;
        if (row) v.record = recordKindFor(5).choose(std::move(*row));
        return v;
    }

    void openBank(std::optional<qint64> key = std::nullopt) {
        std::optional<Row> row;
        if (key) {
            row = sql(QStringLiteral("select 5 as SCREEN,* from bank_master WHERE BID=:K"),
                      {{QStringLiteral(":K"), *key}})
                      .value(0);
        }
        ASSERT_TRUE(navigator->push(QStringLiteral("bank_entry"), banks(row)));
    }

    qint64 addBank(const QString& name) {
        openBank();
        type(QStringLiteral("txtBank"), name);
        type(QStringLiteral("txtAcNo"), QStringLiteral("1"));
        type(QStringLiteral("txtPWD"), name + QStringLiteral(" password"));
        tap(QStringLiteral("btnSave"));
        answer(MessageButton::Ok);
        return sql(QStringLiteral("SELECT max(BID) AS K FROM bank_master"))
            .value(0)
            .value("K")
            .toLongLong();
    }

    void renameBank(qint64 key, const QString& name) {
        openBank(key);
        type(QStringLiteral("txtBank"), name);
        tap(QStringLiteral("btnSave"));
        answer(MessageButton::Ok);
    }

    void deleteBank(qint64 key, qint64 at) {
        platform.setNow(at);
        openBank(key);
        tap(QStringLiteral("btnCancel"));
        answer(MessageButton::Yes);
    }

    TrashScreen& openTrash() {
        EXPECT_TRUE(navigator->push(QStringLiteral("trash")));
        return top<TrashScreen>();
    }

    QStringList firstLines(const TrashScreen& trash) {
        QStringList out;
        for (int i = 0; i < trash.entries().count(); ++i) {
            out << trash.entries()
                       .data(trash.entries().index(i), RowListModel::FirstLine)
                       .toString();
        }
        return out;
    }

    qint64 versionsOf(qint64 key) {
        return sql(QStringLiteral("SELECT count(*) AS N FROM history WHERE KIND='bank_entry' AND "
                                  "RECKEY=:K"),
                   {{QStringLiteral(":K"), key}})
            .value(0)
            .value("N")
            .toLongLong();
    }

    static constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
    const qint64 t0 = 1'800'000'000'000;
};

TEST_F(TrashTest, NewestFirstAndDeleteForEverAndEmptyTrashAskWithNoAsTheirDefault) {
    const qint64 a = addBank(QStringLiteral("Alpha"));
    const qint64 b = addBank(QStringLiteral("Beta"));
    const qint64 c = addBank(QStringLiteral("Gamma"));
    for (qint64 key : {a, b, c})
        renameBank(key, QStringLiteral("Renamed"));
    renameBank(a, QStringLiteral("Alpha"));
    renameBank(b, QStringLiteral("Beta"));
    renameBank(c, QStringLiteral("Gamma"));
    deleteBank(b, t0 + kDay);
    deleteBank(a, t0);
    deleteBank(c, t0 + 2 * kDay);

    TrashScreen& trash = openTrash();
    EXPECT_EQ(firstLines(trash), (QStringList{"Gamma", "Beta", "Alpha"}));
    EXPECT_EQ(trash.chosen(), 0);
    EXPECT_EQ(control(QStringLiteral("lblTrashEntry")).text(),
              QStringLiteral("Bank Accounts, deleted ") + nets::shownTime(t0 + 2 * kDay));
    EXPECT_EQ(screen().focusControl(), "lstTrash");

    // Enter on a row chooses it and moves on to Restore.
    activate(QStringLiteral("lstTrash"), 1);
    EXPECT_EQ(trash.chosen(), 1);
    EXPECT_EQ(control(QStringLiteral("lstTrash")).currentIndex(), 1);
    EXPECT_EQ(screen().focusControl(), "btnRestore");

    tap(QStringLiteral("btnDeleteForever"));
    const Message* question = platform.openMessage();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, "Do you want to delete this for ever?");
    EXPECT_EQ(question->buttons, MessageButtons::YesNo);
    EXPECT_EQ(question->defaultButton, MessageButton::No);
    ASSERT_TRUE(platform.pressDefault());
    EXPECT_EQ(count(QStringLiteral("trash")), 3);
    EXPECT_EQ(versionsOf(b), 2);

    tap(QStringLiteral("btnDeleteForever"));
    answer(MessageButton::Yes);
    EXPECT_EQ(firstLines(trash), (QStringList{"Gamma", "Alpha"}));
    EXPECT_EQ(versionsOf(b), 0) << "its history goes with it";
    EXPECT_EQ(versionsOf(a), 2);
    EXPECT_EQ(trash.chosen(), 1) << "the list stands where it was";

    tap(QStringLiteral("btnEmptyTrash"));
    question = platform.openMessage();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->defaultButton, MessageButton::No);
    answer(MessageButton::No);
    EXPECT_EQ(count(QStringLiteral("trash")), 2);
    tap(QStringLiteral("btnEmptyTrash"));
    answer(MessageButton::Yes);
    EXPECT_EQ(count(QStringLiteral("trash")), 0);
    EXPECT_EQ(count(QStringLiteral("history")), 0);
    EXPECT_TRUE(control(QStringLiteral("lblNoEntries")).isVisible());
    EXPECT_FALSE(control(QStringLiteral("lstTrash")).isVisible());
    for (const char* button : {"btnRestore", "btnDeleteForever", "btnEmptyTrash"}) {
        EXPECT_FALSE(control(QString::fromLatin1(button)).isEnabled()) << button;
    }
}

TEST_F(TrashTest, AHistoryStaysWhileARecordHoldsItsKey) {
    const qint64 key = addBank(QStringLiteral("Alpha"));
    renameBank(key, QStringLiteral("Beta"));
    deleteBank(key, t0);
    // Saved again from an editor that was still open: the key is in use.
    sql(QStringLiteral("INSERT INTO bank_master (BID,BANK,ACNO) VALUES (:K,'Back','1')"),
        {{QStringLiteral(":K"), key}});
    openTrash();
    tap(QStringLiteral("btnDeleteForever"));
    answer(MessageButton::Yes);
    EXPECT_EQ(count(QStringLiteral("trash")), 0);
    EXPECT_EQ(versionsOf(key), 1);
}

TEST_F(TrashTest, AnEntryThatDoesNotOpenSaysSoAndIsNotRestored) {
    const qint64 key = addBank(QStringLiteral("Alpha"));
    deleteBank(key, t0);
    // A sealed row moved to another record does not open there.
    sql(QStringLiteral("UPDATE trash SET RECKEY=RECKEY+1"));
    TrashScreen& trash = openTrash();
    EXPECT_EQ(firstLines(trash), QStringList{"This entry cannot be read"});
    tap(QStringLiteral("btnRestore"));
    EXPECT_EQ(openMessageText(),
              "This entry cannot be read with this vault's key, so it cannot be restored.");
    answer(MessageButton::Ok);
    EXPECT_EQ(topClass(), "trash");
    EXPECT_EQ(count(QStringLiteral("trash")), 1);
    EXPECT_EQ(count(QStringLiteral("bank_master")), 0);
    tap(QStringLiteral("btnDeleteForever"));
    answer(MessageButton::Yes);
    EXPECT_EQ(count(QStringLiteral("trash")), 0);
}

// A list drawn after the lock wiped the key opens nothing and throws
// nothing (the nets make their sealers from the key on first use).
TEST_F(TrashTest, NetsWhoseKeyIsWipedOpenNothing) {
    const qint64 key = addBank(QStringLiteral("Alpha"));
    renameBank(key, QStringLiteral("Beta"));
    deleteBank(key, t0);
    Database db(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
    VaultKey wiped = VaultKey::fromDigits(kTestVaultKey);
    nets::RecordNets nets(db, wiped);
    wiped.wipe();
    const std::vector<nets::TrashEntry> entries = nets.trash();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_FALSE(nets.open(entries.front()));
    const std::vector<nets::Version> versions = nets.versions(QStringLiteral("bank_entry"), key);
    ASSERT_EQ(versions.size(), 1U);
    EXPECT_FALSE(versions.front().row);
}

TEST_F(TrashTest, HomeOpensTheTrash) {
    ASSERT_TRUE(navigator->push(QStringLiteral("home")));
    tap(QStringLiteral("btnTrash"));
    EXPECT_EQ(topClass(), "trash");
    EXPECT_EQ(screen().title(), "Trash");
    EXPECT_TRUE(control(QStringLiteral("lblNoEntries")).isVisible());
    EXPECT_EQ(control(QStringLiteral("lblNoEntries")).text(), "The trash is empty.");
}

} // namespace
} // namespace tavrel::testing
