// The one editor view, offscreen, for each editor: it loads, carries and
// binds every named control, and works from the keyboard (first input
// focused, Tab in the order of the form, Ctrl+S, the input at fault
// scrolled into view).
#include "screens/record_editor.h"
#include "support/vault_fixture.h"
#include "support/view_harness.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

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
    const char* lastCheckInput;                             // typed wrong so the last check fails
    const char* lastCheckText;
    std::vector<std::pair<const char*, const char*>> required;
    const char* firstMessage; // all inputs empty
    const char* phone;
    const char* web;
    const char* email;
};

const ViewCase kBankView{
    "bank_entry",
    5,
    "Bank Accounts",
    {"btnHome",   "btnBack",    "btnLogOut", "lblBID",  "txtBank",    "txtAcNo",
     "txtBranch", "txtAddress", "txtUrl",    "btnWeb",  "txtPhone",   "btnDial",
     "txtEmail",  "btnEmail",   "txtLogin",  "txtPWD",  "chkShowPWD", "btnCopy",
     "txtSwift",  "txtNeft",    "txtOwner",  "btnSave", "btnCancel"},
    {"txtBank", "txtAcNo", "txtBranch", "txtAddress", "txtUrl", "btnWeb", "txtPhone", "btnDial",
     "txtEmail", "btnEmail", "txtLogin", "txtPWD", "chkShowPWD", "btnCopy", "txtSwift", "txtNeft",
     "txtOwner", "btnCancel", "btnSave"},
    {{"chkShowPWD", "txtPWD"}},
    "txtEmail",
    "not valid",
    {{"txtBank", "B"}, {"txtAcNo", "1"}},
    "Enter Bank Name !",
    "txtPhone",
    "txtUrl",
    "txtEmail",
};

const ViewCase kCardView{
    "cc_entry",
    1,
    "Credit Cards",
    {"btnHome",  "btnBack",   "btnLogOut",     "lblCCID", "txtCname",   "txtOwner", "txtCategory",
     "txtKind",  "txtNumber", "txtExpiration", "txtCCV",  "chkShowCCV", "txtPin",   "chkShowPIN",
     "txtLogin", "txtPwd",    "chkShowPWD",    "btnCopy", "txtSupport", "btnDial",  "txtContact",
     "btnEmail", "txtCUstom", "txtServer",     "btnWeb",  "btnSave",    "btnCancel"},
    {"txtCname",   "txtOwner",   "txtCategory", "txtKind",    "txtNumber",  "txtExpiration",
     "txtCCV",     "chkShowCCV", "txtPin",      "chkShowPIN", "txtLogin",   "txtPwd",
     "chkShowPWD", "btnCopy",    "txtSupport",  "btnDial",    "txtContact", "btnEmail",
     "txtCUstom",  "txtServer",  "btnWeb",      "btnCancel",  "btnSave"},
    {{"chkShowCCV", "txtCCV"}, {"chkShowPIN", "txtPin"}, {"chkShowPWD", "txtPwd"}},
    "txtContact",
    "care at cards",
    {{"txtCname", "C"}, {"txtNumber", "4"}},
    "Enter Name!",
    "txtSupport",
    "txtServer",
    "txtContact",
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
        v.Screen = c().code;
        v.Title = QString::fromUtf8(c().title);
        v.TMPLID = 1;
        v.Lst = std::move(row);
        ASSERT_TRUE(navigator->push(QString::fromUtf8(c().screenClass), v));
        ASSERT_NE(harness.load(QStringLiteral("RecordEditorView.qml"), &screen()), nullptr)
            << harness.errors().join('\n').toStdString();
        harness.window().show();
        harness.window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
    }

    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
    QString focused() { return nameOf(harness.window().activeFocusItem()); }
    int echoMode(const char* input) { return item(input)->property("echoMode").toInt(); }

    ViewHarness harness;
};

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
            // Qt 6.4 gives a password edit no accessible name; it is
            // announced as a password field instead.
            EXPECT_TRUE(a->state().passwordEdit) << name.toStdString();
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
    QQuickItem* first = item(c().tabOrder.first());
    first->forceActiveFocus();
    QTest::keyClick(&harness.window(), 'x');
    QTest::keyClick(&harness.window(), 'y');
    EXPECT_TRUE(control(c().tabOrder.first()).text().endsWith("xy"));

    // The eye buttons show and hide their own input, from Space, Return and
    // Enter alike.
    for (const auto& [box, input] : c().masks) {
        EXPECT_EQ(echoMode(input), 2) << input << " opens masked";
        item(box)->forceActiveFocus();
        for (const Qt::Key k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(&harness.window(), k);
            EXPECT_TRUE(control(box).isChecked()) << box << " key " << k;
            EXPECT_TRUE(item(box)->property("checked").toBool()) << box << " key " << k;
            EXPECT_EQ(echoMode(input), 0) << input << " key " << k;
            QTest::keyClick(&harness.window(), k);
            EXPECT_FALSE(control(box).isChecked()) << box << " key " << k;
            EXPECT_FALSE(item(box)->property("checked").toBool()) << box << " key " << k;
            EXPECT_EQ(echoMode(input), 2) << input << " key " << k;
        }
    }
}

