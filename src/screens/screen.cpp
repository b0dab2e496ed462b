#include "screen.h"

#include "app/addresses.h"
#include "app/assets.h"
#include "app/clipboard_keeper.h"
#include "app/field_cipher.h"
#include "app/guard.h"
#include "app/nonce_source.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <stdexcept>

namespace tavrel {

QString chosenPath(const QUrl& chosen) {
    return chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString();
}

namespace {

constexpr int kNoticeMillis = 3000;

} // namespace

Screen::Screen(AppContext& context, const QString& screenClass, const DataRecord& data)
    : context_(context), screenClass_(screenClass), data_(data) {
    setObjectName(screenClass);
}

Screen::~Screen() = default;

Control* Screen::control(const QString& name) const {
    for (Control* c : controls_) {
        if (c->name() == name) {
            return c;
        }
    }
    return nullptr;
}

Control& Screen::at(const QString& name) const {
    Control* c = control(name);
    if (!c) {
        throw std::logic_error("no control named " + name.toStdString() + " on " +
                               screenClass_.toStdString());
    }
    return *c;
}

QStringList Screen::controlNames() const {
    QStringList names;
    for (const Control* c : controls_) {
        names << c->name();
    }
    return names;
}

void Screen::created() {
    onCreated();
}

void Screen::forgetShown(bool everywhere) {
    for (Control* c : controls_) {
        c->wipeText(everywhere);
    }
}

Control& Screen::add(const QString& name, Control::Kind kind, const QString& caption) {
    if (control(name)) {
        throw std::logic_error("two controls named " + name.toStdString());
    }
    auto* c = new Control(name, kind, this);
    c->setCaption(caption);
    c->inputBlocked = [this] { return context_.platform.messageOpen(); };
    c->onFocusNoted = [this, c] { noteFocus(*c); };
    controls_.push_back(c);
    controlMap_.insert(name, QVariant::fromValue<QObject*>(c));
    return *c;
}

Control& Screen::addButton(const QString& name, const QString& caption,
                           std::function<void()> onTap) {
    Control& c = add(name, Control::Kind::Button, caption);
    c.onTap = std::move(onTap);
    return c;
}

void Screen::addTitleBar(std::function<void()> back) {
    homeButton_ = &addButton(QStringLiteral("btnHome"), tr("Home"),
                             [this] { leaveThen([this] { goHome(); }); });
    if (back) {
        backButton_ = &addButton(QStringLiteral("btnBack"), tr("Back"),
                                 [this, back = std::move(back)] { leaveThen(back); });
    }
    lockButton_ = &addButton(QStringLiteral("btnLock"), tr("Lock"), [this] { lockApp(); });
    logOutButton_ = &addButton(QStringLiteral("btnLogOut"), tr("Log out"),
                               [this] { leaveThen([this] { quitApp(); }); });
}

void Screen::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    emit titleChanged();
}

void Screen::setState(const QString& state) {
    if (state_ == state) return;
    state_ = state;
    emit stateChanged();
}

void Screen::showNotice(const QString& text) {
    notice_ = text;
    emit noticeChanged();
    noticeTimer_ = context_.platform.startTimer(kNoticeMillis, [this] {
        notice_.clear();
        emit noticeChanged();
        noticeTimer_.reset();
    });
}

void Screen::setFocus(const QString& name) {
    Control* target = control(name);
    if (!target) {
        return;
    }
    for (Control* c : controls_) {
        if (c != target) {
            c->setFocused(false);
        }
    }
    if (focusControl_ != name) {
        focusControl_ = name;
        emit focusControlChanged();
    }
    target->requestFocus();
}

void Screen::noteFocus(Control& control) {
    for (Control* c : controls_) {
        c->setFocused(c == &control);
    }
    if (focusControl_ != control.name()) {
        focusControl_ = control.name();
        emit focusControlChanged();
    }
}

// ---- database ----

// A statement that fails ends the event's work (the guard writes the line
// for stderr), and the user is told: the vault could not be
// read or written, and why. What earlier statements wrote stays; the failing
// one changed nothing.
template <class Work> auto Screen::telling(Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const StorageError& e) {
        alert(vaultFailureMessage(e));
        throw;
    }
}

