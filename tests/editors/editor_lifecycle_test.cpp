// The record editor lifecycle, run through the bank account and the credit
// card editor alike: opening, the checks, the three statements, the keys,
// the encrypted columns, cancel and delete, failing statements, and the
// buttons beside the inputs.
#include "screens/record_editor.h"
#include "support/vault_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tavrel::testing {
namespace {

struct Column {
    const char* control;
    const char* column;
    bool encrypted;
    const char16_t* typed; // a full record's value, blanks and all
};

struct Typing {
    const char* control;
    const char16_t* text;
};

// One press of the save button after some typing, and the check it meets
// (nullptr: none, the record is saved).
struct CheckStep {
    std::vector<Typing> typing;
    const char* message;
    const char* focus;
};

struct Toggle {
    const char* box;
    const char* input;
};

struct EditorCase {
    const char* screenClass;
    int code;
    const char* title;
    qint64 tmplId;
    const char* table;
    const char* key;
    const char* idLabel;
    std::vector<Column> columns;
    std::vector<Typing> required; // the least a save needs
    std::vector<CheckStep> checks;
    const char* updateStatement;
    const char* insertStatement;
    const char* deleteStatement;
    std::vector<Toggle> toggles;
    const char* password; // the input the copy button copies
    const char* phone;
    const char* web;
    const char* email;
};

const EditorCase kBank{
    "bank_entry",
    5,
    "Bank Accounts",
    1,
    "bank_master",
    "BID",
    "lblBID",
    {
        {"txtBank", "BANK", false, u"  First Bank "},
        {"txtAcNo", "ACNO", false, u"007 123"},
        {"txtBranch", "BRANCH", false, u" Main street"},
        {"txtAddress", "ADDRESS", false, u"1 Main St\nSpringfield \n"},
        {"txtUrl", "URL", false, u"firstbank.example/login "},
        {"txtPhone", "PHONE", false, u"+44 20 7946 0000"},
        {"txtEmail", "EMAIL", false, u"help@firstbank.example"},
        {"txtLogin", "LOGIN", true, u" jdoe "},
        {"txtPWD", "PWD", true, u"hunter2 ä"},
        {"txtSwift", "SWIFT", false, u"FBNKGB2L "},
        {"txtNeft", "NEFT", false, u"FBNK0000123"},
        {"txtOwner", "OWNER", false, u"J. Doe"},
    },
    {{"txtBank", u"B"}, {"txtAcNo", u"1"}},
    {
        {{}, "Enter Bank Name !", "txtBank"},
        {{{"txtBank", u" "}, {"txtEmail", u"not an address"}},
         "Bank Account Number Required !",
         "txtAcNo"},
        {{{"txtAcNo", u" "}}, "Enter Valid Email Id !", "txtEmail"},
        {{{"txtEmail", u"a@b"}}, nullptr, nullptr},
    },
    "INSERT OR REPLACE INTO bank_master "
    "('BID','BANK','ACNO','BRANCH','ADDRESS','URL','PHONE','EMAIL','LOGIN','PWD','SWIFT','NEFT','"
    "OWNER') "
    "VALUES(:BID,:BANK,:ACNO,:BRANCH,:ADDRESS,:URL,:PHONE,:EMAIL,:LOGIN,:PWD,:SWIFT,:NEFT,:OWNER)",
    "INSERT OR REPLACE INTO bank_master "
    "('BANK','ACNO','BRANCH','ADDRESS','URL','PHONE','EMAIL','LOGIN','PWD','SWIFT','NEFT','OWNER') "
    "VALUES(:BANK,:ACNO,:BRANCH,:ADDRESS,:URL,:PHONE,:EMAIL,:LOGIN,:PWD,:SWIFT,:NEFT,:OWNER)",
    "DELETE FROM bank_master WHERE BID=:BID",
    {{"chkShowPWD", "txtPWD"}},
    "txtPWD",
    "txtPhone",
    "txtUrl",
    "txtEmail",
};

const EditorCase kCard{
    "cc_entry",
    1,
    "Credit Cards",
    2,
    "cc_master",
    "CCID",
    "lblCCID",
    {
        {"txtCname", "CNAME", false, u" Travel card"},
        {"txtOwner", "OWNER", false, u"J. Doe "},
        {"txtCategory", "CATEGORY", false, u"Gold"},
        {"txtKind", "KIND", false, u"Visa"},
        {"txtNumber", "CNUMBER", true, u"4111 1111 1111 1111"},
        {"txtExpiration", "CEXPIR", true, u"12/27"},
        {"txtCCV", "CCV", true, u"123"},
        {"txtPin", "PIN", true, u"0042"},
        {"txtLogin", "LOGIN", true, u"jdoe@cards "},
        {"txtPwd", "PWD", true, u" s3cret pass"},
        {"txtSupport", "SUPPORT", false, u"0800 000 000"},
        {"txtContact", "CONTACT", false, u"care@cards.example"},
        {"txtCUstom", "CUSTOM", false, u"  limit 5000  "},
        {"txtServer", "SERVER", false, u"cards.example"},
    },
    {{"txtCname", u"C"}, {"txtNumber", u"4"}},
    {
        {{}, "Enter Name!", "txtCname"},
        {{{"txtCname", u" "}}, "Enter Credit Card No.!", "txtNumber"},
        // The contact address is not judged while the date is at fault.
        {{{"txtNumber", u" "}, {"txtExpiration", u"31/02/2026"}, {"txtContact", u"care"}},
         "Enter Valid Expiration Date !",
         "txtExpiration"},
        {{{"txtExpiration", u"12/2027"}}, "Enter Valid Email Id !", "txtContact"},
        {{{"txtContact", u""}}, nullptr, nullptr},
    },
    "INSERT OR REPLACE INTO cc_master "
    "('CCID','CNAME','OWNER','CATEGORY','KIND','CNUMBER','CEXPIR','CCV','PIN','LOGIN','PWD','"
    "SUPPORT','CONTACT','CUSTOM','SERVER') "
    "VALUES(:CCID,:CNAME,:OWNER,:CATEGORY,:KIND,:CNUMBER,:CEXPIR,:CCV,:PIN,:LOGIN,:PWD,:SUPPORT,:"
    "CONTACT,:CUSTOM,:SERVER)",
    "INSERT OR REPLACE INTO cc_master "
    "('CNAME','OWNER','CATEGORY','KIND','CNUMBER','CEXPIR','CCV','PIN','LOGIN','PWD','SUPPORT','"
    "CONTACT','CUSTOM','SERVER') "
    "VALUES(:CNAME,:OWNER,:CATEGORY,:KIND,:CNUMBER,:CEXPIR,:CCV,:PIN,:LOGIN,:PWD,:SUPPORT,:CONTACT,"
    ":CUSTOM,:SERVER)",
    "DELETE FROM cc_master WHERE CCID=:CCID",
    {{"chkShowCCV", "txtCCV"}, {"chkShowPIN", "txtPin"}, {"chkShowPWD", "txtPwd"}},
    "txtPwd",
    "txtSupport",
    "txtServer",
    "txtContact",
};

QString str(const char* text) {
    return QString::fromUtf8(text);
}

QString str(const char16_t* text) {
    return QString::fromUtf16(text);
}

class EditorTest : public VaultFixture, public ::testing::WithParamInterface<const EditorCase*> {
protected:
    const EditorCase& c() const { return *GetParam(); }

