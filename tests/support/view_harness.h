// Loads a screen's QML view offscreen, bound to a live screen object, so a
// test can check that the view loads and that every named control is there.
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace tavrel::testing {

class ViewHarness {
public:
    ViewHarness();
    ~ViewHarness();

    // Loads views/<file> for `screen` into a window of phone size. Returns
    // the view's root item, or nullptr (with the QML errors in errors()).
    QQuickItem* load(const QString& file, QObject* screen);

    QQuickItem* root() const { return root_.get(); }
    // Drops the view, as the window does before the screen it shows goes.
    void unload();
    QQuickWindow& window() { return window_; }
    QStringList errors() const { return errors_; }

    // The item or object of the view that carries `objectName`, or nullptr.
    QObject* find(const QString& objectName) const;
    // Which of `names` the view does not carry.
    QStringList missing(const QStringList& names) const;

    // Lets pending bindings and posted events run.
    void settle();

private:
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
    QStringList errors_;
};

} // namespace tavrel::testing
