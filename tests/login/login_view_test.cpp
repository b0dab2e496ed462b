// The login view offscreen: bound to a live login screen, and inside the
// real window with a real navigator and message box.
#include "app/navigator.h"
#include "app/qt_platform.h"
#include "app/run_services.h"
#include "app/window.h"
#include "screens/login_screen.h"
#include "screens/registry.h"
#include "storage/shipped_database.h"
#include "support/vault_fixture.h"
#include "support/view_harness.h"

#include <QAccessible>
#include <QClipboard>
#include <QMimeData>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>

#include <atomic>

namespace tavrel::testing {
namespace {

// The named controls of the first-code state. The inputs of the other states
// are built only when their state is entered.
const QStringList kNamedControls = {"btnLogin",    "lblMIss", "btnChangeCode", "txtNewCode",
                                    "txtConfCode", "lblConf", "btnSetCode",    "grpAlert",
                                    "lblFail",     "lnkAES",  "lblWait",       "btnCancelChange",
                                    "lblStrength"};
const QStringList kLaterInputs = {"txtLoginCode", "txtOldCode"};

QString objectName(QObject* object) {
    return object ? object->objectName() : QStringLiteral("(none)");
}

// Lets the event loop run until `done` holds or two seconds have passed.
template <class F> bool waitFor(F done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        QTest::qWait(10);
    }
    return done();
}

// Walks the item tree, which holds the popups' items and the delegates that
// the object tree does not.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

bool itemVisible(QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    return item && item->isVisible();
}

class LoginViewTest : public VaultFixture {
protected:
    QString focused() { return objectName(harness.window().activeFocusItem()); }
    void key(Qt::Key k) { QTest::keyClick(&harness.window(), k); }
    void typeKeys(const char* keys) {
        for (const char* c = keys; *c; ++c) {
            QTest::keyClick(&harness.window(), *c);
        }
    }

    ViewHarness harness;
};

TEST_F(LoginViewTest, BindsEveryControlAndWorksFromTheKeyboard) {
    // As with a screen reader running: Qt 6.4 drops the accessible name of a
    // password field that exists before accessibility is switched on.
    QAccessible::setActive(true);
    start();
    ASSERT_NE(harness.load(QStringLiteral("LoginView.qml"), &screen()), nullptr)
        << harness.errors().join('\n').toStdString();
    EXPECT_EQ(harness.missing(kNamedControls), QStringList{});
    EXPECT_EQ(harness.missing(kLaterInputs), kLaterInputs) << "not built before their state";
    EXPECT_EQ(harness.find("title")->property("text").toString(), "Home");
    EXPECT_EQ(harness.find("txtNewCode")->property("echoMode").toInt(), 2) << "masked";
    EXPECT_FALSE(itemVisible(harness.find("grpAlert")));
    // The logo is decoded at the size it is drawn from.
    QObject* logo = harness.find("logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(waitFor([logo] { return logo->property("status").toInt() == 1; })) << "ready";
    EXPECT_EQ(logo->property("implicitWidth").toReal(), 192);

    // Every control has a name for assistive technology.
    const auto expectNamed = [this](const QStringList& names) {
        for (const QString& name : names) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(harness.find(name));
            ASSERT_NE(a, nullptr) << name.toStdString();
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << name.toStdString();
        }
    };
    expectNamed(kNamedControls);

    harness.window().show();
    harness.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
    EXPECT_EQ(focused(), "txtNewCode");

    // Typing reaches the screen, which answers in the view at once.
    typeKeys("42");
    EXPECT_EQ(control("txtNewCode").text(), "42");
    EXPECT_TRUE(itemVisible(harness.find("lblConf")));
    EXPECT_EQ(harness.find("lblConf")->property("text").toString(), "Confirmation Code Missmatch");
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), "txtConfCode");
    typeKeys("42");
    EXPECT_FALSE(itemVisible(harness.find("lblConf"))) << "an empty message takes no room";
    key(Qt::Key_Return);
    EXPECT_EQ(count(QStringLiteral("login_master")), 1);

    // The log-in state: its input has the focus and Tab follows the form.
    EXPECT_EQ(harness.find("title")->property("text").toString(), "Welcome to Corvane Vazoz");
    EXPECT_TRUE(itemVisible(harness.find("txtLoginCode")));
    EXPECT_FALSE(itemVisible(harness.find("txtNewCode")));
    EXPECT_EQ(focused(), "txtLoginCode");
    expectNamed({"txtLoginCode"});
    EXPECT_EQ(harness.find("txtLoginCode")->property("echoMode").toInt(), 2) << "masked";
    EXPECT_EQ(harness.find("txtNewCode"), nullptr) << "a state's inputs go with it";
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, (QStringList{"btnLogin", "btnChangeCode", "lnkAES", "txtLoginCode"}));

    typeKeys("41");
    key(Qt::Key_Return);
    EXPECT_TRUE(itemVisible(harness.find("grpAlert")));
    EXPECT_EQ(harness.find("lblFail")->property("text").toString(),
              "Failed Login Attempts 1,Check you Log Files.");
    EXPECT_TRUE(itemVisible(harness.find("lblMIss")));

    // The link opens from the keyboard too.
    qobject_cast<QQuickItem*>(harness.find("lnkAES"))->forceActiveFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(platform.openedUrls.size(), 1);

    // Changing the code: the old code's input is built as the state is
    // entered and has the focus; the new-code inputs are open at once.
    qobject_cast<QQuickItem*>(harness.find("btnChangeCode"))->forceActiveFocus();
    key(Qt::Key_Space);
    ASSERT_EQ(screen().property("state").toString(), "Change_code");
    EXPECT_EQ(harness.missing({"txtOldCode", "txtNewCode", "txtConfCode"}), QStringList{});
    expectNamed({"txtOldCode", "txtNewCode", "txtConfCode"});
    EXPECT_EQ(focused(), "txtOldCode");
    EXPECT_TRUE(harness.find("txtNewCode")->property("enabled").toBool());
    typeKeys("42");
    EXPECT_EQ(control("txtOldCode").text(), "42");
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), "txtNewCode");
    EXPECT_EQ(harness.find("txtNewCode")->property("text").toString(), "42")
        << "an input built again shows the text its control kept";
    const auto retype = [this](const char* keys) {
        for (Qt::Key k : {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace})
            key(k);
        typeKeys(keys);
        key(Qt::Key_Return);
    };
    retype("9");
    EXPECT_EQ(focused(), "txtConfCode");
    retype("9");
    EXPECT_EQ(decrypt(sql(QStringLiteral("SELECT LCODE FROM login_master"))
                          .first()
                          .value(QStringLiteral("LCODE"))
                          .toString()),
              "9");

    // The login input is built once more for the log-in state.
    EXPECT_EQ(harness.find("txtOldCode"), nullptr);
    EXPECT_EQ(focused(), "txtLoginCode");
    EXPECT_EQ(harness.find("txtLoginCode")->property("text").toString(), "41");
}

