// The one editor view, offscreen, for each editor: it loads, carries and
// binds every named control, and works from the keyboard (first input
// focused, Tab in the order of the form, Ctrl+S, the input at fault
// scrolled into view).
#include "screens/record_editor.h"
#include "screens/record_kind.h"
#include "support/contrast.h"
#include "support/vault_fixture.h"
#include "support/view_harness.h"

#include <QAccessible>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>

namespace tavrel::testing {
namespace {

struct ViewCase {
    const char* screenClass;
    int code;
    const char* title;
    // Every control the view must carry, the title bar's included.
    QStringList controls;
    // The keyboard's way through the form, from the first input.
    QStringList tabOrder;
    std::vector<std::pair<const char*, const char*>> masks; // toggle, input
    const char* lastCheckInput;                             // typed wrong so that a check fails
    const char* lastCheckText;
    std::vector<std::pair<const char*, const char*>> required;
    const char* firstMessage;         // all inputs empty
    const char* firstFocus = nullptr; // its input, when not the first one
    // The inputs the buttons beside them act on; nullptr: no such button.
    const char* phone = nullptr;
    const char* web = nullptr;
    const char* email = nullptr;
    const char* password = nullptr;
    const char* generate = nullptr; // the generate button of `password`
};

const ViewCase kBankView{
    .screenClass = "bank_entry",
    .code = 5,
    .title = "Bank Accounts",
    .controls = {"btnHome",   "btnBack",    "btnLogOut", "lblBID",  "txtBank",    "txtAcNo",
                 "txtBranch", "txtAddress", "txtUrl",    "btnWeb",  "txtPhone",   "btnDial",
                 "txtEmail",  "btnEmail",   "txtLogin",  "txtPWD",  "chkShowPWD", "btnCopy",
                 "txtSwift",  "txtNeft",    "txtOwner",  "btnSave", "btnCancel"},
    .tabOrder = {"txtBank", "txtAcNo", "txtBranch", "txtAddress", "txtUrl", "txtPhone", "txtEmail",
                 "txtLogin", "txtPWD", "txtSwift", "txtNeft", "txtOwner", "btnCancel", "btnSave"},
    .masks = {{"chkShowPWD", "txtPWD"}},
    .lastCheckInput = "txtEmail",
    .lastCheckText = "not valid",
    .required = {{"txtBank", "B"}, {"txtAcNo", "1"}},
    .firstMessage = "Enter Bank Name !",
    .phone = "txtPhone",
    .web = "txtUrl",
    .email = "txtEmail",
    .password = "txtPWD",
    .generate = "btnGenPWD",
};

const ViewCase kCardView{
    .screenClass = "cc_entry",
    .code = 1,
    .title = "Credit Cards",
    .controls = {"btnHome",    "btnBack",     "btnLogOut", "lblCCID",    "txtCname",
                 "txtOwner",   "txtCategory", "txtKind",   "txtNumber",  "txtExpiration",
                 "txtCCV",     "chkShowCCV",  "txtPin",    "chkShowPIN", "txtLogin",
                 "txtPwd",     "chkShowPWD",  "btnCopy",   "txtSupport", "btnDial",
                 "txtContact", "btnEmail",    "txtCUstom", "txtServer",  "btnWeb",
                 "btnSave",    "btnCancel"},
    .tabOrder = {"txtCname", "txtOwner", "txtCategory", "txtKind", "txtNumber", "txtExpiration",
                 "txtCCV", "txtPin", "txtLogin", "txtPwd", "txtSupport", "txtContact", "txtCUstom",
                 "txtServer", "btnCancel", "btnSave"},
    .masks = {{"chkShowCCV", "txtCCV"}, {"chkShowPIN", "txtPin"}, {"chkShowPWD", "txtPwd"}},
    .lastCheckInput = "txtContact",
    .lastCheckText = "care at cards",
    .required = {{"txtCname", "C"}, {"txtNumber", "4"}},
    .firstMessage = "Enter Name!",
    .phone = "txtSupport",
    .web = "txtServer",
    .email = "txtContact",
    .password = "txtPwd",
    .generate = "btnGenPwd",
};

const ViewCase kInsuranceView{
    .screenClass = "ins_entry",
    .code = 10,
    .title = "Insurance Policies",
    .controls = {"btnHome", "btnBack", "btnLogOut", "lblINSID", "txtOwner", "txtCompany",
                 "txtPolicy", "txtPDate", "txtExpDate", "txtPolicyNum", "txtNotes", "txtRDate",
                 "txtPPrice", "btnSave", "btnCancel"},
    // As the form shows them: the policy, its dates, the notes.
    .tabOrder = {"txtOwner", "txtCompany", "txtPolicy", "txtPolicyNum", "txtPPrice", "txtPDate",
                 "txtExpDate", "txtRDate", "txtNotes", "btnCancel", "btnSave"},
    .lastCheckInput = "txtRDate",
    .lastCheckText = "31/04/2026",
    .required = {{"txtOwner", "O"}, {"txtCompany", "C"}, {"txtPolicyNum", "P"}},
    .firstMessage = "Enter Owner !",
};

const ViewCase kNoteView{
    .screenClass = "notes_entry",
    .code = 7,
    .title = "Notes",
    .controls = {"btnHome", "btnBack", "btnLogOut", "lblNID", "txtTitle", "txtNotes", "btnSave",
                 "btnCancel"},
    .tabOrder = {"txtTitle", "txtNotes", "btnCancel", "btnSave"},
    // A long note pushes the title out of sight.
    .lastCheckInput = "txtTitle",
    .lastCheckText = "",
    .required = {{"txtNotes", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"}},
    .firstMessage = "Enter Title!",
};

const ViewCase kSafeView{
    .screenClass = "safe_entry",
    .code = 11,
    .title = "Safes",
    .controls = {"btnHome", "btnBack", "btnLogOut", "lblNID", "txtTitle", "txtSafeCode",
                 "chkShowCode", "txtNotes", "btnSave", "btnCancel"},
    .tabOrder = {"txtTitle", "txtSafeCode", "txtNotes", "btnCancel", "btnSave"},
    .masks = {{"chkShowCode", "txtSafeCode"}},
    .lastCheckInput = "txtSafeCode",
    .lastCheckText = "",
    .required = {{"txtTitle", "T"}},
    .firstMessage = "Enter Title!",
};

const QStringList kDocumentControls = {"btnHome",  "btnBack",  "btnLogOut",  "lblDPID",
                                       "txtDlNo",  "txtOwner", "txtIssueDt", "txtExpireDt",
                                       "txtNotes", "btnSave",  "btnCancel"};
const QStringList kDocumentTabOrder = {"txtDlNo",  "txtOwner",  "txtIssueDt", "txtExpireDt",
                                       "txtNotes", "btnCancel", "btnSave"};

const ViewCase kLicenceView{
    .screenClass = "dl_entry",
    .code = 8,
    .title = "Driving Licences",
    .controls = kDocumentControls,
    .tabOrder = kDocumentTabOrder,
    .lastCheckInput = "txtIssueDt",
    .lastCheckText = "2/1/2020",
    .required = {{"txtDlNo", "D"}, {"txtExpireDt", "1/1/2020"}},
    .firstMessage = "Enter Driving License No.!",
};

const ViewCase kPassportView{
    .screenClass = "pp_entry",
    .code = 9,
    .title = "Passports",
    .controls = kDocumentControls,
    .tabOrder = kDocumentTabOrder,
    .lastCheckInput = "txtIssueDt",
    .lastCheckText = "1/1/2020",
    .required = {{"txtDlNo", "P"}, {"txtExpireDt", "1/1/2020"}},
    .firstMessage = "Enter Passport No.!",
};

const ViewCase kWebsiteView{
    .screenClass = "web_entry",
    .code = 3,
    .title = "Websites",
    .controls = {"btnHome", "btnBack", "btnLogOut", "lblWEBID", "txtCname", "txtServer", "btnWeb",
                 "txtLogin", "txtPWD", "chkShowPWD", "btnCopy", "txtNotes", "btnSave", "btnCancel"},
    .tabOrder = {"txtCname", "txtServer", "txtLogin", "txtPWD", "txtNotes", "btnCancel", "btnSave"},
    .masks = {{"chkShowPWD", "txtPWD"}},
    .lastCheckInput = "txtServer",
    .lastCheckText = "",
    .firstMessage = "Enter URL!",
    .firstFocus = "txtServer",
    .web = "txtServer",
    .password = "txtPWD",
    .generate = "btnGenPWD",
};

const ViewCase kComputerView{
    .screenClass = "comp_entry",
    .code = 4,
    .title = "Computers",
    .controls = {"btnHome", "btnBack", "btnLogOut", "lblWEBID", "txtCname", "txtServer", "txtLogin",
                 "txtPWD", "chkShowPWD", "btnCopy", "txtNotes", "btnSave", "btnCancel"},
    .tabOrder = {"txtCname", "txtServer", "txtLogin", "txtPWD", "txtNotes", "btnCancel", "btnSave"},
    .masks = {{"chkShowPWD", "txtPWD"}},
    .lastCheckInput = "txtServer",
    .lastCheckText = "",
    .firstMessage = "Enter Computer Name or IP!",
    .firstFocus = "txtServer",
    .password = "txtPWD",
    .generate = "btnGenPWD",
};

QString nameOf(QObject* object) {
    return object ? object->objectName() : QStringLiteral("(none)");
}

class RecordEditorViewTest : public VaultFixture,
                             public ::testing::WithParamInterface<const ViewCase*> {
protected:
    const ViewCase& c() const { return *GetParam(); }

    void open(std::optional<Row> row = std::nullopt) {
        ViewData v;
        v.categoryCode = c().code;
        v.title = QString::fromUtf8(c().title);
        v.templateId = 1;
        if (row) v.record = recordKindFor(v.categoryCode).choose(std::move(*row));
        ASSERT_TRUE(navigator->push(QString::fromUtf8(c().screenClass), v));
        ASSERT_NE(harness.load(QStringLiteral("RecordEditorView.qml"), &screen()), nullptr)
            << harness.errors().join('\n').toStdString();
        harness.window().show();
        harness.window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
    }

    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
    void typeText(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(&harness.window(), c.toLatin1());
    }
    QString focused() { return nameOf(harness.window().activeFocusItem()); }
    int echoMode(const char* input) { return item(input)->property("echoMode").toInt(); }
    // Waits for the generator dialog's transition to end.
    bool dialogOpened(bool opened) {
        QObject* dialog = harness.find(QStringLiteral("generatorDialog"));
        const auto there = [&] {
            return dialog->property("opened").toBool() == opened &&
                   dialog->property("visible").toBool() == opened;
        };
        for (int i = 0; i < 200 && !there(); ++i) {
            QTest::qWait(10);
        }
        return there();
    }
    void key(int k) { QTest::keyClick(&harness.window(), Qt::Key(k)); }
    void click(const QString& name) {
        QQuickItem* i = item(name);
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier,
                          i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint());
    }

    ViewHarness harness;
};

// The generator test, for the editors that have a password input.
class EditorViewWithAGeneratorTest : public RecordEditorViewTest {};

// Every input's line and placeholder stand out from the card behind them,
// in both themes: the line 3:1 or more, the placeholder 4.5:1 or more.
TEST_P(RecordEditorViewTest, InputLinesAndPlaceholdersStandOutInBothThemes) {
    open();
    QQmlExpression reach(qmlContext(harness.root()), harness.root(), QStringLiteral("Theme"));
    QObject* theme = reach.evaluate().value<QObject*>();
    ASSERT_NE(theme, nullptr);
    std::vector<QQuickItem*> inputs;
    std::vector<QQuickItem*> todo{harness.root()};
    while (!todo.empty()) {
        QQuickItem* at = todo.back();
        todo.pop_back();
        if (at->inherits("QQuickTextField") || at->inherits("QQuickTextArea")) inputs.push_back(at);
        for (QQuickItem* child : at->childItems())
            todo.push_back(child);
    }
    ASSERT_FALSE(inputs.empty());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        theme->setProperty("dark", dark);
        harness.settle();
        const QColor card = theme->property("card").value<QColor>();
        for (QQuickItem* input : inputs) {
            SCOPED_TRACE(nameOf(input).toStdString());
            auto* line = input->property("background").value<QQuickItem*>();
            ASSERT_NE(line, nullptr);
            if (!input->hasActiveFocus()) {
                EXPECT_GE(contrast(line->property("color").value<QColor>(), card), 3);
            }
            EXPECT_GE(contrast(input->property("placeholderTextColor").value<QColor>(), card), 4.5);
        }
    }
}

TEST_P(RecordEditorViewTest, LoadsAndBindsEveryNamedControl) {
    open();
    EXPECT_EQ(harness.missing(c().controls), QStringList{});
    EXPECT_EQ(harness.missing(screen().controlNames()), QStringList{}) << "nothing left out";
    EXPECT_EQ(harness.find("title")->property("text").toString(), QString::fromUtf8(c().title));
    EXPECT_EQ(harness.find("btnSave")->property("text").toString(), "Save");
    EXPECT_EQ(harness.find("btnCancel")->property("text").toString(), "Cancel");

    // Every control has a name for assistive technology.
    QAccessible::setActive(true);
    for (const QString& name : screen().controlNames()) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(harness.find(name));
        ASSERT_NE(a, nullptr) << name.toStdString();
        if (control(name).isMasked()) {
            // Qt 6.4 tells a screen reader no name of a password edit; the
            // group around it carries the name, and says it is hidden.
            EXPECT_TRUE(a->state().passwordEdit) << name.toStdString();
            ASSERT_NE(a->parent(), nullptr) << name.toStdString();
            EXPECT_EQ(a->parent()->text(QAccessible::Name),
                      control(name).caption() + QStringLiteral(", hidden"))
                << name.toStdString();
        } else {
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << name.toStdString();
        }
    }

