#include "navigator.h"

#include "app/guard.h"
#include "app/kept_place.h"
#include "app/platform.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>

namespace tavrel {

namespace {
// Counts screen instances, so the promise that only the top screen is alive
// can be checked.
std::atomic<int> g_live{0};

// What an entry pushed with no record hands its screen.
const DataRecord kNoRecord{};

// Whether two records are the same, value for value and type for type, so
// that one can stand for the other. Only records without a chosen row are
// compared: those are the ones that moves hand on unchanged (a list, the
// editor of a new record, the list again).
bool sameWithoutRecord(const DataRecord& a, const DataRecord& b) {
    const auto* x = std::get_if<ViewData>(&a);
    const auto* y = std::get_if<ViewData>(&b);
    return x && y && x->sameWithoutRecord(*y);
}
} // namespace

void ScreenRegistry::add(const QString& screenClass, ScreenFactory make, const QString& view) {
    // Assigning in place keeps the entry where the navigator's stack points.
    entries_[screenClass] = Entry{std::move(make), view, screenClass};
}

const ScreenRegistry::Entry* ScreenRegistry::find(const QString& screenClass) const {
    const auto it = entries_.find(screenClass);
    return it == entries_.end() ? nullptr : &it->second;
}

Navigator::Navigator(AppContext& context, const ScreenRegistry& registry, QUrl viewBase)
    : context_(context), registry_(registry), viewBase_(std::move(viewBase)) {
    context_.navigator = this;
}

Navigator::~Navigator() {
    reap(); // counted out like the others
    if (current_) {
        current_.reset();
        --g_live;
    }
    if (context_.navigator == this) {
        context_.navigator = nullptr;
    }
}

void Navigator::start() {
    push(QString::fromLatin1(kFirstScreen));
}

bool Navigator::push(const QString& screenClass, const DataRecord& data) {
    const ScreenRegistry::Entry* how = registry_.find(screenClass);
    if (!how) {
        reportFailure(
            "navigation",
            ("the screen " + screenClass.toStdString() + " is not part of this build").c_str());
        return false;
    }
    // The screen that goes below may keep where the user left it.
    if (current_ && !stack_.empty()) {
        std::optional<DataRecord> place;
        const ScreenInstance* leaving = current_.get();
        runGuarded("keeping a place", [&] { place = leaving->placeToKeep(); });
        if (place) {
            stack_.back().data =
                QExplicitlySharedDataPointer<const KeptRecord>(new KeptRecord(std::move(*place)));
        }
    }
    QExplicitlySharedDataPointer<const KeptRecord> kept;
    if (!std::holds_alternative<std::monostate>(data)) {
        if (!stack_.empty() && stack_.back().data &&
            sameWithoutRecord(stack_.back().data->data, data)) {
            kept = stack_.back().data;
        } else {
            kept = QExplicitlySharedDataPointer<const KeptRecord>(new KeptRecord(data));
        }
    }
    stack_.push_back(Entry{how, std::move(kept)});
    if (!show(stack_.back())) {
        stack_.pop_back();
        return false;
    }
    return true;
}

bool Navigator::back() {
    if (context_.platform.messageOpen() || stack_.empty()) {
        return false;
    }
    if (stack_.size() == 1) {
        bool used = false;
        if (current_) {
            ScreenInstance* bottom = current_.get();
            runGuarded("the back action", [&] { used = bottom->backAtBottom(); });
        }
        return used;
    }
    if (current_) {
        ScreenInstance* top = current_.get();
        bool now = true;
        QPointer<Navigator> self(this);
        runGuarded("the back action", [&] {
            now = top->mayLeave([self] {
                if (self) self->pop();
            });
        });
        if (!now) return true; // the screen asks first
    }
    return pop();
}

bool Navigator::pop() {
    if (stack_.size() <= 1) {
        return false;
    }
    Entry top = std::move(stack_.back());
    stack_.pop_back();
    if (!show(stack_.back(), true)) {
        stack_.push_back(std::move(top));
        return false;
    }
    return true;
}

bool Navigator::resetToFirst() {
    const QString first = QString::fromLatin1(kFirstScreen);
    const ScreenRegistry::Entry* how = registry_.find(first);
    if (!how) {
        reportFailure("navigation", "the first screen is not part of this build");
        return false;
    }
    std::deque<Entry> before = std::move(stack_);
    stack_.clear();
    stack_.push_back(Entry{how, {}});
    if (!show(stack_.back())) {
        stack_ = std::move(before);
        return false;
    }
    return true;
}

bool Navigator::lock() {
    if (stack_.size() <= 1) {
        return false;
    }
    // An answer may still move on (OK on "Saved" pushes the list); whatever
    // it pushes goes with the rest.
    context_.platform.dismissMessages();
    // Sealed while the key and the screen's texts are still there.
    keepPlace();
    if (!resetToFirst()) {
        keptPlace_.clear();
        return false;
    }
    // The screens that left are dropped with the whole stack, the values
    // they were pushed with included, so their texts go everywhere. The new
    // login screen holds nothing of the vault (what it shows stays).
    for (auto& screen : retired_) {
        screen->forgetShown(true);
    }
    context_.forgetKey();
    return true;
}

void Navigator::keepPlace() {
    keptPlace_.clear();
    if (!current_ || stack_.size() < 2 || !context_.vaultKey.isSet() || !current_->keepsState()) {
        return;
    }
    // The screen and the one it returns to, unless that is the home screen
    // the log-in opens anyway (or the first screen).
    std::vector<PlaceEntry> entries;
    const Entry& below = stack_[stack_.size() - 2];
    if (stack_.size() > 2 && below.how->screenClass != QLatin1String("home")) {
        entries.push_back({below.how->screenClass, recordOf(below)});
    }
    entries.push_back({stack_.back().how->screenClass, recordOf(stack_.back())});
    const ScreenInstance* top = current_.get();
    runGuarded("keeping a place across the lock", [&] {
        keptPlace_ = KeptPlace::seal(context_.vaultKey, entries,
                                     [top](QDataStream& out) { top->writeState(out); });
    });
}

bool Navigator::reopenKeptPlace() {
    if (keptPlace_.isEmpty()) {
        return false;
    }
    const QByteArray sealed = std::move(keptPlace_);
    keptPlace_.clear();
    bool reopened = false;
    const std::size_t base = stack_.size();
    KeptPlace::open(
        context_.vaultKey, sealed, [&](std::vector<PlaceEntry>&& entries, QDataStream& state) {
            // The entries below the top are kept as entries;
            // only the top is made, as back would make it.
            for (PlaceEntry& entry : entries) {
                const ScreenRegistry::Entry* how = registry_.find(entry.screenClass);
                if (!how) break;
                stack_.push_back(Entry{how, QExplicitlySharedDataPointer<const KeptRecord>(
                                                new KeptRecord(entry.record))});
            }
            if (stack_.size() != base + entries.size() || entries.empty() ||
                !show(stack_.back(), true)) {
                return;
            }
            reopened = true;
            ScreenInstance* shown = current_.get();
            runGuarded("opening a kept place", [&] { shown->resumeState(state); });
        });
    if (!reopened) {
        while (stack_.size() > base) {
            stack_.pop_back();
        }
    }
    return reopened;
}

void Navigator::forgetSecrets() {
    for (auto& screen : retired_) {
        screen->forgetShown(true);
    }
    if (current_) {
        current_->forgetShown(true);
    }
    context_.forgetKey();
}

const DataRecord& Navigator::recordOf(const Entry& entry) {
    return entry.data ? entry.data->data : kNoRecord;
}

bool Navigator::show(const Entry& entry, bool rebuilt) {
    std::unique_ptr<ScreenInstance> next;
    const bool made =
        runGuarded("opening a screen", [&] { next = entry.how->make(context_, recordOf(entry)); });
    if (!made || !next) {
        return false; // the screen on show stays
    }
    if (rebuilt) {
        next->markRebuiltByBack();
    }
    ++g_live;
    retire();
    current_ = std::move(next);
    emit screenChanged();
    // The creation handler runs once the screen is on top, as the screen's
    // controls already exist.
    ScreenInstance* shown = current_.get();
    runGuarded("starting a screen", [shown] { shown->created(); });
    return true;
}

void Navigator::retire() {
    if (!current_) {
        return;
    }
    // The handler that moved on may still be running on the old screen (it
    // may, for instance, clear a label after pushing), so it goes away only
    // once control is back in the event loop.
    retired_.push_back(std::move(current_));
    if (!reapQueued_) {
        reapQueued_ = true;
        QMetaObject::invokeMethod(this, &Navigator::reap, Qt::QueuedConnection);
    }
}

void Navigator::reap() {
    reapQueued_ = false;
    auto gone = std::move(retired_);
    retired_.clear();
    for (auto& screen : gone) {
        // A text shared with what lives on (the record a screen below was
        // pushed with, which back shows again) is left to its holders.
        screen->forgetShown(false);
        screen.reset();
        --g_live;
    }
}

int Navigator::liveScreens() {
    return g_live.load();
}

QString Navigator::screenClass() const {
    return stack_.empty() ? QString() : stack_.back().how->screenClass;
}

QUrl Navigator::view() const {
    if (stack_.empty()) {
        return {};
    }
    return viewBase_.resolved(QUrl(stack_.back().how->view));
}

const DataRecord* Navigator::currentData() const {
    return stack_.empty() ? nullptr : &recordOf(stack_.back());
}

} // namespace tavrel
