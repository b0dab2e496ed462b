#include "control.h"

#include <QCoreApplication>

#include "app/guard.h"
#include "app/secret_memory.h"

namespace tavrel {

Control::Control(const QString& name, Kind kind, QObject* parent)
    : QObject(parent), name_(name), kind_(kind) {
    setObjectName(name);
    connect(this, &Control::captionChanged, this, &Control::spokenNameChanged);
    connect(this, &Control::maskedChanged, this, &Control::spokenNameChanged);
}

QString Control::spokenName() const {
    if (masked_ && (kind_ == Kind::Input || kind_ == Kind::Area)) {
        //: A screen reader's name of an input whose text is hidden; %1 is its caption.
        return QCoreApplication::translate("Control", "%1, hidden").arg(caption_);
    }
    return caption_;
}

QString Control::spokenState() const {
    //: What a screen reader says of a control that cannot be used now.
    return enabled_ ? QString() : QCoreApplication::translate("Control", "unavailable");
}

#define TAVREL_SETTER(Name, member, signal)                                                        \
    void Control::Name(decltype(member) value) {                                                   \
        if (member == value) return;                                                               \
        member = value;                                                                            \
        emit signal();                                                                             \
    }

void Control::setCaption(const QString& caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    emit captionChanged();
}

void Control::setPlaceholder(const QString& placeholder) {
    if (placeholder_ == placeholder) return;
    placeholder_ = placeholder;
    emit placeholderChanged();
}

void Control::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    emit textChanged();
}

void Control::wipeText(bool everywhere) {
    if (text_.isNull()) return;
    const bool userText = kind_ == Kind::Input || kind_ == Kind::Area;
    if ((everywhere && userText) || !text_.data_ptr().isShared()) {
        wipeTextEverywhere(text_);
    } else {
        text_ = QString();
    }
    emit textChanged();
}

TAVREL_SETTER(setEnabled, enabled_, enabledChanged)
TAVREL_SETTER(setVisible, visible_, visibleChanged)
TAVREL_SETTER(setMasked, masked_, maskedChanged)
TAVREL_SETTER(setChecked, checked_, checkedChanged)
TAVREL_SETTER(setFocused, focused_, focusedChanged)
TAVREL_SETTER(setCurrentIndex, currentIndex_, currentIndexChanged)
#undef TAVREL_SETTER

void Control::setPlaceOffset(double offset) {
    // Told each time, even at the same offset: the view places the row anew.
    placeOffset_ = offset;
    emit placeOffsetChanged();
}

void Control::setImage(const QUrl& image) {
    if (image_ == image) return;
    image_ = image;
    emit imageChanged();
}

void Control::setModel(QAbstractItemModel* model) {
    model_ = model;
}

bool Control::accepts() const {
    return enabled_ && visible_ && !(inputBlocked && inputBlocked());
}

bool Control::edit(const QString& text) {
    if (!accepts()) {
        return false;
    }
    if (text_ == text) {
        return false;
    }
    setText(text);
    if (onEdited) {
        runGuarded("typing", onEdited);
    }
    return true;
}

bool Control::tap() {
    if (!accepts()) {
        return false;
    }
    if (onTap) {
        runGuarded("a button", onTap);
    }
    return true;
}

bool Control::toggle(bool checked) {
    if (!accepts()) {
        return false;
    }
    setChecked(checked);
    if (onToggled) {
        runGuarded("a check box", onToggled);
    }
    return true;
}

bool Control::activate(int row) {
    if (!accepts()) {
        return false;
    }
    const int rows = model_ ? model_->rowCount() : 0;
    const int selected = row >= 0 && row < rows ? row : -1;
    setCurrentIndex(selected);
    if (onActivated) {
        runGuarded("a list", [&] { onActivated(selected); });
    }
    return true;
}

void Control::noteFocus() {
    if (onFocusNoted) {
        onFocusNoted();
    }
}

void Control::requestFocus() {
    setFocused(true);
    emit focusRequested();
}

} // namespace tavrel
