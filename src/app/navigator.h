// The navigator: the screen stack of the app.
//
// The stack holds entries {screen class, data record}. Only the top screen
// is alive: every push makes a new instance, and the back action rebuilds the
// screen below from its entry, so its creation handler runs again. Memory and
// open connections stay flat however deep the stack grows: an entry is a
// pointer to the registry's entry for its class and the record, if any.
#pragma once

#include "app/context.h"
#include "app/view_data.h"

#include <QByteArray>
#include <QDataStream>
#include <QObject>
#include <QSharedData>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tavrel {

// The part of a screen the navigator sees.
class ScreenInstance : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;
    // The creation handler, run once the screen's controls exist.
    virtual void created() = 0;
    // The back action on the first screen, which has nothing below it;
    // returns whether the screen did something with it.
    virtual bool backAtBottom() { return false; }
    // Overwrites what the screen shows (its controls' texts) as it goes; see
    // Control::wipeText for `everywhere`.
    virtual void forgetShown(bool /*everywhere*/) {}

    // Asked before the user takes the screen away (back, the home button,
    // log-out): true when it may go at once. Otherwise it has asked the
    // user, and runs `leave` once they agree.
    virtual bool mayLeave(std::function<void()> /*leave*/) { return true; }
    // When another screen is pushed above this one: the record its entry
    // keeps instead of the one it was pushed with, so that back rebuilds it
    // where the user left it (a list's current row, search and scroll);
    // none keeps the entry as it was.
    virtual std::optional<DataRecord> placeToKeep() const { return std::nullopt; }
    // What the screen keeps across a lock (an editor: what was typed),
    // written into a stream the navigator seals; given back, after the next
    // good log-in, to the same class made anew from the same record.
    virtual bool keepsState() const { return false; }
    virtual void writeState(QDataStream& /*out*/) const {}
    virtual void resumeState(QDataStream& /*in*/) {}

    // Whether the back action rebuilt this screen from its entry (rather
    // than a push making it); set before created() runs.
    bool rebuiltByBack() const { return rebuiltByBack_; }
    void markRebuiltByBack() { rebuiltByBack_ = true; }

private:
    bool rebuiltByBack_ = false;
};

using ScreenFactory =
    std::function<std::unique_ptr<ScreenInstance>(AppContext&, const DataRecord&)>;

class ScreenRegistry {
public:
    struct Entry {
        ScreenFactory make;
        QString view;        // the QML file that lays the screen out
        QString screenClass; // the name it was added under
    };

    void add(const QString& screenClass, ScreenFactory make, const QString& view);
    // The entry stays at its address for the registry's lifetime, also when
    // a class is added again, so the navigator's stack can point at it.
    const Entry* find(const QString& screenClass) const;

private:
    std::map<QString, Entry> entries_;
};

// The one navigator of the app; the window binds to it.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app makes the one navigator")
    Q_PROPERTY(QObject* screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(QString screenClass READ screenClass NOTIFY screenChanged)
    Q_PROPERTY(QUrl view READ view NOTIFY screenChanged)
    Q_PROPERTY(int depth READ depth NOTIFY screenChanged)

public:
    // The registry key of the login screen, the first screen of every run.
    static constexpr const char* kFirstScreen = "TavrelHome";

    Navigator(AppContext& context, const ScreenRegistry& registry, QUrl viewBase = {});
    ~Navigator() override;

    // Makes the login screen the first screen; nothing else happens at start.
    void start();

    // Makes a new instance of the class, hands it the record, puts it on top
    // and shows it. A class the registry does not know is refused with
    // a line on stderr. Returns whether the push happened.
    bool push(const QString& screenClass, const DataRecord& data = {});

    // The platform's back action: removes the top entry and rebuilds the one
    // below. Nothing is removed from the first screen (the screen may use the
    // action itself) or while a message box is up, and a screen that asks
    // first (an editor with changes) goes only once the user agrees.
    Q_INVOKABLE bool back();

    // Clears the stack and makes a new first screen, as at start. Returns
    // whether it was shown; if not, the stack stays as it was.
    bool resetToFirst();

    // Locks the app: the boxes on show are closed as Esc closes them, every
    // screen above the first goes, and a new login screen asks for the code
    // as at start; the vault key and everything the screens that left
    // showed are wiped, as forgetSecrets does. Nothing happens while the
    // first screen is the only one. A screen on show that keeps its state
    // (an editor) is kept, with the entry below it, sealed under the vault
    // key before the key is wiped.
    Q_INVOKABLE bool lock();

    // After a good log-in has pushed the home screen: the place the last
    // lock kept opens again above it (the entry below, then the screen
    // itself with its state). Returns whether there was one.
    bool reopenKeptPlace();
    bool hasKeptPlace() const { return !keptPlace_.isEmpty(); }

    // Wipes the vault key, the cipher's working keys and the texts of every
    // screen still alive, in every holder of their buffers: for a lock, a
    // log-out and the end of the app, which drop all of it at once.
    void forgetSecrets();

    QObject* screen() const { return current_.get(); }
    ScreenInstance* currentScreen() const { return current_.get(); }
    QString screenClass() const;
    QUrl view() const;
    int depth() const { return static_cast<int>(stack_.size()); }
    const DataRecord* currentData() const;

    // Destroys the screens that have left the top, wiping the texts they
    // held alone. Runs from the event loop once the handler that moved on
    // has finished; tests may call it.
    Q_INVOKABLE void reap();

    // Number of screen instances alive, the top one included.
    static int liveScreens();

signals:
    void screenChanged();

private:
    // A record as the stack keeps it; entries with equal records share one.
    struct KeptRecord : QSharedData {
        explicit KeptRecord(const DataRecord& d) : data(d) {}
        const DataRecord data;
    };

    // One entry of the stack, 16 bytes: the screen class as the registry's
    // entry for it, and the record it was pushed with, on the heap only when
    // there is one. The stack grows in fixed-size blocks (std::deque), so a
    // deep stack is never copied to a larger array as it grows.
    struct Entry {
        const ScreenRegistry::Entry* how;
        QExplicitlySharedDataPointer<const KeptRecord> data; // null: no record
    };
    static_assert(sizeof(Entry) == 2 * sizeof(void*));

    static const DataRecord& recordOf(const Entry& entry);
    bool show(const Entry& entry, bool rebuilt = false);
    void retire();
    // Removes the top entry and rebuilds the one below.
    bool pop();
    // Seals the place of the screen on show, when it keeps one.
    void keepPlace();

    AppContext& context_;
    const ScreenRegistry& registry_;
    QUrl viewBase_;
    std::deque<Entry> stack_;
    std::unique_ptr<ScreenInstance> current_;
    std::vector<std::unique_ptr<ScreenInstance>> retired_;
    bool reapQueued_ = false;
    // The place the last lock kept, sealed; empty: none.
    QByteArray keptPlace_;
};

} // namespace tavrel
