// The login screen's tests share this: a vault of the current build (see
// VaultFixture), the screen on top, and the vault's code and log as the
// screen left them.
#pragma once

#include "app/field_cipher.h"
#include "app/settings.h"
#include "app/vault_key.h"
#include "crypto/aes.h"
#include "screens/login_screen.h"
#include "support/vault_fixture.h"

#include <QDateTime>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tavrel::testing {

inline const QString kLogInTitle = QStringLiteral("Welcome to Corvane Vazoz");
inline const QString kInvalid = QStringLiteral("Invalid Login Code");
inline const QString kMismatch = QStringLiteral("Confirmation Code Missmatch");

inline QString announcement(int failed) {
    return QStringLiteral("Failed Login Attempts %1,Check you Log Files.").arg(failed);
}

inline qint64 utcMillis(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

class LoginTest : public VaultFixture {
protected:
    LoginScreen& login() { return top<LoginScreen>(); }
    QString text(const QString& name) { return control(name).text(); }
    bool shown(const QString& name) { return control(name).isVisible(); }
    bool enabled(const QString& name) { return control(name).isEnabled(); }

    // A vault whose code was set on an earlier run, under `key`.
    void storeCode(const QString& code, const QString& key = kTestVaultKey) {
        sql(QStringLiteral("CREATE TABLE IF NOT EXISTS login_master (LCODE TEXT,LDATE TEXT)"));
        sql(QStringLiteral("INSERT INTO login_master (rowid,LCODE,LDATE) VALUES (1,:C,NULL)"),
            {{QStringLiteral(":C"),
              encryptField(code, key, crypto::AES::nonceFor(1'700'000'000'000))}});
    }

    void logInWith(const QString& code) {
        type(QStringLiteral("txtLoginCode"), code);
        tap(QStringLiteral("btnLogin"));
    }

    void typeNewCode(const QString& code, const QString& confirmation) {
        type(QStringLiteral("txtNewCode"), code);
        type(QStringLiteral("txtConfCode"), confirmation);
    }

    // The next run of the app: a new stack, started afresh on the same vault,
    // with the context as the start makes it from vault.key.
    void restart() {
        navigator.reset();
        context->forgetKey();
        KeyFile file = readKeyFile(dir.path());
        context->keyFile = file.kind;
        context->vaultKey = std::move(file.plainKey);
        navigator = std::make_unique<Navigator>(*context, registry);
        start();
    }

    // A vault whose first code `code` was set through the screen: its key
    // (kTestVaultKey, or a new one after firstRun()) is sealed under it.
    void setFirstCode(const QString& code) {
        start();
        typeNewCode(code, code);
        tap(QStringLiteral("btnSetCode"));
        ASSERT_EQ(login().state(), "State1");
        ASSERT_TRUE(looksSealed(keyFileBytes()));
    }

    // Failed attempts in a row, as the throttle counts them.
    int throttled() { return Settings(dir.path()).throttle().failures; }

    // "LGDATE|LGSTAT|VIEWED" per row of the log, in the order of the attempts.
    QStringList attempts() {
        QStringList out;
        for (const Row& r :
             sql(QStringLiteral("SELECT LGDATE,LGSTAT,VIEWED FROM watchdog ORDER BY rowid"))) {
            out << r.value("LGDATE").toString() + '|' + r.value("LGSTAT").toString() + '|' +
                       r.value("VIEWED").toString();
        }
        return out;
    }
    QStringList statuses() {
        QStringList out;
        for (const QString& a : attempts()) {
            out << a.section('|', 1, 1);
        }
        return out;
    }

    // The stored code, decrypted under `key` (by default the test vault key).
    QString storedCode(const VaultKey& key = {}) {
        const Rows rows = sql(QStringLiteral("SELECT rowid AS R,* FROM login_master"));
        EXPECT_EQ(rows.size(), 1) << "login_master holds exactly one row";
        if (rows.isEmpty()) return {};
        EXPECT_EQ(rows[0].value("R").toLongLong(), 1);
        EXPECT_TRUE(rows[0].value("LDATE").isNull());
        return decryptField(rows[0].value("LCODE").toString(),
                            key.isSet() ? key.text() : kTestVaultKey);
    }

    QStringList visibleControls() {
        QStringList out;
        for (const QString& name : screen().controlNames()) {
            if (control(name).isVisible()) out << name;
        }
        return out;
    }
};

} // namespace tavrel::testing
