#include "test_platform.h"

#include "app/guard.h"

namespace tavrel {

class TestPlatform::Handle : public TimerHandle {
public:
    Handle(TestPlatform& owner, int id) : owner_(owner), id_(id) {}
    ~Handle() override { owner_.timers_.erase(id_); }

private:
    TestPlatform& owner_;
    int id_;
};

void TestPlatform::showMessage(const Message& message,
                               std::function<void(MessageButton)> onAnswer) {
    messages.push_back({message, false, MessageButton::Ok});
    pending_.push_back({messages.size() - 1, std::move(onAnswer)});
}

bool TestPlatform::messageOpen() const {
    return !pending_.empty();
}

const Message* TestPlatform::openMessage() const {
    return pending_.empty() ? nullptr : &messages[pending_.front().index].message;
}

bool TestPlatform::pressDefault() {
    const Message* open = openMessage();
    return open && press(defaultButton(*open));
}

bool TestPlatform::press(MessageButton button) {
    if (pending_.empty()) {
        return false;
    }
    PendingBox box = std::move(pending_.front());
    pending_.erase(pending_.begin());
    messages[box.index].answered = true;
    messages[box.index].answer = button;
    if (box.onAnswer) {
        box.onAnswer(button);
    }
    return true;
}

void TestPlatform::dismissMessages() {
    // An answer may ask for another box; that one is closed too.
    while (const Message* open = openMessage()) {
        press(open->buttons == MessageButtons::Ok      ? MessageButton::Ok
              : open->buttons == MessageButtons::YesNo ? MessageButton::No
                                                       : MessageButton::Cancel);
    }
}

void TestPlatform::copyToClipboard(const QString& text, bool secret) {
    clipboard = QString(text.constData(), text.size()); // its own copy, as on the Qt platform
    clipboardSecret = secret;
    ++clipboardWrites;
}

bool TestPlatform::openUrl(const QString& address) {
    openedUrls << address;
    return urlsOpen;
}

void TestPlatform::notifyDesktop(const QString& summary, const QString& body) {
    desktopNotices.push_back({summary, body});
}

std::unique_ptr<TimerHandle> TestPlatform::startTimer(int periodMillis,
                                                      std::function<void()> onTick) {
    const int id = nextTimerId_++;
    timers_[id] = Timer{periodMillis, now_ + periodMillis, std::move(onTick)};
    return std::make_unique<Handle>(*this, id);
}

void TestPlatform::advance(qint64 millis) {
    const qint64 end = now_ + millis;
    for (;;) {
        // The earliest due tick across all timers fires first.
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.next <= end &&
                (due == timers_.end() || it->second.next < due->second.next)) {
                due = it;
            }
        }
        if (due == timers_.end()) {
            break;
        }
        now_ = due->second.next;
        due->second.next += due->second.period;
        auto tick = due->second.onTick; // the tick may stop its own timer
        tick();
    }
    now_ = end;
}

void TestPlatform::runInBackground(QObject* owner, std::function<void()> work,
                                   std::function<void()> done) {
    Work job{QPointer<QObject>(owner), std::move(work), std::move(done)};
    if (holdBackground) {
        held_.push_back(std::move(job));
    } else {
        run(job);
    }
}

void TestPlatform::run(Work& job) {
    // Guarded as the Qt platform's thread and answer are.
    runGuarded("background work", job.work);
    if (job.owner) {
        runGuarded("background work's answer", job.done);
    }
}

int TestPlatform::releaseBackground() {
    std::vector<Work> jobs = std::move(held_);
    held_.clear();
    for (Work& job : jobs) {
        run(job);
    }
    return static_cast<int>(jobs.size());
}

void TestPlatform::watchUser(std::function<void()> onInput, std::function<void()> onBackground) {
    onInput_ = std::move(onInput);
    onBackground_ = std::move(onBackground);
}

void TestPlatform::userInput() {
    if (onInput_) onInput_();
}

void TestPlatform::goToBackground() {
    if (onBackground_) onBackground_();
}

} // namespace tavrel
