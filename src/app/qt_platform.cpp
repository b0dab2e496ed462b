#include "qt_platform.h"

#include "app/assets.h"
#include "app/guard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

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

QUrl MessageBoxModel::icon() const {
    return queue_.empty() ? QUrl()
                          : assetUrl(QStringLiteral("msg_") + iconName() + QStringLiteral(".png"));
}

QStringList MessageBoxModel::buttons() const {
    QStringList names;
    if (!queue_.empty()) {
        for (const MessageButton b : messageButtons(queue_.front().message.buttons)) {
            names << messageButtonName(b);
        }
    }
    return names;
}

QString MessageBoxModel::defaultButton() const {
    return queue_.empty() ? QString()
                          : messageButtonName(tavrel::defaultButton(queue_.front().message));
}

void MessageBoxModel::answer(const QString& button) {
    if (queue_.empty()) {
        return;
    }
    const MessageButtons set = queue_.front().message.buttons;
    MessageButton pressed;
    if (button == QLatin1String("escape")) {
        pressed = set == MessageButtons::Ok      ? MessageButton::Ok
                  : set == MessageButtons::YesNo ? MessageButton::No
                                                 : MessageButton::Cancel;
    } else if (button == messageButtonName(MessageButton::Ok)) {
        pressed = MessageButton::Ok;
    } else if (button == messageButtonName(MessageButton::Cancel) &&
               set == MessageButtons::OkCancel) {
        pressed = MessageButton::Cancel;
    } else if (button == messageButtonName(MessageButton::Yes) && set == MessageButtons::YesNo) {
        pressed = MessageButton::Yes;
    } else if (button == messageButtonName(MessageButton::No) && set == MessageButtons::YesNo) {
        pressed = MessageButton::No;
    } else {
        return;
    }
    if (pressed == MessageButton::Ok && set == MessageButtons::YesNo) {
        return;
    }
    Entry entry = std::move(queue_.front());
    queue_.pop_front();
    emit changed();
    if (entry.onAnswer) {
        runGuarded("message box answer", [&] { entry.onAnswer(pressed); });
    }
}

QtPlatform::QtPlatform() = default;
QtPlatform::~QtPlatform() = default;

void QtPlatform::showMessage(const Message& message, std::function<void(MessageButton)> onAnswer) {
    box_.enqueue(message, std::move(onAnswer));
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
    data->setText(text);
    if (secret) {
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    }
    clipboard->setMimeData(data);
}

void QtPlatform::openUrl(const QString& address) {
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

qint64 QtPlatform::nowMillis() const {
    return QDateTime::currentMSecsSinceEpoch();
}

std::unique_ptr<TimerHandle> QtPlatform::startTimer(int periodMillis,
                                                    std::function<void()> onTick) {
    return std::make_unique<QtTimerHandle>(periodMillis, std::move(onTick));
}

void QtPlatform::quit() {
    QCoreApplication::exit(0);
}

} // namespace tavrel
