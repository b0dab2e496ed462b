// The login screen, the first screen of every run.
//
// It guards the vault with a login code kept encrypted under the vault key
// in the one row of login_master, and the vault key itself is kept in
// vault.key sealed under that code (vault_unlock.h): a log-in opens the
// seal with the typed code and compares the stored code, off the user
// interface thread, while the view shows that it is busy and every input
// and button is shut. The first run has the user set the code, later runs
// ask for it, and the code can be changed; the old code is checked only
// when the new one is saved, as a log-in attempt. Every log-in attempt,
// the old code of a change included, is written to watchdog, and failed
// attempts nobody has looked at yet are announced here. After three failed
// attempts in a row each further one waits (LoginThrottle); the wait is
// counted down in its line (lblWait) while the inputs and the buttons are
// shut.
//
// At the start the vault may still be under its check (vault_check_run.h):
// until it has passed, the screen reads nothing of it, and a log-in or a
// new code waits for it, saying so in its busy line.
//
// The screen holds no key before the log-in: made again (at start, after a
// lock, back from home) it wipes the key of a sealed vault.
//
// Its three view states (log in, first code, change code) are held here:
// the state, the title and which controls show. The view only binds.
#pragma once

#include "app/login_throttle.h"
#include "screens/screen.h"

#include <memory>

namespace tavrel {

struct KeyWork;

class LoginScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    // One line under the product icon that tells the user what to do in the
    // state on show.
    Q_PROPERTY(QString prompt READ prompt NOTIFY promptChanged)
    // While the key is being derived from a code: the view shows a busy
    // indicator with `busyText`, and the inputs and buttons are shut.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString busyText READ busyText NOTIFY busyChanged)
    // The controls the view binds, by role; their names (objectNames) are
    // the ones in the comments of the members below.
    Q_PROPERTY(tavrel::Control* codeInput READ codeInput CONSTANT)
    Q_PROPERTY(tavrel::Control* logInButton READ logInButton CONSTANT)
    Q_PROPERTY(tavrel::Control* codeMessage READ codeMessage CONSTANT)
    Q_PROPERTY(tavrel::Control* changeCodeButton READ changeCodeButton CONSTANT)
    Q_PROPERTY(tavrel::Control* oldCodeInput READ oldCodeInput CONSTANT)
    Q_PROPERTY(tavrel::Control* newCodeInput READ newCodeInput CONSTANT)
    Q_PROPERTY(tavrel::Control* confirmCodeInput READ confirmCodeInput CONSTANT)
    Q_PROPERTY(tavrel::Control* confirmMessage READ confirmMessage CONSTANT)
    Q_PROPERTY(tavrel::Control* saveCodeButton READ saveCodeButton CONSTANT)
    Q_PROPERTY(tavrel::Control* failedAttempts READ failedAttempts CONSTANT)
    Q_PROPERTY(tavrel::Control* failedAttemptsText READ failedAttemptsText CONSTANT)
    Q_PROPERTY(tavrel::Control* aesLink READ aesLink CONSTANT)
    Q_PROPERTY(tavrel::Control* waitLine READ waitLine CONSTANT)
    Q_PROPERTY(tavrel::Control* strengthLine READ strengthLine CONSTANT)
    Q_PROPERTY(tavrel::Control* cancelChangeButton READ cancelChangeButton CONSTANT)

public:
    // The names of the view states, as the state property gives them.
    static constexpr const char* kStateLogIn = "State1";
    static constexpr const char* kStateFirstCode = "setLoginCode";
    static constexpr const char* kStateChangeCode = "Change_code";

    LoginScreen(AppContext& context, const QString& screenClass, const DataRecord& data);

    const QString& prompt() const { return prompt_; }
    bool busy() const { return !busyText_.isEmpty(); }
    const QString& busyText() const { return busyText_; }