TEST_F(LoginViewTest, TheWaitAfterWrongCodesShowsAndShutsTheInput) {
    start();
    control("txtNewCode").edit(QStringLiteral("1"));
    control("txtConfCode").edit(QStringLiteral("1"));
    control("btnSetCode").tap();
    ASSERT_NE(harness.load(QStringLiteral("LoginView.qml"), &screen()), nullptr)
        << harness.errors().join('\n').toStdString();
    EXPECT_FALSE(itemVisible(harness.find("lblWait")));
    for (int i = 0; i < 3; ++i) {
        control("txtLoginCode").edit(QStringLiteral("2"));
        control("btnLogin").tap();
    }
    harness.settle();
    EXPECT_TRUE(itemVisible(harness.find("lblWait")));
    EXPECT_EQ(harness.find("lblWait")->property("text").toString(),
              "Too many wrong codes. Try again in 0:05");
    EXPECT_FALSE(harness.find("txtLoginCode")->property("enabled").toBool());
    EXPECT_FALSE(harness.find("btnLogin")->property("enabled").toBool());

    platform.advance(5000);
    harness.settle();
    EXPECT_FALSE(itemVisible(harness.find("lblWait")));
    EXPECT_TRUE(harness.find("txtLoginCode")->property("enabled").toBool());
}