    ViewData data(std::optional<Row> row = std::nullopt) const {
        ViewData v;
        v.Screen = c().code;
        v.Title = str(c().title);
        v.TMPLID = c().tmplId;
        v.Lst = std::move(row);
        return v;
    }

    RecordEditor& editor() { return top<RecordEditor>(); }

    void openNew() {
        ASSERT_TRUE(navigator->push(str(c().screenClass), data()));
        ASSERT_EQ(topClass(), str(c().screenClass));
    }

    // The row as the record list reads it: with its SCREEN column.
    Row listedRow(qint64 key) {
        const Rows rows = sql(QStringLiteral("select %1 as SCREEN,* from %2 WHERE %3=:K")
                                  .arg(c().code)
                                  .arg(str(c().table), str(c().key)),
                              {{QStringLiteral(":K"), key}});
        return rows.value(0);
    }

    void openExisting(qint64 key) {
        const Row row = listedRow(key);
        ASSERT_FALSE(row.isEmpty()) << "no row " << key;
        ASSERT_TRUE(navigator->push(str(c().screenClass), data(row)));
        ASSERT_EQ(topClass(), str(c().screenClass));
    }

    void typeAll(const std::vector<Typing>& typing) {
        for (const Typing& t : typing) {
            type(str(t.control), str(t.text));
        }
    }

