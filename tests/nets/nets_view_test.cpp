// The trash and history views offscreen, each bound to a live screen:
// every control is there, the keyboard moves the row the screen acts on,
// Tab reaches the buttons, Ctrl+Shift+T opens the trash from home and Ctrl+Shift+H
// the history from an editor, and nothing is written to the log (a QML
// warning is a fault).
#include "screens/history_screen.h"
#include "screens/trash_screen.h"
#include "support/vault_fixture.h"
#include "support/view_harness.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tavrel::testing {
namespace {

QStringList* g_warnings = nullptr;

class NetsViewTest : public VaultFixture {
protected:
    NetsViewTest() {
        g_warnings = &warnings;
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                // Every list view says this as it makes its first rows
                // offscreen, whatever its screen; not a fault of these views.
                if (text == QLatin1String("QQmlComponent: Component is not ready")) return;
                if (type != QtDebugMsg && g_warnings) g_warnings->append(text);
            });
    }
    ~NetsViewTest() override {
        qInstallMessageHandler(previous_);
        g_warnings = nullptr;
    }

    QQuickItem* load(const QString& file) {
        QQuickItem* root = harness.load(file, &screen());
        EXPECT_NE(root, nullptr) << harness.errors().join('\n').toStdString();
        harness.window().show();
        harness.window().requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
        QSignalSpy frame(&harness.window(), &QQuickWindow::frameSwapped);
        harness.window().update();
        frame.wait(2000);
        return root;
    }

    QString focused() {
        for (QQuickItem* i = harness.window().activeFocusItem(); i; i = i->parentItem()) {
            if (!i->objectName().isEmpty()) return i->objectName();
        }
        return QStringLiteral("(none)");
    }

    void press(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&harness.window(), static_cast<Qt::Key>(k), modifiers);
    }

    // A key that moves to another screen, delivered at once, so that the
    // screen the view is bound to outlives the view.
    void keyThatMoves(int k, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QCoreApplication::sendEvent(&harness.window(), &press);
    }

    // A website whose password was "one", then "two", then "three" (a
    // history of two versions), deleted at the end when `deleted`.
    qint64 website(const QString& name, bool deleted) {
        ViewData v;
        v.categoryCode = 3;
        v.title = QStringLiteral("Websites");
        const auto open = [&](std::optional<qint64> key) {
            v.record.reset();
            if (key) {
                v.record = recordKindFor(3).choose(
                    sql(QStringLiteral("select 3 as SCREEN,* from web_master WHERE WEBID=:K"),
                        {{QStringLiteral(":K"), *key}})
                        .value(0));
            }
            EXPECT_TRUE(navigator->push(QStringLiteral("web_entry"), v));
        };
        open(std::nullopt);
        type(QStringLiteral("txtCname"), name);
        type(QStringLiteral("txtServer"), QStringLiteral("example.org"));
        type(QStringLiteral("txtPWD"), QStringLiteral("one"));
        tap(QStringLiteral("btnSave"));
        answer(MessageButton::Ok);
        const qint64 key = sql(QStringLiteral("SELECT max(WEBID) AS K FROM web_master"))
                               .value(0)
                               .value("K")
                               .toLongLong();
        for (const char* password : {"two", "three"}) {
            open(key);
            type(QStringLiteral("txtPWD"), QString::fromLatin1(password));
            tap(QStringLiteral("btnSave"));
            answer(MessageButton::Ok);
        }
        if (deleted) {
            open(key);
            tap(QStringLiteral("btnCancel"));
            answer(MessageButton::Yes);
        }
        return key;
    }

    ViewHarness harness;
    QStringList warnings;

private:
    QtMessageHandler previous_ = nullptr;
};

TEST_F(NetsViewTest, TheTrashFollowsTheKeyboardAndTabReachesItsButtons) {
    website(QStringLiteral("First"), true);
    website(QStringLiteral("Second"), true);
    ASSERT_TRUE(navigator->push(QStringLiteral("home")));
    ASSERT_NE(load(QStringLiteral("HomeView.qml")), nullptr);
    EXPECT_EQ(harness.missing({"btnTrash"}), QStringList{});
    keyThatMoves(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(topClass(), "trash");

    auto& trash = top<TrashScreen>();
    ASSERT_NE(load(QStringLiteral("TrashView.qml")), nullptr);
    EXPECT_EQ(harness.missing(screen().controlNames()), QStringList{});
    EXPECT_EQ(focused(), "lstTrash");
    EXPECT_EQ(trash.chosen(), 0);
    EXPECT_EQ(harness.find("lblTrashEntry")->property("text").toString(),
              control(QStringLiteral("lblTrashEntry")).text());
    press(Qt::Key_Down);
    EXPECT_EQ(trash.chosen(), 1) << "the screen acts on the row the keyboard made current";
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "btnRestore");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    keyThatMoves(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(topClass(), "bank_home");
    EXPECT_EQ(count(QStringLiteral("web_master")), 1);
    EXPECT_EQ(sql(QStringLiteral("SELECT RNAME FROM web_master")).value(0).value("RNAME"), "First")
        << "the row the keyboard chose";
}

TEST_F(NetsViewTest, TheHistoryOpensFromTheEditorAndShowsTheChosenVersion) {
    const qint64 key = website(QStringLiteral("Kept"), false);
    ViewData v;
    v.categoryCode = 3;
    v.title = QStringLiteral("Websites");
    v.record = recordKindFor(3).choose(
        sql(QStringLiteral("select 3 as SCREEN,* from web_master WHERE WEBID=:K"),
            {{QStringLiteral(":K"), key}})
            .value(0));
    ASSERT_TRUE(navigator->push(QStringLiteral("web_entry"), v));
    ASSERT_NE(load(QStringLiteral("RecordEditorView.qml")), nullptr);
    EXPECT_EQ(harness.missing({"btnHistory"}), QStringList{});
    keyThatMoves(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(topClass(), "record_history");

    auto& history = top<HistoryScreen>();
    ASSERT_NE(load(QStringLiteral("HistoryView.qml")), nullptr);
    EXPECT_EQ(harness.missing(screen().controlNames()), QStringList{});
    EXPECT_EQ(focused(), "lstHistory");
    ASSERT_EQ(history.versions().count(), 2);
    press(Qt::Key_Down);
    EXPECT_EQ(history.chosen(), 1);
    EXPECT_EQ(harness.find("lblVersion")->property("text").toString(), "Password: ••••••••");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "chkShowSecrets");
    press(Qt::Key_Space);
    EXPECT_EQ(harness.find("lblVersion")->property("text").toString(), "Password: one");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), "btnRestoreVersion");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace tavrel::testing