QString vaultFailureMessage(const StorageError& error) {
    switch (error.access()) {
    case StorageError::Access::Open:
        return QCoreApplication::translate("tavrel::Screen", "The vault could not be opened: %1.")
            .arg(error.reason());
    case StorageError::Access::Read:
        return QCoreApplication::translate("tavrel::Screen", "The vault could not be read: %1.")
            .arg(error.reason());
    case StorageError::Access::Write:
        break;
    }
    return QCoreApplication::translate(
               "Screen", "The vault could not be written: %1. The change was not saved.")
        .arg(error.reason());
}

void Screen::openDatabase() {
    db_.reset();
    telling([&] {
        db_ = std::make_unique<Database>(
            QDir(context_.dataDir).filePath(QString::fromLatin1(kDatabaseFileName)));
    });
}

Database& Screen::database() {
    if (!db_) {
        throw StorageError(QStringLiteral("the screen has no database connection"));
    }
    return *db_;
}

Rows Screen::runQuery(const QString& sql, const QVariantMap& params) {
    return telling([&] { return database().run(sql, params); });
}

RowStore Screen::runListQuery(const QString& sql) {
    return telling([&] { return RowStore::read(database(), sql); });
}

void Screen::runStatements(const std::function<void()>& work) {
    telling(work);
}

void Screen::runTransaction(const std::function<void()>& work) {
    telling([&] {
        try {
            database().transaction(work);
        } catch (const StorageError& e) {
            // A transaction writes: whatever failed in it, the change was not
            // saved.
            if (e.access() == StorageError::Access::Write) throw;
            throw StorageError(QString::fromUtf8(e.what()), e.code(), StorageError::Access::Write);
        }
    });
}

// ---- cipher ----

QString Screen::encryptSecret(const QString& text) const {
    // A nonce of its own for every text, so no two fields share a key
    // stream. The key is read over its locked memory, without a copy.
    return encryptField(text, context_.vaultKey.text(),
                        NonceSource::process().next(context_.platform.nowMillis()));
}

QString Screen::decryptSecret(const QString& stored) const {
    return decryptField(stored, context_.vaultKey.text());
}

// ---- outgoing addresses and the clipboard ----

void Screen::dialNumber(const QString& text) {
    if (!text.isEmpty()) openAddress(QStringLiteral("tel:") + text);
}

void Screen::openWebAddress(const QString& text) {
    if (text.isEmpty()) return;
    // A pasted address keeps its own scheme; any other text is a host and
    // path and gets http:// in front. Only the web's two schemes are taken
    // as typed, so that a stored text never opens a file or a program.
    const bool withScheme = text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                            text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    openAddress(withScheme ? text : QStringLiteral("http://") + text);
}

void Screen::writeEmail(const QString& address) {
    if (!address.isEmpty()) openAddress(QStringLiteral("mailto:") + address);
}

void Screen::openAddress(const QString& address) {
    if (!context_.platform.openUrl(address)) {
        showNotice(tr("Nothing on this computer could open %1").arg(address));
    }
}

void Screen::copyToClipboard(const QString& text) {
    // Everything copied from a vault is a secret to clipboard managers.
    if (context_.clipboard) {
        context_.clipboard->copySecret(text);
    } else {
        context_.platform.copyToClipboard(text, true);
    }
}

QString Screen::clipboardNotice(const QString& copied) const {
    const int seconds = context_.clipboard ? context_.clipboard->clearSeconds() : 0;
    if (seconds <= 0) {
        return copied;
    }
    const bool minutes = seconds % 60 == 0;
    const int n = minutes ? seconds / 60 : seconds;
    //: %1 says what was copied ("Password copied"), %2 how long it stays.
    const QString text = minutes ? (n == 1 ? tr("%1 for 1 minute") : tr("%1 for %2 minutes"))
                                 : (n == 1 ? tr("%1 for 1 second") : tr("%1 for %2 seconds"));
    return n == 1 ? text.arg(copied) : text.arg(copied).arg(n);
}

