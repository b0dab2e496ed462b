// The browsing views offscreen, each bound to a live screen: every named
// control is there, lists make delegates (for the rows in view only), and
// the keyboard reaches what it should.
#include "app/settings.h"
#include "browse_fixture.h"
#include "screens/login_log_screen.h"
#include "screens/vault_screen.h"
#include "support/contrast.h"
#include "support/view_harness.h"

#include <QAccessible>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <memory>

namespace tavrel::testing {
namespace {

class BrowseViewTest : public BrowseFixture {
protected:
    QQuickItem* load(const QString& file) {
        QQuickItem* root = harness.load(file, &screen());
        EXPECT_NE(root, nullptr) << harness.errors().join('\n').toStdString();
        return root;
    }
    void activateWindow() {
        harness.window().show();
        harness.window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.window()));
    }
    // The named item that holds the keyboard focus (a list keeps it on its
    // current row's delegate).
    QString focused() {
        for (QQuickItem* i = harness.window().activeFocusItem(); i; i = i->parentItem()) {
            if (!i->objectName().isEmpty()) return i->objectName();
        }
        return QStringLiteral("(none)");
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&harness.window(), Qt::Key(k), modifiers);
    }
    // A key that moves to another screen: delivered at once, with no turn of
    // the event loop, so the screen the view is bound to outlives the view
    // (in the app the window swaps the view at once; here it stays loaded).
    void keyThatMoves(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QCoreApplication::sendEvent(&harness.window(), &press);
    }
    QQuickItem* item(const QString& name) { return qobject_cast<QQuickItem*>(harness.find(name)); }
    bool shown(const QString& name) {
        QQuickItem* i = item(name);
        return i && i->isVisible();
    }
    // The delegate the list has made for a row, or nullptr.
    QQuickItem* delegateAt(const QString& list, int row) {
        QQuickItem* result = nullptr;
        QMetaObject::invokeMethod(item(list), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, result),
                                  Q_ARG(int, row));
        return result;
    }
    // How many delegates the list holds now.
    int delegates(const QString& list) {
        auto* content = item(list)->property("contentItem").value<QQuickItem*>();
        int n = 0;
        for (QQuickItem* child : content->childItems()) {
            if (child->property("firstLine").isValid()) ++n;
        }
        return n;
    }

    ViewHarness harness;
};

TEST_F(BrowseViewTest, HomeViewBindsItsControlsAndOpensARowFromTheKeyboard) {
    openHome();
    ASSERT_NE(load(QStringLiteral("HomeView.qml")), nullptr);
    EXPECT_EQ(harness.missing({"lsHome", "btnHome", "btnTemplates", "btnAbout", "btnLogOut",
                               "footer", "title", "lblBackupDue"}),
              QStringList{});
    EXPECT_FALSE(shown("lblBackupDue")) << "no reminder on a vault's first day";
    EXPECT_EQ(harness.find("title")->property("text").toString(), "Home");
    EXPECT_EQ(item("lsHome")->property("count").toInt(), 9);
    QQuickItem* first = delegateAt("lsHome", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("firstLine").toString(), "Bank Accounts");
    EXPECT_DOUBLE_EQ(first->height(), 100);

    activateWindow();
    EXPECT_EQ(focused(), "lsHome");
    EXPECT_EQ(item("lsHome")->property("currentIndex").toInt(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(item("lsHome")->property("currentIndex").toInt(), 1);
    const QString second = delegateAt("lsHome", 1)->property("firstLine").toString();
    keyThatMoves(Qt::Key_Return);
    ASSERT_EQ(topClass(), "bank_home");
    ASSERT_NE(topData(), nullptr);
    EXPECT_EQ(topData()->title, second);
}

// The vault button of home's title bar: not on a phone-width window (its
// shortcut does nothing there); on a wide one, after About and before the
// lock, reached by Tab with its focus ring, and Ctrl+Shift+B opens the
// vault screen.
TEST_F(BrowseViewTest, HomeViewOffersTheVaultInTheTitleBarOfAWideWindow) {
    HomeScreen& home = openHome();
    QQuickItem* root = load(QStringLiteral("HomeView.qml"));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(item("btnVault"), nullptr);
    EXPECT_EQ(home.viewWidth(), root->width()) << "the view tells the screen its width";
    EXPECT_FALSE(shown("btnVault"));
    activateWindow();
    keyThatMoves(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(topClass(), "home");

    harness.window().resize(1280, 900);
    root->setSize(QSizeF(1280, 900));
    harness.settle();
    EXPECT_EQ(home.viewWidth(), 1280);
    ASSERT_TRUE(shown("btnVault"));
    QQuickItem* vault = item("btnVault");
    const auto left = [](QQuickItem* i) { return i->mapToScene(QPointF(0, 0)).x(); };
    EXPECT_GT(left(vault), left(item("btnAbout")));
    EXPECT_LT(left(vault), left(item("btnLock")));
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(vault);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    EXPECT_EQ(spoken->text(QAccessible::Name), "Back up, export, import");

    item("btnAbout")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), "btnVault");
    QQuickItem* ring = nullptr;
    for (QQuickItem* child : vault->childItems()) {
        if (child->objectName() == QLatin1String("focusRing")) ring = child;
    }
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible()) << "the keyboard's focus shows";
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), "btnLock");

    keyThatMoves(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(topClass(), "vault");
}