    void typeFullRecord() {
        for (const Column& col : c().columns) {
            type(str(col.control), str(col.typed));
        }
    }

    qint64 lastKey() {
        return sql(QStringLiteral("SELECT max(%1) AS K FROM %2").arg(str(c().key), str(c().table)))
            .value(0)
            .value("K")
            .toLongLong();
    }

    // Saves what is typed, answers "Saved" and returns the new row's key.
    qint64 saveAndReturn() {
        tap(QStringLiteral("btnSave"));
        EXPECT_EQ(openMessageText(), "Saved");
        answer(MessageButton::Ok);
        return lastKey();
    }

    qint64 addFullRecord() {
        openNew();
        typeFullRecord();
        return saveAndReturn();
    }

    Row stored(qint64 key) {
        return sql(QStringLiteral("SELECT * FROM %1 WHERE %2=:K").arg(str(c().table), str(c().key)),
                   {{QStringLiteral(":K"), key}})
            .value(0);
    }

    QString input(const char* name) { return control(str(name)).text(); }

    // The record list of the editor's category, pushed with its ViewData
    // and no row.
    void expectBackOnTheList() {
        ASSERT_EQ(topClass(), "bank_home");
        const auto* v = std::get_if<ViewData>(navigator->currentData());
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Screen.toInt(), c().code);
        EXPECT_EQ(v->Title, str(c().title));
        EXPECT_EQ(v->TMPLID, c().tmplId);
        EXPECT_FALSE(v->Lst.has_value());
    }
};

TEST_P(EditorTest, BuildsItsStatementsAsTheKnownTexts) {
    openNew();
    EXPECT_EQ(editor().saveStatement(true), str(c().updateStatement));
    EXPECT_EQ(editor().saveStatement(false), str(c().insertStatement));
    EXPECT_EQ(editor().deleteStatement(), str(c().deleteStatement));
}

TEST_P(EditorTest, OpensANewRecordEmptyAndAStoredOneAsItWasTyped) {
    openNew();
    EXPECT_EQ(screen().title(), str(c().title));
    EXPECT_EQ(control("btnSave").caption(), "Save");
    EXPECT_EQ(control("btnCancel").caption(), "Cancel");
    EXPECT_EQ(input(c().idLabel), "");
    for (const Column& col : c().columns) {
        EXPECT_EQ(input(col.control), "") << col.control;
    }
    EXPECT_EQ(screen().focusControl(), str(c().columns[0].control)) << "the first input";
    for (const Toggle& t : c().toggles) {
        EXPECT_FALSE(control(str(t.box)).isChecked()) << t.box;
        EXPECT_TRUE(control(str(t.input)).isMasked()) << t.input;
    }
    EXPECT_TRUE(screen().connected());

    typeFullRecord();
    const qint64 key = saveAndReturn();
    openExisting(key);
    EXPECT_EQ(control("btnSave").caption(), "Update");
    EXPECT_EQ(control("btnCancel").caption(), "Delete");
    EXPECT_EQ(input(c().idLabel), QString::number(key));
    for (const Column& col : c().columns) {
        EXPECT_EQ(input(col.control), str(col.typed)) << col.control;
    }
    for (const Toggle& t : c().toggles) {
        EXPECT_TRUE(control(str(t.input)).isMasked()) << "an existing record opens masked too";
    }
}

