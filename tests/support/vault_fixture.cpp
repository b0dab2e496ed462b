#include "vault_fixture.h"

#include "app/field_cipher.h"
#include "app/vault_key.h"
#include "crypto/aes.h"
#include "screens/registry.h"
#include "storage/database.h"
#include "storage/own_tables.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tavrel::testing {

VaultFixture::VaultFixture() {
    installShippedDatabase(dir.path());
    {
        // As the start leaves a vault: with Tavrel's own tables.
        Database vault(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
        addOwnTables(vault);
    }
    if (const QString error = writeVaultKeyFile(keyFilePath(), kTestVaultKey); !error.isEmpty()) {
        ADD_FAILURE() << error.toStdString();
    }
    context = std::make_unique<AppContext>(
        AppContext{platform, dir.path(), VaultKey::fromDigits(kTestVaultKey)});
    context->keyFile = KeyFile::Kind::Plain;
    context->sealPolicy = SealPolicy::minimum();
    registerScreens(registry);
    navigator = std::make_unique<Navigator>(*context, registry);
    readSettings();
    previousSink_ = setFailureSink([this](const std::string& line) { failures.push_back(line); });
}

VaultFixture::~VaultFixture() {
    navigator.reset();
    services.reset();
    db_.reset();
    setFailureSink(previousSink_);
}

void VaultFixture::start() {
    navigator->start();
}

void VaultFixture::firstRun() {
    QFile::remove(keyFilePath());
    context->forgetKey();
    context->keyFile = KeyFile::Kind::Missing;
}

QString VaultFixture::keyFilePath() const {
    return vaultKeyPath(dir.path());
}

QByteArray VaultFixture::keyFileBytes() const {
    QFile file(keyFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

VaultKey VaultFixture::keyFileOpens(const QString& code) const {
    KeyFile file = readKeyFile(dir.path());
    if (file.kind == KeyFile::Kind::Plain) {
        return std::move(file.plainKey);
    }
    if (file.kind != KeyFile::Kind::Sealed) {
        return {};
    }
    std::optional<OpenedKey> opened = openVaultKey(file.sealed, code);
    return opened ? std::move(opened->key) : VaultKey();
}

Screen& VaultFixture::screen() {
    return top<Screen>();
}

QString VaultFixture::topClass() const {
    return navigator->screenClass();
}

Control& VaultFixture::control(const QString& name) {
    Control* c = screen().control(name);
    if (!c) {
        ADD_FAILURE() << topClass().toStdString() << " has no control " << name.toStdString();
        throw std::runtime_error("no such control");
    }
    return *c;
}

void VaultFixture::type(const QString& name, const QString& text) {
    control(name).edit(text);
}

void VaultFixture::tap(const QString& name) {
    control(name).tap();
}

void VaultFixture::toggle(const QString& name, bool checked) {
    control(name).toggle(checked);
}

void VaultFixture::activate(const QString& list, int row) {
    control(list).activate(row);
}

bool VaultFixture::back() {
    return navigator->back();
}

void VaultFixture::answer(MessageButton button) {
    EXPECT_TRUE(platform.press(button)) << "no message box was open";
}

QString VaultFixture::openMessageText() const {
    const Message* m = platform.openMessage();
    return m ? m->text : QString();
}

Rows VaultFixture::sql(const QString& statement, const QVariantMap& params) {
    if (!db_) {
        db_ = std::make_unique<Database>(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
    }
    return db_->run(statement, params);
}

qint64 VaultFixture::count(const QString& table) {
    return sql(QStringLiteral("SELECT count(*) AS N FROM ") + table)
        .value(0)
        .value("N")
        .toLongLong();
}

void VaultFixture::settle() {
    QCoreApplication::sendPostedEvents();
    navigator->reap();
}

void VaultFixture::readSettings() {
    services.reset();
    services = std::make_unique<RunServices>(*context, Settings(dir.path()));
}

QString VaultFixture::encrypt(const QString& text, qint64 nowMillis) {
    return encryptField(text, kTestVaultKey, crypto::AES::nonceFor(nowMillis));
}

QString VaultFixture::decrypt(const QString& text) {
    return decryptField(text, kTestVaultKey);
}

} // namespace tavrel::testing