    Control* codeInput() const { return &codeInput_; }
    Control* logInButton() const { return &logInButton_; }
    Control* codeMessage() const { return &codeMessage_; }
    Control* changeCodeButton() const { return &changeCodeButton_; }
    Control* oldCodeInput() const { return &oldCodeInput_; }
    Control* newCodeInput() const { return &newCodeInput_; }
    Control* confirmCodeInput() const { return &confirmCodeInput_; }
    Control* confirmMessage() const { return &confirmMessage_; }
    Control* saveCodeButton() const { return &saveCodeButton_; }
    Control* failedAttempts() const { return &failedAttempts_; }
    Control* failedAttemptsText() const { return &failedAttemptsText_; }
    Control* aesLink() const { return &aesLink_; }
    Control* waitLine() const { return &waitLine_; }
    Control* strengthLine() const { return &strengthLine_; }
    Control* cancelChangeButton() const { return &cancelChangeButton_; }

    // Enter in one of the code inputs (by name): logs in from the code input,
    // moves on from the old and the new code, and sets the code from its
    // confirmation when the save button is enabled.
    Q_INVOKABLE void acceptInput(const QString& name);

    bool backAtBottom() override;

    // Milliseconds left of the wait before the next log-in may be tried.
    qint64 waitRemaining();

signals:
    void promptChanged();
    void busyChanged();

protected:
    void onCreated() override;

private:
    // What the screen reads of the vault: whether there is a code, and the
    // failed attempts nobody has looked at.
    void readVault();
    // Shows the first-code state when login_master holds no code yet.
    void checkStoredCode();
    // The announcement of failed attempts nobody has looked at yet.
    void announceFailedAttempts();
    void logIn();
    // One row of watchdog: 1 a good attempt, 0 a failed one.
    void logAttempt(int status);
    // What the trash has kept longer than the settings say leaves it (a
    // failure is reported and leaves it as it was).
    void purgeTrash();
    void startCodeChange();
    // Whether the new code and its confirmation agree.
    void compareNewCodes();
    void saveNewCode();
    void openAesExplanation();

    // What a wrong code costs, whichever input it was typed in: the message
    // under it, a count for the throttle, a failed attempt in the log and
    // the announcement worked out again.
    void refuseCode(Control& input, Control& message, const QString& text);
    // The answers of the background work.
    void loggedIn(KeyWork& work);
    void codeStored(KeyWork& work, bool changed);

    // Runs `work` in the background while the screen shows `what` as busy.
    void startWork(const QString& what, std::function<void()> work, std::function<void()> done);
    // Shuts or opens the inputs and buttons after a wait or a piece of work.
    void updateShut();
    // Shuts the log-in while a wait is on and counts it down; opens it again
    // when the wait is over.
    void followWait();

    // Shows the controls, title and prompt of a view state and gives its
    // first input the focus; no input is cleared.
    void enterState(const QString& next);
    void setPrompt(const QString& prompt);

    Control& codeInput_;          // txtLoginCode
    Control& logInButton_;        // btnLogin
    Control& codeMessage_;        // lblMIss: a refused code
    Control& changeCodeButton_;   // btnChangeCode
    Control& oldCodeInput_;       // txtOldCode
    Control& newCodeInput_;       // txtNewCode
    Control& confirmCodeInput_;   // txtConfCode
    Control& confirmMessage_;     // lblConf: the codes differ
    Control& saveCodeButton_;     // btnSetCode
    Control& failedAttempts_;     // grpAlert: the announcement's box
    Control& failedAttemptsText_; // lblFail
    Control& aesLink_;            // lnkAES
    Control& waitLine_;           // lblWait
    // How strong the new code is, shown under it (lblStrength).
    Control& strengthLine_;
    // The way back from changing the code, shown in that state; it
    // does what the back action does there. (The title bar has no buttons.)
    Control& cancelChangeButton_; // btnCancelChange

    QString prompt_;
    QString busyText_;
    // Whether compareNewCodes allows the save button: the new code and its
    // confirmation agree and are not empty. Cleared whenever a code state is
    // entered.
    bool codesAgree_ = false;
    bool vaultRead_ = false;
    LoginThrottle throttle_;
    std::unique_ptr<TimerHandle> waitTimer_;
};

} // namespace tavrel
