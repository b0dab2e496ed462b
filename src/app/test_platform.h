// A platform for headless tests: it records every box, address, desktop
// notice, clipboard write and quit, lets a test press a box's buttons, moves the clock and the
// timers by hand, runs background work at once or when the test says, and
// plays the user's input and the move to the background.
#pragma once

#include "app/platform.h"

#include <QPointer>
#include <QStringList>

#include <map>
#include <vector>

namespace tavrel {

class TestPlatform : public Platform {
public:
    struct ShownMessage {
        Message message;
        bool answered = false;
        MessageButton answer = MessageButton::Ok;
    };

    void showMessage(const Message& message, std::function<void(MessageButton)> onAnswer) override;
    bool messageOpen() const override;
    void dismissMessages() override;
    void copyToClipboard(const QString& text, bool secret) override;
    QString clipboardText() const override { return clipboard; }
    bool openUrl(const QString& address) override;
    void notifyDesktop(const QString& summary, const QString& body) override;
    qint64 nowMillis() const override { return now_; }
    std::unique_ptr<TimerHandle> startTimer(int periodMillis,
                                            std::function<void()> onTick) override;
    // At once, on the calling thread, unless background work is held.
    void runInBackground(QObject* owner, std::function<void()> work,
                         std::function<void()> done) override;
    void quit() override { ++quitCount; }
    void watchUser(std::function<void()> onInput, std::function<void()> onBackground) override;

    // Presses a button of the open box (the oldest unanswered one). Returns
    // false when no box is open.
    bool press(MessageButton button);
    // Presses the button that has the focus when the box opens, as Enter
    // does in the window.
    bool pressDefault();
    // The box on show, or nullptr.
    const Message* openMessage() const;

    void setNow(qint64 millis) { now_ = millis; }
    // Moves the clock on and fires every timer tick that falls due, in order.
    void advance(qint64 millis);
    int activeTimers() const { return static_cast<int>(timers_.size()); }

    // While set, background work waits until the test releases it, so that
    // a test can look at a screen while its work is under way.
    bool holdBackground = false;
    // Runs the work held so far, each followed by its answer (for an owner
    // that still exists). Returns how many ran.
    int releaseBackground();
    int heldBackground() const { return static_cast<int>(held_.size()); }

    // A key press, click or touch in the window.
    void userInput();
    // The app goes to the background.
    void goToBackground();

    std::vector<ShownMessage> messages;
    QStringList openedUrls;
    struct DesktopNotice {
        QString summary;
        QString body;
    };
    std::vector<DesktopNotice> desktopNotices;
    // What openUrl answers: whether the platform had a handler.
    bool urlsOpen = true;
    QString clipboard;
    bool clipboardSecret = false;
    int clipboardWrites = 0;
    int quitCount = 0;

private:
    struct PendingBox {
        std::size_t index;
        std::function<void(MessageButton)> onAnswer;
    };
    struct Timer {
        qint64 period;
        qint64 next;
        std::function<void()> onTick;
    };
    class Handle;
    struct Work {
        QPointer<QObject> owner;
        std::function<void()> work;
        std::function<void()> done;
    };
    static void run(Work& work);

    std::vector<PendingBox> pending_;
    std::vector<Work> held_;
    std::function<void()> onInput_;
    std::function<void()> onBackground_;
    std::map<int, Timer> timers_;
    int nextTimerId_ = 1;
    qint64 now_ = 1'700'000'000'000;
};

} // namespace tavrel
