// A record whose inputs hold a huge text opens at once, scrolls, and can
// still be edited: the editor view offscreen, with frames rendered.
#include "screens/record_kind.h"
#include "support/vault_fixture.h"
#include "support/view_harness.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace tavrel::testing {
namespace {

class LongTextViewTest : public VaultFixture {
protected:
    // Opens a bank record whose name and address hold `text`, and waits for
    // the first frame; returns how long that took.
    qint64 open(const QString& text) {
        ViewData data;
        data.categoryCode = 5;
        data.title = QStringLiteral("Bank Accounts");
        data.record = recordKindFor(5).choose(
            Row{{"SCREEN", 5}, {"BID", 7}, {"BANK", text}, {"ACNO", "1"}, {"ADDRESS", text}});
        EXPECT_TRUE(navigator->push(QStringLiteral("bank_entry"), data));
        QElapsedTimer clock;
        clock.start();
        view.load(QStringLiteral("RecordEditorView.qml"), &screen());
        EXPECT_TRUE(view.root()) << view.errors().join('\n').toStdString();
        QSignalSpy frames(&view.window(), &QQuickWindow::frameSwapped);
        view.window().show();
        EXPECT_TRUE(frames.wait(60000));
        return clock.elapsed();
    }

    template <class T> T* item(const char* name) {
        return qobject_cast<T*>(view.find(QLatin1String(name)));
    }

    ViewHarness view;
};

TEST_F(LongTextViewTest, AMegabyteInOneLineOpensScrollsAndEdits) {
    QString big;
    big.reserve(1 << 20);
    for (int i = 0; i < (1 << 20); ++i) {
        big += QChar(u'a' + static_cast<char16_t>(i % 26));
    }
    // The old view spent minutes in the text layout here.
    EXPECT_LT(open(big), 3000);
    auto* pieces = item<QQuickItem>("txtAddressPieces");
    auto* area = item<QQuickItem>("txtAddress");
    ASSERT_TRUE(pieces && area);
    EXPECT_TRUE(pieces->isVisible());
    EXPECT_FALSE(area->isVisible());
    EXPECT_EQ(control(QStringLiteral("txtAddress")).text(), big) << "showing changes nothing";
    EXPECT_EQ(control(QStringLiteral("txtBank")).text(), big);

    // Scrolling to the end lays out only the pieces in sight.
    QSignalSpy frames(&view.window(), &QQuickWindow::frameSwapped);
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(pieces, "positionViewAtEnd");
    ASSERT_TRUE(frames.wait(60000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_GT(pieces->property("contentY").toDouble(), 100000.0);

    // Asking for the input opens it for editing, with the whole text.
    control(QStringLiteral("txtAddress")).requestFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->isVisible() && area->hasActiveFocus(); }));
    EXPECT_EQ(area->property("text").toString(), big);
    area->setProperty("cursorPosition", big.size());
    QTest::keyClick(&view.window(), Qt::Key_Z);
    EXPECT_EQ(control(QStringLiteral("txtAddress")).text(), big + QLatin1Char('z'));

    // The one-line input, too: with the focus it holds the whole text, and
    // a key typed at its end keeps all of it.
    auto* line = item<QQuickItem>("txtBank");
    control(QStringLiteral("txtBank")).requestFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return line->hasActiveFocus(); }));
    EXPECT_EQ(line->property("text").toString(), big);
    line->setProperty("cursorPosition", big.size());
    QTest::keyClick(&view.window(), Qt::Key_Y);
    EXPECT_EQ(control(QStringLiteral("txtBank")).text(), big + QLatin1Char('y'));
}

TEST_F(LongTextViewTest, AnOrdinaryTextIsEditedInTheAreaAsBefore) {
    open(QStringLiteral("Main street 1\nSpringfield"));
    EXPECT_FALSE(item<QQuickItem>("txtAddressPieces")->isVisible());
    auto* area = item<QQuickItem>("txtAddress");
    EXPECT_TRUE(area->isVisible());
    EXPECT_EQ(area->property("text").toString(), "Main street 1\nSpringfield");
}

} // namespace
} // namespace tavrel::testing
