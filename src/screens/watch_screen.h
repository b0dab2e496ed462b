// The expiry watch on a screen of its own (watch_home), opened by "See
// all" on the home screen: every dated record by date, due and expired
// ones marked in colour and words, each opening its record's editor; below
// them "Dates Tavrel could not read", the records whose date text is not a
// date, so that they can be mended. The watch can be written to a calendar
// file (iCalendar), named in the platform's file dialog.
#pragma once

#include "screens/screen.h"
#include "screens/watch_model.h"

#include <QUrl>

namespace tavrel {

class WatchScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    // The controls the view binds (lstWatch, lblWatchEmpty,
    // btnExportCalendar).
    Q_PROPERTY(tavrel::Control* watchList READ watchList CONSTANT)
    Q_PROPERTY(tavrel::Control* emptyNote READ emptyNote CONSTANT)
    Q_PROPERTY(tavrel::Control* exportButton READ exportButton CONSTANT)
    // What the file dialog of the export starts with.
    Q_PROPERTY(QString calendarDialogTitle READ calendarDialogTitle CONSTANT)
    Q_PROPERTY(QUrl calendarFolder READ calendarFolder CONSTANT)
    Q_PROPERTY(QString calendarFileName READ calendarFileName CONSTANT)
    Q_PROPERTY(QStringList calendarFilters READ calendarFilters CONSTANT)

public:
    static constexpr const char* kCalendarFileName = "tavrel-dates.ics";

    WatchScreen(AppContext& context, const QString& screenClass, const DataRecord& data);

    const WatchListModel& entries() const { return entries_; }
    // Whether the watch has been read.
    bool loaded() const { return entries_.watch() != nullptr; }

    Control* watchList() const { return watchList_; }
    Control* emptyNote() const { return emptyNote_; }
    Control* exportButton() const { return exportButton_; }
    QString calendarDialogTitle() const;
    QUrl calendarFolder() const;
    QString calendarFileName() const;
    QStringList calendarFilters() const;

    // Writes the calendar file the user chose in the dialog; says how many
    // dates it holds, or why it could not be written.
    Q_INVOKABLE void exportCalendar(const QUrl& file);

signals:
    // The export button: the view asks the user where to write the file.
    void calendarFileWanted();

protected:
    void onCreated() override;

private:
    void show(std::shared_ptr<const Watch> watch);
    void openEntry(int row);

    WatchListModel entries_;
    // Children of the screen.
    Control* watchList_ = nullptr;
    Control* emptyNote_ = nullptr;
    Control* exportButton_ = nullptr;
};

} // namespace tavrel
