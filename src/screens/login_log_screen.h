// The log of login attempts, newest first. Opening it marks every attempt
// as seen, which ends the failed-attempt announcement on the login screen.
#pragma once

#include "screens/row_list_model.h"
#include "screens/screen.h"

namespace tavrel {

class LoginLogScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    // The controls the view binds (lstLog, lblNoEntries, btnClear).
    Q_PROPERTY(tavrel::Control* attemptList READ attemptList CONSTANT)
    Q_PROPERTY(tavrel::Control* emptyNote READ emptyNote CONSTANT)
    Q_PROPERTY(tavrel::Control* clearButton READ clearButton CONSTANT)

public:
    static constexpr const char* kRead = "Select * from watchdog order by rowid DESC,VIEWED DESC";
    static constexpr const char* kMarkSeen = "UPDATE watchdog SET VIEWED=1";
    static constexpr const char* kClear = "Delete from watchdog";

    LoginLogScreen(AppContext& context, const QString& screenClass, const DataRecord& data);

    // Asks whether to clear the log (No by default); Yes empties it.
    void clearLog();
    void clearNow();

    const RowListModel& attempts() const { return list_; }

    Control* attemptList() const { return attemptList_; }
    Control* emptyNote() const { return emptyNote_; }
    Control* clearButton() const { return clearButton_; }

    static bool succeeded(const RowRef& row);

protected:
    void onCreated() override;

private:
    void loadAttempts();
    void markAllSeen();
    void showRows(RowStore rows);

    RowListModel list_;
    // The controls, children of the screen.
    Control* attemptList_ = nullptr;
    Control* emptyNote_ = nullptr;
    Control* clearButton_ = nullptr;
};

} // namespace tavrel
