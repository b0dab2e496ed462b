#include "view_harness.h"

#include "app/window.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>

namespace tavrel::testing {

ViewHarness::ViewHarness() {
    prepareQmlEngine(engine_);
    window_.resize(420, 820);
}

ViewHarness::~ViewHarness() {
    root_.reset();
}

void ViewHarness::unload() {
    root_.reset();
    settle();
}

QQuickItem* ViewHarness::load(const QString& file, QObject* screen) {
    root_.reset();
    errors_.clear();
    QQmlComponent component(&engine_, viewsUrl().resolved(QUrl(file)));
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

namespace {
// Items that a Repeater or a Loader makes are children in the item tree but
// not always in the object tree, so the search walks both.
QObject* findInItems(QQuickItem* item, const QString& objectName) {
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == objectName) return child;
        if (QObject* found = child->findChild<QObject*>(objectName)) return found;
        if (QObject* found = findInItems(child, objectName)) return found;
    }
    return nullptr;
}
} // namespace

QObject* ViewHarness::find(const QString& objectName) const {
    if (!root_) return nullptr;
    if (root_->objectName() == objectName) return root_.get();
    if (QObject* found = root_->findChild<QObject*>(objectName)) return found;
    return findInItems(root_.get(), objectName);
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
