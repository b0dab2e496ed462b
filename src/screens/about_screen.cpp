#include "screens/about_screen.h"

#include "app/addresses.h"
#include "app/assets.h"
#include "app/vault_key.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDir>

namespace tavrel {

about::about(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data), banner_(*this) {
    setTitle(QStringLiteral("About"));
    addTitleBar();
    // The information button stands in the title bar and does nothing here.
    add(QStringLiteral("btnInfo"), Control::Kind::Button, QStringLiteral("Information"));

    add(QStringLiteral("imgIcon"), Control::Kind::Image, QStringLiteral("Tavrel icon"))
        .setImage(assetUrl(QStringLiteral("tavrel.png")));
    add(QStringLiteral("lblName"), Control::Kind::Label).setText(QStringLiteral("Tavrel"));
    add(QStringLiteral("lblDescription"), Control::Kind::Label)
        .setText(QStringLiteral("Your personal vault for bank accounts, cards, documents and "
                                "passwords. Every secret is encrypted on this device."));
    const QString version = QCoreApplication::applicationVersion();
    Control& versionLabel = add(QStringLiteral("lblVersion"), Control::Kind::Label);
    versionLabel.setText(version.isEmpty() ? QString() : QStringLiteral("Version ") + version);
    versionLabel.setVisible(!version.isEmpty());

    add(QStringLiteral("txtUrl"), Control::Kind::Label, QStringLiteral("Web site"))
        .setText(QString::fromLatin1(addresses::kMakerSiteShown));
    addButton(QStringLiteral("btnWeb"), QStringLiteral("Visit the web site"),
              [this] { openWebAddress(at(QStringLiteral("txtUrl")).text()); });
    addButton(QStringLiteral("btnLogs"), QStringLiteral("View login log"), [this] { loadLogs(); });

    // Where the vault is kept, so that it can be backed up with its key.
    const QDir dataDir(context.dataDir);
    add(QStringLiteral("lblVaultFile"), Control::Kind::Label, QStringLiteral("Vault file"))
        .setText(
            QDir::toNativeSeparators(dataDir.filePath(QString::fromLatin1(kDatabaseFileName))));
    add(QStringLiteral("lblKeyFile"), Control::Kind::Label, QStringLiteral("Vault key file"))
        .setText(
            QDir::toNativeSeparators(dataDir.filePath(QString::fromLatin1(kVaultKeyFileName))));
    add(QStringLiteral("lblBackupNote"), Control::Kind::Label)
        .setText(QStringLiteral("Keep a copy of the key file with every backup of the vault: "
                                "without it, the encrypted fields of the copy cannot be read. "
                                "Keep both where only you can reach them."));
    setFocus(QStringLiteral("btnWeb"));
}

void about::onCreated() {
    banner_.start();
}

void about::loadLogs() {
    push(QStringLiteral("logFile"));
}

} // namespace tavrel
