#include "dialog_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

#include <algorithm>
#include <vector>

namespace tavrel {

namespace {

// The object names Qt's dialog files give their lists and the save
// dialog's name field (QtQuick/Dialogs/quickimpl/qml/FileDialog.qml,
// FolderDialog.qml and their style variants).
const QString kFileList = QStringLiteral("fileDialogListView");
const QString kFolderList = QStringLiteral("folderDialogListView");
const QString kFileName = QStringLiteral("fileNameTextField");

bool isA(const QObject* object, const char* className) {
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), className) == 0) return true;
    }
    return false;
}

// The first item below `root` (not `root` itself) that `match` accepts.
template <typename Match> QQuickItem* findBelow(QQuickItem* root, const Match& match) {
    for (QQuickItem* child : root->childItems()) {
        if (match(child)) return child;
        if (QQuickItem* found = findBelow(child, match)) return found;
    }
    return nullptr;
}

QQuickItem* named(QQuickItem* root, const QString& name) {
    return findBelow(root, [&](QQuickItem* item) { return item->objectName() == name; });
}

QQuickItem* ofClass(QQuickItem* root, const char* className) {
    return findBelow(root, [&](QQuickItem* item) { return isA(item, className); });
}

// The list of one of Qt's file or folder dialogs among `dialog`'s children.
QQuickItem* listOf(QQuickItem* dialog) {
    for (QQuickItem* child : dialog->childItems()) {
        if (child->objectName() == kFileList || child->objectName() == kFolderList) return child;
    }
    return nullptr;
}

// The dialog's own item (the popup's) that holds `item`, or null when
// `item` is in none of Qt's file or folder dialogs.
QQuickItem* dialogOf(QQuickItem* item) {
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        if (listOf(at)) return at;
    }
    return nullptr;
}

// The item of one of Qt's file or folder dialogs on show in the window.
QQuickItem* shownDialog(QQuickWindow* window) {
    QQuickItem* overlay = ofClass(window->contentItem(), "QQuickOverlay");
    if (!overlay) return nullptr;
    for (QQuickItem* child : overlay->childItems()) {
        if (child->isVisible() && listOf(child)) return child;
    }
    return nullptr;
}

// Whether `item` lies in a popup (a dialog, a message box, a menu) rather
// than on the view.
bool inPopup(QQuickItem* item) {
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        if (isA(at, "QQuickOverlay")) return true;
    }
    return false;
}

bool holds(const QQuickItem* outer, const QQuickItem* item) {
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (at == outer) return true;
    }
    return false;
}

bool usable(const QQuickItem* item) {
    return item && item->isVisible() && item->isEnabled();
}

// The dialog's controls in the order they are seen: the folder bar's up
// button, the list, the file name field, the filter, then the buttons of
// its button row from left to right.
std::vector<QQuickItem*> controlsOf(QQuickItem* dialog) {
    std::vector<QQuickItem*> controls;
    if (QQuickItem* bar = ofClass(dialog, "QQuickFolderBreadcrumbBar")) {
        auto* up = bar->property("upButton").value<QQuickItem*>();
        if (usable(up)) controls.push_back(up);
    }
    controls.push_back(listOf(dialog));
    if (QQuickItem* name = named(dialog, kFileName); usable(name)) controls.push_back(name);
    if (QQuickItem* filter = ofClass(dialog, "QQuickComboBox"); usable(filter))
        controls.push_back(filter);
    if (QQuickItem* row = ofClass(dialog, "QQuickDialogButtonBox")) {
        std::vector<QQuickItem*> buttons;
        std::vector<QQuickItem*> pending{row};
        while (!pending.empty()) {
            QQuickItem* at = pending.back();
            pending.pop_back();
            for (QQuickItem* child : at->childItems()) {
                if (isA(child, "QQuickAbstractButton")) {
                    if (usable(child)) buttons.push_back(child);
                } else {
                    pending.push_back(child);
                }
            }
        }
        std::sort(buttons.begin(), buttons.end(), [&](QQuickItem* a, QQuickItem* b) {
            return a->mapToItem(dialog, QPointF()).x() < b->mapToItem(dialog, QPointF()).x();
        });
        controls.insert(controls.end(), buttons.begin(), buttons.end());
    }
    return controls;
}

