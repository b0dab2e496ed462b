#include "app/guard.h"
#include "app/navigator.h"
#include "app/test_platform.h"
#include "screens/screen.h"
#include "storage/shipped_database.h"

#include <QPointer>
#include <QSqlDatabase>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrel {
namespace {

// A screen that records how it was made and what its creation handler saw.
class Probe : public Screen {
public:
    static inline int creations = 0;
    static inline QStringList log;
    static inline QList<bool> rebuilt; // what each creation handler saw

    Probe(AppContext& context, const QString& screenClass, const DataRecord& data)
        : Screen(context, screenClass, data) {
        addButton(QStringLiteral("btnNext"), QStringLiteral("Next"), [this] {
            push(QStringLiteral("probe"));
            // Work that follows a push still acts on this screen.
            at(QStringLiteral("lblAfter")).setText(QStringLiteral("still here"));
        });
        add(QStringLiteral("lblAfter"), Control::Kind::Label);
    }

protected:
    void onCreated() override {
        ++creations;
        rebuilt << rebuiltByBack();
        openDatabase();
        const ViewData* v = viewData();
        log << screenClass() + QLatin1Char(':') + (v ? v->title : QStringLiteral("-"));
    }
};

class NavigatorTest : public ::testing::Test {
protected:
    NavigatorTest() {
        installShippedDatabase(dir.path());
        auto make = [](AppContext& c, const DataRecord& d, const QString& name) {
            return std::make_unique<Probe>(c, name, d);
        };
        for (const char* name : {"TavrelHome", "home", "bank_home", "probe"}) {
            const QString cls = QString::fromLatin1(name);
            registry.add(
                cls, [make, cls](AppContext& c, const DataRecord& d) { return make(c, d, cls); },
                cls + QStringLiteral(".qml"));
        }
        Probe::creations = 0;
        Probe::log.clear();
        Probe::rebuilt.clear();
        previous = setFailureSink([this](const std::string& line) { failures.push_back(line); });
    }
    ~NavigatorTest() override { setFailureSink(previous); }

    QTemporaryDir dir;
    TestPlatform platform;
    AppContext context{platform, dir.path(),
                       VaultKey::fromDigits(QStringLiteral("0123456789ABCDEF0123456789"))};
    ScreenRegistry registry;
    std::vector<std::string> failures;
    FailureSink previous;
};

TEST_F(NavigatorTest, StartsOnTheLoginScreenAndBackRebuildsFromTheEntry) {
    Navigator nav(context, registry, QUrl(QStringLiteral("qrc:/views/")));
    nav.start();
    EXPECT_EQ(nav.screenClass(), "TavrelHome");
    EXPECT_EQ(nav.view(), QUrl(QStringLiteral("qrc:/views/TavrelHome.qml")));

    ViewData data;
    data.categoryCode = 5;
    data.title = QStringLiteral("Bank Accounts");
    data.templateId = 1;
    ASSERT_TRUE(nav.push(QStringLiteral("home")));
    ASSERT_TRUE(nav.push(QStringLiteral("bank_home"), data));
    ASSERT_TRUE(nav.push(QStringLiteral("home")));
    EXPECT_EQ(nav.depth(), 4);

    QObject* before = nav.screen();
    ASSERT_TRUE(nav.back());
    EXPECT_NE(nav.screen(), before);
    EXPECT_EQ(nav.screenClass(), "bank_home");
    // The rebuilt list ran its creation handler again, with its own record.
    EXPECT_EQ(Probe::log, (QStringList{"TavrelHome:-", "home:-", "bank_home:Bank Accounts",
                                       "home:-", "bank_home:Bank Accounts"}));

    ASSERT_TRUE(nav.back());
    ASSERT_TRUE(nav.back());
    EXPECT_EQ(nav.screenClass(), "TavrelHome");
    EXPECT_FALSE(nav.back()) << "back on the first screen does nothing";
    EXPECT_EQ(nav.depth(), 1);
}

TEST_F(NavigatorTest, EveryEntryKeepsItsClassAndRecordThroughADeepStack) {
    // Deep enough for the stack to grow by many blocks; each entry must come
    // back with its own class and record, with no record or a ViewData.
    constexpr int kDepth = 300;
    Navigator nav(context, registry);
    nav.start();
    for (int i = 1; i < kDepth; ++i) {
        if (i % 3 == 0) {
            ASSERT_TRUE(nav.push(QStringLiteral("home")));
        } else {
            ViewData data;
            data.categoryCode = i;
            data.title = QString::number(i);
            data.templateId = i;
            if (i % 3 == 2) data.record = ChosenRecord{i, Row{{QStringLiteral("BID"), i}}};
            ASSERT_TRUE(nav.push(QStringLiteral("bank_home"), data));
        }
        nav.reap();
    }
    ASSERT_EQ(nav.depth(), kDepth);
    for (int i = kDepth - 1; i >= 1; --i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(nav.screenClass(), i % 3 == 0 ? "home" : "bank_home");
        const DataRecord* record = nav.currentData();
        ASSERT_NE(record, nullptr);
        const auto* shown = dynamic_cast<Screen*>(nav.currentScreen());
        ASSERT_NE(shown, nullptr);
        if (i % 3 == 0) {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(*record));
            EXPECT_EQ(shown->viewData(), nullptr);
        } else {
            const auto* data = std::get_if<ViewData>(record);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->title, QString::number(i));
            EXPECT_EQ(data->templateId, i);
            EXPECT_EQ(data->record.has_value(), i % 3 == 2);
            // The rebuilt screen was handed the same record.
            ASSERT_NE(shown->viewData(), nullptr);
            EXPECT_EQ(shown->viewData()->title, data->title);
            EXPECT_EQ(shown->viewData()->record, data->record);
        }
        ASSERT_TRUE(nav.back());
        nav.reap();
    }
    EXPECT_EQ(nav.screenClass(), "TavrelHome");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*nav.currentData()));
    EXPECT_EQ(Probe::creations, 2 * kDepth - 1) << "each back ran a creation handler";
}

