// TavrelHome, the login screen and the first screen of every run.
//
// It guards the vault with a login code kept encrypted under the vault key
// in the one row of login_master. The first run has the user set the code,
// later runs ask for it, and the code can be changed once the old one has
// been typed. Every log-in attempt is written to watchdog, and failed
// attempts nobody has looked at yet are announced here. After three failed
// log-ins in a row each further attempt waits (LoginThrottle); the wait is
// counted down in lblWait while the code input and the buttons are shut.
//
// Its three view states (log in, first code, change code) are held here:
// the state, the title and which controls show. The view only binds.
#pragma once

#include "app/login_throttle.h"
#include "screens/screen.h"

#include <memory>

namespace tavrel {

class TavrelHome : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    // One line under the product icon that tells the user what to do in the
    // state on show.
    Q_PROPERTY(QString prompt READ prompt NOTIFY promptChanged)

public:
    static constexpr const char* kStateLogIn = "State1";
    static constexpr const char* kStateFirstCode = "setLoginCode";
    static constexpr const char* kStateChangeCode = "Change_code";

    TavrelHome(AppContext& context, const QString& screenClass, const DataRecord& data);

    const QString& prompt() const { return prompt_; }

    // Enter in one of the code inputs: logs in from txtLoginCode, moves on
    // from txtOldCode and txtNewCode, and sets the code from txtConfCode when
    // btnSetCode is enabled.
    Q_INVOKABLE void acceptInput(const QString& name);

    bool backAtBottom() override;

    // Milliseconds left of the wait before the next log-in may be tried.
    qint64 waitRemaining();

signals:
    void promptChanged();

protected:
    void my_dbCheck() override;

private:
    void getLcode();
    void checkFail();
    void pushtoHome();
    void logme(int status);
    void loadChangeCode();
    void checkOldCOde();
    void checkCode();
    void setNewCode();
    void naviGatetoAES();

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
    // Ours: the way back from changing the code, shown in that state; it
    // does what the back action does there. (The title bar has no buttons.)
    Control& btnCancelChange_;

    // The stored login code in clear as last read; empty while none is stored.
    QString myPassword_;
    QString prompt_;
    LoginThrottle throttle_;
    std::unique_ptr<TimerHandle> waitTimer_;
};

} // namespace tavrel