TEST_F(LoginViewTest, WhileTheKeyIsDerivedTheViewIsBusyAndARefusedOldCodeIsToldUnderIt) {
    start();
    control("txtNewCode").edit(QStringLiteral("1"));
    control("txtConfCode").edit(QStringLiteral("1"));
    control("btnSetCode").tap();
    control("btnChangeCode").tap();
    ASSERT_NE(harness.load(QStringLiteral("LoginView.qml"), &screen()), nullptr)
        << harness.errors().join('\n').toStdString();
    EXPECT_FALSE(itemVisible(harness.find("busy")));
    control("txtOldCode").edit(QStringLiteral("2"));
    control("txtNewCode").edit(QStringLiteral("3"));
    EXPECT_TRUE(itemVisible(harness.find("lblStrength")));
    auto* strength = qobject_cast<QQuickItem*>(harness.find("lblStrength"));
    ASSERT_NE(strength, nullptr);
    EXPECT_TRUE(strength->property("text").toString().startsWith("Strength: "));
    // The warning of a weak code wraps inside its card rather than running
    // past the window's edge.
    harness.settle();
    EXPECT_GT(strength->property("lineCount").toInt(), 1);
    EXPECT_LE(strength->property("contentWidth").toReal(), strength->width());
    control("txtConfCode").edit(QStringLiteral("3"));

    platform.holdBackground = true;
    control("btnSetCode").tap();
    harness.settle();
    EXPECT_TRUE(itemVisible(harness.find("busy")));
    // A screen reader hears that the shut controls cannot be used (Qt 6.4
    // sends no disabled state): the button says it, and so does the group
    // that names each code input.
    QAccessible::setActive(true);
    const auto spokenState = [&](const char* name) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(harness.find(name));
        if (a && a->state().passwordEdit) a = a->parent();
        return a ? a->text(QAccessible::Description) : QStringLiteral("no accessible");
    };
    for (const char* shut : {"txtOldCode", "txtNewCode", "txtConfCode", "btnSetCode"}) {
        EXPECT_FALSE(harness.find(shut)->property("enabled").toBool()) << shut;
        EXPECT_EQ(spokenState(shut), "unavailable") << shut;
    }
    platform.releaseBackground();
    harness.settle();
    EXPECT_FALSE(itemVisible(harness.find("busy")));
    EXPECT_TRUE(harness.find("txtOldCode")->property("enabled").toBool());
    EXPECT_EQ(spokenState("txtOldCode"), "");
    auto* refused = qobject_cast<QQuickItem*>(harness.find("lblMIss"));
    auto* old = qobject_cast<QQuickItem*>(harness.find("txtOldCode"));
    ASSERT_TRUE(refused && old);
    EXPECT_TRUE(refused->isVisible());
    EXPECT_EQ(refused->property("text").toString(), "Invalid Login Code");
    // Laid out right after the old code's input (the Loader that holds it).
    QQuickItem* form = refused->parentItem();
    QQuickItem* oldRow = old;
    while (oldRow && oldRow->parentItem() != form)
        oldRow = oldRow->parentItem();
    ASSERT_NE(oldRow, nullptr);
    EXPECT_EQ(form->childItems().indexOf(refused), form->childItems().indexOf(oldRow) + 1);
}

// The window as the app builds it: Main.qml with the navigator, the message
// box model of the Qt platform and the run's services, on a fresh vault.
struct AppWindow {
    AppWindow() {
        installShippedDatabase(dir.path());
        context.sealPolicy = SealPolicy::minimum();
        registerScreens(registry);
        window = showMainWindow(engine, navigator, platform);
        if (window) page = window->findChild<QObject*>(QStringLiteral("page"));
    }

    // The window is up and holds the Loader of the screens' views.
    bool ready() { return window && QTest::qWaitForWindowActive(window) && page; }

    QTemporaryDir dir;
    QtPlatform platform;
    AppContext context{platform, dir.path(), {}};
    ScreenRegistry registry;
    Navigator navigator{context, registry, viewsUrl()};
    RunServices services{context, Settings(dir.path())};
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    QObject* page = nullptr;
};

