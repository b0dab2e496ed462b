// An editor shown again by the back action after the user saved, changed
// or deleted its record: it shows the record as it is stored now, so that
// Update there never writes back what was there before, and a deleted
// record's editor opens as one for a new record.
#include "screens/record_editor.h"
#include "support/vault_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel::testing {
namespace {

struct Input {
    const char* control;
    const char* column;
};

struct BackCase {
    const char* screenClass;
    int code;
    const char* table;
    const char* key;
    const char* idLabel;
    std::vector<Input> required; // the least a save needs; the first is the name
    Input plain;                 // another input, stored as typed
    Input secret;                // an input stored encrypted
};

const BackCase kBank{"bank_entry",
                     5,
                     "bank_master",
                     "BID",
                     "lblBID",
                     {{"txtBank", "BANK"}, {"txtAcNo", "ACNO"}},
                     {"txtBranch", "BRANCH"},
                     {"txtPWD", "PWD"}};

const BackCase kCard{"cc_entry",
                     1,
                     "cc_master",
                     "CCID",
                     "lblCCID",
                     {{"txtCname", "CNAME"}, {"txtNumber", "CNUMBER"}},
                     {"txtOwner", "OWNER"},
                     {"txtPwd", "PWD"}};

QString str(const char* text) {
    return QString::fromUtf8(text);
}

class EditorBackTest : public VaultFixture, public ::testing::WithParamInterface<const BackCase*> {
protected:
    const BackCase& c() const { return *GetParam(); }

    // The record list of the category, as home pushes it.
    void openList() {
        ViewData v;
        v.categoryCode = c().code;
        v.title = QStringLiteral("Records");
        v.templateId = 1;
        ASSERT_TRUE(navigator->push(QStringLiteral("bank_home"), v));
    }

    void expectEditor() { ASSERT_EQ(topClass(), str(c().screenClass)); }
    void expectList() { ASSERT_EQ(topClass(), "bank_home"); }

    // Back, as the user presses it, with the screens that left the top
    // destroyed as the event loop would.
    void pressBack() {
        ASSERT_TRUE(back());
        settle();
    }

    QString input(const Input& i) { return control(str(i.control)).text(); }
    QString idLabel() { return control(str(c().idLabel)).text(); }

    void expectNewRecordEditor() {
        expectEditor();
        EXPECT_EQ(idLabel(), "");
        for (const Input& i : c().required) {
            EXPECT_EQ(input(i), "") << i.control;
        }
        EXPECT_EQ(input(c().plain), "");
        EXPECT_EQ(input(c().secret), "");
        EXPECT_EQ(control("btnSave").caption(), "Save");
        EXPECT_EQ(control("btnCancel").caption(), "Cancel");
    }

    // Saves or updates what is typed and answers "Saved".
    void save() {
        tap(QStringLiteral("btnSave"));
        ASSERT_EQ(openMessageText(), "Saved");
        answer(MessageButton::Ok);
        settle();
        expectList();
    }