// ---- moves ----

void Screen::quitApp() {
    // A secret copied from the vault does not outlive the app, nor does
    // anything of the vault in its memory.
    if (context_.clipboard) {
        context_.clipboard->clearNow();
    }
    if (context_.navigator) {
        context_.navigator->forgetSecrets();
    } else {
        context_.forgetKey();
    }
    context_.platform.quit();
}

void Screen::lockApp() {
    if (context_.navigator) {
        context_.navigator->lock();
    }
}

void Screen::leaveThen(std::function<void()> leave) {
    if (mayLeave(leave)) {
        leave();
    }
}

bool Screen::push(const QString& screenClass, const DataRecord& data) {
    return context_.navigator && context_.navigator->push(screenClass, data);
}

void Screen::goHome() {
    push(QStringLiteral("home"));
}

void Screen::backToRecordList(const QVariant& currentKey) {
    ViewData next;
    if (const ViewData* own = viewData()) {
        next = own->categoryOnly();
    }
    next.currentKey = currentKey;
    push(QStringLiteral("bank_home"), next);
}

void Screen::openTemplates() {
    push(QStringLiteral("tmpl_view"));
}

// ---- message boxes ----

void Screen::showMessage(const Message& message, std::function<void(MessageButton)> onAnswer) {
    QPointer<Screen> self(this);
    context_.platform.showMessage(message, [self, answer = std::move(onAnswer)](MessageButton b) {
        if (!self) {
            return;
        }
        if (answer) {
            answer(b);
        }
        // The keyboard focus goes back to where the screen put it (after a
        // failed check: the input at fault), unless the answer opened
        // another box, which keeps the keyboard until it is answered too.
        if (self && !self->context_.platform.messageOpen()) {
            if (Control* focused = self->control(self->focusControl_)) {
                focused->requestFocus();
            }
        }
    });
}

void Screen::alert(const QString& text, const QString& focusTo, std::function<void()> onOk) {
    // The input at fault takes the focus first, so that the box, shown
    // next, has the keyboard and hands it back to that input as it closes.
    if (!focusTo.isEmpty()) {
        setFocus(focusTo);
    }
    showMessage(Message{MessageIcon::Alert, tr("Alert"), text, MessageButtons::Ok, std::nullopt},
                [ok = std::move(onOk)](MessageButton) {
                    if (ok) ok();
                });
}

void Screen::askToDelete(const char* what, std::function<void()> onYes) {
    showMessage(Message{MessageIcon::Cancel, tr("Alert"), tr("Do you want to Delete?"),
                        MessageButtons::YesNo, MessageButton::No},
                [what, yes = std::move(onYes)](MessageButton answer) {
                    if (answer == MessageButton::Yes) {
                        runGuarded(what, yes);
                    }
                });
}

// ---- footer banner ----

FooterBanner::FooterBanner(Screen& screen)
    : screen_(screen), footer_(screen.add(QStringLiteral("footer"), Control::Kind::Image)) {
    footer_.setCaption(QCoreApplication::translate("tavrel::Screen", "Visit %1")
                           .arg(QString::fromLatin1(addresses::kMakerSiteShown)));
    footer_.onTap = [this] { openMakerSite(); };
}

void FooterBanner::show(std::size_t entry) {
    const QString name = QString::fromLatin1(kImages[entry]);
    footer_.setText(name);
    footer_.setImage(assetUrl(name));
}

void FooterBanner::start() {
    show(0);
    index_ = 1;
    timer_ = screen_.context().platform.startTimer(kPeriodMillis, [this] { showNext(); });
}

void FooterBanner::showNext() {
    show(static_cast<std::size_t>(index_));
    if (index_ < static_cast<int>(kImages.size()) - 1) {
        ++index_;
    } else {
        index_ = 0;
    }
}

void FooterBanner::openMakerSite() {
    screen_.context().platform.openUrl(QString::fromLatin1(addresses::kMakerSite));
}

} // namespace tavrel
