#include "qt_platform.h"

#include "app/guard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace tavrel {

namespace {

class QtTimerHandle : public TimerHandle {
public:
    QtTimerHandle(int period, std::function<void()> onTick) {
        timer_.setInterval(period);
        QObject::connect(&timer_, &QTimer::timeout,
                         [tick = std::move(onTick)] { runGuarded("timer", tick); });
        timer_.start();
    }

private:
    QTimer timer_;
};

} // namespace

// Sees every input event on its way to a window (once per event: the window
// gets it first, the items after), and the application's moves to the
// background.
class QtPlatform::UserWatch : public QObject {
public:
    UserWatch(std::function<void()> onInput, std::function<void()> onBackground)
        : onInput_(std::move(onInput)), onBackground_(std::move(onBackground)) {
        QCoreApplication::instance()->installEventFilter(this);
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(app, &QGuiApplication::applicationStateChanged, this,
                    [this](Qt::ApplicationState state) {
                        if ((state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) &&
                            onBackground_) {
                            runGuarded("going to the background", onBackground_);
                        }
                    });
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TabletPress:
            if (watched->isWindowType() && onInput_) {
                onInput_();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> onInput_;
    std::function<void()> onBackground_;
};

void MessageBoxModel::enqueue(const Message& message, std::function<void(MessageButton)> onAnswer) {
    queue_.push_back({message, std::move(onAnswer)});
    if (queue_.size() == 1) {
        emit changed();
    }
}

QString MessageBoxModel::title() const {
    return queue_.empty() ? QString() : queue_.front().message.title;
}

QString MessageBoxModel::text() const {
    return queue_.empty() ? QString() : queue_.front().message.text;
}

QString MessageBoxModel::iconName() const {
    return queue_.empty() ? QString() : messageIconName(queue_.front().message.icon);
}

MessageIcon MessageBoxModel::icon() const {
    return queue_.empty() ? MessageIcon::Info : queue_.front().message.icon;
}

std::vector<MessageButton> MessageBoxModel::buttonList() const {
    return queue_.empty() ? std::vector<MessageButton>{}
                          : messageButtons(queue_.front().message.buttons);
}

MessageButton MessageBoxModel::firstButton() const {
    const auto list = buttonList();
    return list.empty() ? MessageButton::Ok : list.front();
}

MessageButton MessageBoxModel::secondButton() const {
    const auto list = buttonList();
    return list.size() < 2 ? MessageButton::Ok : list[1];
}

MessageButton MessageBoxModel::defaultButton() const {
    return queue_.empty() ? MessageButton::Ok : tavrel::defaultButton(queue_.front().message);
}

bool MessageBoxModel::yesNo() const {
    return !queue_.empty() && queue_.front().message.buttons == MessageButtons::YesNo;
}

QStringList MessageBoxModel::buttons() const {
    QStringList names;
    for (const MessageButton b : buttonList()) {
        names << messageButtonName(b);
    }
    return names;
}

QString MessageBoxModel::caption(MessageButton button) const {
    return messageButtonName(button);
}

void MessageBoxModel::answer(MessageButton button) {
    const auto list = buttonList();
    if (std::find(list.begin(), list.end(), button) != list.end()) {
        finish(button);
    }
}

void MessageBoxModel::dismiss() {
    if (queue_.empty()) {
        return;
    }
    const MessageButtons set = queue_.front().message.buttons;
    finish(set == MessageButtons::Ok      ? MessageButton::Ok
           : set == MessageButtons::YesNo ? MessageButton::No
                                          : MessageButton::Cancel);
}

void MessageBoxModel::finish(MessageButton pressed) {
    Entry entry = std::move(queue_.front());
    queue_.pop_front();
    emit changed();
    if (entry.onAnswer) {
        runGuarded("message box answer", [&] { entry.onAnswer(pressed); });
    }
}

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform() {
    finishBackground();
}

void QtPlatform::finishBackground() {
    // Work that is still running (a key being sealed) is let finish: cut
    // short, it would leave its files as a kill does, which they survive,
    // but a thread must not outlive what it runs on.
    const std::vector<QThread*> running = std::move(workers_);
    workers_.clear();
    for (QThread* worker : running) {
        QObject::disconnect(worker, nullptr, &relay_, nullptr);
        worker->wait();
        delete worker;
    }
}

void QtPlatform::showMessage(const Message& message, std::function<void(MessageButton)> onAnswer) {
    box_.enqueue(message, std::move(onAnswer));
}

void QtPlatform::dismissMessages() {
    // An answer may ask for another box; that one is closed too, within
    // reason.
    for (int i = 0; i < 100 && box_.isOpen(); ++i) {
        box_.dismiss();
    }
}

void QtPlatform::copyToClipboard(const QString& text, bool secret) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return;
    }
    if (text.isEmpty()) {
        clipboard->clear();
        return;
    }
    auto* data = new QMimeData;
    // A copy of its own: a lock wipes the screens' texts where they lie, and
    // what the user copied stays on the clipboard until its time is up.
    data->setText(QString(text.constData(), text.size()));
    if (secret) {
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    }
    clipboard->setMimeData(data);
}

QString QtPlatform::clipboardText() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

bool QtPlatform::openUrl(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

void QtPlatform::notifyDesktop(const QString& summary, const QString& body) {
    // The freedesktop notification service on the session bus. The call is
    // sent without waiting for its answer: where no bus or no service is
    // there, the error that comes back is nobody's concern.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Services read the body as simple markup: the text stays text.
    QString text = body;
    text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral("app.tavrel.Tavrel")},
        {QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(1))}};
    call << QStringLiteral("Tavrel") << 0u << QStringLiteral("app.tavrel.Tavrel") << summary << text
         << QStringList() << hints << -1;
    // Activating a service that is not running would make the bus start one
    // the desktop does not have; a running one answers.
    call.setAutoStartService(false);
    bus.send(call);
}

qint64 QtPlatform::nowMillis() const {
    return QDateTime::currentMSecsSinceEpoch();
}

std::unique_ptr<TimerHandle> QtPlatform::startTimer(int periodMillis,
                                                    std::function<void()> onTick) {
    return std::make_unique<QtTimerHandle>(periodMillis, std::move(onTick));
}

void QtPlatform::runInBackground(QObject* owner, std::function<void()> work,
                                 std::function<void()> done) {
    QThread* worker =
        QThread::create([work = std::move(work)] { runGuarded("background work", work); });
    workers_.push_back(worker);
    QObject::connect(worker, &QThread::finished, &relay_,
                     [this, worker, asker = QPointer<QObject>(owner), done = std::move(done)] {
                         const auto it = std::find(workers_.begin(), workers_.end(), worker);
                         if (it == workers_.end()) {
                             return; // finishBackground took it: the answer is dropped
                         }
                         workers_.erase(it);
                         worker->wait();
                         delete worker;
                         if (asker) {
                             runGuarded("background work's answer", done);
                         }
                     });
    worker->start();
}

void QtPlatform::quit() {
    QCoreApplication::exit(0);
}

void QtPlatform::watchUser(std::function<void()> onInput, std::function<void()> onBackground) {
    watch_.reset();
    if (onInput || onBackground) {
        watch_ = std::make_unique<UserWatch>(std::move(onInput), std::move(onBackground));
    }
}

} // namespace tavrel
