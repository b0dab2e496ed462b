// The expiry watch in its views, offscreen and bound to live screens: the
// home screen's "Coming up" card above the categories (and no card when
// nothing is due), the watch view with its heading for unreadable dates,
// the state in words beside its colour, the keyboard, and the file dialog
// of the export, which Esc closes without leaving the screen.
#include "support/vault_fixture.h"
#include "support/view_harness.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tavrel::testing {
namespace {

QString dmy(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

class WatchViews : public VaultFixture {
protected:
    WatchViews() { platform.setNow(QDateTime::currentMSecsSinceEpoch()); }

    QDate today() const { return QDateTime::fromMSecsSinceEpoch(platform.nowMillis()).date(); }

    void issueVault() {
        sql(QStringLiteral("INSERT INTO dppass_master (DLNO,OWNER,ISSUEDT,EXPDT,NOTES,PASSPORT) "
                           "VALUES(:N,'Anna Berg','',:E,'',1)"),
            {{":N", encrypt("P1234567")}, {":E", dmy(today().addMonths(4))}});
        sql(QStringLiteral("INSERT INTO cc_master (CNAME,OWNER,CNUMBER,CEXPIR,CCV,PIN,LOGIN,PWD) "
                           "VALUES('Visa Gold','Anna Berg',:N,:E,:L,:L,:L,:L)"),
            {{":N", encrypt("4111111111111111")},
             {":E", encrypt(today().addMonths(-1).toString(QStringLiteral("MM/yy")))},
             {":L", encrypt("")}});
        sql(QStringLiteral("INSERT INTO ins_master (OWNER,COMPANY,POLICY,POLICYDT,EXPDT,PNUM,NOTES,"
                           "RDATE,PPRICE) VALUES('Anna Berg','Acme','','','',:N,'',:R,'')"),
            {{":N", encrypt("POL-1")}, {":R", dmy(today().addDays(21))}});
    }

    QQuickItem* load(const QString& file) {
        QQuickItem* root = harness.load(file, &screen());
        EXPECT_NE(root, nullptr) << harness.errors().join('\n').toStdString();
        harness.window().show();
        harness.window().requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
        harness.settle();
        return root;
    }
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
    bool shown(const QString& name) {
        QQuickItem* i = item(name);
        return i && i->isVisible();
    }
    QQuickItem* delegateAt(const QString& list, int row) {
        QQuickItem* result = nullptr;
        QMetaObject::invokeMethod(item(list), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, result),
                                  Q_ARG(int, row));
        return result;
    }
    // A named text item inside a delegate.
    static QString textIn(QQuickItem* row, const char* name) {
        for (QQuickItem* i : row->findChildren<QQuickItem*>(QString::fromLatin1(name))) {
            return i->isVisible() ? i->property("text").toString() : QString();
        }
        return QStringLiteral("(none)");
    }
    QString focused() {
        for (QQuickItem* i = harness.window().activeFocusItem(); i; i = i->parentItem()) {
            if (!i->objectName().isEmpty()) return i->objectName();
        }
        return QStringLiteral("(none)");
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&harness.window(), Qt::Key(k), modifiers);
    }
    void keyThatMoves(int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(&harness.window(), &press);
    }

    ViewHarness harness;
};

