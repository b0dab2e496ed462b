// A fresh vault in a temporary data directory, the recording platform, a
// navigator with every screen of the app and the run's services (clipboard
// keeper, idle lock): what a headless screen test needs to type, tap, answer
// message boxes and read the database.
//
// The vault is one of the current build, with Tavrel's own tables as a start
// makes them: its vault.key holds kTestVaultKey
// in the clear, and the context holds that key, as if logged in, so that a
// test may push any screen at once. Its first code keeps that key and seals
// it; firstRun() makes it a vault that has no key file yet. Seals cost
// SealPolicy::minimum(), so that tests stay fast.
#pragma once

#include "app/guard.h"
#include "app/navigator.h"
#include "app/run_services.h"
#include "app/test_platform.h"
#include "screens/row_list_model.h"
#include "screens/screen.h"
#include "storage/database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavrel::testing {

// The vault key every test vault is made with.
inline const QString kTestVaultKey = QStringLiteral("0123456789ABCDEF0123456789");

class VaultFixture : public ::testing::Test {
protected:
    VaultFixture();
    ~VaultFixture() override;

    // Starts the app: LoginScreen becomes the first screen.
    void start();
    // A data directory as at the very first start: no vault.key, no key in
    // the context (the first code makes one).
    void firstRun();
    // The vault key that vault.key holds and `code` opens (a plain key needs
    // none); no key when it does not open.
    VaultKey keyFileOpens(const QString& code) const;
    QString keyFilePath() const;
    QByteArray keyFileBytes() const;

    // The screen on top, as the class the test expects (fails the test
    // otherwise).
    template <class T> T& top() {
        auto* screen = dynamic_cast<T*>(navigator->currentScreen());
        if (!screen) {
            ADD_FAILURE() << "the screen on top is " << topClass().toStdString();
            throw std::runtime_error("unexpected screen on top");
        }
        return *screen;
    }
    Screen& screen();
    QString topClass() const;

    // The user's actions on the screen on top.
    Control& control(const QString& name);
    void type(const QString& name, const QString& text);
    void tap(const QString& name);
    void toggle(const QString& name, bool checked);
    void activate(const QString& list, int row);
    bool back();
    // Answers the message box on show; fails the test when none is.
    void answer(MessageButton button);
    // The text of the box on show, or "" when none is.
    QString openMessageText() const;

    // Reads the vault on a connection of the test's own.
    Rows sql(const QString& statement, const QVariantMap& params = {});
    // Every row of a list, each whole as its editor would receive it.
    static Rows rowsOf(const RowListModel& list) {
        Rows rows;
        for (int i = 0; i < list.count(); ++i)
            rows << *list.rowAt(i);
        return rows;
    }
    qint64 count(const QString& table);

    // Destroys screens that have left the top, as the event loop would.
    void settle();

    // Sets up the clipboard keeper and the idle lock again from the settings
    // file, as a new run would (the fixture starts with the defaults).
    void readSettings();

    // The encryption of `text` under the test vault key, and back.
    static QString encrypt(const QString& text, qint64 nowMillis = 1'700'000'000'000);
    static QString decrypt(const QString& text);

    QTemporaryDir dir;
    TestPlatform platform;
    std::unique_ptr<AppContext> context;
    ScreenRegistry registry;
    std::unique_ptr<Navigator> navigator;
    std::unique_ptr<RunServices> services;
    std::vector<std::string> failures; // lines that would have gone to stderr

private:
    std::unique_ptr<Database> db_;
    FailureSink previousSink_;
};

} // namespace tavrel::testing
