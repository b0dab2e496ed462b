// The window that says why the app cannot start, offscreen: it shows the
// message and closes from the keyboard.
#include "app/window.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrel {
namespace {

TEST(StartupWindow, ShowsTheMessageAndClosesFromTheKeyboard) {
    const QString message = QStringLiteral(
        "The vault /tmp/x/tavrel.db cannot be used: it is a directory, not a vault file.");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
        QQmlApplicationEngine engine;
        QQuickWindow* window = showStartupError(engine, message);
        ASSERT_NE(window, nullptr);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* text = window->findChild<QQuickItem*>(QStringLiteral("startupMessage"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->property("text").toString(), message);
        auto* close = window->findChild<QQuickItem*>(QStringLiteral("startupClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->hasActiveFocus());
        // Its own texts come from the C++ side (translated there).
        EXPECT_EQ(window->title(), QStringLiteral("Tavrel cannot start"));
        EXPECT_EQ(close->property("text").toString(), QStringLiteral("Close"));
        QTest::keyClick(window, key);
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }, 2000))
            << "key " << key;
    }
}

TEST(StartupWindow, IsNotShownWhereNobodyCouldAnswerIt) {
    // The tests run offscreen.
    EXPECT_FALSE(displayAvailable());
}

} // namespace
} // namespace tavrel
