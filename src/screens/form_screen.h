// A screen that the editor view lays out from a description of its form: the
// record editors and the template designer.
#pragma once

#include "screens/generator_panel.h"
#include "screens/screen.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tavrel {

// What a form entry is, as the view sees it too (FieldAction.Copy,
// InputKind.Email): the screen says what an input holds and what a button
// beside it does; the view picks the icon and what the on-screen keyboard
// offers. Each is a namespace of its own, since both have an Email.
namespace field_action {
Q_NAMESPACE
QML_NAMED_ELEMENT(FieldAction)

// What a button beside an input does with the input's present text.
enum class Action {
    Copy,  // copyToClipboard, with a notice that never shows the text
    Dial,  // dialNumber
    Web,   // openWebAddress
    Email, // writeEmailFrom: isValidEmail first, then writeEmail
    Show,  // the toggle that shows a masked input in the clear
    // Opens the password generator for the input; an input with this button
    // also shows the strength of its text.
    Generate,
    // The designer's toggle that makes a template's field a secret.
    Secret,
};
Q_ENUM_NS(Action)
} // namespace field_action

namespace input_kind {
Q_NAMESPACE
QML_NAMED_ELEMENT(InputKind)

// What an input holds, for the on-screen keyboard.
enum class Input { Text, Email, Phone, Url, Date, Number };
Q_ENUM_NS(Input)
} // namespace input_kind

// One entry of a form as the view reads it:
// {name, kind (Control.Kind), group, input (InputKind), secret (not for the
// keyboard to learn or suggest), buttons: [{name, action (FieldAction)}]}.
QVariantMap formEntry(const QString& name, Control::Kind kind, const QString& group = {},
                      input_kind::Input input = input_kind::Input::Text, bool secret = false,
                      const QVariantList& buttons = {});
QVariantMap formButton(const QString& name, field_action::Action action);

class FormScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    // The form in sections, each {title, fields}, its fields formEntry()s.
    Q_PROPERTY(QVariantList form READ form NOTIFY formChanged)
    // The name of the label that shows the record's key; never shown.
    Q_PROPERTY(QString idLabel READ idLabel CONSTANT)
    // Whether the screen shows a stored record.
    Q_PROPERTY(bool existing READ existing NOTIFY existingChanged)
    // The password generator of a screen whose inputs offer one; null.
    Q_PROPERTY(tavrel::GeneratorPanel* generator READ generator CONSTANT)
    // The buttons at the foot of the form (btnSave, btnCancel).
    Q_PROPERTY(tavrel::Control* saveButton READ saveButton CONSTANT)
    Q_PROPERTY(tavrel::Control* cancelButton READ cancelButton CONSTANT)
    // The title bar's button to the earlier versions of the record on show
    // (btnHistory); null for a screen without them.
    Q_PROPERTY(tavrel::Control* historyButton READ historyButton CONSTANT)

public:
    // How a save writes: a new row, or the stored one replaced.
    enum class Mode { Insert, Update };

    using Screen::Screen;

    virtual QVariantList form() const = 0;
    virtual QString idLabel() const = 0;
    virtual bool existing() const = 0;
    virtual GeneratorPanel* generator() { return nullptr; }
    Control* saveButton() const { return saveButton_; }
    Control* cancelButton() const { return cancelButton_; }
    virtual Control* historyButton() const { return nullptr; }

    // Whether an input differs from what the screen opened with.
    bool changed() const;
    // An unchanged screen goes at once; a changed one asks "Discard your
    // changes?" (No, the default, stays) and goes on Yes.
    bool mayLeave(std::function<void()> leave) override;
    // Across a lock the form keeps what it holds (each input's text and
    // check), sealed by the navigator; the form made anew after the next
    // log-in takes it back, and is then changed.
    bool keepsState() const override { return true; }
    void writeState(QDataStream& out) const override;
    void resumeState(QDataStream& in) override;

signals:
    void formChanged();
    void existingChanged();

protected:
    // Adds the two buttons at the foot; each screen captions them when it
    // opens ("Save"/"Cancel", or "Update"/"Delete" for a stored record).
    void addSaveAndCancel(std::function<void()> onSave, std::function<void()> onCancel);
    // Captions them for a stored record or a new one.
    void captionSaveAndCancel(bool stored);
    // Whether a control's state is part of what the form holds (and so of
    // what changes it): inputs and areas.
    virtual bool countsAsInput(const Control& control) const;
    // Notes what the inputs hold now as what the screen opened with: once
    // it has filled them, and again when it shows them anew.
    void noteOpened();

private:
    // A digest of every input's text under a key of this screen (no copy
    // of a secret is kept to compare against).
    QByteArray digestOfInputs() const;

    QByteArray openedDigest_;
    QByteArray digestKey_;
    Control* saveButton_ = nullptr;
    Control* cancelButton_ = nullptr;
};

} // namespace tavrel