TEST_P(EditorTest, ChecksRunInOrderAndTheFirstThatHoldsStopsTheSave) {
    openNew();
    std::size_t shown = 0;
    for (const CheckStep& step : c().checks) {
        typeAll(step.typing);
        tap(QStringLiteral("btnSave"));
        ASSERT_EQ(platform.messages.size(), shown + 1) << "one press, one message";
        const Message& m = platform.messages.back().message;
        ++shown;
        if (!step.message) {
            EXPECT_EQ(m.text, "Saved");
            EXPECT_EQ(count(str(c().table)), 1);
            break;
        }
        EXPECT_EQ(m.text, str(step.message));
        EXPECT_EQ(m.title, "Alert");
        EXPECT_EQ(m.icon, MessageIcon::Alert);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
        EXPECT_EQ(screen().focusControl(), str(step.focus)) << step.message;
        EXPECT_TRUE(control(str(step.focus)).isFocused());
        EXPECT_EQ(count(str(c().table)), 0) << "nothing is written";
        answer(MessageButton::Ok);
        EXPECT_EQ(topClass(), str(c().screenClass)) << "OK only closes the box";
        for (const Typing& t : step.typing) {
            EXPECT_EQ(input(t.control), str(t.text)) << "the input stays";
        }
    }
}

TEST_P(EditorTest, StoresPlainColumnsAsTypedAndSecretsOnlyEncrypted) {
    openNew();
    typeFullRecord();
    tap(QStringLiteral("btnSave"));
    ASSERT_EQ(count(str(c().table)), 1);
    const Message* saved = platform.openMessage();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->text, "Saved");
    EXPECT_EQ(saved->title, "Alert");
    EXPECT_EQ(saved->icon, MessageIcon::Alert);
    EXPECT_EQ(saved->buttons, MessageButtons::Ok);
    EXPECT_EQ(topClass(), str(c().screenClass)) << "OK is the only way on";

    const Row row = stored(lastKey());
    for (const Column& col : c().columns) {
        const QString value = row.value(str(col.column)).toString();
        if (col.encrypted) {
            EXPECT_FALSE(value.contains(str(col.typed).trimmed())) << col.column;
            EXPECT_EQ(decrypt(value), str(col.typed)) << col.column;
        } else {
            EXPECT_EQ(value, str(col.typed)) << col.column;
        }
    }

    answer(MessageButton::Ok);
    expectBackOnTheList();
}

TEST_P(EditorTest, EmptySecretsAreStoredAsTheEncryptedEmptyTextAndShowEmpty) {
    openNew();
    typeAll(c().required);
    const qint64 key = saveAndReturn();
    const auto typed = [&](const Column& col) {
        for (const Typing& t : c().required) {
            if (str(t.control) == str(col.control)) return true;
        }
        return false;
    };
    const Row row = stored(key);
    for (const Column& col : c().columns) {
        if (!col.encrypted || typed(col)) continue;
        const QString value = row.value(str(col.column)).toString();
        EXPECT_EQ(value.size(), 12) << col.column;
        EXPECT_EQ(decrypt(value), "") << col.column;
    }
    openExisting(key);
    for (const Column& col : c().columns) {
        if (col.encrypted && !typed(col)) {
            EXPECT_EQ(input(col.control), "") << col.control;
        }
    }
}

TEST_P(EditorTest, UpdateKeepsTheKeyNewGetsANewOneAndADeletedRowComesBack) {
    const qint64 first = addFullRecord();
    const qint64 second = addFullRecord();
    EXPECT_NE(first, second);
    ASSERT_EQ(count(str(c().table)), 2);

    const Column& name = c().columns[0];
    openExisting(first);
    type(str(name.control), QStringLiteral("Renamed"));
    tap(QStringLiteral("btnSave"));
    EXPECT_EQ(openMessageText(), "Saved");
    answer(MessageButton::Ok);
    expectBackOnTheList();
    EXPECT_EQ(count(str(c().table)), 2);
    EXPECT_EQ(stored(first).value(str(name.column)).toString(), "Renamed");
    EXPECT_EQ(stored(second).value(str(name.column)).toString(), str(name.typed));

    // The row goes behind the editor's back; the update writes it again.
    openExisting(first);
    sql(QStringLiteral("DELETE FROM %1 WHERE %2=:K").arg(str(c().table), str(c().key)),
        {{QStringLiteral(":K"), first}});
    type(str(name.control), QStringLiteral("Back again"));
    tap(QStringLiteral("btnSave"));
    EXPECT_EQ(openMessageText(), "Saved");
    EXPECT_EQ(count(str(c().table)), 2);
    const Row back = stored(first);
    EXPECT_EQ(back.value(str(name.column)).toString(), "Back again");
    for (const Column& col : c().columns) {
        if (col.encrypted) {
            EXPECT_EQ(decrypt(back.value(str(col.column)).toString()), str(col.typed));
        }
    }
}