TEST_F(WatchViews, HomeShowsTheCardAboveTheCategoriesAndTheKeyboardReachesIt) {
    issueVault();
    ASSERT_TRUE(navigator->push(QStringLiteral("home")));
    ASSERT_NE(load(QStringLiteral("HomeView.qml")), nullptr);
    EXPECT_EQ(harness.missing({"grpComingUp", "lsComingUp", "btnSeeAll", "lsHome"}), QStringList{});
    ASSERT_TRUE(shown("grpComingUp"));
    EXPECT_EQ(item("lsComingUp")->property("count").toInt(), 3);
    EXPECT_EQ(item("lsHome")->property("count").toInt(), 9);
    // The card stands above the categories, whole.
    const QRectF card = item("grpComingUp")->mapRectToScene(item("grpComingUp")->boundingRect());
    const QRectF categories = item("lsHome")->mapRectToScene(item("lsHome")->boundingRect());
    EXPECT_LE(card.bottom(), categories.top());
    QQuickItem* last = delegateAt("lsComingUp", 2);
    ASSERT_NE(last, nullptr);
    EXPECT_LE(last->mapRectToScene(last->boundingRect()).bottom(), card.bottom());

    // The words and the state in words beside the colour.
    QQuickItem* first = delegateAt("lsComingUp", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("firstLine").toString(), "Visa Gold");
    EXPECT_EQ(textIn(first, "watchState"), "Expired");
    EXPECT_TRUE(textIn(first, "watchWhen").startsWith("expired "))
        << textIn(first, "watchWhen").toStdString();
    QQuickItem* passport = delegateAt("lsComingUp", 2);
    EXPECT_EQ(passport->property("firstLine").toString(), "P1234567");
    EXPECT_EQ(textIn(passport, "watchState"), "Due");
    EXPECT_TRUE(textIn(passport, "watchWhen").startsWith("expires in 4 months \u00b7 "));
    // What a screen reader says of the row: every text of it, the state too.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(passport);
    ASSERT_NE(spoken, nullptr);
    EXPECT_TRUE(spoken->text(QAccessible::Name)
                    .startsWith("Passport, P1234567, Anna Berg, expires in 4 months, Due, "))
        << spoken->text(QAccessible::Name).toStdString();

    // The categories keep the keyboard; Shift+Tab goes up to "See all" and
    // to the card's rows, and Enter opens them.
    EXPECT_EQ(focused(), "lsHome");
    key(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "btnSeeAll");
    key(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "lsComingUp");
    key(Qt::Key_Down);
    EXPECT_EQ(item("lsComingUp")->property("currentIndex").toInt(), 1);
    keyThatMoves(Qt::Key_Return);
    EXPECT_EQ(topClass(), "ins_entry");
}

TEST_F(WatchViews, NothingDueLeavesTheCategoriesAtTheTop) {
    ASSERT_TRUE(navigator->push(QStringLiteral("home")));
    ASSERT_NE(load(QStringLiteral("HomeView.qml")), nullptr);
    EXPECT_FALSE(shown("grpComingUp"));
    EXPECT_DOUBLE_EQ(item("lsHome")->y(), 0);
}

TEST_F(WatchViews, TheWatchViewHeadsTheUnreadableDatesAndItsDialogAnswersEsc) {
    issueVault();
    sql(QStringLiteral("INSERT INTO dppass_master (DLNO,OWNER,ISSUEDT,EXPDT,NOTES,PASSPORT) "
                       "VALUES(:N,'Ben','','soon','',0)"),
        {{":N", encrypt("DL-1")}});
    ASSERT_TRUE(navigator->push(QStringLiteral("home")));
    ASSERT_TRUE(navigator->push(QStringLiteral("watch_home")));
    ASSERT_NE(load(QStringLiteral("WatchView.qml")), nullptr);
    EXPECT_EQ(harness.missing({"lstWatch", "lblWatchEmpty", "btnExportCalendar", "calendarDialog",
                               "btnHome", "btnLogOut", "title"}),
              QStringList{});
    EXPECT_EQ(harness.find("title")->property("text").toString(), "Expiry watch");
    EXPECT_EQ(item("lstWatch")->property("count").toInt(), 4);
    EXPECT_FALSE(shown("lblWatchEmpty"));

    // One heading, above the date that cannot be read.
    QStringList headers;
    auto* content = item("lstWatch")->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* child : content->childItems()) {
        if (child->property("section").isValid() && !child->property("firstLine").isValid() &&
            child->isVisible())
            headers << child->property("text").toString();
    }
    EXPECT_EQ(headers, QStringList{"Dates Tavrel could not read"});
    QQuickItem* unreadable = delegateAt("lstWatch", 3);
    ASSERT_NE(unreadable, nullptr);
    EXPECT_EQ(textIn(unreadable, "watchWhen"), "Expiry date \u201csoon\u201d is not a date");
    EXPECT_EQ(textIn(unreadable, "watchState"), "");

    EXPECT_EQ(focused(), "lstWatch");
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), "btnExportCalendar");
    key(Qt::Key_Return);
    QObject* dialog = harness.find("calendarDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("visible").toBool(); }))
        << "the button opens the file dialog";
    EXPECT_TRUE(dialog->property("selectedFile").toUrl().toString().endsWith("/tavrel-dates.ics"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }));
    EXPECT_EQ(topClass(), "watch_home") << "Esc closed the dialog, not the screen";

    key(Qt::Key_Backtab);
    EXPECT_EQ(focused(), "lstWatch");
    keyThatMoves(Qt::Key_Return);
    EXPECT_EQ(topClass(), "cc_entry");
}

} // namespace
} // namespace tavrel::testing
