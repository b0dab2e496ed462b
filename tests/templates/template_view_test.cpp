// The template views offscreen, each bound to a live screen: every named
// control is there; the list opens a template from its rows, a new one from
// the area below them and from Ctrl+N; the designer and the record editor
// work from the keyboard; hidden rows of a record take no room.
#include "support/view_harness.h"
#include "template_fixture.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace tavrel::testing {
namespace {

class TemplateViewTest : public TemplateFixture {
protected:
    QQuickItem* load(const QString& file) {
        QQuickItem* root = harness.load(file, &screen());
        EXPECT_NE(root, nullptr) << harness.errors().join('\n').toStdString();
        harness.window().show();
        harness.window().requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
        // Let a frame happen, so layouts are polished and drawn.
        QSignalSpy frame(&harness.window(), &QQuickWindow::frameSwapped);
        harness.window().update();
        frame.wait(2000);
        return root;
    }
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
    bool shown(const QString& name) {
        QQuickItem* i = item(name);
        return i && i->isVisible();
    }
    // The named item that holds the keyboard focus.
    QString focused() {
        for (QQuickItem* i = harness.window().activeFocusItem(); i; i = i->parentItem()) {
            if (!i->objectName().isEmpty()) return i->objectName();
        }
        return QStringLiteral("(none)");
    }
    QStringList tabs(int presses) {
        QStringList order{focused()};
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(&harness.window(), Qt::Key_Tab);
            order << focused();
        }
        return order;
    }
    // Input that moves to another screen, delivered at once with no turn of
    // the event loop, so the screen the view is bound to outlives the view.
    // A click as the window system delivers it. One that moves on retires
    // the screen the view is bound to, and the click's own turn of the event
    // loop destroys it while this harness (unlike the window) still shows the
    // old view; that view's complaints about its vanished screen are dropped
    // here, and the test reads the navigator only.
    void clickThatMoves(QPointF at) {
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& where, const QString& text) {
                if (text.contains(QLatin1String("TypeError: Cannot read property")) &&
                    text.endsWith(QLatin1String(" of null"))) {
                    return;
                }
                previous(type, where, text);
            });
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
        qInstallMessageHandler(previous);
    }
    void keyThatMoves(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QCoreApplication::sendEvent(&harness.window(), &press);
    }
    QPointF centre(QQuickItem* i) {
        return i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
    }
    QQuickItem* delegateAt(const QString& list, int row) {
        QQuickItem* result = nullptr;
        QMetaObject::invokeMethod(item(list), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, result),
                                  Q_ARG(int, row));
        return result;
    }
    qreal top(const QString& name) { return item(name)->mapToScene(QPointF(0, 0)).y(); }

    ViewHarness harness;
};