TEST_P(EditorTest, CancelOnANewRecordReturnsAtOnceAndWritesNothing) {
    openNew();
    typeFullRecord();
    tap(QStringLiteral("btnCancel"));
    EXPECT_TRUE(platform.messages.empty()) << "nothing is asked";
    EXPECT_EQ(count(str(c().table)), 0);
    expectBackOnTheList();
}

TEST_P(EditorTest, DeleteAsksFirstNoKeepsEverythingYesDeletesWithoutAMessage) {
    const qint64 keep = addFullRecord();
    const qint64 key = addFullRecord();
    openExisting(key);
    const std::size_t before = platform.messages.size();

    tap(QStringLiteral("btnCancel"));
    const Message* question = platform.openMessage();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, "Do you want to Delete?");
    EXPECT_EQ(question->title, "Alert");
    EXPECT_EQ(question->icon, MessageIcon::Cancel);
    EXPECT_EQ(question->buttons, MessageButtons::YesNo);
    answer(MessageButton::No);
    EXPECT_EQ(topClass(), str(c().screenClass));
    EXPECT_EQ(count(str(c().table)), 2);
    EXPECT_EQ(input(c().idLabel), QString::number(key));
    EXPECT_EQ(input(c().columns[0].control), str(c().columns[0].typed));

    tap(QStringLiteral("btnCancel"));
    answer(MessageButton::Yes);
    EXPECT_EQ(platform.messages.size(), before + 2) << "no message after the delete";
    EXPECT_FALSE(platform.messageOpen());
    EXPECT_TRUE(stored(key).isEmpty());
    EXPECT_FALSE(stored(keep).isEmpty()) << "only that row goes";
    expectBackOnTheList();
}

TEST_P(EditorTest, AFailingStatementLeavesTheEditorAsItWasAndReportsNoValue) {
    const qint64 key = addFullRecord();
    const auto dropTable = [&] { sql(QStringLiteral("DROP TABLE ") + str(c().table)); };
    const auto expectUnchanged = [&](const QString& idLabel) {
        EXPECT_EQ(topClass(), str(c().screenClass));
        // No "Saved": the box says what happened.
        EXPECT_EQ(openMessageText(),
                  "The vault could not be written: the database reported an unexpected error. "
                  "The change was not saved.");
        answer(MessageButton::Ok);
        EXPECT_EQ(input(c().idLabel), idLabel);
        for (const Column& col : c().columns) {
            EXPECT_EQ(input(col.control), str(col.typed)) << col.control;
        }
        ASSERT_FALSE(failures.empty());
        for (const std::string& line : failures) {
            for (const Column& col : c().columns) {
                const QString typed = str(col.typed).trimmed();
                EXPECT_FALSE(QString::fromStdString(line).contains(typed)) << line;
            }
        }
        failures.clear();
    };

    openExisting(key);
    const std::size_t shown = platform.messages.size();
    dropTable();
    // Update.
    tap(QStringLiteral("btnSave"));
    EXPECT_EQ(platform.messages.size(), shown + 1);
    expectUnchanged(QString::number(key));
    // Delete, once confirmed.
    tap(QStringLiteral("btnCancel"));
    answer(MessageButton::Yes);
    expectUnchanged(QString::number(key));
    // A new record.
    openNew();
    typeFullRecord();
    tap(QStringLiteral("btnSave"));
    expectUnchanged(QString());
}

