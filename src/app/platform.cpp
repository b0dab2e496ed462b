#include "platform.h"

#include <QCoreApplication>

namespace tavrel {

QString messageIconName(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Add:
        return QStringLiteral("add");
    case MessageIcon::Alert:
        return QStringLiteral("alert");
    case MessageIcon::Cancel:
        return QStringLiteral("cancel");
    case MessageIcon::Clear:
        return QStringLiteral("clear");
    case MessageIcon::Close:
        return QStringLiteral("close");
    case MessageIcon::Delete:
        return QStringLiteral("delete");
    case MessageIcon::Edit:
        return QStringLiteral("edit");
    case MessageIcon::Help:
        return QStringLiteral("help");
    case MessageIcon::Info:
        return QStringLiteral("info");
    case MessageIcon::More:
        return QStringLiteral("more");
    case MessageIcon::Save:
        return QStringLiteral("save");
    }
    return {};
}

QString messageButtonName(MessageButton button) {
    switch (button) {
    case MessageButton::Ok:
        return QCoreApplication::translate("Platform", "OK");
    case MessageButton::Cancel:
        return QCoreApplication::translate("Platform", "Cancel");
    case MessageButton::Yes:
        return QCoreApplication::translate("Platform", "Yes");
    case MessageButton::No:
        return QCoreApplication::translate("Platform", "No");
    }
    return {};
}

std::vector<MessageButton> messageButtons(MessageButtons set) {
    switch (set) {
    case MessageButtons::Ok:
        return {MessageButton::Ok};
    case MessageButtons::OkCancel:
        return {MessageButton::Ok, MessageButton::Cancel};
    case MessageButtons::YesNo:
        return {MessageButton::Yes, MessageButton::No};
    }
    return {};
}

MessageButton defaultButton(const Message& message) {
    const std::vector<MessageButton> set = messageButtons(message.buttons);
    if (message.defaultButton) {
        for (const MessageButton b : set) {
            if (b == *message.defaultButton) return b;
        }
    }
    return set.empty() ? MessageButton::Ok : set.front();
}

} // namespace tavrel
