// The app's window offscreen, as the app builds it, with frames rendered
// between the steps: what only goes wrong once the scene is polished and
// drawn (a layout rebuilt between two message boxes) shows here.
#include "app/navigator.h"
#include "app/qt_platform.h"
#include "app/window.h"
#include "screens/registry.h"
#include "storage/database.h"
#include "storage/shipped_database.h"
#include "support/vault_fixture.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrel::testing {
namespace {

QString objectName(QObject* object) {
    return object ? object->objectName() : QStringLiteral("(none)");
}

// Walks the item tree, which holds the views' delegates that the object
// tree does not.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        installShippedDatabase(dir.path());
        registerScreens(registry);
    }

    void SetUp() override {
        window = showMainWindow(engine, navigator, platform);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        frames();
    }

    // Lets the window polish and draw a few frames, as it does between two
    // key presses of a person.
    void frames(int count = 3) {
        for (int i = 0; i < count; ++i) {
            QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
            window->update();
            ASSERT_TRUE(swapped.wait(2000)) << "no frame was drawn";
        }
    }

    // Waits, frame by frame, until `done` holds (at most about two seconds).
    template <class F> bool until(F done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            frames(1);
        }
        return done();
    }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window, static_cast<Qt::Key>(k), modifiers);
        frames();
    }

    void typeText(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(window, c.toLatin1());
        }
        frames();
    }

    QString focused() const { return objectName(window->activeFocusItem()); }
    QString boxText() { return platform.messageBox()->text(); }
    QObject* box() const { return window->findChild<QObject*>(QStringLiteral("messageBox")); }
    bool boxOpened() const { return box() && box()->property("opened").toBool(); }
    // Gone from the window, its closing transition over.
    bool boxGone() const { return box() && !box()->property("visible").toBool(); }
    // Waits for a box with that text to be open and its first (or default)
    // button to have the keyboard.
    void expectBox(const QString& text, const QString& focusedButton) {
        ASSERT_TRUE(until([&] { return boxOpened() && boxText() == text; }))
            << "no box \"" << text.toStdString() << "\" but \"" << boxText().toStdString() << "\"";
        ASSERT_TRUE(until([&] { return focused() == focusedButton; }))
            << text.toStdString() << ": " << focused().toStdString() << " has the focus";
        EXPECT_EQ(window->title(), "Alert") << "the window's title names the box";
    }
    void expectNoBox() {
        ASSERT_TRUE(until([&] { return !platform.messageOpen() && boxGone(); }));
    }
    void expectScreen(const char* screenClass) {
        ASSERT_TRUE(until([&] { return navigator.screenClass() == screenClass; }))
            << navigator.screenClass().toStdString();
        frames();
    }

    qint64 bankRows() {
        Database db(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
        return db.run(QStringLiteral("SELECT count(*) AS N FROM bank_master"))
            .value(0)
            .value(QStringLiteral("N"))
            .toLongLong();
    }

    QTemporaryDir dir;
    QtPlatform platform;
    AppContext context{platform, dir.path(), kTestVaultKey};
    ScreenRegistry registry;
    Tavrel navigator{context, registry, viewsUrl()};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
};

// What the window is told about the box on show: its buttons in order and
// the one that takes the focus, with a default outside the set ignored.
TEST(MessageBoxModel, NamesTheButtonsOfTheSetAndItsDefault) {
    struct Case {
        MessageButtons set;
        std::optional<MessageButton> given;
        QStringList buttons;
        const char* focused;
    };
    const Case cases[] = {
        {MessageButtons::Ok, std::nullopt, {"OK"}, "OK"},
        {MessageButtons::OkCancel, std::nullopt, {"OK", "Cancel"}, "OK"},
        {MessageButtons::OkCancel, MessageButton::Cancel, {"OK", "Cancel"}, "Cancel"},
        {MessageButtons::YesNo, std::nullopt, {"Yes", "No"}, "Yes"},
        {MessageButtons::YesNo, MessageButton::No, {"Yes", "No"}, "No"},
        {MessageButtons::YesNo, MessageButton::Cancel, {"Yes", "No"}, "Yes"},
        {MessageButtons::Ok, MessageButton::No, {"OK"}, "OK"},
    };
    for (const Case& c : cases) {
        MessageBoxModel model;
        model.enqueue(Message{MessageIcon::Alert, QStringLiteral("Alert"), QStringLiteral("?"),
                              c.set, c.given},
                      {});
        EXPECT_EQ(model.buttons(), c.buttons);
        EXPECT_EQ(model.caption(model.defaultButton()), QString::fromUtf8(c.focused))
            << c.buttons.join(',').toStdString();
    }
    MessageBoxModel empty;
    EXPECT_EQ(empty.buttons(), QStringList{});
    EXPECT_EQ(empty.buttonCount(), 0);
}

