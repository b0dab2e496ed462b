// The platform on a real device: QML message boxes, the system clipboard,
// QDesktopServices for addresses, the desktop's notification service over
// D-Bus, QTimer for the timers, a thread for each
// piece of background work, and an event filter on the application for the
// user's input.
#pragma once

#include "app/platform.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <memory>
#include <vector>

class QThread;

namespace tavrel {

// The message box as the QML layer shows it. Only one box is on show at a
// time; a box asked for while another waits is shown after it.
class MessageBoxModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The platform owns the message box")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(tavrel::message_icon::Icon icon READ icon NOTIFY changed)
    // The buttons in the order they are laid out: OK; OK, Cancel; Yes, No.
    // A box has one or two; `secondButton` means nothing with one.
    Q_PROPERTY(int buttonCount READ buttonCount NOTIFY changed)
    Q_PROPERTY(tavrel::message_button::Button firstButton READ firstButton NOTIFY changed)
    Q_PROPERTY(tavrel::message_button::Button secondButton READ secondButton NOTIFY changed)
    // The button that has the focus when the box opens.
    Q_PROPERTY(tavrel::message_button::Button defaultButton READ defaultButton NOTIFY changed)
    // Whether the box asks Yes or No (Y and N answer it).
    Q_PROPERTY(bool yesNo READ yesNo NOTIFY changed)

public:
    using QObject::QObject;

    void enqueue(const Message& message, std::function<void(MessageButton)> onAnswer);

    bool isOpen() const { return !queue_.empty(); }
    QString title() const;
    QString text() const;
    MessageIcon icon() const;
    QString iconName() const;
    int buttonCount() const { return static_cast<int>(buttonList().size()); }
    MessageButton firstButton() const;
    MessageButton secondButton() const;
    MessageButton defaultButton() const;
    bool yesNo() const;
    // The captions of the buttons, in their order.
    QStringList buttons() const;

    // A button's caption ("OK", "Cancel", "Yes", "No").
    Q_INVOKABLE QString caption(tavrel::message_button::Button button) const;
    // The user's answer: a button of the box on show; any other is ignored.
    Q_INVOKABLE void answer(tavrel::message_button::Button button);
    // The key that dismisses the box: Cancel or No; OK in a box that only
    // has OK.
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    std::vector<MessageButton> buttonList() const;
    void finish(MessageButton pressed);

    struct Entry {
        Message message;
        std::function<void(MessageButton)> onAnswer;
    };
    std::deque<Entry> queue_;
};

class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;

    MessageBoxModel* messageBox() { return &box_; }

    void showMessage(const Message& message, std::function<void(MessageButton)> onAnswer) override;
    bool messageOpen() const override { return box_.isOpen(); }
    void dismissMessages() override;
    void copyToClipboard(const QString& text, bool secret) override;
    QString clipboardText() const override;
    bool openUrl(const QString& address) override;
    // Through org.freedesktop.Notifications on the session bus (QtDBus).
    void notifyDesktop(const QString& summary, const QString& body) override;
    qint64 nowMillis() const override;
    std::unique_ptr<TimerHandle> startTimer(int periodMillis,
                                            std::function<void()> onTick) override;
    // The work runs on a thread of its own; its answer comes through the
    // event loop. Work still running when the platform goes is waited for.
    void runInBackground(QObject* owner, std::function<void()> work,
                         std::function<void()> done) override;
    // Waits until every piece of work has finished; their answers are
    // dropped. For the end of the run, before what they read is wiped.
    void finishBackground();
    void quit() override;
    void watchUser(std::function<void()> onInput, std::function<void()> onBackground) override;

private:
    class UserWatch;

    MessageBoxModel box_;
    std::unique_ptr<UserWatch> watch_;
    // Lives on the user interface thread: the answers of background work
    // are delivered through it.
    QObject relay_;
    std::vector<QThread*> workers_;
};

} // namespace tavrel
