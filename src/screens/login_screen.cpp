#include "screens/login_screen.h"

#include "app/addresses.h"
#include "app/guard.h"
#include "app/login_log.h"
#include "app/password_strength.h"
#include "app/settings.h"
#include "app/vault_check_run.h"
#include "screens/generator_panel.h"
#include "screens/nets/record_nets.h"
#include "screens/vault_unlock.h"
#include "storage/database.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

namespace tavrel {

namespace {

QString logInTitle() {
    return QCoreApplication::translate("tavrel::LoginScreen", "Welcome to Corvane Vazoz");
}
QString codeTitle() {
    return QCoreApplication::translate("tavrel::LoginScreen", "Home");
}
QString invalidCode() {
    return QCoreApplication::translate("tavrel::LoginScreen", "Invalid Login Code");
}
QString mismatch() {
    return QCoreApplication::translate("tavrel::LoginScreen", "Confirmation Code Missmatch");
}
QString checking() {
    return QCoreApplication::translate("tavrel::LoginScreen", "Checking your vault…");
}
const QString kMakeCodeTable =
    QStringLiteral("CREATE TABLE IF NOT EXISTS login_master (LCODE TEXT,LDATE TEXT)");
QString sealedUnderOther() {
    return QCoreApplication::translate(
        "LoginScreen", "This vault's key is already locked under another login code, and only that "
                       "code opens its records. Type the code you chose before.");
}

// Below this a code is guessed soon enough by whoever has a copy of the
// vault's files: each guess costs one derivation, and no throttle holds
// them back.
constexpr double kWeakBits = 40;

// The strength line under the new code; empty for the empty text.
QString codeStrength(const QString& code) {
    const QString line = strengthText(code);
    if (line.isEmpty() || passwordStrength(code).bits >= kWeakBits) {
        return line;
    }
    //: %1 is the strength line ("Strength: weak (20 bits)").
    return QCoreApplication::translate("tavrel::LoginScreen",
                                       "%1. Anyone with a copy of your vault's files could open "
                                       "it by guessing a code this weak.")
        .arg(line);
}

// "Too many wrong codes. Try again in 0:20", in whole seconds rounded up.
QString waitText(qint64 millis) {
    const qint64 seconds = (millis + 999) / 1000;
    return QCoreApplication::translate("tavrel::LoginScreen",
                                       "Too many wrong codes. Try again in %1:%2")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

Control& addCodeInput(Screen& screen, const QString& name, const QString& caption) {
    Control& input = screen.add(name, Control::Kind::Input, caption);
    input.setMasked(true);
    return input;
}

} // namespace

LoginScreen::LoginScreen(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data),
      codeInput_(addCodeInput(*this, QStringLiteral("txtLoginCode"), tr("Login code"))),
      logInButton_(addButton(QStringLiteral("btnLogin"), tr("Log in"), [this] { logIn(); })),
      codeMessage_(add(QStringLiteral("lblMIss"), Control::Kind::Label, tr("Log-in message"))),
      changeCodeButton_(addButton(QStringLiteral("btnChangeCode"), tr("Change login code"),
                                  [this] { startCodeChange(); })),
      oldCodeInput_(addCodeInput(*this, QStringLiteral("txtOldCode"), tr("Current login code"))),
      newCodeInput_(addCodeInput(*this, QStringLiteral("txtNewCode"), tr("New login code"))),
      confirmCodeInput_(
          addCodeInput(*this, QStringLiteral("txtConfCode"), tr("Confirm the new login code"))),
      confirmMessage_(
          add(QStringLiteral("lblConf"), Control::Kind::Label, tr("Confirmation message"))),
      saveCodeButton_(addButton(QStringLiteral("btnSetCode"), tr("Save login code"),
                                [this] { saveNewCode(); })),
      failedAttempts_(
          add(QStringLiteral("grpAlert"), Control::Kind::Group, tr("Failed login attempts"))),
      failedAttemptsText_(
          add(QStringLiteral("lblFail"), Control::Kind::Label, tr("Failed login attempts"))),
      aesLink_(add(QStringLiteral("lnkAES"), Control::Kind::Link,
                   tr("How AES encryption protects your vault"))),
      waitLine_(
          add(QStringLiteral("lblWait"), Control::Kind::Label, tr("Wait before the next attempt"))),
      strengthLine_(add(QStringLiteral("lblStrength"), Control::Kind::Label,
                        tr("Strength of the new login code"))),
      cancelChangeButton_(addButton(QStringLiteral("btnCancelChange"), tr("Back to logging in"),
                                    [this] { backAtBottom(); })),
      throttle_(Settings(context.dataDir)) {
    // Made at start, after a lock or back from home: a sealed key is opened
    // by the log-in, and nothing opened before outlives this screen.
    if (context.keyFile != KeyFile::Kind::Plain) {
        context.forgetKey();
    }
    newCodeInput_.onEdited = [this] {
        strengthLine_.setText(codeStrength(newCodeInput_.text()));
        compareNewCodes();
    };
    confirmCodeInput_.onEdited = [this] { compareNewCodes(); };
    aesLink_.onTap = [this] { openAesExplanation(); };
    failedAttempts_.setVisible(false);
    waitLine_.setVisible(false);
    enterState(QString::fromLatin1(kStateLogIn));
}

void LoginScreen::onCreated() {
    VaultCheckRun* const check = context().vaultCheck;
    if (!check) {
        readVault();
        followWait();
        return;
    }
    followWait();
    // While the start's check of the vault runs, nothing of the vault is
    // read: the state is the one vault.key tells (a vault without a key has
    // no code either: the check refuses it otherwise), and the rows are read
    // once the check has passed. A failed check ends the app.
    if (context().keyFile == KeyFile::Kind::Missing) {
        enterState(QString::fromLatin1(kStateFirstCode));
    }
    check->whenOver(this, [this](bool passed) {
        if (passed) readVault();
    });
}

void LoginScreen::readVault() {
    if (vaultRead_) return;
    vaultRead_ = true;
    openDatabase();
    runQuery(kMakeCodeTable);
    checkStoredCode();
}

void LoginScreen::checkStoredCode() {
    // The stored code is read only to know whether there is one: it is
    // decrypted at the log-in, with the key the typed code opens. A state
    // already on show is left as it is (what was typed in it stays good).
    const Rows rows = runQuery(QStringLiteral("SELECT * FROM login_master"));
    if (rows.isEmpty() && state() != QLatin1String(kStateFirstCode)) {
        enterState(QString::fromLatin1(kStateFirstCode));
    }
    announceFailedAttempts();
}

void LoginScreen::announceFailedAttempts() {
    const Rows rows = runQuery(
        QStringLiteral("Select Count(LGSTAT) as F from watchdog where LGSTAT=0 and VIEWED=0"));
    const qint64 failed = rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("F")).toLongLong();
    if (failed == 0) {
        failedAttempts_.setVisible(false);
        failedAttemptsText_.setText(QString());
    } else {
        failedAttempts_.setVisible(true);
        //: The system's own words, spelling included; %1 is the count.
        failedAttemptsText_.setText(
            tr("Failed Login Attempts %1,Check you Log Files.").arg(failed));
    }
}

namespace {

// What a piece of key work is given and gives back. The codes are copies of
// its own: a quit wipes the inputs' texts where they lie while the work may
// still be reading them. They are wiped when the work is over.
struct CodeWork {
    CodeWork(const QString& typed, const QString& old)
        : code(typed.constData(), typed.size()), oldCode(old.constData(), old.size()) {}
    ~CodeWork() {
        wipeTextEverywhere(code);
        wipeTextEverywhere(oldCode);
    }
    CodeWork(const CodeWork&) = delete;
    CodeWork& operator=(const CodeWork&) = delete;