TEST_F(TemplateViewTest, TheListShowsItsLabelWhenEmptyAndAddOpensTheDesigner) {
    ASSERT_TRUE(navigator->push(QStringLiteral("tmpl_view")));
    ASSERT_NE(load(QStringLiteral("TemplateListView.qml")), nullptr);
    EXPECT_EQ(harness.missing(screen().controlNames()), QStringList{});
    EXPECT_EQ(harness.find("title")->property("text").toString(), "Custom Templates");
    EXPECT_EQ(harness.missing({"btnBack", "footer"}), (QStringList{"btnBack", "footer"}));
    EXPECT_FALSE(shown("lstBankList"));
    EXPECT_TRUE(shown("lblNoEntries"));
    EXPECT_EQ(focused(), "btnAdd");
    keyThatMoves(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(topClass(), "tmpl_entry");
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(TemplateViewTest, TheListOpensTheCurrentRowsTemplateAndTheAreaBelowANewOne) {
    design("Lockers", {{1, "Number"}}, "At the gym");
    design("Wi-Fi", {{1, "Network"}});
    const int depth = navigator->depth();
    ASSERT_TRUE(navigator->push(QStringLiteral("tmpl_view")));
    ASSERT_NE(load(QStringLiteral("TemplateListView.qml")), nullptr);
    EXPECT_TRUE(shown("lstBankList"));
    EXPECT_FALSE(shown("lblNoEntries"));
    EXPECT_EQ(focused(), "lstBankList");
    ASSERT_NE(delegateAt("lstBankList", 1), nullptr);
    EXPECT_EQ(delegateAt("lstBankList", 1)->property("firstLine").toString(), "Wi-Fi");
    EXPECT_TRUE(
        delegateAt("lstBankList", 0)->property("rowIcon").toUrl().toString().endsWith("std.png"));

    // Enter opens the current row's template, once.
    QTest::keyClick(&harness.window(), Qt::Key_Down);
    EXPECT_EQ(item("lstBankList")->property("currentIndex").toInt(), 1);
    keyThatMoves(Qt::Key_Return);
    ASSERT_EQ(topClass(), "tmpl_entry");
    EXPECT_EQ(navigator->depth(), depth + 2);
    auto* row = std::get_if<Row>(navigator->currentData());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value("DNAME").toString(), "Wi-Fi");

    // A click on a row opens its template, once; a click below the rows
    // opens a new one.
    ASSERT_TRUE(back());
    ASSERT_NE(load(QStringLiteral("TemplateListView.qml")), nullptr);
    clickThatMoves(centre(delegateAt("lstBankList", 0)));
    ASSERT_EQ(topClass(), "tmpl_entry");
    EXPECT_EQ(navigator->depth(), depth + 2);
    row = std::get_if<Row>(navigator->currentData());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value("DNAME").toString(), "Lockers");

    ASSERT_TRUE(back());
    ASSERT_NE(load(QStringLiteral("TemplateListView.qml")), nullptr);
    QQuickItem* list = item("lstBankList");
    const QPointF below = list->mapToScene(QPointF(list->width() / 3, list->height() - 150));
    ASSERT_GT(below.y(), centre(delegateAt("lstBankList", 1)).y() + 100) << "below the rows";
    clickThatMoves(below);
    ASSERT_EQ(topClass(), "tmpl_entry");
    EXPECT_EQ(navigator->depth(), depth + 2);
    EXPECT_EQ(navigator->currentData()->index(), 0u) << "no record: a new template";
}

