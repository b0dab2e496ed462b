// What lasts for the whole run beside the screen stack: a copied secret that
// leaves the clipboard after its delay, and the lock that returns the app to
// the login screen (idle, Ctrl+L and the lock button, the background).
#include "crypto/aes.h"
#include "screens/form_screen.h"
#include "screens/record_kind.h"
#include "support/vault_fixture.h"

#include <QFile>
#include <QPointer>

#include <functional>

namespace tavrel::testing {
namespace {

const QString kSecret = QStringLiteral("s3cret pässword");

class RunServicesTest : public VaultFixture {
protected:
    void writeSettings(const QByteArray& ini) {
        QFile f(Settings(dir.path()).path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
        f.close();
        readSettings();
    }

    // Sets the code "1" and logs in: home is on top, or the editor a lock
    // kept.
    void logIn(const char* onTop = "home") {
        if (topClass().isEmpty()) start();
        if (control("txtNewCode").isVisible()) {
            type("txtNewCode", "1");
            type("txtConfCode", "1");
            tap("btnSetCode");
        }
        type("txtLoginCode", "1");
        tap("btnLogin");
        ASSERT_EQ(topClass(), onTop);
    }

    // Logs in and goes three screens deeper: home, a list, about, the log.
    void goDeep() {
        logIn();
        ViewData banks;
        banks.categoryCode = 5;
        banks.title = QStringLiteral("Bank Accounts");
        ASSERT_TRUE(navigator->push(QStringLiteral("bank_home"), banks));
        ASSERT_TRUE(navigator->push(QStringLiteral("about")));
        ASSERT_TRUE(navigator->push(QStringLiteral("logFile")));
        settle();
        ASSERT_EQ(navigator->depth(), 5);
        ASSERT_EQ(Navigator::liveScreens(), 1);
    }

    // The app is at its start: one new login screen asking for the code.
    void expectLocked() {
        settle();
        EXPECT_EQ(topClass(), "TavrelHome");
        EXPECT_EQ(navigator->depth(), 1);
        EXPECT_EQ(Navigator::liveScreens(), 1) << "every screen above the login screen is gone";
        EXPECT_EQ(screen().state(), "State1");
        EXPECT_EQ(control("txtLoginCode").text(), "");
        EXPECT_FALSE(platform.messageOpen());
        EXPECT_FALSE(context->vaultKey.isSet()) << "the key goes with the screens";
    }

    // Opens a bank account whose password is `kSecret`; its editor on top.
    void openAccount() {
        sql(QStringLiteral("INSERT INTO bank_master (BANK,ACNO,PWD) VALUES (:B,'1',:P)"),
            {{QStringLiteral(":B"), QStringLiteral("North") + QStringLiteral("bank")},
             {QStringLiteral(":P"), encrypt(kSecret)}});
        ViewData data;
        data.categoryCode = 5;
        data.title = QStringLiteral("Bank Accounts");
        data.record = recordKindFor(5).choose(
            sql(QStringLiteral("SELECT 5 AS SCREEN,* FROM bank_master")).constLast());
        ASSERT_TRUE(navigator->push(QStringLiteral("bank_entry"), data));
        ASSERT_EQ(control("txtPWD").text(), kSecret);
    }
};

// ---- the clipboard ----

TEST_F(RunServicesTest, ACopiedSecretLeavesTheClipboardAfterTheDelayUnlessReplaced) {
    logIn();
    screen().copyToClipboard(kSecret);
    EXPECT_EQ(platform.clipboard, kSecret);
    EXPECT_TRUE(platform.clipboardSecret);
    platform.advance(29'999);
    EXPECT_EQ(platform.clipboard, kSecret);
    platform.advance(1);
    EXPECT_EQ(platform.clipboard, "") << "gone after 30 seconds";
    EXPECT_EQ(platform.clipboardWrites, 2);

    // The clipboard changed meanwhile, in another app: it is left alone.
    screen().copyToClipboard(kSecret);
    platform.clipboard = QStringLiteral("copied elsewhere");
    platform.advance(30'000);
    EXPECT_EQ(platform.clipboard, "copied elsewhere");

    // A second copy counts its own delay, and the first one's ends nothing;
    // it survives the screen that copied it.
    screen().copyToClipboard(QStringLiteral("first"));
    platform.advance(20'000);
    screen().copyToClipboard(kSecret);
    tap("btnAbout");
    settle();
    platform.advance(29'999);
    EXPECT_EQ(platform.clipboard, kSecret);
    platform.advance(1);
    EXPECT_EQ(platform.clipboard, "");
}

TEST_F(RunServicesTest, ASecretIsClearedWhenTheAppEndsAndStaysWhenTheDelayIsZero) {
    logIn();
    screen().copyToClipboard(kSecret);
    tap("btnLogOut");
    EXPECT_EQ(platform.quitCount, 1);
    EXPECT_EQ(platform.clipboard, "") << "log-out takes the secret with it";

    // The window closed: the run's services end.
    screen().copyToClipboard(kSecret);
    services.reset();
    EXPECT_EQ(platform.clipboard, "");

    // ... but not a text that replaced it.
    readSettings();
    screen().copyToClipboard(kSecret);
    platform.clipboard = QStringLiteral("mine");
    services.reset();
    EXPECT_EQ(platform.clipboard, "mine");

    writeSettings("[clipboard]\nclearSeconds=0\n[lock]\nidleSeconds=0\n");
    screen().copyToClipboard(kSecret);
    platform.advance(24 * 3600'000LL);
    tap("btnLogOut");
    EXPECT_EQ(platform.clipboard, kSecret) << "0 = the secret stays";
}

TEST_F(RunServicesTest, TheCopyNoticeSaysHowLongTheSecretStays) {
    logIn();
    const struct {
        int seconds;
        const char* notice;
    } cases[] = {
        {30, "Password copied to the clipboard for 30 seconds"},
        {1, "Password copied to the clipboard for 1 second"},
        {90, "Password copied to the clipboard for 90 seconds"},
        {60, "Password copied to the clipboard for 1 minute"},
        {600, "Password copied to the clipboard for 10 minutes"},
        {0, "Password copied to the clipboard"},
    };
    for (const auto& c : cases) {
        ClipboardKeeper keeper(platform, c.seconds);
        context->clipboard = &keeper;
        EXPECT_EQ(screen().clipboardNotice(QStringLiteral("Password copied to the clipboard")),
                  c.notice);
    }
    context->clipboard = &services->clipboard();
}

// ---- the lock ----

TEST_F(RunServicesTest, FiveMinutesWithoutInputLockAndInputStartsTheTimeAgain) {
    goDeep();
    platform.advance(200'000);
    platform.userInput();
    platform.advance(299'999);
    EXPECT_EQ(topClass(), "logFile") << "the input started the five minutes again";
    platform.advance(1);
    expectLocked();

    // The next good log-in starts at the home screen.
    logIn();
    EXPECT_EQ(navigator->depth(), 2);

    // Idle on the login screen itself changes nothing there.
    ASSERT_TRUE(back());
    type("txtLoginCode", "typed");
    QPointer<Screen> login(&screen());
    platform.advance(600'000);
    EXPECT_EQ(login.data(), &screen());
    EXPECT_EQ(control("txtLoginCode").text(), "typed");
}

TEST_F(RunServicesTest, TheLockButtonCtrlLAndTheBackgroundLockAtOnce) {
    goDeep();
    ASSERT_NE(screen().control("btnLock"), nullptr);
    tap("btnLock");
    expectLocked();
    EXPECT_EQ(screen().control("btnLock"), nullptr) << "the login screen has no lock button";
    EXPECT_FALSE(navigator->lock()) << "locking the login screen does nothing";
    EXPECT_EQ(navigator->depth(), 1);

    goDeep();
    EXPECT_TRUE(navigator->lock()); // Ctrl+L
    expectLocked();

    goDeep();
    platform.goToBackground();
    expectLocked();
}

TEST_F(RunServicesTest, LockingClosesABoxAsCancelOrNoAndWhatItsAnswerPushesGoesToo) {
    goDeep();
    QStringList answers;
    screen().showMessage(Message{MessageIcon::Delete, QStringLiteral("Delete"),
                                 QStringLiteral("Delete it?"), MessageButtons::YesNo},
                         [&](MessageButton b) { answers << messageButtonName(b); });
    screen().showMessage(Message{MessageIcon::Help, QStringLiteral("Sure"),
                                 QStringLiteral("Go on?"), MessageButtons::OkCancel},
                         [&](MessageButton b) { answers << messageButtonName(b); });
    // A "Saved" box whose OK moves on to a list.
    screen().showMessage(Message{MessageIcon::Save, QStringLiteral("Saved"),
                                 QStringLiteral("Saved"), MessageButtons::Ok},
                         [&](MessageButton b) {
                             answers << messageButtonName(b);
                             screen().goHome();
                         });
    platform.advance(300'000);
    EXPECT_EQ(answers, (QStringList{"No", "Cancel", "OK"}));
    expectLocked();
}

// A lock with an editor open keeps it, sealed: the next good log-in opens
// the same editor with what was typed, changed, above the list it came from.
TEST_F(RunServicesTest, ALockKeepsTheOpenEditorAndTheNextLogInOpensItAsLeft) {
    logIn();
    sql(QStringLiteral("INSERT INTO bank_master (BANK,ACNO,PWD) VALUES ('Northbank','1',:P)"),
        {{QStringLiteral(":P"), encrypt(kSecret)}});
    ViewData banks;
    banks.categoryCode = 5;
    banks.title = QStringLiteral("Bank Accounts");
    banks.templateId = 1;
    ASSERT_TRUE(navigator->push(QStringLiteral("bank_home"), banks));
    activate(QStringLiteral("lstBankList"), 0);
    ASSERT_EQ(topClass(), "bank_entry");
    type("txtBranch", "Leeds Briggate");
    type("txtPWD", "half-typed");

    struct Way {
        const char* name;
        std::function<void()> lock;
    };
    const Way ways[] = {
        {"Ctrl+L", [this] { navigator->lock(); }},
        {"idle", [this] { platform.advance(300'000); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.lock();
        expectLocked();
        EXPECT_TRUE(navigator->hasKeptPlace());
        logIn("bank_entry"); // the log-in pushes home, then the place kept
        settle();
        ASSERT_EQ(topClass(), "bank_entry");
        EXPECT_FALSE(navigator->hasKeptPlace()) << "opened once";
        EXPECT_EQ(control("txtBank").text(), "Northbank") << "the same record";
        EXPECT_EQ(control("txtBranch").text(), "Leeds Briggate");
        EXPECT_EQ(control("txtPWD").text(), "half-typed");
        EXPECT_TRUE(top<FormScreen>().changed());
    }
    EXPECT_EQ(count(QStringLiteral("bank_master")), 1);
    EXPECT_EQ(
        decrypt(
            sql(QStringLiteral("SELECT PWD FROM bank_master")).value(0).value("PWD").toString()),
        kSecret)
        << "nothing was saved";

    // Back asks, as for any change, and leads to the list it came from.
    ASSERT_TRUE(back());
    ASSERT_EQ(openMessageText(), "Discard your changes?");
    answer(MessageButton::Yes);
    settle();
    EXPECT_EQ(topClass(), "bank_home");
    ASSERT_TRUE(back());
    settle();
    EXPECT_EQ(topClass(), "home");

    // A screen that is no editor keeps nothing.
    ASSERT_TRUE(navigator->push(QStringLiteral("bank_home"), banks));
    ASSERT_TRUE(navigator->push(QStringLiteral("about")));
    navigator->lock();
    expectLocked();
    EXPECT_FALSE(navigator->hasKeptPlace());
    logIn();
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(RunServicesTest, ALockAndALogOutWipeTheKeyItsCacheAndWhatTheScreensShowed) {
    const QString zeros(kSecret.size(), QChar(0));
    for (const bool logOut : {false, true}) {
        SCOPED_TRACE(logOut ? "log-out" : "lock");
        // The lock before kept the editor that was open.
        logIn(logOut ? "bank_entry" : "home");
        openAccount();
        // An ordinary move wipes nothing that the record below still holds.
        screen().goHome();
        settle();
        ASSERT_TRUE(back());
        const ViewData* below = std::get_if<ViewData>(navigator->currentData());
        ASSERT_TRUE(below && below->record);
        EXPECT_EQ(below->record->row.value("BANK").toString(), "Northbank");
        EXPECT_EQ(decrypt(below->record->row.value("PWD").toString()), kSecret);
        EXPECT_EQ(control("txtPWD").text(), kSecret);
        // A copy that shares the shown text's buffer, as the view's does.
        const QString shown = control("txtPWD").text();

        sql(QStringLiteral("INSERT INTO watchdog (LGDATE,LGSTAT,VIEWED) VALUES ('x',0,0)"));
        const std::uint64_t expansions = crypto::AES::keyExpansionCount();
        if (logOut) {
            tap("btnLogOut");
            EXPECT_EQ(platform.quitCount, 1);
        } else {
            tap("btnLock");
        }
        settle();
        EXPECT_FALSE(context->vaultKey.isSet());
        EXPECT_EQ(shown, zeros) << "wiped where it lay, the view's copy included";
        // The cipher derives the key's working key anew: the cache forgot it.
        decrypt(encrypt(kSecret));
        EXPECT_GT(crypto::AES::keyExpansionCount(), expansions);
        if (logOut) break;
        expectLocked();
        EXPECT_EQ(control("lblFail").text(), "Failed Login Attempts 1,Check you Log Files.")
            << "what the new login screen shows stays";
    }
}

TEST_F(RunServicesTest, AnIdleDelayOfZeroNeverLocks) {
    writeSettings("[lock]\nidleSeconds=0\n");
    goDeep();
    platform.advance(24 * 3600'000LL);
    EXPECT_EQ(topClass(), "logFile");
    platform.goToBackground();
    expectLocked();
}

} // namespace
} // namespace tavrel::testing
