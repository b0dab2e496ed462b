#include "screens/login_log_screen.h"

#include "app/assets.h"

namespace tavrel {

logFile::logFile(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data),
      list_({[](const RowRef& row) { return row.text(QStringLiteral("LGDATE")); },
             [](const RowRef& row) {
                 return succeeded(row) ? QStringLiteral("Success") : QStringLiteral("Failed");
             },
             [](const RowRef& row) {
                 return assetUrl(succeeded(row) ? QStringLiteral("ok.png")
                                                : QStringLiteral("alert.png"));
             }},
            this) {
    setTitle(QStringLiteral("Logs"));
    addTitleBar();
    Control& attempts =
        add(QStringLiteral("lstLog"), Control::Kind::List, QStringLiteral("Login attempts"));
    attempts.setModel(&list_);
    add(QStringLiteral("lblNoEntries"), Control::Kind::Label)
        .setText(QStringLiteral("No login attempts recorded"));
    addButton(QStringLiteral("btnClear"), QStringLiteral("Clear log"), [this] { clearLogs(); });
}

bool logFile::succeeded(const RowRef& row) {
    bool ok = false;
    const double status = row.value(QStringLiteral("LGSTAT")).toDouble(&ok);
    return ok && status == 1;
}

void logFile::onCreated() {
    at(QStringLiteral("lblNoEntries")).setVisible(false);
    openDatabase();
    // Read first: the rows on show keep the VIEWED they had before this visit.
    getAllData();
    SetAllData();
}

void logFile::getAllData() {
    showRows(runListQuery(QString::fromLatin1(kRead)));
}

void logFile::SetAllData() {
    runQuery(QString::fromLatin1(kMarkSeen));
}

void logFile::clearLogs() {
    // The delete's empty result replaces the rows on show.
    runQuery(QString::fromLatin1(kClear));
    showRows(RowStore{});
    getAllData();
}

void logFile::showRows(RowStore rows) {
    list_.setRows(std::move(rows));
    const bool any = list_.count() > 0;
    Control& attempts = at(QStringLiteral("lstLog"));
    attempts.setVisible(any);
    attempts.setCurrentIndex(any ? 0 : -1);
    at(QStringLiteral("lblNoEntries")).setVisible(!any);
    setFocus(any ? QStringLiteral("lstLog") : QStringLiteral("btnClear"));
}

} // namespace tavrel