TEST_F(BrowseViewTest, HomeViewShowsTheBackupReminderAboveTheCategories) {
    Settings(context->dataDir).setNoBackupSince(platform.nowMillis() - 31LL * 24 * 3600 * 1000);
    openHome();
    ASSERT_NE(load(QStringLiteral("HomeView.qml")), nullptr);
    ASSERT_TRUE(shown("lblBackupDue"));
    QQuickItem* line = item("lblBackupDue");
    EXPECT_EQ(line->property("text").toString(), control("lblBackupDue").text());
    EXPECT_TRUE(line->property("text").toString().startsWith("The vault has not been backed up"));
    EXPECT_GT(line->height(), 0);
    EXPECT_GE(item("lsHome")->y(), line->y() + line->height()) << "the list starts below it";
    activateWindow();
    EXPECT_EQ(focused(), "lsHome") << "the line takes no focus";
}

TEST_F(BrowseViewTest, RecordListViewMakesDelegatesForTheRowsInViewOnly) {
    for (int i = 0; i < 400; ++i) {
        sql(QStringLiteral("INSERT INTO bank_master (BANK,ACNO) VALUES (:B,:A)"),
            {{":B", QStringLiteral("Bank %1").arg(i)}, {":A", QString::number(1000 + i)}});
    }
    standIn(QStringLiteral("bank_entry"));
    openList(5, QStringLiteral("Bank Accounts"));
    ASSERT_NE(load(QStringLiteral("RecordListView.qml")), nullptr);
    EXPECT_EQ(harness.missing(
                  {"lstBankList", "lblNoEntries", "btnAdd", "btnHome", "btnLogOut", "footer"}),
              QStringList{});
    EXPECT_EQ(harness.find("title")->property("text").toString(), "Bank Accounts");
    EXPECT_EQ(item("lstBankList")->property("count").toInt(), 400);
    ASSERT_NE(delegateAt("lstBankList", 0), nullptr);
    EXPECT_EQ(delegateAt("lstBankList", 0)->property("secondLine").toString(), "1000");
    EXPECT_GT(delegates("lstBankList"), 0);
    EXPECT_LT(delegates("lstBankList"), 40) << "a long list makes rows only for what is in view";
    EXPECT_TRUE(shown("lstBankList"));
    EXPECT_FALSE(shown("lblNoEntries"));

    activateWindow();
    EXPECT_EQ(focused(), "lstBankList");
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), "btnAdd");
    keyThatMoves(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(topClass(), "bank_entry");
    EXPECT_FALSE(topData()->record.has_value()) << "the add button opens a new record";
}

