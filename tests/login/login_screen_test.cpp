// The login screen, driven headless through the real registry: first code,
// log-in, the log of attempts and its announcement, the change of code, and
// the wait after wrong codes.
#include "app/addresses.h"
#include "app/field_cipher.h"
#include "app/login_log.h"
#include "app/vault_check_run.h"
#include "crypto/aes.h"
#include "login/login_fixture.h"

#include <QFile>
#include <QLockFile>
#include <QPointer>

#include <algorithm>
#include <array>
#include <optional>

#include <functional>

namespace tavrel::testing {
namespace {

TEST_F(LoginTest, FirstRunAsksForANewCodeAndCreatesAnEmptyCodeTable) {
    const QString tableQuery =
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name='login_master'");
    ASSERT_TRUE(sql(tableQuery).isEmpty()) << "the shipped vault has no login_master";

    start();
    LoginScreen& s = login();
    EXPECT_EQ(s.state(), "setLoginCode");
    EXPECT_EQ(s.title(), "Home");
    EXPECT_EQ(sql(tableQuery).size(), 1);
    EXPECT_EQ(count(QStringLiteral("login_master")), 0);
    EXPECT_FALSE(shown("grpAlert"));
    EXPECT_EQ(text("lblFail"), "");
    EXPECT_FALSE(enabled("btnSetCode")) << "only an edit of the new code enables it";
    for (const char* bar : {"btnHome", "btnBack", "btnLogOut"}) {
        EXPECT_EQ(s.control(QString::fromLatin1(bar)), nullptr) << bar;
    }
    for (const char* input : {"txtLoginCode", "txtOldCode", "txtNewCode", "txtConfCode"}) {
        EXPECT_TRUE(control(QString::fromLatin1(input)).isMasked()) << input;
    }
    EXPECT_EQ(count(QStringLiteral("watchdog")), 0);

    // A vault whose code table exists but is empty starts the same way.
    restart();
    EXPECT_EQ(login().state(), "setLoginCode");
}

TEST_F(LoginTest, EachStateShowsItsControlsTitleAndFocusesItsFirstInput) {
    struct Case {
        const char* state;
        std::function<void()> reach;
        QString title;
        QStringList visible; // lblFail shows whenever its group grpAlert does
        QString focus;
    };
    const Case cases[] = {
        {"setLoginCode", [] {}, "Home",
         QStringList{"txtNewCode", "txtConfCode", "lblConf", "btnSetCode", "lblFail", "lnkAES",
                     "lblStrength"},
         "txtNewCode"},
        {"State1", [this] { storeCode("1357"); }, kLogInTitle,
         QStringList{"txtLoginCode", "btnLogin", "lblMIss", "btnChangeCode", "lblFail", "lnkAES"},
         "txtLoginCode"},
        {"Change_code",
         [this] {
             storeCode("1357");
             start();
             tap("btnChangeCode");
         },
         "Home",
         QStringList{"lblMIss", "txtOldCode", "txtNewCode", "txtConfCode", "lblConf", "btnSetCode",
                     "lblFail", "lnkAES", "lblStrength", "btnCancelChange"},
         "txtOldCode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        navigator.reset();
        sql(QStringLiteral("DROP TABLE IF EXISTS login_master"));
        navigator = std::make_unique<Navigator>(*context, registry);
        c.reach();
        if (topClass().isEmpty()) start();
        EXPECT_EQ(login().state(), c.state);
        EXPECT_EQ(login().title(), c.title);
        EXPECT_EQ(visibleControls(), c.visible);
        EXPECT_EQ(login().focusControl(), c.focus);
        EXPECT_TRUE(control(c.focus).isFocused());
    }
}

TEST_F(LoginTest, TheConfirmationMustMatchBeforeTheCodeCanBeSet) {
    start();
    type("txtNewCode", "ab");
    EXPECT_EQ(text("lblConf"), kMismatch) << "shown at once while the confirmation is empty";
    EXPECT_FALSE(enabled("btnSetCode"));

    type("txtConfCode", "a");
    EXPECT_EQ(text("lblConf"), kMismatch);
    type("txtConfCode", "ab");
    EXPECT_EQ(text("lblConf"), "");
    EXPECT_TRUE(enabled("btnSetCode"));

    type("txtNewCode", "aB");
    EXPECT_EQ(text("lblConf"), kMismatch) << "the comparison keeps case";
    EXPECT_FALSE(enabled("btnSetCode"));
    tap("btnSetCode");
    EXPECT_EQ(count(QStringLiteral("login_master")), 0) << "a disabled button stores nothing";
    EXPECT_EQ(text("txtNewCode"), "aB") << "a failed check clears no input";
    EXPECT_EQ(text("txtConfCode"), "ab");
}

TEST_F(LoginTest, SettingACodeStoresItEncryptedAtRowOneAndAsksForIt) {
    const QString code = QStringLiteral("s3cret Code é");
    platform.setNow(utcMillis(2026, 3, 14, 15, 9, 26));
    start();
    typeNewCode(code, code);
    tap("btnSetCode");

    const Rows rows = sql(QStringLiteral("SELECT rowid AS R,LCODE FROM login_master"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("R").toLongLong(), 1);
    const QString stored = rows[0].value("LCODE").toString();
    EXPECT_FALSE(stored.contains(code));
    // Under the vault key, with a nonce whose bytes 0-3 are the clock's
    // seconds (the rest is the process's count).
    const crypto::Bytes raw = crypto::Base64::decode(stored.toStdU16String());
    ASSERT_GE(raw.size(), 8u);
    std::array<std::uint8_t, 8> nonce{};
    std::copy_n(raw.begin(), 8, nonce.begin());
    const auto clock = crypto::AES::nonceFor(platform.nowMillis());
    EXPECT_TRUE(std::equal(clock.begin(), clock.begin() + 4, nonce.begin()));
    EXPECT_EQ(stored, encryptField(code, kTestVaultKey, nonce));
    EXPECT_EQ(storedCode(), code);
    EXPECT_EQ(count(QStringLiteral("watchdog")), 0) << "setting a code is no log-in attempt";

    EXPECT_EQ(login().state(), "State1");
    EXPECT_EQ(login().title(), kLogInTitle);
    EXPECT_EQ(login().focusControl(), "txtLoginCode");
    EXPECT_EQ(text("txtNewCode"), code) << "a state change clears no input";

    logInWith(code);
    EXPECT_EQ(topClass(), "home");
    EXPECT_EQ(statuses(), QStringList{"1"});
}

TEST_F(LoginTest, AnEmptyCodeCannotBeSetAndAnEmptyInputDoesNotLogIn) {
    start();
    EXPECT_FALSE(enabled("btnSetCode")) << "both inputs empty";
    type("txtNewCode", "x");
    EXPECT_FALSE(enabled("btnSetCode"));
    type("txtNewCode", "");
    EXPECT_EQ(text("lblConf"), "") << "the two inputs agree";
    EXPECT_FALSE(enabled("btnSetCode")) << "but there is no code";
    tap("btnSetCode");
    login().acceptInput("txtConfCode");
    EXPECT_EQ(count(QStringLiteral("login_master")), 0);
    EXPECT_FALSE(looksSealed(keyFileBytes()));

    typeNewCode("7", "7");
    EXPECT_TRUE(enabled("btnSetCode"));
    tap("btnSetCode");
    ASSERT_EQ(storedCode(), "7");

    logInWith("");
    EXPECT_EQ(topClass(), "TavrelHome");
    EXPECT_EQ(text("lblMIss"), kInvalid);
    EXPECT_EQ(statuses(), QStringList{"0"});
}

TEST_F(LoginTest, AWrongCodeIsRefusedLoggedAndAnnouncedAtOnce) {
    storeCode("Abc 12");
    start();
    EXPECT_FALSE(shown("grpAlert"));

    // Equal means equal unit for unit: case, blanks and length all count.
    const QStringList wrong = {"abc 12", "Abc12", "Abc 12 ", "", "Abc 1", "Abc 123"};
    for (int i = 0; i < wrong.size(); ++i) {
        SCOPED_TRACE(wrong[i].toStdString());
        platform.advance(login().waitRemaining()); // from the fourth on
        logInWith(wrong[i]);
        EXPECT_EQ(topClass(), "TavrelHome");
        EXPECT_EQ(text("lblMIss"), kInvalid);
        EXPECT_EQ(text("txtLoginCode"), wrong[i]) << "the typed text stays";
        EXPECT_TRUE(shown("grpAlert"));
        EXPECT_EQ(text("lblFail"), announcement(i + 1));
    }
    for (const QString& a : attempts()) {
        EXPECT_TRUE(a.endsWith("|0|0")) << a.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("watchdog")), wrong.size());
}

TEST_F(LoginTest, FailuresStayAnnouncedAfterAGoodLogInUntilTheyAreSeen) {
    storeCode("2468");
    start();
    for (const char* code : {"1", "22", "333"}) {
        logInWith(code);
    }
    EXPECT_EQ(statuses(), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(text("lblFail"), announcement(3));

    LoginScreen& before = login();
    platform.advance(login().waitRemaining());
    logInWith("2468");
    EXPECT_EQ(topClass(), "home");
    EXPECT_EQ(before.control("lblMIss")->text(), "") << "cleared on the screen that pushed";
    const QStringList rows = attempts();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[3].endsWith("|1|1")) << rows[3].toStdString();
    settle();

    // The next run announces the three failures again; a good log-in does not
    // count them as seen.
    restart();
    EXPECT_EQ(login().state(), "State1");
    EXPECT_TRUE(shown("grpAlert"));
    EXPECT_EQ(text("lblFail"), announcement(3));
    EXPECT_EQ(text("lblMIss"), "");

    // Once the log has been looked at, the announcement is gone.
    sql(QStringLiteral("UPDATE watchdog SET VIEWED=1"));
    restart();
    EXPECT_FALSE(shown("grpAlert"));
    EXPECT_EQ(text("lblFail"), "");
}

TEST_F(LoginTest, AttemptsAreStampedInLocalTimeWithoutLeadingZeros) {
    storeCode("9");
    start();
    struct Case {
        qint64 now;
        const char* code;
        QString stamp;
    };
    const Case cases[] = {
        // In the order of time: a clock set back would stretch a wait.
        {utcMillis(2024, 2, 29, 12, 10, 1), "x", "2024-2-29 12:10:1|0|0"},
        {utcMillis(2024, 12, 31, 23, 59, 59, 999), "x", "2024-12-31 23:59:59|0|0"},
        // Just after midnight on the first of a month.
        {utcMillis(2025, 3, 1, 0, 0, 7, 250), "x", "2025-3-1 0:0:7|0|0"},
        {utcMillis(2026, 1, 1, 0, 0, 0), "x", "2026-1-1 0:0:0|0|0"},
        {utcMillis(2026, 7, 4, 9, 5, 30), "9", "2026-7-4 9:5:30|1|1"},
    };
    for (const Case& c : cases) {
        platform.advance(login().waitRemaining()); // from the fourth attempt on
        platform.setNow(c.now);
        logInWith(c.code);
        EXPECT_EQ(attempts().constLast(), c.stamp);
    }
}

TEST_F(LoginTest, ChangingTheCodeOpensEveryInputAndChecksTheOldCodeOnlyWhenSaved) {
    setFirstCode("old1");
    const QByteArray sealed = keyFileBytes();
    tap("btnChangeCode");
    EXPECT_EQ(login().state(), "Change_code");
    for (const char* input : {"txtOldCode", "txtNewCode", "txtConfCode"}) {
        EXPECT_TRUE(enabled(input)) << input;
    }
    EXPECT_FALSE(enabled("btnSetCode"));

    // Typing the old code, right or wrong, tells nothing: every control
    // stays as it was.
    const auto shownState = [this] {
        QStringList out;
        for (const QString& name : screen().controlNames()) {
            const Control& c = control(name);
            out << name + (c.isEnabled() ? "+" : "-") + (c.isVisible() ? "v" : "h") +
                       (c.controlKind() == Control::Kind::Input ? QString() : c.text());
        }
        return out;
    };
    const QStringList before = shownState();
    for (const char* old : {"o", "old1", "old12", "Old1"}) {
        type("txtOldCode", old);
        EXPECT_EQ(shownState(), before) << old;
    }

    // A wrong old code is a failed attempt, told under the old code.
    typeNewCode("new2", "new2");
    ASSERT_TRUE(enabled("btnSetCode"));
    for (int i = 1; i <= 2; ++i) {
        tap("btnSetCode");
        EXPECT_EQ(login().state(), "Change_code");
        EXPECT_TRUE(shown("lblMIss"));
        EXPECT_EQ(text("lblMIss"), kInvalid);
        EXPECT_EQ(login().focusControl(), "txtOldCode");
        EXPECT_EQ(attempts().size(), i);
        EXPECT_TRUE(attempts().constLast().endsWith("|0|0"));
        EXPECT_EQ(throttled(), i);
        EXPECT_EQ(text("lblFail"), announcement(i));
    }
    EXPECT_EQ(storedCode(), "old1");
    EXPECT_EQ(keyFileBytes(), sealed) << "nothing written";

    type("txtOldCode", "old1");
    tap("btnSetCode");
    EXPECT_EQ(login().state(), "State1");
    EXPECT_EQ(text("lblMIss"), "");
    EXPECT_EQ(storedCode(), "new2");
    EXPECT_EQ(attempts().size(), 2) << "a change is no log-in";
    // The key stays; only its seal is new, and the old code opens it no more.
    const KeyFile file = readKeyFile(dir.path());
    ASSERT_EQ(file.kind, KeyFile::Kind::Sealed);
    EXPECT_EQ(file.sealed.seals.size(), 1u);
    EXPECT_FALSE(keyFileOpens("old1").isSet());
    EXPECT_EQ(keyFileOpens("new2").text(), kTestVaultKey);

    logInWith("old1");
    EXPECT_EQ(text("lblMIss"), kInvalid);
    platform.advance(login().waitRemaining());
    logInWith("new2");
    EXPECT_EQ(topClass(), "home");
    EXPECT_EQ(statuses(), (QStringList{"0", "0", "0", "1"}));
}

TEST_F(LoginTest, WrongOldCodesAreThrottledLikeLogIns) {
    setFirstCode("right");
    tap("btnChangeCode");
    type("txtOldCode", "wrong");
    typeNewCode("next", "next");
    for (int i = 0; i < 3; ++i) {
        tap("btnSetCode");
    }
    EXPECT_EQ(login().waitRemaining(), 5000);
    for (const char* shut : {"txtOldCode", "txtNewCode", "txtConfCode", "btnSetCode"}) {
        EXPECT_FALSE(enabled(shut)) << shut;
    }
    EXPECT_TRUE(shown("lblWait"));
    tap("btnSetCode");
    EXPECT_EQ(count(QStringLiteral("watchdog")), 3) << "nothing tried meanwhile";

    platform.advance(5000);
    EXPECT_TRUE(enabled("btnSetCode"));
    EXPECT_EQ(login().focusControl(), "txtOldCode");
    type("txtOldCode", "right");
    tap("btnSetCode");
    EXPECT_EQ(storedCode(), "next");
    EXPECT_EQ(throttled(), 3) << "only a log-in starts the count again";
}

TEST_F(LoginTest, ACodeStoredUnderAnotherVaultKeyDoesNotMatch) {
    storeCode("4321", QStringLiteral("FEDCBA9876543210FEDCBA9876"));
    start();
    EXPECT_EQ(login().state(), "State1");
    logInWith("4321");
    EXPECT_EQ(topClass(), "TavrelHome");
    EXPECT_EQ(text("lblMIss"), kInvalid);
    EXPECT_EQ(statuses(), QStringList{"0"});
}

// ---- the start's check of the vault, running beside the screen ----

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(LoginTest, WhileTheStartsCheckRunsNothingOfTheVaultIsReadAndALogInWaitsForIt) {
    storeCode("1234");
    sql(QString::fromLatin1(kLogAttemptStatement),
        {{QStringLiteral(":LGDATE"), QStringLiteral("1/2/2026 3:04:05 AM")},
         {QStringLiteral(":LGSTAT"), 0},
         {QStringLiteral(":VIEWED"), 0}});
    const QString vault = dir.filePath(QStringLiteral("tavrel.db"));
    // The start lock held here keeps the check from its end (the step that
    // adds our tables waits for it).
    QLockFile startLock(keyFilePath() + QStringLiteral(".lock"));
    ASSERT_TRUE(startLock.tryLock(0));
    VaultCheckRun check(dir.path(), KeyFile::Kind::Plain);
    context->vaultCheck = &check;
    const QByteArray before = fileBytes(vault);

    start();
    EXPECT_EQ(login().state(), "State1") << "what vault.key tells";
    EXPECT_FALSE(shown("grpAlert")) << "the log is not read yet";
    platform.holdBackground = true;
    logInWith("1234");
    EXPECT_EQ(login().busyText(), "Checking your vault…");
    EXPECT_FALSE(enabled("txtLoginCode"));
    EXPECT_FALSE(check.over());
    EXPECT_EQ(fileBytes(vault), before) << "nothing of the vault is written meanwhile";

    startLock.unlock();
    EXPECT_TRUE(check.wait());
    settle();
    EXPECT_EQ(login().busyText(), "Opening your vault…");
    EXPECT_EQ(text("lblFail"), announcement(1)) << "read once the check passed";
    EXPECT_EQ(platform.releaseBackground(), 1);
    EXPECT_EQ(topClass(), "home");
    EXPECT_EQ(statuses(), (QStringList{"0", "1"}));
    context->vaultCheck = nullptr;
}

TEST_F(LoginTest, AFirstCodeSetWhileTheStartsCheckRunsIsStoredWhenTheCheckPasses) {
    firstRun();
    QLockFile startLock(keyFilePath() + QStringLiteral(".lock"));
    ASSERT_TRUE(startLock.tryLock(0));
    VaultCheckRun check(dir.path(), KeyFile::Kind::Missing);
    context->vaultCheck = &check;
    start();
    EXPECT_EQ(login().state(), "setLoginCode") << "no key file: no code either";
    platform.holdBackground = true;
    typeNewCode("2468", "2468");
    tap("btnSetCode");
    EXPECT_EQ(login().busyText(), "Checking your vault…");
    startLock.unlock();
    ASSERT_TRUE(check.wait());
    // The work ends before the screen has heard of the check (and made its
    // code table).
    EXPECT_EQ(platform.releaseBackground(), 1);
    EXPECT_EQ(login().state(), "State1");
    EXPECT_EQ(storedCode(keyFileOpens(QStringLiteral("2468"))), "2468");
    settle();
    logInWith("2468");
    EXPECT_EQ(platform.releaseBackground(), 1);
    EXPECT_EQ(topClass(), "home");
    context->vaultCheck = nullptr;
}

TEST_F(LoginTest, AFailedStartCheckLeavesTheVaultUnreadAndALogInDoesNothing) {
    storeCode("1234");
    sql(QStringLiteral("CREATE VIEW peek AS SELECT * FROM login_master"));
    const QString vault = dir.filePath(QStringLiteral("tavrel.db"));
    const QByteArray before = fileBytes(vault);
    for (const bool answeredFirst : {true, false}) {
        SCOPED_TRACE(answeredFirst ? "the check over before the screen" : "the check over after");
        // A lock on the vault keeps the check from reading it meanwhile.
        std::optional<Database> holder(std::in_place, vault);
        if (!answeredFirst) holder->run(QStringLiteral("BEGIN EXCLUSIVE"));
        VaultCheckRun check(dir.path(), KeyFile::Kind::Plain);
        context->vaultCheck = &check;
        if (answeredFirst) {
            EXPECT_FALSE(check.wait());
            settle();
        }
        restart();
        platform.holdBackground = true;
        logInWith("1234");
        if (!answeredFirst) {
            EXPECT_FALSE(check.over());
            EXPECT_EQ(login().busyText(), "Checking your vault…");
            holder->run(QStringLiteral("COMMIT"));
        }
        holder.reset();
        EXPECT_FALSE(check.wait());
        EXPECT_EQ(platform.releaseBackground(), 1);
        EXPECT_TRUE(check.outcome().error.contains(QStringLiteral("view peek")))
            << check.outcome().error.toStdString();
        settle();
        EXPECT_EQ(topClass(), "TavrelHome") << "no log-in";
        EXPECT_FALSE(login().busy());
        EXPECT_TRUE(platform.messages.empty()) << "the start's error window tells it";
        EXPECT_EQ(fileBytes(vault), before) << "nothing read, nothing written";
        context->vaultCheck = nullptr;
    }
}

TEST_F(LoginTest, BackFromHomeShowsALoginScreenMadeAnewAndLogsNothing) {
    storeCode("77");
    start();
    logInWith("wrong");
    QPointer<Screen> first(&login());
    logInWith("77");
    ASSERT_EQ(topClass(), "home");
    settle();
    EXPECT_TRUE(first.isNull());

    ASSERT_TRUE(context->vaultKey.isSet());
    ASSERT_TRUE(back());
    EXPECT_FALSE(context->vaultKey.isSet()) << "the vault is sealed: the log-in opens it again";
    EXPECT_EQ(login().state(), "State1");
    EXPECT_EQ(login().title(), kLogInTitle);
    EXPECT_EQ(text("txtLoginCode"), "") << "a new screen, not the old one";
    EXPECT_EQ(text("lblMIss"), "");
    EXPECT_EQ(text("lblFail"), announcement(1));
    EXPECT_EQ(login().focusControl(), "txtLoginCode");
    EXPECT_EQ(statuses(), (QStringList{"0", "1"})) << "nothing logged until a code is tried";
}

TEST_F(LoginTest, BackLeavesTheChangeOfCodeOnlyAndStoresNothing) {
    start();
    EXPECT_FALSE(back()) << "nothing to leave while the first code is asked for";
    EXPECT_EQ(login().state(), "setLoginCode");
    typeNewCode("first", "first");
    tap("btnSetCode");

    EXPECT_FALSE(back());
    EXPECT_EQ(login().state(), "State1");

    tap("btnChangeCode");
    type("txtOldCode", "first");
    typeNewCode("second", "second");
    ASSERT_TRUE(back());
    EXPECT_EQ(login().state(), "State1");
    EXPECT_EQ(login().title(), kLogInTitle);
    EXPECT_EQ(login().focusControl(), "txtLoginCode");
    EXPECT_EQ(storedCode(), "first");
    EXPECT_EQ(navigator->depth(), 1);

    // Coming back to the change starts with the set button disabled again,
    // the inputs open.
    tap("btnChangeCode");
    EXPECT_FALSE(enabled("btnSetCode"));
    EXPECT_TRUE(enabled("txtNewCode"));
    EXPECT_EQ(text("txtNewCode"), "second") << "a state change clears no input";
}

TEST_F(LoginTest, EnterLogsInMovesOnAndSetsTheCodeOnlyWhenAllowed) {
    start();
    login().acceptInput("txtNewCode");
    EXPECT_EQ(login().focusControl(), "txtConfCode");
    type("txtNewCode", "55");
    type("txtConfCode", "5");
    login().acceptInput("txtConfCode");
    EXPECT_EQ(count(QStringLiteral("login_master")), 0) << "not while the codes differ";
    type("txtConfCode", "55");
    login().acceptInput("txtConfCode");
    EXPECT_EQ(storedCode(), "55");

    tap("btnChangeCode");
    type("txtOldCode", "5");
    login().acceptInput("txtOldCode");
    EXPECT_EQ(login().focusControl(), "txtNewCode") << "whatever the old code";
    back();

    type("txtLoginCode", "55");
    login().acceptInput("txtLoginCode");
    EXPECT_EQ(topClass(), "home");
}

TEST_F(LoginTest, TheEncryptionLinkOpensThePageAboutAes) {
    start();
    tap("lnkAES");
    EXPECT_EQ(platform.openedUrls, QStringList{addresses::kAesExplained});
}

TEST_F(LoginTest, AFailingStatementEndsTheAttemptWithoutTheCodeOnStderr) {
    const QString code = QStringLiteral("tops3cret-code");
    storeCode(code);
    start();
    sql(QStringLiteral("DROP TABLE watchdog"));

    const QString told = QStringLiteral(
        "The vault could not be written: the database reported an unexpected error. The "
        "change was not saved.");
    logInWith(code);
    EXPECT_EQ(topClass(), "TavrelHome") << "the log-in stops where its statement failed";
    EXPECT_EQ(openMessageText(), told) << "and says so";
    EXPECT_TRUE(text("lblMIss").isEmpty()) << "never a wrong message";
    answer(MessageButton::Ok);
    logInWith(code + "x");
    EXPECT_EQ(text("lblMIss"), kInvalid);
    EXPECT_EQ(openMessageText(), told);

    ASSERT_EQ(failures.size(), 2u);
    for (const std::string& line : failures) {
        EXPECT_EQ(line.find("tops3cret"), std::string::npos) << line;
    }
}

// ---- the wait after wrong codes ----

QString waitText(const char* left) {
    return QStringLiteral("Too many wrong codes. Try again in ") + QLatin1String(left);
}

TEST_F(LoginTest, AfterThreeWrongCodesEachAttemptWaitsTwiceAsLongUpToFiveMinutes) {
    storeCode("good");
    start();
    for (const char* code : {"a", "b"}) {
        logInWith(code);
        EXPECT_EQ(login().waitRemaining(), 0) << "the first wrong codes cost nothing";
        EXPECT_TRUE(enabled("btnLogin"));
    }
    const int timers = platform.activeTimers();
    logInWith("c");
    EXPECT_EQ(login().waitRemaining(), 5000);
    for (const char* shut : {"txtLoginCode", "btnLogin", "btnChangeCode"}) {
        EXPECT_FALSE(enabled(shut)) << shut;
    }
    EXPECT_TRUE(shown("lblWait"));
    EXPECT_EQ(text("lblWait"), waitText("0:05"));
    EXPECT_EQ(text("lblMIss"), kInvalid) << "the refusal is told";

    // Nothing can be tried meanwhile, and nothing is logged.
    EXPECT_FALSE(control("txtLoginCode").edit("good"));
    tap("btnLogin");
    login().acceptInput("txtLoginCode");
    EXPECT_EQ(topClass(), "TavrelHome");
    EXPECT_EQ(count(QStringLiteral("watchdog")), 3);

    // Counted down each second, and open again exactly when the wait ends.
    platform.advance(1);
    EXPECT_EQ(text("lblWait"), waitText("0:05"));
    platform.advance(3999);
    EXPECT_EQ(text("lblWait"), waitText("0:01"));
    platform.advance(999);
    EXPECT_FALSE(enabled("btnLogin"));
    platform.advance(1);
    EXPECT_TRUE(enabled("txtLoginCode"));
    EXPECT_TRUE(enabled("btnLogin"));
    EXPECT_TRUE(enabled("btnChangeCode"));
    EXPECT_FALSE(shown("lblWait"));
    EXPECT_EQ(login().focusControl(), "txtLoginCode");
    EXPECT_EQ(platform.activeTimers(), timers) << "the countdown stops with the wait";

    const struct {
        qint64 wait;
        const char* shown;
    } next[] = {{10'000, "0:10"},  {20'000, "0:20"},  {40'000, "0:40"}, {80'000, "1:20"},
                {160'000, "2:40"}, {300'000, "5:00"}, {300'000, "5:00"}};
    for (const auto& step : next) {
        SCOPED_TRACE(step.shown);
        logInWith("wrong");
        EXPECT_EQ(login().waitRemaining(), step.wait);
        EXPECT_EQ(text("lblWait"), waitText(step.shown));
        platform.advance(step.wait);
        EXPECT_TRUE(enabled("btnLogin"));
    }
    EXPECT_EQ(statuses(), QStringList(10, "0")) << "every attempt is logged";

    // A good code starts the count again.
    logInWith("good");
    EXPECT_EQ(topClass(), "home");
    EXPECT_EQ(Settings(dir.path()).throttle(), Settings::Throttle{});
    settle();
    ASSERT_TRUE(back());
    for (const char* code : {"x", "y"}) {
        logInWith(code);
    }
    EXPECT_TRUE(enabled("btnLogin"));
    logInWith("z");
    EXPECT_EQ(login().waitRemaining(), 5000);
}

TEST_F(LoginTest, AWaitOutlivesARestartAndAClockSetBackCannotStretchIt) {
    storeCode("good");
    start();
    for (const char* code : {"a", "b", "c", "d"}) {
        platform.advance(login().waitRemaining());
        logInWith(code);
    }
    ASSERT_EQ(login().waitRemaining(), 10'000);
    EXPECT_EQ(Settings(dir.path()).throttle(),
              (Settings::Throttle{4, platform.nowMillis() + 10'000}));
    platform.advance(3'500);

    // The next run reads the count and the end of the wait from the settings
    // file, not from the vault.
    restart();
    EXPECT_EQ(login().waitRemaining(), 6'500);
    EXPECT_FALSE(enabled("txtLoginCode"));
    EXPECT_FALSE(enabled("btnLogin"));
    EXPECT_EQ(text("lblWait"), waitText("0:07"));

    // The clock goes back a day: the wait is at most its own length from now.
    platform.setNow(platform.nowMillis() - 24 * 3600'000LL);
    restart();
    EXPECT_EQ(login().waitRemaining(), 10'000);
    platform.advance(10'000);
    EXPECT_TRUE(enabled("btnLogin"));

    // The count went on: the fifth wrong code waits 20 s.
    logInWith("e");
    EXPECT_EQ(login().waitRemaining(), 20'000);
    EXPECT_EQ(count(QStringLiteral("watchdog")), 5);
}

} // namespace
} // namespace tavrel::testing
