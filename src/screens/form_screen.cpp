#include "form_screen.h"

namespace tavrel {

QVariantMap formEntry(const QString& name, Control::Kind kind, const QString& group,
                      input_kind::Input input, bool secret, const QVariantList& buttons) {
    return QVariantMap{
        {QStringLiteral("name"), name},     {QStringLiteral("kind"), static_cast<int>(kind)},
        {QStringLiteral("group"), group},   {QStringLiteral("input"), static_cast<int>(input)},
        {QStringLiteral("secret"), secret}, {QStringLiteral("buttons"), buttons}};
}

QVariantMap formButton(const QString& name, field_action::Action action) {
    return QVariantMap{{QStringLiteral("name"), name},
                       {QStringLiteral("action"), static_cast<int>(action)}};
}

void FormScreen::addSaveAndCancel(std::function<void()> onSave, std::function<void()> onCancel) {
    saveButton_ = &addButton(QStringLiteral("btnSave"), QString(), std::move(onSave));
    cancelButton_ = &addButton(QStringLiteral("btnCancel"), QString(), std::move(onCancel));
}

void FormScreen::captionSaveAndCancel(bool stored) {
    saveButton_->setCaption(stored ? QStringLiteral("Update") : QStringLiteral("Save"));
    cancelButton_->setCaption(stored ? QStringLiteral("Delete") : QStringLiteral("Cancel"));
}

} // namespace tavrel