// The road that used to bring the app down: an OK box, then a Yes/No box,
// then an OK box again, each answered from the keyboard with frames drawn
// in between, through the bank account editor.
TEST_F(MainWindowTest, BoxesWithOtherButtonsFollowEachOtherThroughAnEditor) {
    // Set the code and log in.
    ASSERT_EQ(focused(), "txtNewCode");
    typeText(QStringLiteral("12"));
    key(Qt::Key_Return);
    typeText(QStringLiteral("12"));
    key(Qt::Key_Return);
    ASSERT_TRUE(until([&] { return focused() == "txtLoginCode"; }));
    typeText(QStringLiteral("12"));
    key(Qt::Key_Return);
    expectScreen("home");
    EXPECT_EQ(window->title(), "Home") << "the window's title names the screen";

    // Bank accounts, then a new account saved without a name: an OK box.
    key(Qt::Key_Return); // Bank Accounts is the first category
    expectScreen("bank_home");
    key(Qt::Key_N, Qt::ControlModifier);
    expectScreen("bank_entry");
    key(Qt::Key_S, Qt::ControlModifier);
    expectBox(QStringLiteral("Enter Bank Name !"), QStringLiteral("messageButtonOK"));
    key(Qt::Key_Return);
    expectNoBox();

    ASSERT_TRUE(until([&] { return focused() == "txtBank"; })) << focused().toStdString();
    typeText(QStringLiteral("Bank"));
    key(Qt::Key_Tab);
    typeText(QStringLiteral("42"));
    key(Qt::Key_S, Qt::ControlModifier);
    expectBox(QStringLiteral("Saved"), QStringLiteral("messageButtonOK"));
    key(Qt::Key_Return);
    expectScreen("bank_home");
    ASSERT_EQ(bankRows(), 1);

    // Open it and ask to delete: a Yes/No box after the OK boxes. No has
    // the keyboard, so Enter keeps the account.
    key(Qt::Key_Return);
    expectScreen("bank_entry");
    auto* editor = dynamic_cast<Screen*>(navigator.currentScreen());
    ASSERT_NE(editor, nullptr);
    QQuickItem* deleteButton = findItem(window->contentItem(), QStringLiteral("btnCancel"));
    ASSERT_NE(deleteButton, nullptr);
    deleteButton->forceActiveFocus(Qt::TabFocusReason);
    frames();
    ASSERT_EQ(focused(), "btnCancel");
    key(Qt::Key_Return);
    expectBox(QStringLiteral("Do you want to Delete?"), QStringLiteral("messageButtonNo"));
    key(Qt::Key_Return);
    expectNoBox();
    EXPECT_EQ(bankRows(), 1) << "Enter answered No";
    EXPECT_EQ(navigator.screenClass(), "bank_entry");
    EXPECT_TRUE(until([&] { return focused() == "btnCancel"; }))
        << "the keyboard is back on Delete, not on " << focused().toStdString();

    // An OK box after the Yes/No box: the name emptied, then Update.
    editor->setFocus(QStringLiteral("txtBank"));
    ASSERT_TRUE(until([&] { return focused() == "txtBank"; }));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    key(Qt::Key_S, Qt::ControlModifier);
    expectBox(QStringLiteral("Enter Bank Name !"), QStringLiteral("messageButtonOK"));
    key(Qt::Key_Return);
    expectNoBox();

    // Y answers the delete question.
    ASSERT_TRUE(editor->at(QStringLiteral("btnCancel")).tap());
    expectBox(QStringLiteral("Do you want to Delete?"), QStringLiteral("messageButtonNo"));
    key(Qt::Key_Y);
    expectScreen("bank_home");
    EXPECT_EQ(bankRows(), 0);
}

} // namespace
} // namespace tavrel::testing