    // Every input shows its control's text and reports typing back.
    for (const QString& name : screen().controlNames()) {
        Control& ctl = control(name);
        if (ctl.controlKind() != Control::Kind::Input && ctl.controlKind() != Control::Kind::Area)
            continue;
        ctl.setText(name + QStringLiteral(" text"));
        harness.settle();
        EXPECT_EQ(item(name)->property("text").toString(), name + QStringLiteral(" text"));
    }
    // A text set by the screen shows from its start, where the cursor
    // stands.
    const QString firstName = c().tabOrder.first();
    QQuickItem* first = item(firstName);
    EXPECT_EQ(first->property("cursorPosition").toInt(), 0);
    first->forceActiveFocus();
    QTest::keyClick(&harness.window(), 'x');
    QTest::keyClick(&harness.window(), 'y');
    EXPECT_EQ(control(firstName).text(), "xy" + firstName + " text");

    // The eye buttons show and hide their own input: Ctrl+H from the input,
    // or a click, which leaves the keyboard in the input.
    for (const auto& [box, input] : c().masks) {
        EXPECT_EQ(echoMode(input), 2) << input << " opens masked";
        item(input)->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_H, Qt::ControlModifier);
        EXPECT_TRUE(control(box).isChecked()) << box;
        EXPECT_TRUE(item(box)->property("checked").toBool()) << box;
        EXPECT_EQ(echoMode(input), 0) << input;
        QTest::keyClick(&harness.window(), Qt::Key_H, Qt::ControlModifier);
        EXPECT_FALSE(control(box).isChecked()) << box;
        EXPECT_EQ(echoMode(input), 2) << input;
        click(box);
        EXPECT_TRUE(control(box).isChecked()) << box;
        EXPECT_EQ(focused(), input) << "the click leaves the focus where it was";
        click(box);
        EXPECT_EQ(echoMode(input), 2) << input;
    }
}

