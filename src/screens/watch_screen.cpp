#include "screens/watch_screen.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tavrel {

WatchScreen::WatchScreen(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data),
      entries_([this](const QString& stored) { return decryptSecret(stored); }, this) {
    setTitle(tr("Expiry watch"));
    addTitleBar();
    watchList_ = &add(QStringLiteral("lstWatch"), Control::Kind::List, tr("Dates to watch"));
    watchList_->setModel(&entries_);
    watchList_->onActivated = [this](int row) { openEntry(row); };
    emptyNote_ = &add(QStringLiteral("lblWatchEmpty"), Control::Kind::Label);
    emptyNote_->setText(
        tr("No passport, driving licence, insurance policy or credit card holds a date yet."));
    emptyNote_->setVisible(false);
    exportButton_ = &addButton(QStringLiteral("btnExportCalendar"), tr("Export to calendar"),
                               [this] { emit calendarFileWanted(); });
    exportButton_->setEnabled(false);
}

void WatchScreen::onCreated() {
    openDatabase();
    setFocus(watchList_->name());
    readWatchInBackground(*this,
                          [this](std::shared_ptr<const Watch> watch) { show(std::move(watch)); });
}

void WatchScreen::show(std::shared_ptr<const Watch> watch) {
    std::vector<const WatchEntry*> rows;
    for (const WatchEntry& entry : watch->dated())
        rows.push_back(&entry);
    for (const WatchEntry& entry : watch->unreadable())
        rows.push_back(&entry);
    const bool any = !rows.empty();
    exportButton_->setEnabled(!watch->dated().empty());
    entries_.setEntries(std::move(watch), std::move(rows));
    emptyNote_->setVisible(!any);
    watchList_->setVisible(any);
    watchList_->setCurrentIndex(any ? 0 : -1);
    if (!any) setFocus(exportButton_->name());
}

void WatchScreen::openEntry(int row) {
    if (const WatchEntry* entry = entries_.entryAt(row)) {
        openWatchEntry(*this, *entries_.watch(), *entry);
    }
}

QString WatchScreen::calendarDialogTitle() const {
    return tr("Export to calendar");
}

QUrl WatchScreen::calendarFolder() const {
    return QUrl::fromLocalFile(QDir::homePath());
}

QString WatchScreen::calendarFileName() const {
    return QString::fromLatin1(kCalendarFileName);
}

QStringList WatchScreen::calendarFilters() const {
    return {tr("Calendar files (*.ics)")};
}

void WatchScreen::exportCalendar(const QUrl& file) {
    const Watch* watch = entries_.watch();
    if (!watch || !context().vaultKey.isSet()) return;
    // Qt's own save dialog leaves the default suffix off a typed name.
    QString path = chosenPath(file);
    if (path.isEmpty() || QDir::isRelativePath(path)) {
        alert(tr("The calendar could not be written: %1.")
                  .arg(tr("it is not a file on this device")));
        return;
    }
    if (const QFileInfo chosen(path); chosen.suffix().isEmpty() && !chosen.isDir())
        path += QStringLiteral(".ics");
    const QByteArray calendar =
        watchCalendar(*watch, WatchKeys(context().vaultKey),
                      QDateTime::fromMSecsSinceEpoch(context().platform.nowMillis(), Qt::UTC));
    if (const QString why = writeCalendarFile(path, calendar); !why.isEmpty()) {
        alert(tr("The calendar could not be written: %1.").arg(why));
        return;
    }
    const auto events = watch->dated().size();
    const QString written = QFileInfo(path).fileName();
    showNotice(events == 1 ? tr("1 date written to %1").arg(written)
                           : tr("%1 dates written to %2").arg(events).arg(written));
}

} // namespace tavrel