TEST_F(NavigatorTest, EqualRecordsInARowComeBackExactlyAsPushed) {
    // Moves that hand a record on unchanged may share it; a record that
    // differs, if only in the type of its screen code or in the record the
    // list opens on, or that carries a row, comes back as it was pushed.
    ViewData list;
    list.categoryCode = 5;
    list.title = QStringLiteral("Bank Accounts");
    list.templateId = 1;
    ViewData wider = list;
    wider.categoryCode = qint64(5);
    ViewData chosen = list;
    chosen.record = ChosenRecord{7, Row{{QStringLiteral("BID"), 7}}};
    ViewData onSeven = list;
    onSeven.currentKey = qint64(7);
    ViewData onEight = list;
    onEight.currentKey = qint64(8);
    const ViewData pushed[] = {list,   list,    wider,   wider,   chosen,
                               chosen, onSeven, onEight, onEight, list};

    Navigator nav(context, registry);
    nav.start();
    for (const ViewData& data : pushed) {
        ASSERT_TRUE(nav.push(QStringLiteral("bank_home"), data));
        nav.reap();
    }
    for (int i = int(std::size(pushed)) - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        const auto* shown = dynamic_cast<Screen*>(nav.currentScreen());
        ASSERT_NE(shown, nullptr);
        const ViewData* data = shown->viewData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->categoryCode.metaType(), pushed[i].categoryCode.metaType());
        EXPECT_EQ(data->categoryCode, pushed[i].categoryCode);
        EXPECT_EQ(data->title, pushed[i].title);
        EXPECT_EQ(data->templateId, pushed[i].templateId);
        EXPECT_EQ(data->record, pushed[i].record);
        EXPECT_EQ(data->currentKey, pushed[i].currentKey);
        ASSERT_TRUE(nav.back());
        nav.reap();
    }
    EXPECT_EQ(nav.screenClass(), "TavrelHome");
}

TEST_F(NavigatorTest, OnlyTheTopScreenStaysAliveWithItsConnection) {
    const int baseline = Navigator::liveScreens();
    {
        Navigator nav(context, registry);
        nav.start();
        for (int i = 0; i < 50; ++i) {
            nav.push(QStringLiteral("probe"));
        }
        nav.reap();
        EXPECT_EQ(Navigator::liveScreens() - baseline, 1);
        EXPECT_EQ(nav.depth(), 51);
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), 1);
        for (int i = 0; i < 50; ++i) {
            nav.back();
        }
        nav.reap();
        EXPECT_EQ(Navigator::liveScreens() - baseline, 1);
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), 1);
    }
    EXPECT_EQ(Navigator::liveScreens(), baseline);
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
}

TEST_F(NavigatorTest, WorkAfterAPushStillActsOnTheScreenThatPushed) {
    Navigator nav(context, registry);
    nav.push(QStringLiteral("probe"));
    auto* first = dynamic_cast<Screen*>(nav.currentScreen());
    ASSERT_NE(first, nullptr);
    QPointer<Screen> watch(first);
    first->at(QStringLiteral("btnNext")).tap();
    ASSERT_FALSE(watch.isNull()) << "the old screen lives until the handler has returned";
    EXPECT_EQ(first->at(QStringLiteral("lblAfter")).text(), "still here");
    EXPECT_NE(nav.currentScreen(), first);
    nav.reap();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(NavigatorTest, AScreenNotInTheBuildIsRefusedWithALine) {
    Navigator nav(context, registry);
    nav.start();
    EXPECT_FALSE(nav.push(QStringLiteral("tmpl_view")));
    EXPECT_EQ(nav.screenClass(), "TavrelHome");
    EXPECT_EQ(nav.depth(), 1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("tmpl_view"), std::string::npos);
}

TEST_F(NavigatorTest, AScreenKnowsWhenTheBackActionRebuiltIt) {
    Navigator nav(context, registry);
    nav.start();
    nav.push(QStringLiteral("home"));
    nav.push(QStringLiteral("probe"));
    ASSERT_TRUE(nav.back());
    nav.push(QStringLiteral("probe"));
    // Pushes make screens anew; only the one shown again by back is rebuilt.
    EXPECT_EQ(Probe::rebuilt, (QList<bool>{false, false, false, true, false}));
}

TEST_F(NavigatorTest, BackWaitsWhileAMessageBoxIsUp) {
    Navigator nav(context, registry);
    nav.start();
    nav.push(QStringLiteral("home"));
    platform.showMessage(Message{}, {});
    EXPECT_FALSE(nav.back());
    EXPECT_EQ(nav.screenClass(), "home");
    platform.press(MessageButton::Ok);
    EXPECT_TRUE(nav.back());
}

} // namespace
} // namespace tavrel
