// The base of every screen: its controls, its own database connection, and
// the services that all screens share (statements, the field cipher under
// the vault key, dialling, the clipboard, message boxes, the title-bar
// buttons and the moves to other screens).
#pragma once

#include "app/context.h"
#include "app/navigator.h"
#include "app/platform.h"
#include "app/view_data.h"
#include "screens/control.h"
#include "storage/database.h"
#include "storage/row_store.h"

#include <QQmlPropertyMap>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tavrel {

// The path a file or folder dialog's answer names. A native dialog answers
// with a file URL; Qt's own save dialog answers a name typed into it as a
// bare path, without the file scheme.
QString chosenPath(const QUrl& chosen);

// What a screen tells the user when the vault could not be opened, read or
// written: plain words, the reason, never a value.
QString vaultFailureMessage(const StorageError& error);

// The bases of the types the views see are named in full: Qt 6.4's type
// registrar finds a base only by its qualified name.
class Screen : public tavrel::ScreenInstance {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    Q_PROPERTY(QString screenClass READ screenClass CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QQmlPropertyMap* controls READ controls CONSTANT)
    Q_PROPERTY(QString focusControl READ focusControl NOTIFY focusControlChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // The title bar's buttons (btnHome, btnBack, btnLock, btnLogOut); null
    // where the screen has none.
    Q_PROPERTY(tavrel::Control* homeButton READ homeButton CONSTANT)
    Q_PROPERTY(tavrel::Control* backButton READ backButton CONSTANT)
    Q_PROPERTY(tavrel::Control* lockButton READ lockButton CONSTANT)
    Q_PROPERTY(tavrel::Control* logOutButton READ logOutButton CONSTANT)

public:
    Screen(AppContext& context, const QString& screenClass, const DataRecord& data);
    ~Screen() override;

    const QString& screenClass() const { return screenClass_; }
    const QString& title() const { return title_; }
    const QString& state() const { return state_; }
    const QString& focusControl() const { return focusControl_; }
    const QString& notice() const { return notice_; }
    QQmlPropertyMap* controls() { return &controlMap_; }
    Control* homeButton() const { return homeButton_; }
    Control* backButton() const { return backButton_; }
    Control* lockButton() const { return lockButton_; }
    Control* logOutButton() const { return logOutButton_; }

    // The control of that name, or nullptr.
    Q_INVOKABLE tavrel::Control* control(const QString& name) const;
    QStringList controlNames() const;

    // The creation handler: opens what the screen needs and loads it.
    void created() override;
    void forgetShown(bool everywhere) override;

    AppContext& context() const { return context_; }
    const DataRecord& data() const { return data_; }
    const ViewData* viewData() const { return std::get_if<ViewData>(&data_); }

    // Whether this screen holds an open database connection.
    bool connected() const { return db_ != nullptr; }

    // ---- services shared by every screen ----

    // Opens the screen's own connection to the vault (tavrel.db in the data
    // directory). The statement helpers below, like the opening, throw
    // StorageError on a failure, after telling the user in an "Alert" box.
    void openDatabase();
    // Runs a statement with its named parameters (":NAME" -> value) and
    // returns its rows (none for a statement that reads nothing).
    Rows runQuery(const QString& sql, const QVariantMap& params = {});
    // Runs a list's statement, keeping its rows in a compact store.
    RowStore runListQuery(const QString& sql);
    // Runs `work` (statements on database()); a failure is told as runQuery
    // tells it, then passed on.
    void runStatements(const std::function<void()>& work);
    // The same as one transaction: all of it is written or, on a failure,
    // none.
    void runTransaction(const std::function<void()>& work);
    Database& database();

    // A secret as the vault stores it, encrypted under the vault key with a
    // nonce of its own, and back. The key is read where it lies in locked
    // memory; while the vault is locked it is the empty text.
    QString encryptSecret(const QString& text) const;
    QString decryptSecret(const QString& stored) const;

    // The addresses handed to the platform: "tel:", "http://" and "mailto:"
    // followed by the text as typed (a web address that starts with
    // http:// or https:// as typed); the empty text opens nothing. When
    // nothing can open it, a notice says so.
    void dialNumber(const QString& text);
    void openWebAddress(const QString& text);
    void writeEmail(const QString& address);
    void openAddress(const QString& address);
    // Puts a secret on the clipboard, for a while when the run says so.
    void copyToClipboard(const QString& text);
    // The notice of a copy ("Password copied to the clipboard") with how long
    // the secret stays there, when it does not stay for good.
    QString clipboardNotice(const QString& copied) const;

    // Ends the app at once (the title bar's log-out button), wiping every
    // secret it holds and a copied one on the clipboard.
    void quitApp();
    // Back to the login screen, as at start (the title bar's lock button).
    void lockApp();
    // The moves every screen offers: the home screen, the record list of the
    // category this screen shows (opening on the record `currentKey` names,
    // see ViewData), and the template list.
    void goHome();
    void backToRecordList(const QVariant& currentKey = {});
    void openTemplates();
    bool push(const QString& screenClass, const DataRecord& data = {});

    // Shows a modal box; `onAnswer` runs with the pressed button, and only
    // while this screen still exists.
    void showMessage(const Message& message, std::function<void(MessageButton)> onAnswer = {});
    // The message of a failed check: an OK box with the alert icon and the
    // title "Alert"; the focus moves to `focusTo` at once.
    void alert(const QString& text, const QString& focusTo = {}, std::function<void()> onOk = {});
    // The question before a delete: "Do you want to Delete?" in a Yes/No box
    // with the cancel icon and No as its default (Enter, pressed once too
    // often, keeps what was asked about); Yes runs `onYes` guarded, as
    // `what` (for the failure's line on stderr).
    void askToDelete(const char* what, std::function<void()> onYes);

    void setFocus(const QString& name);

    // Runs `leave` at once when the screen may go (mayLeave), or once the
    // user has agreed to it: the title bar's home, back and log-out buttons.
    void leaveThen(std::function<void()> leave);

    Control& add(const QString& name, Control::Kind kind, const QString& caption = {});
    Control& addButton(const QString& name, const QString& caption, std::function<void()> onTap);
    // The control of that name; a missing one is a programming error.
    Control& at(const QString& name) const;

signals:
    void titleChanged();
    void stateChanged();
    void focusControlChanged();
    void noticeChanged();

protected:
    // What a screen runs when it has been created and is on top: it opens
    // its connection and loads what it shows.
    virtual void onCreated() {}

    // The title bar: the home button, a back button when `back` is given,
    // and the lock and log-out buttons at the end.
    void addTitleBar(std::function<void()> back = {});

    void setTitle(const QString& title);
    void setState(const QString& state);
    // A short notice the view shows for a moment (never a secret).
    void showNotice(const QString& text);

    const std::vector<Control*>& controlList() const { return controls_; }

private:
    void noteFocus(Control& control);
    // Runs a statement's work; a failure is shown in an "Alert" box, then
    // passed on.
    template <class Work> auto telling(Work&& work) -> decltype(work());

    AppContext& context_;
    QString screenClass_;
    DataRecord data_;
    QString title_;
    QString state_;
    QString focusControl_;
    QString notice_;
    QQmlPropertyMap controlMap_;
    std::vector<Control*> controls_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<TimerHandle> noticeTimer_;
    Control* homeButton_ = nullptr;
    Control* backButton_ = nullptr;
    Control* lockButton_ = nullptr;
    Control* logOutButton_ = nullptr;
};

// The rotating banner at the foot of a screen: the image control `footer`.
class FooterBanner {
public:
    static constexpr std::array<const char*, 5> kImages = {
        "banner1.png", "banner2.png", "banner3.png", "banner4.png", "banner5.png"};
    static constexpr int kPeriodMillis = 20000;

    explicit FooterBanner(Screen& screen);

    // Shows the first image and starts turning them every kPeriodMillis.
    void start();
    void showNext();
    // A tap on the banner: the maker's web site.
    void openMakerSite();

    int index() const { return index_; }
    Control& control() const { return footer_; }

private:
    void show(std::size_t entry);

    Screen& screen_;
    Control& footer_;
    int index_ = 0;
    std::unique_ptr<TimerHandle> timer_;
};

} // namespace tavrel