TEST_P(RecordEditorViewTest, TheButtonsBesideTheInputsActFromTheirInputsShortcuts) {
    open();
    QStringList opened;
    const auto press = [&](const char* input, Qt::Key k, Qt::KeyboardModifiers modifiers) {
        item(input)->forceActiveFocus();
        QTest::keyClick(&harness.window(), k, modifiers);
    };
    if (c().password) {
        control(c().password).setText(QStringLiteral("pw"));
        press(c().password, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    }
    if (c().phone) {
        control(c().phone).setText(QStringLiteral("123"));
        press(c().phone, Qt::Key_Return, Qt::ControlModifier);
        opened << "tel:123";
    }
    if (c().web) {
        control(c().web).setText(QStringLiteral("bank.example"));
        press(c().web, Qt::Key_Enter, Qt::ControlModifier);
        opened << "http://bank.example";
    }
    if (c().email) {
        control(c().email).setText(QStringLiteral("a@bank.example"));
        press(c().email, Qt::Key_Return, Qt::ControlModifier);
        opened << "mailto:a@bank.example";
    }
    EXPECT_EQ(platform.clipboardWrites, c().password ? 1 : 0);
    EXPECT_EQ(platform.clipboard, c().password ? "pw" : "");
    EXPECT_EQ(platform.openedUrls, opened);
    // The shortcut of every button is in its tooltip and its description,
    // for a screen reader, which still finds the button.
    QAccessible::setActive(true);
    const std::map<QString, QString> keys = {
        {"btnCopy", "Ctrl+Shift+C"}, {"btnDial", "Ctrl+Return"}, {"btnWeb", "Ctrl+Return"},
        {"btnEmail", "Ctrl+Return"}, {"chkShowPWD", "Ctrl+H"},   {"btnGenPWD", "Ctrl+G"}};
    for (const auto& [name, shortcut] : keys) {
        QQuickItem* button = item(name);
        if (!button) continue;
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(button->property("tip").toString(),
                  control(name).caption() + " (" + shortcut + ")");
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Description), shortcut);
        EXPECT_EQ(a->text(QAccessible::Name), control(name).caption());
        EXPECT_FALSE(button->activeFocusOnTab());
    }
}