TEST_F(TemplateViewTest, TheDesignerWorksFromTheKeyboard) {
    ASSERT_TRUE(navigator->push(QStringLiteral("tmpl_entry")));
    ASSERT_NE(load(QStringLiteral("TemplateDesignerView.qml")), nullptr);
    EXPECT_EQ(harness.missing(screen().controlNames()), QStringList{});
    EXPECT_EQ(harness.find("title")->property("text").toString(), "New Template");
    EXPECT_EQ(harness.find("btnSave")->property("text").toString(), "Save");
    EXPECT_EQ(harness.find("btnCancel")->property("text").toString(), "Cancel");

    QStringList order{"txtDname", "txtDesc"};
    for (int i = 1; i <= template_fields::kCount; ++i)
        order << input(i);
    order << "btnCancel"
          << "btnSave";
    EXPECT_EQ(tabs(static_cast<int>(order.size()) - 1), order);

    // Typing reaches the screen; Ctrl+S saves and the input at fault, far
    // down the form, is scrolled into view.
    item("txtDname")->forceActiveFocus();
    for (char c : std::string("Cards"))
        QTest::keyClick(&harness.window(), c);
    EXPECT_EQ(control("txtDname").text(), "Cards");
    QTest::keyClick(&harness.window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(openMessageText(), "Field Title Required");
    EXPECT_EQ(focused(), "txtF1");
    answer(MessageButton::Ok);
    item(input(19))->forceActiveFocus();
    harness.settle();
    const QPointF last = item(input(19))->mapToScene(QPointF(0, 0));
    EXPECT_GE(last.y(), 0);
    EXPECT_LE(last.y() + item(input(19))->height(), harness.window().height());
}

TEST_F(TemplateViewTest, ARecordShowsItsTitledRowsOnlyAndHiddenOnesTakeNoRoom) {
    const qint64 sparse = design("Lockers", {{1, "Number"}, {5, "Code"}});
    const qint64 dense = design("Pair", {{1, "Number"}, {2, "Code"}});
    Titles all;
    for (int i = 1; i <= template_fields::kCount; ++i)
        all[i] = QStringLiteral("Title %1").arg(i);
    const qint64 full = design("Full", all);

    openRecordEditor(dense);
    ASSERT_NE(load(QStringLiteral("TemplateRecordView.qml")), nullptr);
    const qreal step = top("vg2") - top("vg1");
    ASSERT_GT(step, 0);

    // Field 5 holds a secret: masked, with show, generate and a strength
    // line; every other keeps its copy button only, and those three of it
    // are left out of the view.
    sql(QStringLiteral("INSERT INTO tmpl_secret (TMPLID, FIELD) VALUES (%1, 5)").arg(sparse));
    openRecordEditor(sparse);
    ASSERT_NE(load(QStringLiteral("TemplateRecordView.qml")), nullptr);
    QStringList leftOut;
    for (const QString& name : screen().controlNames()) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(chkShowF|lblStrengthF|btnGenF)(\\d+)$"))
                .match(name);
        if (m.hasMatch() && m.captured(2) != QLatin1String("5")) leftOut << name;
    }
    EXPECT_EQ(leftOut.size(), 3 * 18);
    EXPECT_EQ(harness.missing(screen().controlNames()), leftOut);
    EXPECT_EQ(item(input(5))->property("echoMode").toInt(), 2) << "masked";
    EXPECT_EQ(item(input(1))->property("echoMode").toInt(), 0) << "in the clear";
    type(input(5), QStringLiteral("c0de"));
    EXPECT_TRUE(shown("lblStrengthF5"));
    type(input(1), QStringLiteral("Club Ardent"));
    EXPECT_FALSE(control("lblStrengthF1").isVisible()) << "no strength line for a club name";
    type(input(5), QString());
    type(input(1), QString());
    for (int i = 1; i <= template_fields::kCount; ++i) {
        const QString row = QStringLiteral("vg%1").arg(i);
        EXPECT_EQ(shown(row), i == 1 || i == 5) << i;
    }
    EXPECT_DOUBLE_EQ(top("vg5") - top("vg1"), step) << "rows 2 to 4 take no room";
    EXPECT_FALSE(shown("lblNoDefinition"));
    EXPECT_FALSE(shown("lblTmplID"));
    QAccessible::setActive(true);
    QAccessibleInterface* number = QAccessible::queryAccessibleInterface(item(input(1)));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(QAccessible::Name), "Number") << "captioned with its title";
    // Qt 6.4 names no password edit; the secret is announced as one.
    QAccessibleInterface* code = QAccessible::queryAccessibleInterface(item(input(5)));
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->state().passwordEdit);
    // Tab goes from value to value; the buttons beside them are out of its way.
    EXPECT_EQ(tabs(3), (QStringList{"txtF1", "txtF5", "btnCancel", "btnSave"}));
    QTest::keyClick(&harness.window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(openMessageText(), "Enter Number !");
    EXPECT_EQ(focused(), "txtF1");
    answer(MessageButton::Ok);

    openRecordEditor(full);
    ASSERT_NE(load(QStringLiteral("TemplateRecordView.qml")), nullptr);
    for (int i = 2; i <= template_fields::kCount; ++i) {
        EXPECT_DOUBLE_EQ(
            top(QStringLiteral("vg%1").arg(i)) - top(QStringLiteral("vg%1").arg(i - 1)), step)
            << i;
    }
}

TEST_F(TemplateViewTest, ARecordOfATemplateWithoutTitlesShowsTheNote) {
    sql(QStringLiteral("INSERT INTO home (DNAME,DEF,ICO) VALUES ('Half',0,'std.png')"));
    const qint64 id =
        sql(QStringLiteral("SELECT max(rowid) AS ID FROM home")).value(0).value("ID").toLongLong();
    openRecordEditor(id);
    ASSERT_NE(load(QStringLiteral("TemplateRecordView.qml")), nullptr);
    EXPECT_TRUE(shown("lblNoDefinition"));
    EXPECT_EQ(item("lblNoDefinition")->property("text").toString(),
              control("lblNoDefinition").text());
    for (int i = 1; i <= template_fields::kCount; ++i) {
        EXPECT_FALSE(shown(QStringLiteral("vg%1").arg(i))) << i;
    }
    EXPECT_FALSE(item("btnSave")->isEnabled());
}

} // namespace
} // namespace tavrel::testing