// Where the focus goes in a control: the list's current row, else the
// control itself.
QQuickItem* focusTarget(QQuickItem* control) {
    if (control->objectName() == kFileList || control->objectName() == kFolderList) {
        if (auto* row = control->property("currentItem").value<QQuickItem*>()) return row;
    }
    return control;
}

// Presses a button as Qt's buttons answer the keyboard: Space down and up.
void press(QQuickItem* button) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &up);
}

} // namespace

DialogKeys::DialogKeys(QQuickItem* parent) : QQuickItem(parent) {}

void DialogKeys::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) watch(data.window);
}

void DialogKeys::watch(QQuickWindow* window) {
    if (window == window_) return;
    if (window_) {
        window_->removeEventFilter(this);
        disconnect(window_, nullptr, this, nullptr);
    }
    window_ = window;
    setFocusItem(nullptr);
    if (!window_) return;
    window_->installEventFilter(this);
    connect(window_, &QQuickWindow::activeFocusItemChanged, this, &DialogKeys::focusMoved);
}

bool DialogKeys::focusOnRow() const {
    if (!focusItem_) return false;
    QQuickItem* dialog = dialogOf(focusItem_);
    return dialog && holds(listOf(dialog), focusItem_);
}

void DialogKeys::setDialog(QObject* dialog) {
    if (dialog == openDialog_) return;
    openDialog_ = dialog;
    emit dialogChanged();
    focusMoved();
}

void DialogKeys::setFocusItem(QQuickItem* item) {
    if (item == focusItem_) return;
    focusItem_ = item;
    emit focusItemChanged();
}

void DialogKeys::focusMoved() {
    QQuickItem* focused = window_ ? window_->activeFocusItem() : nullptr;
    QQuickItem* dialog = focused ? dialogOf(focused) : nullptr;
    if (!dialog && window_ && openDialog_ && openDialog_->property("visible").toBool() &&
        !inPopup(focused)) {
        if (QQuickItem* shown = shownDialog(window_)) {
            focusTarget(listOf(shown))->forceActiveFocus(Qt::TabFocusReason);
            return; // called again for the dialog
        }
    }
    if (dialog && dialog != dialog_) {
        dialog_ = dialog;
        touched_ = false;
    }
    // A save dialog opens on its file name field; Qt moves the focus to
    // the list as it opens and again once the folder is read.
    if (dialog && !touched_) {
        QQuickItem* name = named(dialog, kFileName);
        if (usable(name) && focused != name && holds(listOf(dialog), focused)) {
            name->forceActiveFocus(Qt::TabFocusReason);
            return; // called again for the field
        }
    }
    setFocusItem(dialog ? focused : nullptr);
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
        touched_ = true;
        return false;
    }
    if (type != QEvent::KeyPress) return false;
    QQuickItem* focused = window_->activeFocusItem();
    QQuickItem* dialog = focused ? dialogOf(focused) : nullptr;
    if (!dialog) return false;
    touched_ = true;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool forward = key->key() == Qt::Key_Tab && mods == Qt::NoModifier;
    const bool backward =
        key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && mods == Qt::ShiftModifier);
    if (forward || backward) {
        const std::vector<QQuickItem*> controls = controlsOf(dialog);
        const int count = int(controls.size());
        int at = -1;
        for (int i = 0; i < count; ++i) {
            if (holds(controls[size_t(i)], focused)) at = i;
        }
        // From elsewhere in the dialog (Qt's stop on its button row), to
        // the list.
        int next =
            int(std::find(controls.begin(), controls.end(), listOf(dialog)) - controls.begin());
        if (at >= 0) next = (at + (forward ? 1 : count - 1)) % count;
        focusTarget(controls[size_t(next)])
            ->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && mods == Qt::NoModifier && !key->isAutoRepeat() &&
        isA(focused, "QQuickAbstractButton") && !holds(listOf(dialog), focused)) {
        press(focused);
        return true;
    }
    return false;
}

} // namespace tavrel
