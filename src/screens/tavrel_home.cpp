#include "tavrel_home.h"

#include "app/addresses.h"

#include <QDateTime>

namespace tavrel {

namespace {

const QString kLogInTitle = QStringLiteral("Welcome to Corvane Vazoz");
const QString kCodeTitle = QStringLiteral("Home");
const QString kInvalidCode = QStringLiteral("Invalid Login Code");
const QString kMismatch = QStringLiteral("Confirmation Code Missmatch");

// "Too many wrong codes. Try again in 0:20", in whole seconds rounded up.
QString waitText(qint64 millis) {
    const qint64 seconds = (millis + 999) / 1000;
    return QStringLiteral("Too many wrong codes. Try again in %1:%2")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The local date and time of an attempt as the log keeps it: every number in
// plain decimal, without leading zeros ("2026-7-4 9:5:30").
QString attemptStamp(qint64 millis) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
    const QDate day = at.date();
    const QTime time = at.time();
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(day.year())
        .arg(day.month())
        .arg(day.day())
        .arg(time.hour())
        .arg(time.minute())
        .arg(time.second());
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
      btnCancelChange_(addButton(QStringLiteral("btnCancelChange"),
                                 QStringLiteral("Back to logging in"), [this] { backAtBottom(); })),
      throttle_(Settings(context.dataDir)) {
    txtOldCode_.onEdited = [this] { checkOldCOde(); };
    txtNewCode_.onEdited = [this] { checkCode(); };
    txtConfCode_.onEdited = [this] { checkCode(); };
    lnkAES_.onTap = [this] { naviGatetoAES(); };
    grpAlert_.setVisible(false);
    lblWait_.setVisible(false);
    enterState(QString::fromLatin1(kStateLogIn));
}

void TavrelHome::my_dbCheck() {
    Connect_to_database(QStringLiteral("tavrel.db"));
    execute_my_query(
        QStringLiteral("CREATE TABLE IF NOT EXISTS login_master (LCODE TEXT,LDATE TEXT)"));
    getLcode();
    followWait();
}

void TavrelHome::getLcode() {
    const Rows rows = execute_my_query(QStringLiteral("SELECT * FROM login_master"));
    if (rows.isEmpty()) {
        enterState(QString::fromLatin1(kStateFirstCode));
    } else {
        myPassword_ =
            AES_Decriptme(rows.first().value(QStringLiteral("LCODE")).toString(), strMyKey());
    }
    checkFail();
}

void TavrelHome::checkFail() {
    const Rows rows = execute_my_query(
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

void TavrelHome::pushtoHome() {
    if (waitRemaining() > 0) {
        return; // the button is shut meanwhile; nothing is tried or logged
    }
    if (myPassword_ == txtLoginCode_.text()) {
        logme(1);
        throttle_.succeeded();
        push(QStringLiteral("home"));
        // This screen stays below home until the event is over; the message
        // is cleared for the time it is shown again.
        lblMIss_.setText(QString());
    } else {
        lblMIss_.setText(kInvalidCode);
        // Counted before the attempt is logged, so that a log that cannot be
        // written does not lift the wait.
        throttle_.failed(context().platform.nowMillis());
        followWait();
        // Typing the next code replaces the refused one.
        txtLoginCode_.requestSelectAll();
        logme(0);
        checkFail();
    }
}

void TavrelHome::logme(int status) {
    // A good attempt counts as seen at once; a failed one stays unseen until
    // the log screen is opened.
    runStatement(QStringLiteral("INSERT INTO watchdog ('LGDATE','LGSTAT','VIEWED') VALUES "
                                "(:LGDATE,:LGSTAT,:VIEWED)"),
                 {{QStringLiteral(":LGDATE"), attemptStamp(context().platform.nowMillis())},
                  {QStringLiteral(":LGSTAT"), status},
                  {QStringLiteral(":VIEWED"), status}});
}

void TavrelHome::loadChangeCode() {
    enterState(QString::fromLatin1(kStateChangeCode));
    txtNewCode_.setEnabled(false);
    txtConfCode_.setEnabled(false);
}

void TavrelHome::checkOldCOde() {
    const bool known = txtOldCode_.text() == myPassword_;
    txtNewCode_.setEnabled(known);
    txtConfCode_.setEnabled(known);
    if (!known) {
        // Otherwise a new code typed while the old one was right could still
        // be stored after the old code has been changed to a wrong one.
        btnSetCode_.setEnabled(false);
    }
}

void TavrelHome::checkCode() {
    if (txtNewCode_.text() == txtConfCode_.text()) {
        btnSetCode_.setEnabled(true);
        lblConf_.setText(QString());
    } else {
        btnSetCode_.setEnabled(false);
        lblConf_.setText(kMismatch);
    }
}

void TavrelHome::setNewCode() {
    // Naming rowid 1 keeps the table at one row, however often the code is
    // changed.
    runStatement(QStringLiteral("INSERT OR REPLACE INTO login_master (rowid,LCODE,LDATE) VALUES "
                                "(1,:LCODE,:LDATE)"),
                 {{QStringLiteral(":LCODE"), AES_Encriptme(txtNewCode_.text(), strMyKey())},
                  {QStringLiteral(":LDATE"), QVariant(QMetaType::fromType<QString>())}});
    const bool changed = state() == QLatin1String(kStateChangeCode);
    enterState(QString::fromLatin1(kStateLogIn));
    // The prompt says that it worked.
    setPrompt(changed ? QStringLiteral("Your login code has been changed. Enter the new code "
                                       "to open your vault.")
                      : QStringLiteral("Your login code has been set. Enter it to open your "
                                       "vault."));
    getLcode();
}

qint64 TavrelHome::waitRemaining() {
    return throttle_.remaining(context().platform.nowMillis());
}

void TavrelHome::followWait() {
    const qint64 left = waitRemaining();
    const bool waiting = left > 0;
    txtLoginCode_.setEnabled(!waiting);
    btnLogin_.setEnabled(!waiting);
    btnChangeCode_.setEnabled(!waiting);
    lblWait_.setVisible(waiting);
    lblWait_.setText(waiting ? waitText(left) : QString());
    if (!waiting) {
        if (waitTimer_) {
            waitTimer_.reset();
            if (state() == QLatin1String(kStateLogIn)) {
                setFocus(txtLoginCode_.name());
                if (!lblMIss_.text().isEmpty()) {
                    txtLoginCode_.requestSelectAll();
                }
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
    if (context().platform.messageOpen()) {
        return;
    }
    if (name == txtLoginCode_.name()) {
        btnLogin_.tap();
    } else if (name == txtOldCode_.name()) {
        if (txtNewCode_.isEnabled()) setFocus(txtNewCode_.name());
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
    // in the other states it has nowhere to go.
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

    txtLoginCode_.setVisible(logIn);
    btnLogin_.setVisible(logIn);
    lblMIss_.setVisible(logIn);
    btnChangeCode_.setVisible(logIn);
    txtOldCode_.setVisible(change);
    btnCancelChange_.setVisible(change);
    txtNewCode_.setVisible(!logIn);
    txtConfCode_.setVisible(!logIn);
    lblConf_.setVisible(!logIn);
    btnSetCode_.setVisible(!logIn);

    if (!logIn) {
        // Only checkCode enables the button, after an edit of the new code.
        btnSetCode_.setEnabled(false);
    }
    if (next == QLatin1String(kStateFirstCode)) {
        txtNewCode_.setEnabled(true);
        txtConfCode_.setEnabled(true);
    }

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