    Rows rows() {
        return sql(
            QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(str(c().table), str(c().key)));
    }
};

TEST_P(EditorBackTest, BackAfterASaveOrAnUpdateShowsTheRecordAsStoredNow) {
    openList();
    tap(QStringLiteral("btnAdd"));
    expectEditor();
    for (const Input& i : c().required) {
        type(str(i.control), QStringLiteral("first"));
    }
    type(str(c().plain.control), QStringLiteral("Hauptstrasse"));
    type(str(c().secret.control), QStringLiteral("old secret"));
    save();

    // The editor of the new record comes back as it was pushed: for a new
    // record, empty; the saved one stays saved once.
    pressBack();
    expectNewRecordEditor();
    EXPECT_EQ(rows().size(), 1);
    pressBack();
    expectList();

    // Change the record, then back: the editor shows the change, not the
    // row the list handed it before.
    activate(QStringLiteral("lstBankList"), 0);
    expectEditor();
    const QString key = idLabel();
    ASSERT_FALSE(key.isEmpty());
    type(str(c().plain.control), QStringLiteral("Mitte"));
    type(str(c().secret.control), QStringLiteral("new secret"));
    save();
    pressBack();
    expectEditor();
    EXPECT_EQ(idLabel(), key);
    EXPECT_EQ(input(c().plain), "Mitte");
    EXPECT_EQ(input(c().secret), "new secret") << "decrypted again";
    EXPECT_EQ(input(c().required[0]), "first");
    EXPECT_EQ(control("btnSave").caption(), "Update");
    EXPECT_EQ(control("btnCancel").caption(), "Delete");

    // Update there keeps the change and adds its own.
    type(str(c().required[0].control), QStringLiteral("second"));
    save();
    const Rows stored = rows();
    ASSERT_EQ(stored.size(), 1);
    const Row& row = stored.front();
    EXPECT_EQ(row.value(str(c().key)).toString(), key);
    EXPECT_EQ(row.value(str(c().required[0].column)).toString(), "second");
    EXPECT_EQ(row.value(str(c().plain.column)).toString(), "Mitte") << "not reverted";
    EXPECT_EQ(decrypt(row.value(str(c().secret.column)).toString()), "new secret");

    // Changed behind the editor's back (by another editor of the same row):
    // back shows the newest.
    sql(QStringLiteral("UPDATE %1 SET %2='third'").arg(str(c().table), str(c().plain.column)));
    pressBack();
    expectEditor();
    EXPECT_EQ(input(c().plain), "third");
    EXPECT_EQ(input(c().required[0]), "second");
}

TEST_P(EditorBackTest, BackAfterADeleteOpensTheEditorAsForANewRecord) {
    openList();
    tap(QStringLiteral("btnAdd"));
    for (const Input& i : c().required) {
        type(str(i.control), QStringLiteral("gone"));
    }
    type(str(c().secret.control), QStringLiteral("secret"));
    save();
    activate(QStringLiteral("lstBankList"), 0);
    expectEditor();
    const qint64 deletedKey = idLabel().toLongLong();
    tap(QStringLiteral("btnCancel"));
    answer(MessageButton::Yes);
    settle();
    expectList();
    ASSERT_TRUE(rows().isEmpty());

    // The window binds its view to the rebuilt editor as soon as it is shown,
    // while it still holds the record it was pushed with; once it finds the
    // record gone, the view is told that it shows a new record.
    int told = 0;
    const QMetaObject::Connection watch =
        QObject::connect(navigator.get(), &Navigator::screenChanged, [&] {
            if (auto* form = qobject_cast<FormScreen*>(navigator->screen())) {
                EXPECT_TRUE(form->existing()) << "as pushed";
                QObject::connect(form, &FormScreen::existingChanged, form, [&told] { ++told; });
            }
        });
    pressBack();
    QObject::disconnect(watch);
    expectNewRecordEditor();
    EXPECT_FALSE(screen().property("existing").toBool());
    EXPECT_EQ(told, 1);
    // No update is possible: Cancel asks nothing and writes nothing.
    tap(QStringLiteral("btnCancel"));
    EXPECT_FALSE(platform.messageOpen());
    settle();
    expectList();
    EXPECT_TRUE(rows().isEmpty());

    // Back once more, and Save adds a new record under a key of its own.
    pressBack();
    expectNewRecordEditor();
    for (const Input& i : c().required) {
        type(str(i.control), QStringLiteral("anew"));
    }
    save();
    const Rows stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_GT(stored.front().value(str(c().key)).toLongLong(), deletedKey);
    EXPECT_EQ(stored.front().value(str(c().required[0].column)).toString(), "anew");
    EXPECT_EQ(decrypt(stored.front().value(str(c().secret.column)).toString()), "")
        << "nothing of the deleted record";
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorBackTest, ::testing::Values(&kBank, &kCard),
                         [](const ::testing::TestParamInfo<const BackCase*>& param) {
                             return std::string(param.param->screenClass);
                         });

} // namespace
} // namespace tavrel::testing
