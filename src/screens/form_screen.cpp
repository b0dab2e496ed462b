#include "form_screen.h"

#include "app/guard.h"
#include "app/search_text.h"

#include <sodium.h>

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
    saveButton_->setCaption(stored ? tr("Update") : tr("Save"));
    cancelButton_->setCaption(stored ? tr("Delete") : tr("Cancel"));
}

QByteArray FormScreen::digestOfInputs() const {
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash_state state;
    crypto_generichash_init(&state, reinterpret_cast<const unsigned char*>(digestKey_.constData()),
                            static_cast<std::size_t>(digestKey_.size()), crypto_generichash_BYTES);
    for (const Control* c : controlList()) {
        if (!countsAsInput(*c)) {
            continue;
        }
        const quint8 checked = c->isChecked() ? 1 : 0;
        crypto_generichash_update(&state, &checked, 1);
        // Each text with its length first, so that no two sets of texts
        // run together into the same bytes.
        const QString& text = c->text();
        const quint64 length = static_cast<quint64>(text.size());
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&length),
                                  sizeof length);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(text.constData()),
                                  static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()),
                             static_cast<std::size_t>(digest.size()));
    return digest;
}

bool FormScreen::countsAsInput(const Control& c) const {
    return c.controlKind() == Control::Kind::Input || c.controlKind() == Control::Kind::Area;
}

void FormScreen::noteOpened() {
    if (digestKey_.isEmpty()) {
        digestKey_.resize(crypto_generichash_KEYBYTES);
        randombytes_buf(digestKey_.data(), static_cast<std::size_t>(digestKey_.size()));
    }
    openedDigest_ = digestOfInputs();
}

void FormScreen::writeState(QDataStream& out) const {
    quint32 count = 0;
    for (const Control* c : controlList()) {
        if (countsAsInput(*c)) ++count;
    }
    out << count;
    for (const Control* c : controlList()) {
        if (countsAsInput(*c)) out << c->name() << c->text() << c->isChecked();
    }
}

void FormScreen::resumeState(QDataStream& in) {
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        QString text;
        bool checked = false;
        in >> name >> text >> checked;
        if (in.status() != QDataStream::Ok) break;
        if (Control* c = control(name); c && countsAsInput(*c)) {
            c->setText(text);
            c->setChecked(checked);
        }
        // The control holds its own copy now; this one goes wiped.
        wipeText(text);
    }
}

bool FormScreen::changed() const {
    return !openedDigest_.isEmpty() && digestOfInputs() != openedDigest_;
}

bool FormScreen::mayLeave(std::function<void()> leave) {
    if (!changed()) {
        return true;
    }
    showMessage(Message{MessageIcon::Alert, tr("Alert"), tr("Discard your changes?"),
                        MessageButtons::YesNo, MessageButton::No},
                [leave = std::move(leave)](MessageButton answer) {
                    if (answer == MessageButton::Yes && leave) {
                        runGuarded("leaving the editor", leave);
                    }
                });
    return false;
}

} // namespace tavrel
