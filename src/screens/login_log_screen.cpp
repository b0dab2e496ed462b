#include "screens/login_log_screen.h"

#include "app/assets.h"
#include "app/guard.h"

namespace tavrel {

LoginLogScreen::LoginLogScreen(AppContext& context, const QString& screenClass,
                               const DataRecord& data)
    : Screen(context, screenClass, data),
      list_({[](const RowRef& row) { return row.text(QStringLiteral("LGDATE")); },
             [](const RowRef& row) { return succeeded(row) ? tr("Success") : tr("Failed"); },
             [](const RowRef& row) {
                 return assetUrl(succeeded(row) ? QStringLiteral("ok.png")
                                                : QStringLiteral("alert.png"));
             }},
            this) {
    setTitle(tr("Logs"));
    addTitleBar();
    attemptList_ = &add(QStringLiteral("lstLog"), Control::Kind::List, tr("Login attempts"));
    attemptList_->setModel(&list_);
    emptyNote_ = &add(QStringLiteral("lblNoEntries"), Control::Kind::Label);
    emptyNote_->setText(tr("No login attempts recorded"));
    clearButton_ = &addButton(QStringLiteral("btnClear"), tr("Clear log"), [this] { clearLog(); });
}

bool LoginLogScreen::succeeded(const RowRef& row) {
    bool ok = false;
    const double status = row.value(QStringLiteral("LGSTAT")).toDouble(&ok);
    return ok && status == 1;
}

void LoginLogScreen::onCreated() {
    emptyNote_->setVisible(false);
    openDatabase();
    // Read first: the rows on show keep the VIEWED they had before this visit.
    loadAttempts();
    markAllSeen();
}

void LoginLogScreen::loadAttempts() {
    showRows(runListQuery(QString::fromLatin1(kRead)));
}

void LoginLogScreen::markAllSeen() {
    runQuery(QString::fromLatin1(kMarkSeen));
}

void LoginLogScreen::clearLog() {
    // What is cleared cannot come back: asked first, No being the default.
    showMessage(Message{MessageIcon::Clear, tr("Alert"),
                        tr("Clear the log of every login attempt?"), MessageButtons::YesNo,
                        MessageButton::No},
                [this](MessageButton answer) {
                    if (answer == MessageButton::Yes) {
                        runGuarded("clearing the log", [this] { clearNow(); });
                    }
                });
}

void LoginLogScreen::clearNow() {
    // The delete's empty result replaces the rows on show.
    runQuery(QString::fromLatin1(kClear));
    showRows(RowStore{});
    loadAttempts();
}

void LoginLogScreen::showRows(RowStore rows) {
    list_.setRows(std::move(rows));
    const bool any = list_.count() > 0;
    attemptList_->setVisible(any);
    attemptList_->setCurrentIndex(any ? 0 : -1);
    emptyNote_->setVisible(!any);
    setFocus(any ? attemptList_->name() : clearButton_->name());
}

} // namespace tavrel
