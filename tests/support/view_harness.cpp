#include "view_harness.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>

namespace tavrel::testing {

ViewHarness::ViewHarness() {
    window_.resize(420, 820);
}

ViewHarness::~ViewHarness() {
    root_.reset();
}

QQuickItem* ViewHarness::load(const QString& file, QObject* screen) {
    root_.reset();
    errors_.clear();
    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/Tavrel/views/") + file));
    if (component.isError()) {
        for (const auto& e : component.errors())
            errors_ << e.toString();
        return nullptr;
    }
    QObject* made = component.createWithInitialProperties(
        {{QStringLiteral("screen"), QVariant::fromValue(screen)}});
    if (!made) {
        for (const auto& e : component.errors())
            errors_ << e.toString();
        return nullptr;
    }
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        delete made;
        errors_ << QStringLiteral("the view's root is not an item");
        return nullptr;
    }
    root_.reset(item);
    item->setParentItem(window_.contentItem());
    item->setSize(window_.size());
    settle();
    return item;
}

QObject* ViewHarness::find(const QString& objectName) const {
    if (!root_) return nullptr;
    if (root_->objectName() == objectName) return root_.get();
    return root_->findChild<QObject*>(objectName);
}

QStringList ViewHarness::missing(const QStringList& names) const {
    QStringList out;
    for (const QString& name : names) {
        if (!find(name)) out << name;
    }
    return out;
}

void ViewHarness::settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace tavrel::testing