TEST_F(BrowseViewTest, ATapBelowTheRowsOpensANewRecordAndATapOnARowOpensIt) {
    for (const char* bank : {"North", "South"}) {
        sql(QStringLiteral("INSERT INTO bank_master (BANK,ACNO) VALUES (:B,'1')"),
            {{":B", QString::fromLatin1(bank)}});
    }
    standIn(QStringLiteral("bank_entry"));
    const auto clickAt = [this](QQuickItem* at, QPointF point) {
        // Delivered at once, as keyThatMoves does: the view stays bound.
        const QPointF scene = at->mapToScene(point);
        const QPointF global = harness.window().mapToGlobal(scene.toPoint());
        QMouseEvent press(QEvent::MouseButtonPress, scene, scene, global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&harness.window(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, scene, scene, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&harness.window(), &release);
    };
    const struct {
        int row; // -1: below the rows
    } cases[] = {{1}, {-1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        openList(5, QStringLiteral("Bank Accounts"));
        ASSERT_NE(load(QStringLiteral("RecordListView.qml")), nullptr);
        activateWindow();
        QQuickItem* list = item("lstBankList");
        QQuickItem* last = delegateAt("lstBankList", 1);
        ASSERT_NE(last, nullptr);
        if (c.row >= 0) {
            QQuickItem* row = delegateAt("lstBankList", c.row);
            clickAt(row, QPointF(row->width() / 2, row->height() / 2));
        } else {
            // Half-way between the last row and the foot of the list.
            const qreal end = last->mapToItem(list, QPointF(0, last->height())).y();
            ASSERT_LT(end + 40, list->height()) << "room below the rows";
            clickAt(list, QPointF(list->width() / 3, (end + list->height()) / 2));
        }
        ASSERT_EQ(topClass(), "bank_entry");
        ASSERT_NE(topData(), nullptr);
        EXPECT_EQ(topData()->record.has_value(), c.row >= 0);
        if (c.row >= 0) EXPECT_EQ(topData()->record->row.value("BANK").toString(), "South");
        harness.unload();
        back();
        settle();
    }
}

TEST_F(BrowseViewTest, RecordListViewShowsTheLabelInPlaceOfAnEmptyList) {
    openList(7, QStringLiteral("Notes"));
    ASSERT_NE(load(QStringLiteral("RecordListView.qml")), nullptr);
    EXPECT_FALSE(shown("lstBankList"));
    EXPECT_TRUE(shown("lblNoEntries"));
    EXPECT_EQ(item("lblNoEntries")->property("text").toString(), control("lblNoEntries").text());
    activateWindow();
    EXPECT_EQ(focused(), "btnAdd");
}

TEST_F(BrowseViewTest, TypingOnARecordListSearchesItAndEscClosesTheSearchBeforeGoingBack) {
    for (const char* bank : {"North", "South", "Central"}) {
        sql(QStringLiteral("INSERT INTO bank_master (BANK,ACNO) VALUES (:B,'1')"),
            {{":B", QString::fromLatin1(bank)}});
    }
    standIn(QStringLiteral("bank_entry"));
    openHome();
    openList(5, QStringLiteral("Bank Accounts"));
    ASSERT_NE(load(QStringLiteral("RecordListView.qml")), nullptr);
    EXPECT_EQ(harness.missing({"txtSearch", "lblNoHits", "btnSearch"}), QStringList{});
    EXPECT_FALSE(shown("txtSearch"));
    activateWindow();
    ASSERT_EQ(focused(), "lstBankList");

    key(Qt::Key_N); // "n": North and Central
    harness.settle();
    EXPECT_TRUE(shown("txtSearch"));
    EXPECT_EQ(focused(), "txtSearch");
    EXPECT_EQ(item("txtSearch")->property("text").toString(), "n");
    EXPECT_EQ(item("lstBankList")->property("count").toInt(), 2);
    key(Qt::Key_T); // typed on in the input: "nt", Central only
    EXPECT_EQ(item("lstBankList")->property("count").toInt(), 1);
    key(Qt::Key_Backspace);
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), "lstBankList");
    key(Qt::Key_Down);
    EXPECT_EQ(item("lstBankList")->property("currentIndex").toInt(), 1);

    key(Qt::Key_Escape);
    EXPECT_EQ(topClass(), "bank_home") << "Esc closed the search, not the screen";
    EXPECT_FALSE(shown("txtSearch"));
    EXPECT_EQ(focused(), "lstBankList");
    EXPECT_EQ(item("lstBankList")->property("count").toInt(), 3);

    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(focused(), "txtSearch");
    key(Qt::Key_Z);
    harness.settle();
    EXPECT_TRUE(shown("lblNoHits"));
    key(Qt::Key_Backspace);
    key(Qt::Key_S);
    keyThatMoves(Qt::Key_Return); // the first result: South
    ASSERT_EQ(topClass(), "bank_entry");
    EXPECT_EQ(topData()->record->row.value("BANK").toString(), "South");
}