TEST_P(EditorTest, CopyTakesThePasswordWhileMaskedAndTheNoticeDoesNotShowIt) {
    openNew();
    const QString password = QStringLiteral("pa55 wörd");
    type(str(c().password), password);
    ASSERT_TRUE(control(str(c().password)).isMasked());
    tap(QStringLiteral("btnCopy"));
    EXPECT_EQ(platform.clipboard, password);
    EXPECT_TRUE(platform.clipboardSecret);
    EXPECT_EQ(screen().notice(), "Password copied to the clipboard");
    EXPECT_TRUE(control(str(c().password)).isMasked()) << "copying shows nothing";
    EXPECT_TRUE(platform.messages.empty());
}

TEST_P(EditorTest, DialWebAndEmailHandTheTextAsTypedAndNothingWhenEmpty) {
    openNew();
    tap(QStringLiteral("btnDial"));
    tap(QStringLiteral("btnWeb"));
    tap(QStringLiteral("btnEmail"));
    EXPECT_TRUE(platform.openedUrls.isEmpty());
    EXPECT_TRUE(platform.messages.empty()) << "the empty address is not at fault";

    type(str(c().phone), QStringLiteral(" "));
    type(str(c().web), QStringLiteral("http://bank.example/a b"));
    type(str(c().email), QStringLiteral("help@bank.example"));
    tap(QStringLiteral("btnDial"));
    tap(QStringLiteral("btnWeb"));
    tap(QStringLiteral("btnEmail"));
    EXPECT_EQ(platform.openedUrls,
              (QStringList{"tel: ", "http://http://bank.example/a b", "mailto:help@bank.example"}));

    // An address that the rule rejects opens nothing and takes the focus.
    type(str(c().email), QStringLiteral("help@bank.example?subject=x y"));
    screen().setFocus(str(c().columns[0].control));
    tap(QStringLiteral("btnEmail"));
    EXPECT_EQ(platform.openedUrls.size(), 3);
    EXPECT_EQ(openMessageText(), "Enter Valid Email Id !");
    EXPECT_EQ(platform.openMessage()->title, "Alert");
    EXPECT_EQ(platform.openMessage()->icon, MessageIcon::Alert);
    EXPECT_EQ(screen().focusControl(), str(c().email));
    answer(MessageButton::Ok);
    EXPECT_EQ(count(str(c().table)), 0);
}

TEST_P(EditorTest, EachShowToggleUnmasksOnlyItsInputAndChangesNothingStored) {
    openNew();
    for (const Toggle& t : c().toggles) {
        type(str(t.input), QStringLiteral("1234"));
    }
    for (const Toggle& shown : c().toggles) {
        toggle(str(shown.box), true);
        for (const Toggle& t : c().toggles) {
            EXPECT_EQ(control(str(t.input)).isMasked(), &t != &shown)
                << shown.box << " checked, " << t.input;
        }
        toggle(str(shown.box), false);
        EXPECT_TRUE(control(str(shown.input)).isMasked());
    }
    toggle(str(c().toggles.back().box), true);
    typeAll(c().required);
    const qint64 key = saveAndReturn();
    for (const Column& col : c().columns) {
        for (const Toggle& t : c().toggles) {
            if (str(t.input) == str(col.control)) {
                EXPECT_EQ(decrypt(stored(key).value(str(col.column)).toString()), "1234");
            }
        }
    }
}

TEST_P(EditorTest, TitleBarBackDropsTheInputHomeGoesHomeLogOutQuits) {
    openNew();
    typeFullRecord();
    tap(QStringLiteral("btnBack"));
    EXPECT_EQ(count(str(c().table)), 0);
    expectBackOnTheList();

    openNew();
    tap(QStringLiteral("btnHome"));
    EXPECT_EQ(topClass(), "home");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*navigator->currentData()));

    openNew();
    typeFullRecord();
    tap(QStringLiteral("btnLogOut"));
    EXPECT_EQ(platform.quitCount, 1);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(count(str(c().table)), 0);
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorTest, ::testing::Values(&kBank, &kCard),
                         [](const ::testing::TestParamInfo<const EditorCase*>& param) {
                             return std::string(param.param->screenClass);
                         });

} // namespace
} // namespace tavrel::testing
