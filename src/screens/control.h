// The state of one control of a screen (text, enabled, visible, masked,
// checked, focus), held in C++ under the control's name. The QML views only
// show this state and report the user's actions back: typing (edit), taps,
// toggles and list activations. Those actions run the screen's handler for
// the control, guarded, and are ignored while the control is disabled or
// hidden or a message box is up.
#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tavrel {

class Control : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen makes its controls")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Kind kind READ controlKind CONSTANT)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    // What a screen reader calls the control: its caption, and for an input
    // that hides its text, that it does ("Password, hidden").
    Q_PROPERTY(QString spokenName READ spokenName NOTIFY spokenNameChanged)
    // What a screen reader adds about a control that cannot be used now
    // ("unavailable"); empty while it can. Qt 6.4 tells a screen reader no
    // disabled state of its own.
    Q_PROPERTY(QString spokenState READ spokenState NOTIFY enabledChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY placeholderChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool masked READ isMasked NOTIFY maskedChanged)
    Q_PROPERTY(bool checked READ isChecked NOTIFY checkedChanged)
    Q_PROPERTY(bool focused READ isFocused NOTIFY focusedChanged)
    Q_PROPERTY(QUrl image READ image NOTIFY imageChanged)
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    // A list shown again: how far below the top of its view the current row
    // is to stand, in pixels; negative: wherever the view puts it.
    Q_PROPERTY(double placeOffset READ placeOffset NOTIFY placeOffsetChanged)

public:
    enum class Kind { Input, Area, Label, Button, Check, Group, List, Image, Link };
    Q_ENUM(Kind)

    Control(const QString& name, Kind kind, QObject* parent = nullptr);

    const QString& name() const { return name_; }
    Kind controlKind() const { return kind_; }
    const QString& caption() const { return caption_; }
    QString spokenName() const;
    QString spokenState() const;
    const QString& placeholder() const { return placeholder_; }
    const QString& text() const { return text_; }
    bool isEnabled() const { return enabled_; }
    bool isVisible() const { return visible_; }
    bool isMasked() const { return masked_; }
    bool isChecked() const { return checked_; }
    bool isFocused() const { return focused_; }
    const QUrl& image() const { return image_; }
    QAbstractItemModel* model() const { return model_; }
    int currentIndex() const { return currentIndex_; }
    double placeOffset() const { return placeOffset_; }
    // What the view last noted of a list: how far below the top of its
    // view the row it opened stood (negative: not noted).
    double notedOffset() const { return notedOffset_; }
    void setPlaceOffset(double offset);
    Q_INVOKABLE void noteOffset(double offset) { notedOffset_ = offset; }

    // Changes made by the screen itself; they run no handler.
    void setCaption(const QString& caption);
    void setPlaceholder(const QString& placeholder);
    void setText(const QString& text);
    void setEnabled(bool enabled);
    void setVisible(bool visible);
    void setMasked(bool masked);
    void setChecked(bool checked);
    void setImage(const QUrl& image);
    void setModel(QAbstractItemModel* model);
    void setCurrentIndex(int index);
    // Overwrites the text where it lies and empties it, as a screen that
    // goes drops what it showed. Only a text that nothing else shares,
    // unless `everywhere`: then an input's text is overwritten in every
    // holder of its buffer (the view's copy included), for a lock or a quit
    // that drops all of them at once. Other kinds' texts (labels, captions
    // of the system's own) are overwritten only where unshared.
    void wipeText(bool everywhere);

    // The user's actions. Each returns whether its handler ran.
    Q_INVOKABLE bool edit(const QString& text);
    Q_INVOKABLE bool tap();
    Q_INVOKABLE bool toggle(bool checked);
    Q_INVOKABLE bool activate(int row);
    // The view reports that the user moved the focus here (Tab, a click).
    Q_INVOKABLE void noteFocus();

    std::function<void()> onEdited;
    std::function<void()> onTap;
    std::function<void()> onToggled;
    std::function<void(int row)> onActivated;
    // Asked before any user action; a screen blocks input while a box is up.
    std::function<bool()> inputBlocked;
    // Told when the user moves the focus here.
    std::function<void()> onFocusNoted;

    // Moves the input focus here (the screen keeps only one focused control).
    void setFocused(bool focused);
    void requestFocus();
    // Asks the view to select the whole text of this input, so that typing
    // replaces it.
    void requestSelectAll() { emit selectAllRequested(); }

signals:
    void captionChanged();
    void spokenNameChanged();
    void placeholderChanged();
    void textChanged();
    void enabledChanged();
    void visibleChanged();
    void maskedChanged();
    void checkedChanged();
    void focusedChanged();
    void imageChanged();
    void currentIndexChanged();
    void placeOffsetChanged();
    // Asks the view to give this control the keyboard focus now.
    void focusRequested();
    void selectAllRequested();

private:
    bool accepts() const;

    QString name_;
    Kind kind_;
    QString caption_;
    QString placeholder_;
    QString text_;
    bool enabled_ = true;
    bool visible_ = true;
    bool masked_ = false;
    bool checked_ = false;
    bool focused_ = false;
    QUrl image_;
    QAbstractItemModel* model_ = nullptr;
    int currentIndex_ = -1;
    double placeOffset_ = -1;
    double notedOffset_ = -1;
};

} // namespace tavrel