// A result found by a field beyond its two lines shows that field in its
// second line's place (the row's accessible name reads it too); a result whose
// lines hold the query shows them as they are.
TEST_F(BrowseViewTest, AResultFoundByAFieldShowsThatField) {
    sql(QStringLiteral("INSERT INTO bank_master (BANK,ACNO,OWNER) VALUES ('Northwind','1',"
                       "'Jane Morgan')"));
    sql(QStringLiteral("INSERT INTO bank_master (BANK,ACNO,OWNER) VALUES ('Morgan Trust','2','')"));
    openHome();
    navigator->push(QStringLiteral("search_home"));
    platform.advance(0);
    ASSERT_NE(load(QStringLiteral("SearchView.qml")), nullptr);
    activateWindow();
    for (const char k : {'M', 'O', 'R', 'G'})
        key(k);
    harness.settle();
    ASSERT_EQ(item("lstResults")->property("count").toInt(), 2);
    QStringList rows;
    auto* content = item("lstResults")->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* child : content->childItems()) {
        if (!child->property("firstLine").isValid()) continue;
        rows << child->property("firstLine").toString() + u'|' +
                    child->property("shownSecondLine").toString();
    }
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"Morgan Trust|2", "Northwind|Account holder: Jane Morgan"}));
}

TEST_F(BrowseViewTest, TheHomeSearchViewGroupsResultsAndAnswersTheKeyboard) {
    sql(QStringLiteral("INSERT INTO bank_master (BANK,ACNO) VALUES ('Northwind','1')"));
    sql(QStringLiteral(
        "INSERT INTO web_master (RNAME,SERVER,COMP) VALUES ('Mail','north.example',0)"));
    standIn(QStringLiteral("web_entry"));
    openHome();
    ASSERT_NE(load(QStringLiteral("HomeView.qml")), nullptr);
    EXPECT_NE(harness.find("btnSearch"), nullptr);
    activateWindow();
    keyThatMoves(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(topClass(), "search_home");
    platform.advance(0); // every category read
    ASSERT_NE(load(QStringLiteral("SearchView.qml")), nullptr);
    EXPECT_EQ(harness.missing({"txtSearch", "lstResults", "lblNoHits", "lblSearchHint", "btnHome",
                               "btnLogOut", "title"}),
              QStringList{});
    EXPECT_TRUE(shown("lblSearchHint"));
    activateWindow();
    EXPECT_EQ(focused(), "txtSearch");
    for (const char k : {'N', 'O', 'R'})
        key(k);
    harness.settle();
    EXPECT_FALSE(shown("lblSearchHint"));
    EXPECT_EQ(item("lstResults")->property("count").toInt(), 2);
    // A header per category above its rows.
    QStringList headers;
    auto* content = item("lstResults")->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* child : content->childItems()) {
        if (child->property("section").isValid() && !child->property("firstLine").isValid())
            headers << child->property("text").toString();
    }
    headers.sort();
    EXPECT_EQ(headers, (QStringList{"Bank Accounts", "Websites"}));

    key(Qt::Key_Down);
    EXPECT_EQ(focused(), "lstResults");
    key(Qt::Key_Down);
    key(Qt::Key_Escape); // clears the query; the focus goes back to the input
    EXPECT_EQ(topClass(), "search_home");
    EXPECT_EQ(item("lstResults")->property("count").toInt(), 0);
    EXPECT_EQ(focused(), "txtSearch");
    for (const char k : {'M', 'A', 'I'})
        key(k);
    keyThatMoves(Qt::Key_Return);
    ASSERT_EQ(topClass(), "web_entry");
    EXPECT_EQ(topData()->record->row.value("RNAME").toString(), "Mail");
    EXPECT_EQ(topData()->title, "Websites");
}