TEST_P(RecordEditorViewTest, TabGoesFromInputToInputSoTypingNeverPressesAButton) {
    open();
    // From each input but the last, Tab and a text with a blank: the text
    // lands in the next input, and no button beside the first was pressed.
    const QStringList& order = c().tabOrder;
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        const QString next = order[i + 1];
        if (!next.startsWith(QStringLiteral("txt"))) break;
        SCOPED_TRACE(next.toStdString());
        item(order[i])->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        ASSERT_EQ(focused(), next);
        typeText(QStringLiteral("Leeds Briggate"));
        EXPECT_EQ(control(next).text(), "Leeds Briggate");
    }
    EXPECT_EQ(platform.clipboardWrites, 0);
    EXPECT_TRUE(platform.openedUrls.isEmpty());
    EXPECT_EQ(platform.messages.size(), 0u);
}

TEST_P(RecordEditorViewTest, TabFollowsTheFormAndCtrlSSaves) {
    open();
    EXPECT_EQ(focused(), c().tabOrder.first()) << "the first input has the focus";
    QStringList order{focused()};
    for (qsizetype i = 1; i < c().tabOrder.size(); ++i) {
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, c().tabOrder);

    QTest::keyClick(&harness.window(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(platform.messages.size(), 1u) << "Ctrl+S presses btnSave";
    EXPECT_EQ(openMessageText(), QString::fromUtf8(c().firstMessage));
    EXPECT_EQ(focused(), c().firstFocus ? QString::fromUtf8(c().firstFocus) : c().tabOrder.first())
        << "the input at fault";
}

TEST_P(RecordEditorViewTest, TheInputAtFaultIsScrolledIntoView) {
    open();
    harness.window().resize(380, 300);
    harness.root()->setSize(harness.window().size());
    harness.settle();
    for (const auto& [name, text] : c().required) {
        control(name).edit(QString::fromUtf8(text));
    }
    control(c().lastCheckInput).edit(QString::fromUtf8(c().lastCheckText));
    QQuickItem* atFault = item(c().lastCheckInput);
    QQuickItem* flick = atFault;
    while (flick && !flick->inherits("QQuickFlickable"))
        flick = flick->parentItem();
    ASSERT_NE(flick, nullptr);
    // Wholly inside the scrolling form, not under the title bar or the buttons.
    const auto onScreen = [&] {
        const QPointF top = atFault->mapToItem(flick, QPointF(0, 0));
        return top.y() >= 0 && top.y() + atFault->height() <= flick->height();
    };
    const qreal overflow = flick->property("contentHeight").toReal() - flick->height();
    ASSERT_GT(overflow, 0) << "the form is taller than the window";
    if (onScreen()) {
        // An input near the top: the form is scrolled to its end first.
        flick->setProperty("contentY", overflow);
        harness.settle();
    }
    ASSERT_FALSE(onScreen()) << "the input starts out of sight";

    control("btnSave").tap();
    harness.settle();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(focused(), c().lastCheckInput);
    EXPECT_TRUE(onScreen());
}

TEST_P(RecordEditorViewTest, AStoredRecordShowsUpdateAndDelete) {
    const EditorDescription& editor = recordKindFor(c().code).editor;
    sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (1)").arg(editor.table, editor.keyColumn));
    Row row;
    row.insert(editor.keyColumn, 1);
    open(row);
    EXPECT_EQ(harness.find("btnSave")->property("text").toString(), "Update");
    EXPECT_EQ(harness.find("btnCancel")->property("text").toString(), "Delete");
    EXPECT_EQ(harness.find(screen().property("idLabel").toString())->property("text").toString(),
              "1");
    EXPECT_EQ(focused(), c().tabOrder.first());
}

TEST_P(EditorViewWithAGeneratorTest, TheGeneratorWorksByKeyboardAndTheStrengthLineFollows) {
    open();
    const QString input = QString::fromUtf8(c().password);
    const QString button = QString::fromUtf8(c().generate);
    const QString line = RecordEditor::strengthLabel(input);
    EXPECT_EQ(harness.missing({button, line, "generatorDialog"}), QStringList{});
    EXPECT_FALSE(item(line)->isVisible()) << "nothing typed, nothing rated";
    // Ctrl+G from the input opens it.
    item(input)->forceActiveFocus();
    QTest::keyClick(&harness.window(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(dialogOpened(true));
    EXPECT_EQ(focused(), "generatorModeCharacters") << "the choice of what to make has the focus";
    const QString shown = harness.find("generatorPreview")->property("text").toString();
    EXPECT_EQ(shown.size(), 20) << "the default length";
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Tab); // past the other two choices
    EXPECT_TRUE(item("generatorLength")->hasActiveFocus()) << focused().toStdString();
    key(Qt::Key_Up); // one longer
    EXPECT_EQ(harness.find("generatorPreview")->property("text").toString().size(), 21);
    // The strength is the draw's: 21 characters of 94.
    const QString worth = QStringLiteral("Strength: Very strong (%1 bits)")
                              .arg(static_cast<int>(std::floor(21 * std::log2(94.0))));
    EXPECT_EQ(harness.find("generatorStrength")->property("text").toString(), worth);
    const QString used = harness.find("generatorPreview")->property("text").toString();
    key(Qt::Key_Return); // Use
    ASSERT_TRUE(dialogOpened(false));
    EXPECT_EQ(control(input).text(), used);
    EXPECT_EQ(item(input)->property("text").toString(), used);
    EXPECT_EQ(focused(), input);
    harness.settle();
    EXPECT_TRUE(item(line)->isVisible());
    EXPECT_EQ(item(line)->property("text").toString(), worth) << "the line under it says the same";

    // Esc cancels the dialog, not the editor.
    QTest::keyClick(&harness.window(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(dialogOpened(true));
    key(Qt::Key_Escape);
    ASSERT_TRUE(dialogOpened(false));
    EXPECT_EQ(topClass(), c().screenClass);
    EXPECT_EQ(control(input).text(), used);

    // Typed text is rated by zxcvbn, and the line follows typing.
    item(input)->forceActiveFocus();
    QTest::keyClick(&harness.window(), Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    EXPECT_TRUE(control(input).text().isEmpty());
    harness.settle();
    EXPECT_FALSE(item(line)->isVisible());
    key(Qt::Key_X);
    harness.settle();
    EXPECT_TRUE(item(line)->property("text").toString().startsWith("Strength: Very weak"));
}

const ViewCase* const kViews[] = {&kBankView,     &kCardView,    &kInsuranceView,
                                  &kNoteView,     &kSafeView,    &kLicenceView,
                                  &kPassportView, &kWebsiteView, &kComputerView};

std::string viewParamName(const ::testing::TestParamInfo<const ViewCase*>& param) {
    return std::string(param.param->screenClass);
}

std::vector<const ViewCase*> viewsWithAGenerator() {
    std::vector<const ViewCase*> out;
    for (const ViewCase* v : kViews) {
        if (v->generate) out.push_back(v);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Editors, RecordEditorViewTest, ::testing::ValuesIn(kViews), viewParamName);
INSTANTIATE_TEST_SUITE_P(Editors, EditorViewWithAGeneratorTest,
                         ::testing::ValuesIn(viewsWithAGenerator()), viewParamName);

} // namespace
} // namespace tavrel::testing
