// The keyboard in Qt Quick's own file and folder dialogs, the ones drawn
// inside the window where the platform offers no dialog of its own (no
// GTK or portal theme, Xvfb). Qt 6.4 leaves them short of the keyboard:
// its buttons press on Space only, so Enter on Open or Save does nothing;
// Tab stops on the button row itself, leaps from the last button to the
// folder bar's buttons and passes over the save dialog's file name field
// and a disabled Save; a save dialog opens with the list focused, not the
// name. A view that opens such dialogs holds one of these items; while
// the focus is inside one of them, it fills those gaps and nothing else:
// Tab and Shift+Tab go round the dialog's controls in the order they are
// seen (the up button, the list, the file name field, the filter, the
// buttons from left to right), Enter or Return presses the focused
// button, and a save dialog opens on its file name field. Keys in the
// list (arrows, Enter on a row) and Esc stay Qt's.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace tavrel {

class DialogKeys : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The control with the focus inside such a dialog, null outside one:
    // the view draws its focus ring around it.
    Q_PROPERTY(QQuickItem* focusItem READ focusItem NOTIFY focusItemChanged)
    // Whether that control is a row of the dialog's list, which clips what
    // lies outside its rows: the ring goes inside the row.
    Q_PROPERTY(bool focusOnRow READ focusOnRow NOTIFY focusItemChanged)
    // The dialog the view has open (a FileDialog or FolderDialog), null
    // when none is: while it is on show, a focus that falls back onto the
    // view behind it (a message box that closes as the dialog opens gives
    // it back there) is taken into the dialog.
    Q_PROPERTY(QObject* dialog READ dialog WRITE setDialog NOTIFY dialogChanged)

public:
    explicit DialogKeys(QQuickItem* parent = nullptr);

    QQuickItem* focusItem() const { return focusItem_; }
    bool focusOnRow() const;
    QObject* dialog() const { return openDialog_; }
    void setDialog(QObject* dialog);

signals:
    void focusItemChanged();
    void dialogChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);
    void focusMoved();
    void setFocusItem(QQuickItem* item);

    QPointer<QQuickWindow> window_;
    QPointer<QObject> openDialog_;
    QPointer<QQuickItem> focusItem_;
    // The dialog last seen with the focus, and whether its user has
    // pressed a key or a pointer in it yet: until then a save dialog
    // keeps its file name field focused against Qt's own moves to the
    // list as the folder is read.
    QPointer<QQuickItem> dialog_;
    bool touched_ = false;
};

} // namespace tavrel
