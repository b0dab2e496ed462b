// The app's window offscreen, as the app builds it, with frames rendered
// between the steps: what only goes wrong once the scene is polished and
// drawn (a layout rebuilt between two message boxes) shows here.
#include "app/navigator.h"
#include "app/qt_platform.h"
#include "app/window.h"
#include "screens/registry.h"
#include "screens/vault_screen.h"
#include "storage/database.h"
#include "storage/own_tables.h"
#include "storage/shipped_database.h"
#include "support/vault_fixture.h"

#include <QAccessible>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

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
        {
            Database db(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
            addOwnTables(db);
        }
        registerScreens(registry);
        // A vault of the current build: its key in the clear, sealed with
        // the first code at the cheapest cost.
        writeVaultKeyFile(vaultKeyPath(dir.path()), kTestVaultKey);
        context.keyFile = KeyFile::Kind::Plain;
        context.sealPolicy = SealPolicy::minimum();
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
            << navigator.screenClass().toStdString() << " box: " << boxText().toStdString()
            << " focus: " << focused().toStdString();
        frames();
    }

    // Sets the first code ("12") and waits for the log-in.
    void setCode() {
        if (QQuickItem* first = item(QStringLiteral("txtNewCode"))) first->forceActiveFocus();
        ASSERT_TRUE(until([&] { return focused() == "txtNewCode"; }));
        typeText(QStringLiteral("12"));
        key(Qt::Key_Return);
        typeText(QStringLiteral("12"));
        key(Qt::Key_Return);
        ASSERT_TRUE(until([&] { return focused() == "txtLoginCode"; }));
    }

    // Sets the first code, logs in with it and waits for the home screen.
    void logIn() {
        setCode();
        typeText(QStringLiteral("12"));
        key(Qt::Key_Return);
        expectScreen("home");
    }

    // Bank accounts named "Bank 1" ... "Bank n", account numbers 1 ... n.
    void addBankRows(int n) {
        Database db(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
        for (int i = 1; i <= n; ++i) {
            db.run(QStringLiteral("INSERT INTO bank_master (BANK, ACNO) VALUES (:BANK, :ACNO)"),
                   {{QStringLiteral(":BANK"), QStringLiteral("Bank %1").arg(i)},
                    {QStringLiteral(":ACNO"), QString::number(i)}});
        }
    }

    QQuickItem* item(const QString& name) { return findItem(window->contentItem(), name); }

    QRectF sceneRect(const QQuickItem* i) {
        return i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
    }

    // The list's current row lies wholly in the list's part of the window,
    // above the add button when the list has one.
    void expectCurrentRowInView(const char* when) {
        QQuickItem* list = item(QStringLiteral("lstBankList"));
        ASSERT_NE(list, nullptr);
        auto* current = list->property("currentItem").value<QQuickItem*>();
        ASSERT_NE(current, nullptr) << when;
        const QRectF row = sceneRect(current);
        const QRectF view = sceneRect(list);
        EXPECT_GE(row.top(), view.top()) << when;
        EXPECT_LE(row.bottom(), view.bottom()) << when;
        if (QQuickItem* add = item(QStringLiteral("btnAdd"))) {
            EXPECT_LE(row.bottom(), sceneRect(add).top()) << when;
        }
    }

    int currentRow() {
        return item(QStringLiteral("lstBankList"))->property("currentIndex").toInt();
    }

    // Every item the Tab key reaches in the window, in its order.
    QList<QQuickItem*> tabChain() {
        QList<QQuickItem*> chain;
        QQuickItem* start = window->contentItem();
        for (QQuickItem* i = start->nextItemInFocusChain(true);
             i && i != start && !chain.contains(i); i = i->nextItemInFocusChain(true)) {
            chain << i;
        }
        return chain;
    }

    // The focus rings on show in the window.
    QList<QQuickItem*> shownRings(QQuickItem* under) {
        QList<QQuickItem*> rings;
        for (QQuickItem* child : under->childItems()) {
            if (child->objectName() == QLatin1String("focusRing") && child->isVisible()) {
                rings << child;
            }
            rings << shownRings(child);
        }
        return rings;
    }

    // Tabs to every control of the screen on show: each shows one focus
    // ring, around itself, and has an accessible role and name.
    void expectEveryControlMarksItsFocus(const char* screenName) {
        const QList<QQuickItem*> chain = tabChain();
        EXPECT_FALSE(chain.isEmpty()) << screenName;
        for (QQuickItem* control : chain) {
            control->forceActiveFocus(Qt::TabFocusReason);
            frames(1);
            const std::string what = std::string(screenName) + " " +
                                     objectName(control).toStdString() + " (" +
                                     control->metaObject()->className() + ")";
            const QList<QQuickItem*> rings = shownRings(window->contentItem());
            ASSERT_EQ(rings.size(), 1) << what << ": one ring on show";
            EXPECT_TRUE(sceneRect(rings.first()).intersects(sceneRect(control))) << what;
            EXPECT_GE(
                rings.first()->property("border").value<QObject*>()->property("width").toReal(), 2)
                << what;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(a, nullptr) << what;
            EXPECT_NE(a->role(), QAccessible::NoRole) << what;
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << what;
        }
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
    AppContext context{platform, dir.path(), VaultKey::fromDigits(kTestVaultKey)};
    ScreenRegistry registry;
    Navigator navigator{context, registry, viewsUrl()};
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
    ASSERT_EQ(focused(), "txtNewCode");
    logIn();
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

namespace tavrel::testing {
namespace {

// Each screen, reached by keyboard: every control that Tab reaches shows
// one focus ring around itself (none shows without the keyboard focus)
// and has an accessible role and name.
TEST_F(MainWindowTest, EveryControlShowsItsFocusAndHasAnAccessibleName) {
    addBankRows(3);
    expectEveryControlMarksItsFocus("first code");
    logIn();
    expectEveryControlMarksItsFocus("home");
    // A desktop's window: the title bar adds the vault button.
    const QSize phone = window->size();
    window->resize(1280, 1000);
    ASSERT_TRUE(until([&] {
        QQuickItem* vault = item(QStringLiteral("btnVault"));
        return vault && vault->isVisible();
    }));
    expectEveryControlMarksItsFocus("home, wide");
    window->resize(phone);
    ASSERT_TRUE(until([&] { return !item(QStringLiteral("btnVault"))->isVisible(); }));
    item(QStringLiteral("lsHome"))->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    expectScreen("bank_home");
    expectEveryControlMarksItsFocus("record list");
    key(Qt::Key_Return);
    expectScreen("bank_entry");
    expectEveryControlMarksItsFocus("editor");
    // A message box: its button.
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    key(Qt::Key_S, Qt::ControlModifier);
    expectBox(QStringLiteral("Enter Bank Name !"), QStringLiteral("messageButtonOK"));
    const QList<QQuickItem*> rings = shownRings(window->contentItem());
    ASSERT_EQ(rings.size(), 1);
    EXPECT_TRUE(sceneRect(rings.first()).intersects(sceneRect(window->activeFocusItem())));
    key(Qt::Key_Return);
    expectNoBox();
    navigator.push(QStringLiteral("about"));
    expectScreen("about");
    expectEveryControlMarksItsFocus("about");
    navigator.push(QStringLiteral("logFile"));
    expectScreen("logFile");
    expectEveryControlMarksItsFocus("log");
    navigator.push(QStringLiteral("tmpl_view"));
    expectScreen("tmpl_view");
    expectEveryControlMarksItsFocus("template list");
    navigator.push(QStringLiteral("tmpl_entry"));
    expectScreen("tmpl_entry");
    expectEveryControlMarksItsFocus("designer");
    // The change-code state and its way back.
    ASSERT_TRUE(navigator.lock());
    expectScreen("TavrelHome");
    expectEveryControlMarksItsFocus("log in");
    QQuickItem* change = item(QStringLiteral("btnChangeCode"));
    ASSERT_NE(change, nullptr);
    change->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_TRUE(until([&] { return focused() == "txtOldCode"; }));
    expectEveryControlMarksItsFocus("change code");
    QQuickItem* back = item(QStringLiteral("btnCancelChange"));
    ASSERT_TRUE(back && back->isVisible());
    back->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_TRUE(until([&] { return focused() == "txtLoginCode"; }));
    EXPECT_FALSE(back->isVisible());
}

// A list of 100 rows at phone and desktop size: the current row stays in
// full view above the add button while the arrow keys walk to the end, and
// Home, End, Page Up and Page Down move it.
TEST_F(MainWindowTest, TheCurrentRowStaysInViewAndHomeEndAndPagesMoveIt) {
    addBankRows(100);
    logIn();
    for (const QSize size : {QSize(720, 1280), QSize(1280, 1000)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        navigator.push(QStringLiteral("bank_home"),
                       ViewData{5, QStringLiteral("Bank Accounts"), 1, {}});
        expectScreen("bank_home");
        ASSERT_TRUE(until([&] { return item(QStringLiteral("lstBankList"))->hasActiveFocus(); }));
        for (int row = 1; row < 100; ++row) {
            key(Qt::Key_Down);
            ASSERT_EQ(currentRow(), row);
            expectCurrentRowInView("down");
        }
        key(Qt::Key_Home);
        EXPECT_EQ(currentRow(), 0);
        expectCurrentRowInView("home");
        key(Qt::Key_PageDown);
        const int page = currentRow();
        EXPECT_GT(page, 1) << "a page is more than one row";
        expectCurrentRowInView("page down");
        key(Qt::Key_End);
        EXPECT_EQ(currentRow(), 99);
        expectCurrentRowInView("end");
        key(Qt::Key_PageUp);
        EXPECT_EQ(currentRow(), 99 - page);
        expectCurrentRowInView("page up");
        key(Qt::Key_PageDown);
        key(Qt::Key_PageDown);
        EXPECT_EQ(currentRow(), 99) << "a page down stops at the last row";
        expectCurrentRowInView("page down at the end");
    }
}

// In a wide window the content keeps a readable width, centred, and the
// banner and the buttons keep their size.
TEST_F(MainWindowTest, AWideWindowKeepsTheContentReadable) {
    addBankRows(2);
    window->resize(1280, 1000);
    logIn();
    key(Qt::Key_Return);
    expectScreen("bank_home");
    QQuickItem* list = item(QStringLiteral("lstBankList"));
    ASSERT_NE(list, nullptr);
    EXPECT_LE(list->width(), 744);
    EXPECT_NEAR(sceneRect(list).center().x(), 640, 1);
    QQuickItem* banner = item(QStringLiteral("footer"));
    ASSERT_NE(banner, nullptr);
    EXPECT_LE(banner->height(), 80);
    EXPECT_LE(sceneRect(item(QStringLiteral("btnAdd"))).right(), sceneRect(list).right());
    key(Qt::Key_Return);
    expectScreen("bank_entry");
    for (const char* name : {"txtBank", "btnSave", "btnCancel"}) {
        QQuickItem* i = item(QString::fromLatin1(name));
        ASSERT_NE(i, nullptr) << name;
        const QRectF r = sceneRect(i);
        EXPECT_GE(r.left(), 280) << name;
        EXPECT_LE(r.right(), 1000) << name;
    }
    EXPECT_LE(item(QStringLiteral("btnSave"))->width(), 360);
}

// After a save the list opens on the saved record, in view: an existing
// record by its key, a new one by the row id the database gave it.
TEST_F(MainWindowTest, TheListOpensOnTheRecordJustSaved) {
    addBankRows(40);
    logIn();
    key(Qt::Key_Return);
    expectScreen("bank_home");
    for (int i = 0; i < 30; ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(currentRow(), 30);
    key(Qt::Key_Return);
    expectScreen("bank_entry");
    key(Qt::Key_S, Qt::ControlModifier);
    expectBox(QStringLiteral("Saved"), QStringLiteral("messageButtonOK"));
    key(Qt::Key_Return);
    expectNoBox();
    expectScreen("bank_home");
    EXPECT_EQ(currentRow(), 30);
    expectCurrentRowInView("after an update");

    key(Qt::Key_N, Qt::ControlModifier);
    expectScreen("bank_entry");
    ASSERT_TRUE(until([&] { return focused() == "txtBank"; }));
    typeText(QStringLiteral("New"));
    key(Qt::Key_Tab);
    typeText(QStringLiteral("7"));
    key(Qt::Key_S, Qt::ControlModifier);
    expectBox(QStringLiteral("Saved"), QStringLiteral("messageButtonOK"));
    key(Qt::Key_Return);
    expectScreen("bank_home");
    EXPECT_EQ(currentRow(), 40);
    expectCurrentRowInView("after a new record");
}

// Back from an editor shows the list as the user left it: the row opened
// is current and stands where it stood, and a search keeps its text and
// its results.
TEST_F(MainWindowTest, BackShowsTheListWhereTheUserLeftIt) {
    addBankRows(201);
    logIn();
    key(Qt::Key_Return);
    expectScreen("bank_home");
    QQuickItem* list = item(QStringLiteral("lstBankList"));
    ASSERT_TRUE(until([&] { return list->hasActiveFocus(); }));
    // Row 196 of 201, not at the foot of the view.
    key(Qt::Key_End);
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Up);
    ASSERT_EQ(currentRow(), 195);
    const auto offset = [&] {
        auto* current =
            item(QStringLiteral("lstBankList"))->property("currentItem").value<QQuickItem*>();
        return current ? current->y() -
                             item(QStringLiteral("lstBankList"))->property("contentY").toReal()
                       : -1.0;
    };
    const qreal before = offset();
    ASSERT_GT(before, 0);
    key(Qt::Key_Return);
    expectScreen("bank_entry");
    EXPECT_EQ(item(QStringLiteral("txtBank"))->property("text").toString(), "Bank 196");
    key(Qt::Key_Escape);
    expectScreen("bank_home");
    ASSERT_TRUE(until([&] { return currentRow() == 195 && qAbs(offset() - before) < 1; }))
        << "row " << currentRow() << " at " << offset() << ", left at " << before;

    // A search: typed on the list, its third result opened, then back.
    typeText(QStringLiteral("bank 19"));
    QQuickItem* search = item(QStringLiteral("txtSearch"));
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(until([&] {
        return search->property("text").toString() == "bank 19" &&
               item(QStringLiteral("lstBankList"))->property("count").toInt() == 12;
    }));
    key(Qt::Key_Down);
    ASSERT_TRUE(until([&] { return item(QStringLiteral("lstBankList"))->hasActiveFocus(); }));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    ASSERT_EQ(currentRow(), 2);
    key(Qt::Key_Return);
    expectScreen("bank_entry");
    const QString opened = item(QStringLiteral("txtBank"))->property("text").toString();
    key(Qt::Key_Escape);
    expectScreen("bank_home");
    search = item(QStringLiteral("txtSearch"));
    ASSERT_TRUE(until([&] {
        return item(QStringLiteral("lstBankList"))->property("count").toInt() == 12 &&
               currentRow() == 2;
    })) << "count "
        << item(QStringLiteral("lstBankList"))->property("count").toInt() << " row "
        << currentRow();
    EXPECT_EQ(search->property("text").toString(), "bank 19");
    EXPECT_TRUE(search->isVisible());
    key(Qt::Key_Return);
    expectScreen("bank_entry");
    EXPECT_EQ(item(QStringLiteral("txtBank"))->property("text").toString(), opened);
}

// A refused code is selected, so the next one typed replaces it; setting
// the code says so in the prompt.
TEST_F(MainWindowTest, ARefusedCodeIsSelectedAndSettingTheCodeIsConfirmed) {
    setCode();
    EXPECT_TRUE(item(QStringLiteral("prompt"))->property("text").toString().contains("set"));
    typeText(QStringLiteral("99"));
    key(Qt::Key_Return);
    QQuickItem* input = item(QStringLiteral("txtLoginCode"));
    ASSERT_TRUE(until([&] { return input->property("selectedText").toString() == "99"; }));
    typeText(QStringLiteral("12"));
    EXPECT_EQ(input->property("text").toString(), "12");
    key(Qt::Key_Return);
    expectScreen("home");
}

// Back up now on a vault of some 64 MB, in the window with the app's own
// platform: the copy runs on a thread of its own while the window goes on
// drawing, the bar shows and fills as it goes, and the outcome is said.
// Backups left midway, by back and by the lock, stop and keep nothing, and
// nothing comes of them once they end.
TEST_F(MainWindowTest, ABackupShowsItsProgressAndOneLeftMidwayKeepsNothing) {
    logIn();
    {
        Database db(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
        db.run(QStringLiteral("BEGIN"));
        for (int i = 0; i < 32000; ++i) {
            db.run(QStringLiteral("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES (:T,:N,0)"),
                   {{QStringLiteral(":T"), QString::number(i)},
                    {QStringLiteral(":N"), QString(2000, QLatin1Char('n'))}});
        }
        db.run(QStringLiteral("COMMIT"));
    }
    QTemporaryDir target;
    const auto openVault = [&] {
        navigator.push(QStringLiteral("vault"));
        expectScreen("vault");
        return qobject_cast<VaultScreen*>(navigator.screen());
    };
    // Frames until `done`, at most about 20 seconds of them.
    const auto drawUntil = [&](auto done) {
        for (int i = 0; i < 2000 && !done(); ++i)
            frames(1);
        return done();
    };

    VaultScreen* vault = openVault();
    ASSERT_NE(vault, nullptr);
    QQuickItem* bar = item(QStringLiteral("barBackup"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    const QString made = target.filePath(QStringLiteral("made"));
    vault->backUp(made);
    std::vector<double> seen;
    ASSERT_TRUE(drawUntil([&] {
        if (bar->isVisible()) seen.push_back(bar->property("value").toDouble());
        return !vault->backingUp();
    }));
    ASSERT_FALSE(seen.empty()) << "the bar was never drawn";
    bool between = false;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        between = between || (seen[i] > 0 && seen[i] < 1);
        if (i > 0) EXPECT_GE(seen[i], seen[i - 1]) << "the bar never goes back";
    }
    EXPECT_TRUE(between) << "the bar moved between empty and full (" << seen.size() << " frames)";
    ASSERT_TRUE(until([&] {
        return boxOpened() &&
               boxText().startsWith(QStringLiteral("The vault and its key file were copied to "));
    })) << boxText().toStdString();
    EXPECT_FALSE(bar->isVisible());
    key(Qt::Key_Return);
    expectNoBox();
    ASSERT_TRUE(until([&] { return focused() == "btnBackUp"; })) << focused().toStdString();
    EXPECT_EQ(QDir(made).entryList(QDir::Files), (QStringList{"tavrel.db", "vault.key"}));

    for (const char* how : {"back", "lock"}) {
        SCOPED_TRACE(how);
        vault = how == std::string("back") ? vault : openVault();
        bar = item(QStringLiteral("barBackup"));
        const QString left = target.filePath(QString::fromLatin1(how));
        vault->backUp(left);
        ASSERT_TRUE(drawUntil([&] { return vault->backupProgress() > 0; }));
        ASSERT_TRUE(vault->backingUp()) << "the backup ended before it could be left";
        if (how == std::string("back")) {
            key(Qt::Key_Escape);
            expectScreen("home");
        } else {
            ASSERT_TRUE(navigator.lock());
            expectScreen("TavrelHome");
        }
        platform.finishBackground();
        frames();
        EXPECT_FALSE(platform.messageOpen()) << boxText().toStdString();
        EXPECT_EQ(QDir(left).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{});
    }
}

} // namespace
} // namespace tavrel::testing
