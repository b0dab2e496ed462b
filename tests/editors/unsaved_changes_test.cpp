// Leaving an editor whose inputs differ from what it opened with, by any of
// the ways out (the back action, the title bar's back, home and log-out
// buttons), asks "Discard your changes?" first, No being the default; an
// editor as it opened leaves at once.
#include "screens/form_screen.h"
#include "support/vault_fixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tavrel::testing {
namespace {

enum class Editor { NewBankAccount, StoredCard, TemplateDesigner };
enum class Way { BackAction, BackButton, HomeButton, LogOutButton };

struct EditorCase {
    Editor editor;
    const char* name;
    const char* editorClass;
    const char* belowClass; // where the back action and the back button go
    const char* input;      // an input the test types in
};

const EditorCase kEditors[] = {
    {Editor::NewBankAccount, "NewBankAccount", "bank_entry", "bank_home", "txtBranch"},
    // A stored card, with its secrets decrypted into the inputs.
    {Editor::StoredCard, "StoredCard", "cc_entry", "bank_home", "txtOwner"},
    {Editor::TemplateDesigner, "TemplateDesigner", "tmpl_entry", "tmpl_view", "txtDname"},
};
const char* const kWayNames[] = {"BackAction", "BackButton", "HomeButton", "LogOutButton"};

class UnsavedChangesTest : public VaultFixture,
                           public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    const EditorCase& editor() const { return kEditors[std::get<0>(GetParam())]; }
    Way way() const { return static_cast<Way>(std::get<1>(GetParam())); }

    void openList(int code) {
        ViewData v;
        v.categoryCode = code;
        v.title = QStringLiteral("Records");
        v.templateId = 1;
        ASSERT_TRUE(navigator->push(QStringLiteral("bank_home"), v));
    }

    void open() {
        switch (editor().editor) {
        case Editor::NewBankAccount:
            openList(5);
            tap(QStringLiteral("btnAdd"));
            break;
        case Editor::StoredCard:
            openList(1);
            tap(QStringLiteral("btnAdd"));
            type(QStringLiteral("txtCname"), QStringLiteral("Everyday"));
            type(QStringLiteral("txtNumber"), QStringLiteral("4111111111111111"));
            type(QStringLiteral("txtPwd"), QStringLiteral("2468"));
            tap(QStringLiteral("btnSave"));
            answer(MessageButton::Ok);
            settle();
            activate(QStringLiteral("lstBankList"), 0);
            break;
        case Editor::TemplateDesigner:
            ASSERT_TRUE(navigator->push(QStringLiteral("tmpl_view")));
            tap(QStringLiteral("btnAdd"));
            break;
        }
        settle();
        ASSERT_EQ(topClass(), editor().editorClass);
        ASSERT_FALSE(platform.messageOpen());
    }

    void leave() {
        switch (way()) {
        case Way::BackAction:
            back();
            break;
        case Way::BackButton:
            tap(QStringLiteral("btnBack"));
            break;
        case Way::HomeButton:
            tap(QStringLiteral("btnHome"));
            break;
        case Way::LogOutButton:
            tap(QStringLiteral("btnLogOut"));
            break;
        }
        settle();
    }

    // The editor has gone the way it was sent.
    void expectLeft() {
        EXPECT_FALSE(platform.messageOpen());
        switch (way()) {
        case Way::LogOutButton:
            EXPECT_EQ(platform.quitCount, 1);
            break;
        case Way::HomeButton:
            EXPECT_EQ(topClass(), "home");
            break;
        default:
            EXPECT_EQ(topClass(), editor().belowClass);
        }
    }

    QString input() { return control(QString::fromLatin1(editor().input)).text(); }
};

TEST_P(UnsavedChangesTest, AnEditorAsItOpenedLeavesAtOnce) {
    open();
    // Typed and typed back is no change; neither is showing a secret.
    const QString opened = input();
    type(QString::fromLatin1(editor().input), QStringLiteral("something else"));
    type(QString::fromLatin1(editor().input), opened);
    if (screen().control(QStringLiteral("chkShowPWD"))) toggle(QStringLiteral("chkShowPWD"), true);
    EXPECT_FALSE(top<FormScreen>().changed());
    leave();
    expectLeft();
}

TEST_P(UnsavedChangesTest, AChangedEditorAsksAndNoTheDefaultStays) {
    open();
    type(QString::fromLatin1(editor().input), QStringLiteral("Leeds Briggate"));
    ASSERT_TRUE(top<FormScreen>().changed());

    leave();
    const Message* asked = platform.openMessage();
    ASSERT_NE(asked, nullptr) << "left without a word";
    EXPECT_EQ(asked->text, "Discard your changes?");
    EXPECT_EQ(asked->buttons, MessageButtons::YesNo);
    EXPECT_EQ(asked->defaultButton, MessageButton::No);
    // Enter answers the default: the editor stays with what was typed.
    ASSERT_TRUE(platform.pressDefault());
    settle();
    EXPECT_EQ(topClass(), editor().editorClass);
    EXPECT_EQ(input(), "Leeds Briggate");
    EXPECT_EQ(platform.quitCount, 0);

    // Asked again, Yes goes.
    leave();
    ASSERT_EQ(openMessageText(), "Discard your changes?");
    answer(MessageButton::Yes);
    settle();
    expectLeft();
}

INSTANTIATE_TEST_SUITE_P(EveryEditorEveryWayOut, UnsavedChangesTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kEditors))),
                                            ::testing::Range(0, int(std::size(kWayNames)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(kEditors[std::get<0>(info.param)].name) +
                                    kWayNames[std::get<1>(info.param)];
                         });

TEST_F(VaultFixture, ASavedEditorLeavesWithoutAsking) {
    // After Save, OK goes back to the list as before; the list's back then
    // rebuilds the editor from what is stored, which is no change.
    ViewData v;
    v.categoryCode = 5;
    v.title = QStringLiteral("Bank Accounts");
    v.templateId = 1;
    ASSERT_TRUE(navigator->push(QStringLiteral("bank_home"), v));
    tap(QStringLiteral("btnAdd"));
    type(QStringLiteral("txtBank"), QStringLiteral("Northern"));
    type(QStringLiteral("txtAcNo"), QStringLiteral("12345678"));
    tap(QStringLiteral("btnSave"));
    ASSERT_EQ(openMessageText(), "Saved");
    answer(MessageButton::Ok);
    settle();
    ASSERT_EQ(topClass(), "bank_home");
    activate(QStringLiteral("lstBankList"), 0);
    settle();
    ASSERT_EQ(topClass(), "bank_entry");
    back();
    settle();
    EXPECT_FALSE(platform.messageOpen());
    EXPECT_EQ(topClass(), "bank_home");
}

} // namespace
} // namespace tavrel::testing
