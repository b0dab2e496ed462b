// TavrelHome, the login screen and the first screen of every run.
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
// counted down in lblWait while the inputs and the buttons are shut.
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

class TavrelHome : public tavrel::Screen {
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

public:
    static constexpr const char* kStateLogIn = "State1";
    static constexpr const char* kStateFirstCode = "setLoginCode";
    static constexpr const char* kStateChangeCode = "Change_code";

    TavrelHome(AppContext& context, const QString& screenClass, const DataRecord& data);

    const QString& prompt() const { return prompt_; }
    bool busy() const { return !busyText_.isEmpty(); }
    const QString& busyText() const { return busyText_; }

    // Enter in one of the code inputs: logs in from txtLoginCode, moves on
    // from txtOldCode and txtNewCode, and sets the code from txtConfCode when
    // btnSetCode is enabled.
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
    void getLcode();
    void checkFail();
    void pushtoHome();
    void logme(int status);
    void loadChangeCode();
    void checkCode();
    void setNewCode();
    void naviGatetoAES();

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

    Control& txtLoginCode_;
    Control& btnLogin_;
    Control& lblMIss_;
    Control& btnChangeCode_;
    Control& txtOldCode_;
    Control& txtNewCode_;
    Control& txtConfCode_;
    Control& lblConf_;
    Control& btnSetCode_;
    Control& grpAlert_;
    Control& lblFail_;
    Control& lnkAES_;
    Control& lblWait_;
    // Ours: how strong the new code is, under txtNewCode.
    Control& lblStrength_;
    // Ours: the way back from changing the code, shown in that state; it
    // does what the back action does there. (The title bar has no buttons.)
    Control& btnCancelChange_;

    QString prompt_;
    QString busyText_;
    // Whether checkCode allows btnSetCode: the new code and its confirmation
    // agree and are not empty. Cleared whenever a code state is entered.
    bool codesAgree_ = false;
    LoginThrottle throttle_;
    std::unique_ptr<TimerHandle> waitTimer_;
};

} // namespace tavrel