    QString code;
    QString oldCode;
    KeyWork result;
};

} // namespace

void LoginScreen::logIn() {
    if (waitRemaining() > 0 || busy()) {
        return; // the button is shut meanwhile; nothing is tried or logged
    }
    auto work = std::make_shared<CodeWork>(codeInput_.text(), QString());
    startWork(
        tr("Opening your vault…"),
        [work, dir = context().dataDir, policy = context().sealPolicy,
         now = context().platform.nowMillis()] {
            work->result = unlockVault(dir, work->code, policy, now);
        },
        [this, work] { loggedIn(work->result); });
}

void LoginScreen::loggedIn(KeyWork& work) {
    switch (work.outcome) {
    case KeyWork::Outcome::Done: {
        // Logged first: a log that cannot be written ends the log-in here,
        // and the key goes with the work.
        logAttempt(1);
        throttle_.succeeded();
        context().vaultKey = std::move(work.key);
        context().keyFile = work.keyFile;
        context().watchNoticeDue = true;
        purgeTrash();
        push(QStringLiteral("home"));
        // An editor the last lock kept opens again, as it was left.
        if (context().navigator) context().navigator->reopenKeptPlace();
        // This screen stays below home until the event is over; the message
        // is cleared for the time it is shown again.
        codeMessage_.setText(QString());
        if (!work.notice.isEmpty()) {
            context().platform.showMessage(Message{MessageIcon::Alert, tr("Alert"), work.notice,
                                                   MessageButtons::Ok, std::nullopt},
                                           {});
        }
        break;
    }
    case KeyWork::Outcome::WrongCode:
    case KeyWork::Outcome::SealedUnderOtherCode:
        refuseCode(codeInput_, codeMessage_, invalidCode());
        break;
    case KeyWork::Outcome::Failed:
        alert(work.error, codeInput_.name());
        break;
    }
}

void LoginScreen::refuseCode(Control& input, Control& message, const QString& text) {
    message.setText(text);
    // Counted before the attempt is logged, so that a log that cannot be
    // written does not lift the wait.
    throttle_.failed(context().platform.nowMillis());
    followWait();
    // Typing the next code replaces the refused one.
    setFocus(input.name());
    input.requestSelectAll();
    logAttempt(0);
    announceFailedAttempts();
}

void LoginScreen::logAttempt(int status) {
    // A good attempt counts as seen at once; a failed one stays unseen until
    // the log screen is opened.
    runQuery(QString::fromLatin1(kLogAttemptStatement),
             {{QStringLiteral(":LGDATE"), attemptStamp(context().platform.nowMillis())},
              {QStringLiteral(":LGSTAT"), status},
              {QStringLiteral(":VIEWED"), status}});
}

void LoginScreen::purgeTrash() {
    const int days = Settings(context().dataDir).trashKeepDays();
    if (days <= 0) return;
    constexpr qint64 kDayMillis = 24LL * 60 * 60 * 1000;
    runGuarded("emptying the trash of old entries", [&] {
        if (!nets::hasNetTables(database())) return;
        nets::RecordNets(database(), context().vaultKey)
            .purge(context().platform.nowMillis() - days * kDayMillis);
    });
}

void LoginScreen::startCodeChange() {
    // All three inputs are open at once: the old code is checked only when
    // the new one is saved, as a log-in attempt, so that typing it tells
    // nothing on the way.
    enterState(QString::fromLatin1(kStateChangeCode));
}

void LoginScreen::compareNewCodes() {
    const bool same = newCodeInput_.text() == confirmCodeInput_.text();
    // An empty code protects nothing: the button waits for a code.
    codesAgree_ = same && !newCodeInput_.text().isEmpty();
    confirmMessage_.setText(same ? QString() : mismatch());
    updateShut();
}

void LoginScreen::saveNewCode() {
    if (busy() || waitRemaining() > 0 || !codesAgree_) {
        return;
    }
    const bool change = state() == QLatin1String(kStateChangeCode);
    auto work = std::make_shared<CodeWork>(newCodeInput_.text(), oldCodeInput_.text());
    startWork(
        change ? tr("Changing your login code…") : tr("Locking your vault with your login code…"),
        [work, change, dir = context().dataDir, policy = context().sealPolicy,
         now = context().platform.nowMillis()] {
            work->result = change ? changeCode(dir, work->oldCode, work->code, policy, now)
                                  : setFirstCode(dir, work->code, policy, now);
        },
        [this, work, change] { codeStored(work->result, change); });
}

void LoginScreen::codeStored(KeyWork& work, bool changed) {
    switch (work.outcome) {
    case KeyWork::Outcome::Done:
        context().keyFile = work.keyFile;
        // The key is sealed now (unless it could not be): the log-in opens it.
        if (work.keyFile != KeyFile::Kind::Plain) {
            context().forgetKey();
        }
        enterState(QString::fromLatin1(kStateLogIn));
        // The prompt says that it worked.
        setPrompt(changed ? tr("Your login code has been changed. Enter the new code "
                               "to open your vault.")
                          : tr("Your login code has been set. Enter it to open your "
                               "vault."));
        checkStoredCode();
        if (!work.notice.isEmpty()) {
            showMessage(Message{MessageIcon::Alert, tr("Alert"), work.notice, MessageButtons::Ok,
                                std::nullopt});
        }
        break;
    case KeyWork::Outcome::WrongCode:
        refuseCode(oldCodeInput_, codeMessage_, invalidCode());
        break;
    case KeyWork::Outcome::SealedUnderOtherCode:
        refuseCode(newCodeInput_, confirmMessage_, sealedUnderOther());
        break;
    case KeyWork::Outcome::Failed:
        alert(work.error);
        break;
    }
}

void LoginScreen::startWork(const QString& what, std::function<void()> work,
                            std::function<void()> done) {
    // Nothing of the vault is read before the start's check of it has
    // passed: the work waits for it, off this thread, and says so meanwhile.
    VaultCheckRun* const check = context().vaultCheck;
    const bool waiting = check && !check->over();
    busyText_ = waiting ? checking() : what;
    emit busyChanged();
    updateShut();
    if (waiting) {
        check->whenOver(this, [this, what](bool) {
            if (busyText_ == checking()) {
                busyText_ = what;
                emit busyChanged();
            }
        });
    }
    context().platform.runInBackground(
        this,
        [check, waiting,
         vault = QDir(context().dataDir).filePath(QString::fromLatin1(kDatabaseFileName)),
         work = std::move(work)] {
            if (check && !check->wait()) return;
            if (waiting) {
                // The screen makes the code table once it hears of the
                // check, which may come after this work: the work finds it
                // made either way (a failure here is the work's to report).
                try {
                    Database db(vault);
                    db.run(kMakeCodeTable);
                } catch (const StorageError&) {
                }
            }
            work();
        },
        [this, check, done = std::move(done)] {
            busyText_.clear();
            emit busyChanged();
            updateShut();
            // A failed check ends the app with its message; the work did nothing.
            if (check && !check->wait()) return;
            readVault(); // the work may answer before the check's news
            // The input that had the keyboard was shut meanwhile.
            setFocus(focusControl());
            done();
        });
}

void LoginScreen::updateShut() {
    const bool shut = busy() || waitRemaining() > 0;
    for (Control* c : {&codeInput_, &logInButton_, &changeCodeButton_, &oldCodeInput_,
                       &newCodeInput_, &confirmCodeInput_}) {
        c->setEnabled(!shut);
    }
    saveCodeButton_.setEnabled(!shut && codesAgree_);
    // Leaving the change of code stores nothing; only its work holds it.
    cancelChangeButton_.setEnabled(!busy());
}

qint64 LoginScreen::waitRemaining() {
    return throttle_.remaining(context().platform.nowMillis());
}

void LoginScreen::followWait() {
    const qint64 left = waitRemaining();
    const bool waiting = left > 0;
    updateShut();
    waitLine_.setVisible(waiting);
    waitLine_.setText(waiting ? waitText(left) : QString());
    if (!waiting) {
        if (waitTimer_) {
            waitTimer_.reset();
            // The state's first input, with the refused code selected.
            const bool firstCode = state() == QLatin1String(kStateFirstCode);
            Control& input = state() == QLatin1String(kStateLogIn) ? codeInput_
                             : firstCode                           ? newCodeInput_
                                                                   : oldCodeInput_;
            setFocus(input.name());
            if (!(firstCode ? confirmMessage_ : codeMessage_).text().isEmpty()) {
                input.requestSelectAll();
            }
        }
        return;
    }
    // The next tick falls when the shown second changes, so the wait ends on
    // time to the millisecond.
    const qint64 untilNextSecond = (left - 1) % 1000 + 1;
    waitTimer_ =
        context().platform.startTimer(static_cast<int>(untilNextSecond), [this] { followWait(); });
}

void LoginScreen::openAesExplanation() {
    context().platform.openUrl(QString::fromLatin1(addresses::kAesExplained));
}

void LoginScreen::acceptInput(const QString& name) {
    if (context().platform.messageOpen() || busy()) {
        return;
    }
    if (name == codeInput_.name()) {
        logInButton_.tap();
    } else if (name == oldCodeInput_.name()) {
        setFocus(newCodeInput_.name());
    } else if (name == newCodeInput_.name()) {
        setFocus(confirmCodeInput_.name());
    } else if (name == confirmCodeInput_.name()) {
        // tap() does nothing while the button is disabled.
        saveCodeButton_.tap();
    }
}

bool LoginScreen::backAtBottom() {
    // Nothing lies below this screen. In "Change_code", which has no control
    // of its own to leave it, back returns to logging in and stores nothing;
    // in the other states it has nowhere to go. While a code is being
    // checked or stored, back waits for it.
    if (busy()) {
        return true;
    }
    if (state() != QLatin1String(kStateChangeCode)) {
        return false;
    }
    enterState(QString::fromLatin1(kStateLogIn));
    return true;
}

void LoginScreen::setPrompt(const QString& prompt) {
    if (prompt_ != prompt) {
        prompt_ = prompt;
        emit promptChanged();
    }
}

void LoginScreen::enterState(const QString& next) {
    const bool logIn = next == QLatin1String(kStateLogIn);
    const bool change = next == QLatin1String(kStateChangeCode);

    if (next != state()) {
        // The message of a refused code belongs to the state it was typed in.
        codeMessage_.setText(QString());
    }
    codeInput_.setVisible(logIn);
    logInButton_.setVisible(logIn);
    codeMessage_.setVisible(logIn || change);
    changeCodeButton_.setVisible(logIn);
    oldCodeInput_.setVisible(change);
    cancelChangeButton_.setVisible(change);
    newCodeInput_.setVisible(!logIn);
    strengthLine_.setVisible(!logIn);
    confirmCodeInput_.setVisible(!logIn);
    confirmMessage_.setVisible(!logIn);
    saveCodeButton_.setVisible(!logIn);

    if (!logIn) {
        // Only compareNewCodes enables the button, after an edit of the new code.
        codesAgree_ = false;
        strengthLine_.setText(codeStrength(newCodeInput_.text()));
    }
    updateShut();

    QString prompt;
    if (logIn) {
        prompt = tr("Enter your login code to open your vault.");
    } else if (change) {
        prompt = tr("Type your current login code, then the new one twice.");
    } else {
        prompt = tr("Choose a login code. You will need it every time you open "
                    "your vault.");
    }
    setPrompt(prompt);

    setTitle(logIn ? logInTitle() : codeTitle());
    setState(next);
    setFocus(logIn ? codeInput_.name() : change ? oldCodeInput_.name() : newCodeInput_.name());
}

} // namespace tavrel
