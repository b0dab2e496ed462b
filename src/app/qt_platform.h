// The platform on a real device: QML message boxes, the system clipboard,
// QDesktopServices for addresses, QTimer for the timers, and an event filter
// on the application for the user's input.
#pragma once

#include "app/platform.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <memory>

namespace tavrel {

// The message box as the QML layer shows it. Only one box is on show at a
// time; a box asked for while another waits is shown after it.
class MessageBoxModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QUrl icon READ icon NOTIFY changed)
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
    // The button names in the order they are laid out: "OK"; "OK", "Cancel";
    // "Yes", "No".
    Q_PROPERTY(QStringList buttons READ buttons NOTIFY changed)
    // The button that has the focus when the box opens (one of `buttons`).
    Q_PROPERTY(QString defaultButton READ defaultButton NOTIFY changed)

public:
    using QObject::QObject;

    void enqueue(const Message& message, std::function<void(MessageButton)> onAnswer);

    bool isOpen() const { return !queue_.empty(); }
    QString title() const;
    QString text() const;
    QUrl icon() const;
    QString iconName() const;
    QStringList buttons() const;
    QString defaultButton() const;

    // The user's answer: a button name of `buttons`, or "escape" for the
    // key that dismisses (Cancel or No; OK in a box that only has OK).
    Q_INVOKABLE void answer(const QString& button);

signals:
    void changed();

private:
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
    void openUrl(const QString& address) override;
    qint64 nowMillis() const override;
    std::unique_ptr<TimerHandle> startTimer(int periodMillis,
                                            std::function<void()> onTick) override;
    void quit() override;
    void watchUser(std::function<void()> onInput, std::function<void()> onBackground) override;

private:
    class UserWatch;

    MessageBoxModel box_;
    std::unique_ptr<UserWatch> watch_;
};

} // namespace tavrel
