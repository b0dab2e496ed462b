#include "screens/login_screen.h"

#include "app/addresses.h"
#include "app/login_log.h"
#include "app/password_strength.h"
#include "screens/generator_panel.h"
#include "screens/vault_unlock.h"

#include <QDateTime>

namespace tavrel {

namespace {

const QString kLogInTitle = QStringLiteral("Welcome to Corvane Vazoz");
const QString kCodeTitle = QStringLiteral("Home");
const QString kInvalidCode = QStringLiteral("Invalid Login Code");
const QString kMismatch = QStringLiteral("Confirmation Code Missmatch");
const QString kSealedUnderOther =
    QStringLiteral("This vault's key is already locked under another login code, and only that "
                   "code opens its records. Type the code you chose before.");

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
    return line + QStringLiteral(". Anyone with a copy of your vault's files could open it by "
                                 "guessing a code this weak.");
}

// "Too many wrong codes. Try again in 0:20", in whole seconds rounded up.
QString waitText(qint64 millis) {
    const qint64 seconds = (millis + 999) / 1000;
    return QStringLiteral("Too many wrong codes. Try again in %1:%2")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

Control& codeInput(Screen& screen, const QString& name, const QString& caption) {
    Control& input = screen.add(name, Control::Kind::Input, caption);
    input.setMasked(true);
    return input;
}

} // namespace

TavrelHome::TavrelHome(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data),
      txtLoginCode_(codeInput(*this, QStringLiteral("txtLoginCode"), QStringLiteral("Login code"))),
      btnLogin_(addButton(QStringLiteral("btnLogin"), QStringLiteral("Log in"),
                          [this] { pushtoHome(); })),
      lblMIss_(
          add(QStringLiteral("lblMIss"), Control::Kind::Label, QStringLiteral("Log-in message"))),
      btnChangeCode_(addButton(QStringLiteral("btnChangeCode"), QStringLiteral("Change login code"),
                               [this] { loadChangeCode(); })),
      txtOldCode_(
          codeInput(*this, QStringLiteral("txtOldCode"), QStringLiteral("Current login code"))),
      txtNewCode_(codeInput(*this, QStringLiteral("txtNewCode"), QStringLiteral("New login code"))),
      txtConfCode_(codeInput(*this, QStringLiteral("txtConfCode"),
                             QStringLiteral("Confirm the new login code"))),
      lblConf_(add(QStringLiteral("lblConf"), Control::Kind::Label,
                   QStringLiteral("Confirmation message"))),
      btnSetCode_(addButton(QStringLiteral("btnSetCode"), QStringLiteral("Save login code"),
                            [this] { setNewCode(); })),
      grpAlert_(add(QStringLiteral("grpAlert"), Control::Kind::Group,
                    QStringLiteral("Failed login attempts"))),
      lblFail_(add(QStringLiteral("lblFail"), Control::Kind::Label,
                   QStringLiteral("Failed login attempts"))),
      lnkAES_(add(QStringLiteral("lnkAES"), Control::Kind::Link,
                  QStringLiteral("How AES encryption protects your vault"))),
      lblWait_(add(QStringLiteral("lblWait"), Control::Kind::Label,
                   QStringLiteral("Wait before the next attempt"))),
      lblStrength_(add(QStringLiteral("lblStrength"), Control::Kind::Label,
                       QStringLiteral("Strength of the new login code"))),
      btnCancelChange_(addButton(QStringLiteral("btnCancelChange"),
                                 QStringLiteral("Back to logging in"), [this] { backAtBottom(); })),
      throttle_(Settings(context.dataDir)) {
    // Made at start, after a lock or back from home: a sealed key is opened
    // by the log-in, and nothing opened before outlives this screen.
    if (context.keyFile != KeyFile::Kind::Plain) {
        context.forgetKey();
    }
    txtNewCode_.onEdited = [this] {
        lblStrength_.setText(codeStrength(txtNewCode_.text()));
        checkCode();
    };
    txtConfCode_.onEdited = [this] { checkCode(); };
    lnkAES_.onTap = [this] { naviGatetoAES(); };
    grpAlert_.setVisible(false);
    lblWait_.setVisible(false);
    enterState(QString::fromLatin1(kStateLogIn));
}

void TavrelHome::onCreated() {
    openDatabase();
    runQuery(QStringLiteral("CREATE TABLE IF NOT EXISTS login_master (LCODE TEXT,LDATE TEXT)"));
    getLcode();
    followWait();
}

void TavrelHome::getLcode() {
    // The stored code is read only to know whether there is one: it is
    // decrypted at the log-in, with the key the typed code opens.
    const Rows rows = runQuery(QStringLiteral("SELECT * FROM login_master"));
    if (rows.isEmpty()) {
        enterState(QString::fromLatin1(kStateFirstCode));
    }
    checkFail();
}

void TavrelHome::checkFail() {
    const Rows rows = runQuery(
        QStringLiteral("Select Count(LGSTAT) as F from watchdog where LGSTAT=0 and VIEWED=0"));
    const qint64 failed = rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("F")).toLongLong();
    if (failed == 0) {
        grpAlert_.setVisible(false);
        lblFail_.setText(QString());
    } else {
        grpAlert_.setVisible(true);
        lblFail_.setText(QStringLiteral("Failed Login Attempts ") + QString::number(failed) +
                         QStringLiteral(",Check you Log Files."));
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

void TavrelHome::pushtoHome() {
    if (waitRemaining() > 0 || busy()) {
        return; // the button is shut meanwhile; nothing is tried or logged
    }
    auto work = std::make_shared<CodeWork>(txtLoginCode_.text(), QString());
    startWork(
        QStringLiteral("Opening your vault…"),
        [work, dir = context().dataDir, policy = context().sealPolicy,
         now = context().platform.nowMillis()] {
            work->result = unlockVault(dir, work->code, policy, now);
        },
        [this, work] { loggedIn(work->result); });
}

void TavrelHome::loggedIn(KeyWork& work) {
    switch (work.outcome) {
    case KeyWork::Outcome::Done: {
        // Logged first: a log that cannot be written ends the log-in here,
        // and the key goes with the work.
        logme(1);
        throttle_.succeeded();
        context().vaultKey = std::move(work.key);
        context().keyFile = work.keyFile;
        push(QStringLiteral("home"));
        // This screen stays below home until the event is over; the message
        // is cleared for the time it is shown again.
        lblMIss_.setText(QString());
        if (!work.notice.isEmpty()) {
            context().platform.showMessage(Message{MessageIcon::Alert, QStringLiteral("Alert"),
                                                   work.notice, MessageButtons::Ok, std::nullopt},
                                           {});
        }
        break;
    }
    case KeyWork::Outcome::WrongCode:
    case KeyWork::Outcome::SealedUnderOtherCode:
        refuseCode(txtLoginCode_, lblMIss_, kInvalidCode);
        break;
    case KeyWork::Outcome::Failed:
        alert(work.error, txtLoginCode_.name());
        break;
    }
}

void TavrelHome::refuseCode(Control& input, Control& message, const QString& text) {
    message.setText(text);
    // Counted before the attempt is logged, so that a log that cannot be
    // written does not lift the wait.
    throttle_.failed(context().platform.nowMillis());
    followWait();
    // Typing the next code replaces the refused one.
    setFocus(input.name());
    input.requestSelectAll();
    logme(0);
    checkFail();
}

void TavrelHome::logme(int status) {
    // A good attempt counts as seen at once; a failed one stays unseen until
    // the log screen is opened.
    runQuery(QString::fromLatin1(kLogAttemptStatement),
             {{QStringLiteral(":LGDATE"), attemptStamp(context().platform.nowMillis())},
              {QStringLiteral(":LGSTAT"), status},
              {QStringLiteral(":VIEWED"), status}});
}

void TavrelHome::loadChangeCode() {
    // All three inputs are open at once: the old code is checked only when
    // the new one is saved, as a log-in attempt, so that typing it tells
    // nothing on the way.
    enterState(QString::fromLatin1(kStateChangeCode));
}

void TavrelHome::checkCode() {
    const bool same = txtNewCode_.text() == txtConfCode_.text();
    // An empty code protects nothing: the button waits for a code.
    codesAgree_ = same && !txtNewCode_.text().isEmpty();
    lblConf_.setText(same ? QString() : kMismatch);
    updateShut();
}

void TavrelHome::setNewCode() {
    if (busy() || waitRemaining() > 0 || !codesAgree_) {
        return;
    }
    const bool change = state() == QLatin1String(kStateChangeCode);
    auto work = std::make_shared<CodeWork>(txtNewCode_.text(), txtOldCode_.text());
    startWork(
        change ? QStringLiteral("Changing your login code…")
               : QStringLiteral("Locking your vault with your login code…"),
        [work, change, dir = context().dataDir, policy = context().sealPolicy,
         now = context().platform.nowMillis()] {
            work->result = change ? changeCode(dir, work->oldCode, work->code, policy, now)
                                  : setFirstCode(dir, work->code, policy, now);
        },
        [this, work, change] { codeStored(work->result, change); });
}

void TavrelHome::codeStored(KeyWork& work, bool changed) {
    switch (work.outcome) {
    case KeyWork::Outcome::Done:
        context().keyFile = work.keyFile;
        // The key is sealed now (unless it could not be): the log-in opens it.
        if (work.keyFile != KeyFile::Kind::Plain) {
            context().forgetKey();
        }
        enterState(QString::fromLatin1(kStateLogIn));
        // The prompt says that it worked.
        setPrompt(changed ? QStringLiteral("Your login code has been changed. Enter the new code "
                                           "to open your vault.")
                          : QStringLiteral("Your login code has been set. Enter it to open your "
                                           "vault."));
        getLcode();
        if (!work.notice.isEmpty()) {
            showMessage(Message{MessageIcon::Alert, QStringLiteral("Alert"), work.notice,
                                MessageButtons::Ok, std::nullopt});
        }
        break;
    case KeyWork::Outcome::WrongCode:
        refuseCode(txtOldCode_, lblMIss_, kInvalidCode);
        break;
    case KeyWork::Outcome::SealedUnderOtherCode:
        refuseCode(txtNewCode_, lblConf_, kSealedUnderOther);
        break;
    case KeyWork::Outcome::Failed:
        alert(work.error);
        break;
    }
}

void TavrelHome::startWork(const QString& what, std::function<void()> work,
                           std::function<void()> done) {
    busyText_ = what;
    emit busyChanged();
    updateShut();
    context().platform.runInBackground(this, std::move(work), [this, done = std::move(done)] {
        busyText_.clear();
        emit busyChanged();
        updateShut();
        // The input that had the keyboard was shut meanwhile.
        setFocus(focusControl());
        done();
    });
}

void TavrelHome::updateShut() {
    const bool shut = busy() || waitRemaining() > 0;
    for (Control* c :
         {&txtLoginCode_, &btnLogin_, &btnChangeCode_, &txtOldCode_, &txtNewCode_, &txtConfCode_}) {
        c->setEnabled(!shut);
    }
    btnSetCode_.setEnabled(!shut && codesAgree_);
    // Leaving the change of code stores nothing; only its work holds it.
    btnCancelChange_.setEnabled(!busy());
}

qint64 TavrelHome::waitRemaining() {
    return throttle_.remaining(context().platform.nowMillis());
}

void TavrelHome::followWait() {
    const qint64 left = waitRemaining();
    const bool waiting = left > 0;
    updateShut();
    lblWait_.setVisible(waiting);
    lblWait_.setText(waiting ? waitText(left) : QString());
    if (!waiting) {
        if (waitTimer_) {
            waitTimer_.reset();
            // The state's first input, with the refused code selected.
            const bool firstCode = state() == QLatin1String(kStateFirstCode);
            Control& input = state() == QLatin1String(kStateLogIn) ? txtLoginCode_
                             : firstCode                           ? txtNewCode_
                                                                   : txtOldCode_;
            setFocus(input.name());
            if (!(firstCode ? lblConf_ : lblMIss_).text().isEmpty()) {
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

void TavrelHome::naviGatetoAES() {
    context().platform.openUrl(QString::fromLatin1(addresses::kAesExplained));
}

void TavrelHome::acceptInput(const QString& name) {
    if (context().platform.messageOpen() || busy()) {
        return;
    }
    if (name == txtLoginCode_.name()) {
        btnLogin_.tap();
    } else if (name == txtOldCode_.name()) {
        setFocus(txtNewCode_.name());
    } else if (name == txtNewCode_.name()) {
        setFocus(txtConfCode_.name());
    } else if (name == txtConfCode_.name()) {
        // tap() does nothing while the button is disabled.
        btnSetCode_.tap();
    }
}

bool TavrelHome::backAtBottom() {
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

void TavrelHome::setPrompt(const QString& prompt) {
    if (prompt_ != prompt) {
        prompt_ = prompt;
        emit promptChanged();
    }
}

void TavrelHome::enterState(const QString& next) {
    const bool logIn = next == QLatin1String(kStateLogIn);
    const bool change = next == QLatin1String(kStateChangeCode);

    if (next != state()) {
        // The message of a refused code belongs to the state it was typed in.
        lblMIss_.setText(QString());
    }
    txtLoginCode_.setVisible(logIn);
    btnLogin_.setVisible(logIn);
    lblMIss_.setVisible(logIn || change);
    btnChangeCode_.setVisible(logIn);
    txtOldCode_.setVisible(change);
    btnCancelChange_.setVisible(change);
    txtNewCode_.setVisible(!logIn);
    lblStrength_.setVisible(!logIn);
    txtConfCode_.setVisible(!logIn);
    lblConf_.setVisible(!logIn);
    btnSetCode_.setVisible(!logIn);

    if (!logIn) {
        // Only checkCode enables the button, after an edit of the new code.
        codesAgree_ = false;
        lblStrength_.setText(codeStrength(txtNewCode_.text()));
    }
    updateShut();

    QString prompt;
    if (logIn) {
        prompt = QStringLiteral("Enter your login code to open your vault.");
    } else if (change) {
        prompt = QStringLiteral("Type your current login code, then the new one twice.");
    } else {
        prompt = QStringLiteral("Choose a login code. You will need it every time you open "
                                "your vault.");
    }
    setPrompt(prompt);

    setTitle(logIn ? kLogInTitle : kCodeTitle);
    setState(next);
    setFocus(logIn ? txtLoginCode_.name() : change ? txtOldCode_.name() : txtNewCode_.name());
}

} // namespace tavrel
