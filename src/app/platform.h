// What the screens ask of the device: message boxes, the clipboard, opening
// an address, the desktop's notices, the clock, repeating timers, work away from the user
// interface, the user's presence and ending the app. The app runs on the Qt implementation; the
// tests drive the screens through a recording one.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavrel {

// The kinds of a message box's icon and of its buttons, as the view sees
// them too (MessageIcon.Alert, MessageButton.Yes): the view picks the image
// of an icon, and answers by the button, never by its caption. Each is a
// namespace of its own, since both have a Cancel.
namespace message_icon {
Q_NAMESPACE
QML_NAMED_ELEMENT(MessageIcon)
enum class Icon { Add, Alert, Cancel, Clear, Close, Delete, Edit, Help, Info, More, Save };
Q_ENUM_NS(Icon)
} // namespace message_icon

namespace message_button {
Q_NAMESPACE
QML_NAMED_ELEMENT(MessageButton)
enum class Button { Ok, Cancel, Yes, No };
Q_ENUM_NS(Button)
} // namespace message_button

using MessageIcon = message_icon::Icon;
using MessageButton = message_button::Button;
enum class MessageButtons { Ok, OkCancel, YesNo };

struct Message {
    MessageIcon icon = MessageIcon::Alert;
    QString title;
    QString text;
    MessageButtons buttons = MessageButtons::Ok;
    // The button that has the focus when the box opens, and so answers
    // Enter; the set's first (OK or Yes) when not given or not in the set.
    std::optional<MessageButton> defaultButton;
};

// Stops its timer when destroyed.
class TimerHandle {
public:
    virtual ~TimerHandle() = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Shows a modal box and returns at once; `onAnswer` runs with the button
    // the user pressed, after which the box is gone.
    virtual void showMessage(const Message& message,
                             std::function<void(MessageButton)> onAnswer) = 0;
    // True while a message box waits for its answer.
    virtual bool messageOpen() const = 0;
    // Closes every box on show as Esc does: each is answered Cancel or No
    // (OK in a box that only has OK), never Yes.
    virtual void dismissMessages() = 0;

    // Replaces the clipboard's content; the empty text empties it. A secret
    // is marked so that clipboard managers do not keep it in their history.
    virtual void copyToClipboard(const QString& text, bool secret) = 0;
    // The text on the clipboard now, whoever put it there.
    virtual QString clipboardText() const = 0;

    // Hands an address to the handler the platform has for its scheme;
    // false when there is none or it refused.
    virtual bool openUrl(const QString& address) = 0;

    // A notice outside the window, through the desktop's notification
    // service: a one-line summary and a plain-text body. Returns at once;
    // where no service answers, nothing happens and nothing is reported.
    virtual void notifyDesktop(const QString& summary, const QString& body) = 0;

    // Milliseconds since 1970-01-01 UTC.
    virtual qint64 nowMillis() const = 0;

    virtual std::unique_ptr<TimerHandle> startTimer(int periodMillis,
                                                    std::function<void()> onTick) = 0;

    // Runs `work` away from the user interface thread, then `done` on it,
    // but only while `owner` (a screen) still exists: a screen that has gone
    // meanwhile gets no answer. `work` touches nothing of the screens or of
    // the platform; the two share what they need through their captures.
    // Slow work (deriving a key from a code) goes here, so that the window
    // never stops answering.
    virtual void runInBackground(QObject* owner, std::function<void()> work,
                                 std::function<void()> done) = 0;

    // Ends the application at once.
    virtual void quit() = 0;

    // `onInput` runs on every key, mouse or touch input in the app's window;
    // `onBackground` when the app goes to the background (a phone that
    // suspends or hides it). Empty functions stop the watch.
    virtual void watchUser(std::function<void()> onInput, std::function<void()> onBackground) = 0;
};

QString messageIconName(MessageIcon icon);
QString messageButtonName(MessageButton button);
// The buttons of a set, in the order they are laid out.
std::vector<MessageButton> messageButtons(MessageButtons set);
// The button of the box that has the focus when it opens.
MessageButton defaultButton(const Message& message);

} // namespace tavrel