TEST(LoginWindow, MainShowsTheLoginViewBackLeavesTheChangeAndABoxIsAnswered) {
    AppWindow app;
    ASSERT_TRUE(app.ready());
    QtPlatform& platform = app.platform;
    Navigator& navigator = app.navigator;
    QQuickWindow* window = app.window;
    QObject* page = app.page;
    auto* view = page->property("item").value<QQuickItem*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), "LoginView");
    EXPECT_TRUE(itemVisible(view->findChild<QObject*>(QStringLiteral("txtNewCode"))));
    EXPECT_EQ(objectName(window->activeFocusItem()), "txtNewCode");

    // Set a code, open the change of code, and leave it with Esc.
    auto* login = dynamic_cast<LoginScreen*>(navigator.currentScreen());
    ASSERT_NE(login, nullptr);
    login->at(QStringLiteral("txtNewCode")).edit(QStringLiteral("7"));
    login->at(QStringLiteral("txtConfCode")).edit(QStringLiteral("7"));
    login->at(QStringLiteral("btnSetCode")).tap();
    // The key is sealed on a thread of its own; the window answers meanwhile.
    EXPECT_TRUE(login->busy());
    ASSERT_TRUE(waitFor([login] { return login->state() == QLatin1String("State1"); }));
    EXPECT_FALSE(login->busy());
    login->at(QStringLiteral("btnChangeCode")).tap();
    ASSERT_EQ(login->state(), "Change_code");
    EXPECT_EQ(objectName(window->activeFocusItem()), "txtOldCode");
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(login->state(), "State1");
    EXPECT_EQ(objectName(window->activeFocusItem()), "txtLoginCode");
    EXPECT_EQ(navigator.depth(), 1);

    // A message box opens over the view and Enter answers it; a box asked
    // for meanwhile follows with its own buttons. The box is made when the
    // first one is asked for.
    EXPECT_EQ(window->findChild<QObject*>(QStringLiteral("messageBox")), nullptr);
    QStringList answers;
    const auto record = [&answers](MessageButton b) { answers << messageButtonName(b); };
    platform.showMessage(Message{MessageIcon::Info, QStringLiteral("Note"), QStringLiteral("Hello"),
                                 MessageButtons::Ok, std::nullopt},
                         record);
    platform.showMessage(Message{MessageIcon::Delete, QStringLiteral("Delete"),
                                 QStringLiteral("Delete it?"), MessageButtons::YesNo, std::nullopt},
                         record);
    auto* box = window->findChild<QObject*>(QStringLiteral("messageBox"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitFor([box] { return box->property("opened").toBool(); }));
    auto* text = box->findChild<QObject*>(QStringLiteral("messageText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(), "Hello");
    EXPECT_EQ(objectName(window->activeFocusItem()), "messageButtonOK");
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(answers, QStringList{"OK"});

    EXPECT_TRUE(platform.messageOpen());
    EXPECT_EQ(text->property("text").toString(), "Delete it?");
    EXPECT_TRUE(itemVisible(findItem(window->contentItem(), QStringLiteral("messageButtonNo"))));
    EXPECT_EQ(findItem(window->contentItem(), QStringLiteral("messageButtonOK")), nullptr);
    ASSERT_TRUE(
        waitFor([window] { return objectName(window->activeFocusItem()) == "messageButtonYes"; }));
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(objectName(window->activeFocusItem()), "messageButtonNo");
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(answers, (QStringList{"OK", "No"})) << "Enter presses the focused button";
    EXPECT_FALSE(platform.messageOpen());
    EXPECT_TRUE(waitFor([box] { return !box->property("visible").toBool(); }));
    EXPECT_EQ(login->state(), "State1") << "the boxes changed nothing on the screen";

    // A good log-in, typed into the login input that was built again when
    // the change of code was left, puts the home view in the window.
    auto* input =
        qobject_cast<QQuickItem*>(view->findChild<QObject*>(QStringLiteral("txtLoginCode")));
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    QTest::keyClick(window, '7');
    EXPECT_EQ(login->at(QStringLiteral("txtLoginCode")).text(), "7");
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&navigator] { return navigator.screenClass() == "home"; }));
    view = page->property("item").value<QQuickItem*>();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->objectName(), "LoginView");
}