TEST_F(BrowseViewTest, AboutViewBindsItsControlsAndDrawsEveryTextBold) {
    openHome();
    tap("btnAbout");
    QQuickItem* root = load(QStringLiteral("AboutView.qml"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(
        harness.missing({"btnHome", "btnInfo", "btnLogOut", "imgIcon", "lblName", "lblDescription",
                         "lblVersion", "txtUrl", "btnWeb", "btnLogs", "btnVault", "lblVaultFile",
                         "lblKeyFile", "lblBackupNote", "lblLastBackup", "footer"}),
        QStringList{});
    EXPECT_EQ(item("txtUrl")->property("text").toString(), control("txtUrl").text());
    for (const char* name : {"lblVaultFile", "lblKeyFile", "lblBackupNote", "lblLastBackup"}) {
        const QString key = QString::fromLatin1(name);
        EXPECT_EQ(item(key)->property("text").toString(), control(key).text()) << name;
        EXPECT_TRUE(shown(key)) << name;
    }
    EXPECT_FALSE(item("imgIcon")->property("source").toUrl().isEmpty());
    // Every text of the content, the button captions included, is bold.
    int texts = 0;
    for (const char* name :
         {"lblName", "lblDescription", "lblVersion", "txtUrl", "btnWeb", "btnLogs", "lblVaultFile",
          "lblKeyFile", "lblBackupNote", "lblLastBackup"}) {
        EXPECT_TRUE(item(QString::fromLatin1(name))->property("font").value<QFont>().bold())
            << name;
        ++texts;
    }
    EXPECT_EQ(texts, 10);
}

// The vault view: the dialogs are there unopened (the export's a save
// dialog in the working directory), the plan appears with a row per record,
// and the keyboard alone imports it.
// While a backup runs, the bar and its line show below Back up now, which
// is shut with the other actions; both go when it is over.
TEST_F(BrowseViewTest, VaultViewShowsTheBackupsProgressWhileItRuns) {
    openHome();
    tap("btnAbout");
    tap("btnVault");
    auto& vault = top<VaultScreen>();
    ASSERT_NE(load(QStringLiteral("VaultView.qml")), nullptr);
    ASSERT_NE(item("barBackup"), nullptr);
    EXPECT_FALSE(shown("barBackup"));
    EXPECT_FALSE(shown("lblBackupProgress"));
    platform.holdBackground = true;
    vault.backUp(dir.filePath("backups"));
    harness.settle();
    ASSERT_TRUE(shown("barBackup"));
    QQuickItem* bar = item("barBackup");
    EXPECT_EQ(bar->property("value").toDouble(), 0);
    EXPECT_FALSE(bar->property("indeterminate").toBool());
    bar->parentItem()->ensurePolished(); // the column lays the bar out
    EXPECT_GT(bar->height(), 0);
    EXPECT_GE(bar->y(), item("btnBackUp")->y() + item("btnBackUp")->height());
    EXPECT_TRUE(shown("lblBackupProgress"));
    EXPECT_EQ(item("lblBackupProgress")->property("text").toString(), "Copying the vault…");
    for (const char* name : {"btnBackUp", "btnExportCsv", "btnExportJson", "btnImport"})
        EXPECT_FALSE(item(QString::fromLatin1(name))->isEnabled()) << name;
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::ProgressBar);
    EXPECT_EQ(spoken->text(QAccessible::Name), "Backup progress");

    platform.releaseBackground();
    harness.settle();
    EXPECT_FALSE(shown("barBackup"));
    EXPECT_FALSE(shown("lblBackupProgress"));
    EXPECT_TRUE(item("btnBackUp")->isEnabled());
    EXPECT_TRUE(openMessageText().startsWith("The vault and its key file were copied to "));
}

TEST_F(BrowseViewTest, VaultViewShowsThePlanAndImportsFromTheKeyboard) {
    openHome();
    tap("btnAbout");
    tap("btnVault");
    auto& vault = top<VaultScreen>();
    QQuickItem* root = load(QStringLiteral("VaultView.qml"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(
        harness.missing({"btnHome", "btnLock", "btnLogOut", "lblBackupNote", "btnBackUp",
                         "lblExportNote", "btnExportCsv", "btnExportJson", "lblImportNote",
                         "btnImport", "lblPlan", "lstPlan", "btnImportNow", "btnCancelImport"}),
        QStringList{});
    for (const char* name :
         {"btnBackUp", "lblExportNote", "btnExportCsv", "btnExportJson", "btnImport"})
        EXPECT_TRUE(shown(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(shown("lstPlan"));
    EXPECT_FALSE(shown("btnImportNow"));
    const struct {
        const char* dialog;
        const char* button;
        bool asks; // a question comes before the dialog
    } dialogs[] = {
        {"backupFolderDialog", "btnBackUp", false},
        {"exportFileDialog", "btnExportJson", true},
        {"importFileDialog", "btnImport", false},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        const QString name = QString::fromLatin1(d.dialog);
        EXPECT_EQ(harness.find(name), nullptr) << "no dialog until one is asked for";
        tap(QString::fromLatin1(d.button));
        if (d.asks) answer(MessageButton::Yes);
        harness.settle();
        QObject* dialog = harness.find(name);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->property("visible").toBool());
        if (d.asks) {
            EXPECT_EQ(dialog->property("fileMode").toInt(), 2) << "a save dialog";
            EXPECT_EQ(dialog->property("currentFolder").toUrl(),
                      QUrl::fromLocalFile(QDir::currentPath()));
            EXPECT_EQ(dialog->property("defaultSuffix").toString(), "json");
            EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList{"JSON (*.json)"});
            EXPECT_EQ(dialog->property("title").toString(), "Export as JSON");
        }
        QMetaObject::invokeMethod(dialog, "reject");
        harness.settle();
    }

    const QString file = dir.filePath("chrome.csv");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("name,url,username,password,note\na.example,https://a.example,u,p,n\n"
                "b.example,https://b.example,v,q,\n");
    }
    vault.planImportOf(QUrl::fromLocalFile(file));
    harness.settle();
    EXPECT_TRUE(shown("lstPlan"));
    EXPECT_TRUE(shown("btnImportNow"));
    EXPECT_EQ(item("lblPlan")->property("text").toString(), control("lblPlan").text());
    EXPECT_EQ(delegates("lstPlan"), 2);
    activateWindow();
    harness.settle();
    EXPECT_EQ(focused(), "btnImportNow") << "the plan opens on its Import button";
    keyThatMoves(Qt::Key_Return);
    EXPECT_EQ(count("web_master"), 2);
    EXPECT_TRUE(openMessageText().startsWith("Imported 2 records"))
        << openMessageText().toStdString();
}

// Qt Quick's own file and folder dialogs, drawn in the window as on a
// desktop without a platform dialog, answer the keyboard alone: each opens
// on its first useful control with the ring around it, Tab and Shift+Tab go
// round every control in the order they are seen, Enter on Open accepts
// and Esc cancels.
TEST_F(BrowseViewTest, VaultViewsDialogsGoRoundByTheKeyboard) {
    // The dialogs open in the working directory: a folder and an export,
    // the folder first whether or not the platform lists folders first.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("backups")));
    QFile(dir.filePath("z.csv")).open(QIODevice::WriteOnly);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    struct Restore {
        QString path;
        ~Restore() { QDir::setCurrent(path); }
    } restore{before};

    openHome();
    tap("btnAbout");
    tap("btnVault");
    auto& vault = top<VaultScreen>();
    ASSERT_NE(load(QStringLiteral("VaultView.qml")), nullptr);
    activateWindow();
    // The dialog's control that holds the focus, by what the user sees of
    // it: the list, the file name field, the filter, a button's text, or
    // the folder bar's up button.
    const auto inDialog = [&]() -> QString {
        QQuickItem* at = harness.window().activeFocusItem();
        for (QQuickItem* i = at; i; i = i->parentItem()) {
            if (i->objectName().endsWith("DialogListView")) return QStringLiteral("list");
        }
        if (!at) return QStringLiteral("(none)");
        if (at->objectName() == "fileNameTextField") return QStringLiteral("name");
        if (at->inherits("QQuickComboBox")) return QStringLiteral("filter");
        if (at->inherits("QQuickToolButton")) return QStringLiteral("up");
        if (at->inherits("QQuickAbstractButton")) return at->property("text").toString();
        return QString::fromLatin1(at->metaObject()->className());
    };
    const struct {
        const char* dialog;
        const char* button;
        bool asks;            // a question comes before the dialog
        QStringList controls; // from the first focus, Tab after Tab
    } dialogs[] = {
        {"backupFolderDialog", "btnBackUp", false, {"list", "Cancel", "Open", "up"}},
        // Save is shut while the name is empty, and Open until a row is
        // chosen: Tab passes over them.
        {"exportFileDialog", "btnExportCsv", true, {"name", "filter", "Cancel", "up", "list"}},
        {"importFileDialog", "btnImport", false, {"list", "filter", "Cancel", "up"}},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        tap(QString::fromLatin1(d.button));
        if (d.asks) answer(MessageButton::Yes);
        QTRY_COMPARE(inDialog(), d.controls.first());
        // Qt moves the focus again once it has read the folder.
        QTest::qWait(300);
        ASSERT_EQ(inDialog(), d.controls.first()) << "the dialog opens on its first control";
        QQuickItem* ring = item("focusRing");
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isVisible());
        EXPECT_EQ(ring->parentItem(), harness.window().activeFocusItem());
        QStringList forward{inDialog()};
        for (qsizetype i = 0; i < d.controls.size(); ++i) {
            key(Qt::Key_Tab);
            forward << inDialog();
        }
        EXPECT_EQ(forward, d.controls + QStringList{d.controls.first()});
        QStringList backward{inDialog()};
        for (qsizetype i = 0; i < d.controls.size(); ++i) {
            key(Qt::Key_Tab, Qt::ShiftModifier);
            backward << inDialog();
        }
        QStringList reversed(d.controls.rbegin(), d.controls.rend());
        EXPECT_EQ(backward, QStringList{d.controls.first()} + reversed);
        EXPECT_EQ(ring->parentItem(), harness.window().activeFocusItem());
        if (QString::fromLatin1(d.dialog) == "importFileDialog") {
            // Enter on a folder's row enters the folder, as Qt's list does.
            key(Qt::Key_Return);
            QObject* dialog = harness.find(QString::fromLatin1(d.dialog));
            ASSERT_NE(dialog, nullptr) << "Enter on a folder took it as the file";
            QTRY_COMPARE(dialog->property("currentFolder").toUrl(),
                         QUrl::fromLocalFile(dir.filePath("backups")));
        }
        key(Qt::Key_Escape);
        QTRY_COMPARE(harness.find(QString::fromLatin1(d.dialog)), nullptr);
        EXPECT_FALSE(ring->isVisible()) << "no ring once the dialog has gone";
    }
    EXPECT_FALSE(vault.backingUp()) << "Esc backed nothing up";
    EXPECT_EQ(QDir(dir.path()).entryList({"*.csv"}, QDir::Files), QStringList{"z.csv"})
        << "Esc exported nothing";

    // A name typed into the save dialog opens its Save button to Tab, and
    // Enter there writes the file.
    tap("btnExportJson");
    answer(MessageButton::Yes);
    QTRY_COMPARE(inDialog(), QStringLiteral("name"));
    QTest::qWait(300);
    for (const char c : {'k', 'e', 'p', 't'})
        QTest::keyClick(&harness.window(), c);
    key(Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(inDialog(), QStringLiteral("Open"));
    key(Qt::Key_Return);
    QTRY_VERIFY(QFile::exists(dir.filePath("kept.json")));
    QTRY_VERIFY(!openMessageText().isEmpty());
    answer(MessageButton::Ok);

    // Enter on the folder dialog's Open button backs up into its current row.
    platform.holdBackground = true;
    tap("btnBackUp");
    QTRY_COMPARE(inDialog(), QStringLiteral("list"));
    QTest::qWait(300);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(inDialog(), QStringLiteral("Open"));
    key(Qt::Key_Return);
    QTRY_VERIFY(vault.backingUp());
    platform.releaseBackground();
    harness.settle();
    EXPECT_TRUE(QFile::exists(dir.filePath("backups/tavrel.db")));
}

TEST_F(BrowseViewTest, LogViewBindsItsControlsAndEmptiesFromTheClearButton) {
    sql(QStringLiteral(
        "INSERT INTO watchdog VALUES ('2025-1-2 3:4:5',1,1),('2025-1-2 3:5:0',0,0)"));
    openHome();
    tap("btnAbout");
    tap("btnLogs");
    ASSERT_NE(load(QStringLiteral("LogView.qml")), nullptr);
    EXPECT_EQ(harness.missing({"lstLog", "lblNoEntries", "btnClear", "btnHome", "btnLogOut"}),
              QStringList{});
    EXPECT_EQ(harness.find("title")->property("text").toString(), "Logs");
    ASSERT_NE(delegateAt("lstLog", 1), nullptr);
    EXPECT_EQ(delegateAt("lstLog", 1)->property("secondLine").toString(), "Success");
    EXPECT_TRUE(shown("lstLog"));
    EXPECT_FALSE(shown("lblNoEntries"));

    activateWindow();
    EXPECT_EQ(focused(), "lstLog");
    qobject_cast<QQuickItem*>(harness.find("btnClear"))->forceActiveFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(count(QStringLiteral("watchdog")), 2) << "asked first";
    ASSERT_TRUE(platform.press(MessageButton::Yes));
    EXPECT_EQ(count(QStringLiteral("watchdog")), 0);
    EXPECT_FALSE(shown("lstLog"));
    EXPECT_TRUE(shown("lblNoEntries"));
}

// The contrast of the colours the views use, against what is behind them,
// in both themes: text 4.5:1 or more, icons and the focus ring 3:1 or more.
// The search screen and its field keep the readable column.
TEST_F(BrowseViewTest, TextAndIconsStandOutInBothThemesAndSearchKeepsTheColumn) {
    sql(QStringLiteral("INSERT INTO bank_master (BANK,ACNO) VALUES ('Northwind','1')"));
    openHome();
    tap("btnSearch");
    platform.advance(0);
    harness.window().resize(1280, 1000);
    ASSERT_NE(load(QStringLiteral("SearchView.qml")), nullptr);
    type("txtSearch", "north");
    platform.advance(0);
    harness.settle();
    // The Theme singleton, as the view's own code reaches it.
    QQmlExpression reach(qmlContext(harness.root()), harness.root(), QStringLiteral("Theme"));
    QObject* theme = reach.evaluate().value<QObject*>();
    ASSERT_NE(theme, nullptr);
    const auto colour = [theme](const char* name) { return theme->property(name).value<QColor>(); };
    QQuickItem* header = nullptr;
    auto* content = item("lstResults")->property("contentItem").value<QQuickItem*>();
    for (QQuickItem* child : content->childItems()) {
        if (child->property("section").isValid() && !child->property("firstLine").isValid())
            header = child;
    }
    ASSERT_NE(header, nullptr);
    QObject* icon = harness.find("searchIcon");
    ASSERT_NE(icon, nullptr);

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        theme->setProperty("dark", dark);
        harness.settle();
        const struct {
            const char* fg;
            const char* bg;
            double least;
        } pairs[] = {
            {"text", "background", 4.5},
            {"text", "card", 4.5},
            {"secondaryText", "background", 4.5},
            {"secondaryText", "card", 4.5},
            {"hint", "background", 4.5},
            {"hint", "card", 4.5},
            {"emphasis", "background", 4.5},
            {"emphasis", "card", 4.5},
            {"danger", "background", 4.5},
            {"danger", "card", 4.5},
            {"warningText", "warningBackground", 4.5},
            {"noticeText", "notice", 4.5},
            {"focus", "background", 3},
            {"focus", "card", 3},
            {"controlAccent", "background", 4.5},
            {"controlAccent", "card", 4.5},
        };
        for (const auto& p : pairs) {
            const double ratio = contrast(colour(p.fg), colour(p.bg));
            EXPECT_GE(ratio, p.least) << p.fg << " on " << p.bg << ": " << ratio;
        }
        // A filled button's white text on the accent, and the accent of
        // Material's own controls on Material's own dialog colour in that
        // theme (the text buttons of Qt's file dialogs).
        EXPECT_GE(contrast(QColor(Qt::white), colour("accent")), 4.5)
            << "white on the accent " << contrast(QColor(Qt::white), colour("accent"));
        QQmlComponent materialDialog(qmlEngine(harness.root()));
        materialDialog.setData(QByteArrayLiteral("import QtQuick\n"
                                                 "import QtQuick.Controls.Material\n"
                                                 "Item { Material.theme: ") +
                                   (dark ? "Material.Dark" : "Material.Light") +
                                   "; readonly property color shade: Material.dialogColor }",
                               QUrl());
        std::unique_ptr<QObject> shade(materialDialog.create());
        ASSERT_NE(shade, nullptr) << materialDialog.errorString().toStdString();
        const QColor dialogColour = shade->property("shade").value<QColor>();
        EXPECT_GE(contrast(colour("controlAccent"), dialogColour), 4.5)
            << "the controls' accent on Material's dialog "
            << contrast(colour("controlAccent"), dialogColour);
        // What the search screen draws: its category headers and the
        // magnifier, on the background.
        const QColor headerColour = header->property("color").value<QColor>();
        EXPECT_GE(contrast(headerColour, colour("background")), 4.5)
            << "header " << contrast(headerColour, colour("background"));
        const QColor iconColour =
            QQmlProperty(icon, QStringLiteral("icon.color")).read().value<QColor>();
        EXPECT_GE(contrast(iconColour, colour("background")), 3)
            << "magnifier " << contrast(iconColour, colour("background"));
    }
    EXPECT_LE(item("lstResults")->width(), 744);
    EXPECT_LE(item("txtSearch")->width(), 744);
}

} // namespace
} // namespace tavrel::testing
