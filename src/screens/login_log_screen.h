// The log of login attempts, newest first. Opening it marks every attempt
// as seen, which ends the failed-attempt announcement on the login screen.
#pragma once

#include "screens/row_list_model.h"
#include "screens/screen.h"

namespace tavrel {

class logFile : public Screen {
    Q_OBJECT

public:
    static constexpr const char* kRead = "Select * from watchdog order by rowid DESC,VIEWED DESC";
    static constexpr const char* kMarkSeen = "UPDATE watchdog SET VIEWED=1";
    static constexpr const char* kClear = "Delete from watchdog";

    logFile(AppContext& context, const QString& screenClass, const DataRecord& data);

    // Empties the log at once, without a question.
    void clearLogs();

    const RowListModel& attempts() const { return list_; }

    static bool succeeded(const RowRef& row);

protected:
    void onCreated() override;

private:
    void getAllData();
    void SetAllData();
    void showRows(RowStore rows);

    RowListModel list_;
};

} // namespace tavrel