TEST_P(RecordEditorViewTest, TheButtonsBesideTheInputsActFromTheKeyboard) {
    open();
    control(c().phone).setText(QStringLiteral("123"));
    control(c().web).setText(QStringLiteral("bank.example"));
    control(c().email).setText(QStringLiteral("a@bank.example"));
    for (const char* button : {"btnCopy", "btnDial", "btnWeb", "btnEmail"}) {
        item(button)->forceActiveFocus();
        QTest::keyClick(&harness.window(), Qt::Key_Return);
    }
    EXPECT_EQ(platform.clipboardWrites, 1);
    EXPECT_EQ(platform.openedUrls,
              (QStringList{"tel:123", "http://bank.example", "mailto:a@bank.example"}));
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
    EXPECT_EQ(focused(), c().tabOrder.first()) << "the input at fault";
}

TEST_P(RecordEditorViewTest, TheInputAtFaultIsScrolledIntoView) {
    open();
    harness.window().resize(380, 560);
    harness.root()->setSize(harness.window().size());
    harness.settle();
    for (const auto& [name, text] : c().required) {
        control(name).edit(QString::fromUtf8(text));
    }
    control(c().lastCheckInput).edit(QString::fromUtf8(c().lastCheckText));
    QQuickItem* atFault = item(c().lastCheckInput);
    const auto onScreen = [&] {
        const QPointF top = atFault->mapToScene(QPointF(0, 0));
        return top.y() >= 0 && top.y() + atFault->height() <= harness.window().height();
    };
    ASSERT_FALSE(onScreen()) << "the input starts below the fold";

    control("btnSave").tap();
    harness.settle();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(focused(), c().lastCheckInput);
    EXPECT_TRUE(onScreen());
}

TEST_P(RecordEditorViewTest, AStoredRecordShowsUpdateAndDelete) {
    sql(QStringLiteral("INSERT INTO bank_master (BANK) VALUES ('x')"));
    sql(QStringLiteral("INSERT INTO cc_master (CNAME) VALUES ('x')"));
    Row row;
    row.insert(QStringLiteral("BID"), 1);
    row.insert(QStringLiteral("CCID"), 1);
    open(row);
    EXPECT_EQ(harness.find("btnSave")->property("text").toString(), "Update");
    EXPECT_EQ(harness.find("btnCancel")->property("text").toString(), "Delete");
    EXPECT_EQ(harness.find(screen().property("idLabel").toString())->property("text").toString(),
              "1");
}

INSTANTIATE_TEST_SUITE_P(Editors, RecordEditorViewTest, ::testing::Values(&kBankView, &kCardView),
                         [](const ::testing::TestParamInfo<const ViewCase*>& param) {
                             return std::string(param.param->screenClass);
                         });

} // namespace
} // namespace tavrel::testing
