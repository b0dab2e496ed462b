// TavrelHome, the login screen and the first screen of every run.
//
// It guards the vault with a login code kept encrypted under the vault key
// in the one row of login_master. The first run has the user set the code,
// later runs ask for it, and the code can be changed once the old one has
// been typed. Every log-in attempt is written to watchdog, and failed
// attempts nobody has looked at yet are announced here.
//
// Its three view states (log in, first code, change code) are held here:
// the state, the title and which controls show. The view only binds.
#pragma once

#include "screens/screen.h"

namespace tavrel {

class TavrelHome : public Screen {
    Q_OBJECT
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

    // Shows the controls, title and prompt of a view state and gives its
    // first input the focus; no input is cleared.
    void enterState(const QString& next);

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

    // The stored login code in clear as last read; empty while none is stored.
    QString myPassword_;
    QString prompt_;
};

} // namespace tavrel