// The window locks from Ctrl+L even under a message box, and from the lock
// button of the title bar.
TEST(LoginWindow, CtrlLAndTheLockButtonBringBackTheLoginView) {
    AppWindow app;
    ASSERT_TRUE(app.ready());
    QtPlatform& platform = app.platform;
    Navigator& navigator = app.navigator;
    QQuickWindow* window = app.window;
    const auto view = [page = app.page] { return page->property("item").value<QQuickItem*>(); };
    const auto logIn = [&navigator] {
        Screen* login = dynamic_cast<Screen*>(navigator.currentScreen());
        ASSERT_NE(login, nullptr);
        if (login->state() == QLatin1String("setLoginCode")) {
            login->at(QStringLiteral("txtNewCode")).edit(QStringLiteral("7"));
            login->at(QStringLiteral("txtConfCode")).edit(QStringLiteral("7"));
            login->at(QStringLiteral("btnSetCode")).tap();
            ASSERT_TRUE(waitFor([login] { return login->state() == QLatin1String("State1"); }));
        }
        login->at(QStringLiteral("txtLoginCode")).edit(QStringLiteral("7"));
        login->at(QStringLiteral("btnLogin")).tap();
        ASSERT_TRUE(waitFor([&navigator] { return navigator.screenClass() == "home"; }));
    };

    logIn();
    ASSERT_NE(view()->objectName(), "LoginView");
    QStringList answers;
    platform.showMessage(Message{MessageIcon::Delete, QStringLiteral("Delete"),
                                 QStringLiteral("Delete it?"), MessageButtons::YesNo},
                         [&answers](MessageButton b) { answers << messageButtonName(b); });
    auto* box = window->findChild<QObject*>(QStringLiteral("messageBox"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitFor([box] { return box->property("opened").toBool(); }));
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(answers, QStringList{"No"});
    EXPECT_EQ(navigator.screenClass(), "TavrelHome");
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(view()->objectName(), "LoginView");
    EXPECT_FALSE(app.context.vaultKey.isSet()) << "locked: the key is gone";
    EXPECT_TRUE(waitFor([box] { return !box->property("visible").toBool(); }));

    logIn();
    auto* lock = qobject_cast<QQuickItem*>(findItem(view(), QStringLiteral("btnLock")));
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(waitFor([lock] { return lock->isVisible() && lock->width() > 0; }));
    QTest::mouseClick(window, Qt::LeftButton, {},
                      lock->mapToScene(QPointF(lock->width() / 2, lock->height() / 2)).toPoint());
    EXPECT_EQ(navigator.screenClass(), "TavrelHome");
    EXPECT_EQ(view()->objectName(), "LoginView");
}

// Background work on the Qt platform: a thread of its own, its answer on the
// user interface thread through the event loop, none for an owner that has
// gone, and work still running when the platform goes is waited for.
TEST(QtPlatformWork, RunsAwayFromTheUiThreadAndAnswersOnItWhileItsOwnerLives) {
    QtPlatform platform;
    QObject owner;
    std::atomic<Qt::HANDLE> worker{nullptr};
    Qt::HANDLE answeredOn = nullptr;
    platform.runInBackground(
        &owner, [&] { worker = QThread::currentThreadId(); },
        [&] { answeredOn = QThread::currentThreadId(); });
    EXPECT_EQ(answeredOn, nullptr) << "the answer comes through the event loop";
    ASSERT_TRUE(waitFor([&] { return answeredOn != nullptr; }));
    EXPECT_NE(worker.load(), QThread::currentThreadId());
    EXPECT_EQ(answeredOn, QThread::currentThreadId());

    auto gone = std::make_unique<QObject>();
    std::atomic<bool> ran{false};
    bool answered = false;
    platform.runInBackground(
        gone.get(),
        [&] {
            QThread::msleep(50);
            ran = true;
        },
        [&] { answered = true; });
    gone.reset();
    ASSERT_TRUE(waitFor([&] { return ran.load(); }));
    QTest::qWait(50);
    EXPECT_FALSE(answered);

    {
        QtPlatform shortLived;
        shortLived.runInBackground(
            &owner,
            [&] {
                QThread::msleep(100);
                ran = false;
            },
            [] {});
    }
    EXPECT_FALSE(ran.load()) << "the platform waited for its work";
}

// The Qt platform's part: input seen once per event, a box closed as Esc
// closes it, and the clipboard compared with what the keeper put there.
TEST(QtPlatformWatch, SeesInputClosesBoxesAndClearsOnlyItsOwnSecret) {
    QQuickWindow window;
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QtPlatform platform;
    int inputs = 0;
    platform.watchUser([&inputs] { ++inputs; }, {});
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_EQ(inputs, 1) << "a key press, once";
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_GT(inputs, 1) << "the click (and the move to it)";
    const int seen = inputs;
    platform.watchUser({}, {});
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_EQ(inputs, seen) << "no longer watched";

    QStringList answers;
    const auto record = [&answers](MessageButton b) { answers << messageButtonName(b); };
    platform.showMessage(Message{MessageIcon::Info, {}, {}, MessageButtons::YesNo}, record);
    platform.showMessage(Message{MessageIcon::Info, {}, {}, MessageButtons::OkCancel}, record);
    platform.showMessage(Message{MessageIcon::Info, {}, {}, MessageButtons::Ok}, record);
    platform.dismissMessages();
    EXPECT_EQ(answers, (QStringList{"No", "Cancel", "OK"}));
    EXPECT_FALSE(platform.messageOpen());

    QClipboard* clipboard = QGuiApplication::clipboard();
    ClipboardKeeper keeper(platform, 30);
    keeper.copySecret(QStringLiteral("s3cret"));
    EXPECT_EQ(platform.clipboardText(), "s3cret");
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_EQ(clipboard->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")), "secret");
    clipboard->setText(QStringLiteral("copied elsewhere"));
    keeper.clearNow();
    EXPECT_EQ(platform.clipboardText(), "copied elsewhere");
    keeper.copySecret(QStringLiteral("s3cret"));
    keeper.clearNow();
    EXPECT_EQ(platform.clipboardText(), "");
}

} // namespace
} // namespace tavrel::testing
