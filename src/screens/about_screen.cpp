/*
 * Fills a screen with the app's name, version, web address, vault file locations and last backup.
 * The constructor adds the controls in order and sets their texts from the application version,
 * the data directory and the settings stored there. Its buttons call back into the screen, to open
 * the web address or to push another screen. The banner is started later, from onCreated.
 */
#include "about_screen.h"

#include "app/addresses.h"
#include "app/assets.h"
#include "app/settings.h"
#include "app/vault_key.h"
#include "screens/backup_age.h"
#include "storage/shipped_database.h"

#include <QCoreApplication>
#include <QDir>

namespace tavrel {

AboutScreen::AboutScreen(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data), banner_(*this) {
    setTitle(tr("About"));
    addTitleBar();
    // The information button stands in the title bar and does nothing here.
    infoButton_ = &add(QStringLiteral("btnInfo"), Control::Kind::Button, tr("Information"));

    productIcon_ = &add(QStringLiteral("imgIcon"), Control::Kind::Image, tr("Tavrel icon"));
    productIcon_->setImage(assetUrl(QStringLiteral("tavrel.png")));
    productName_ = &add(QStringLiteral("lblName"), Control::Kind::Label);
    productName_->setText(tr("Tavrel"));
    description_ = &add(QStringLiteral("lblDescription"), Control::Kind::Label);
    description_->setText(tr("Your personal vault for bank accounts, cards, documents "
                             "and passwords. Every secret is encrypted on this device."));
    // An empty version hides the label instead of leaving "Version " with nothing after it; "2.1"
    // would read "Version 2.1".
    const QString shownVersion = QCoreApplication::applicationVersion();
    version_ = &add(QStringLiteral("lblVersion"), Control::Kind::Label);
    version_->setText(shownVersion.isEmpty() ? QString() : tr("Version %1").arg(shownVersion));
    version_->setVisible(!shownVersion.isEmpty());

    webAddress_ = &add(QStringLiteral("txtUrl"), Control::Kind::Label, tr("Web site"));
    webAddress_->setText(QString::fromLatin1(addresses::kMakerSiteShown));
    // The address is read from the label at the press, so what opens is what the label shows at
    // that moment.
    webButton_ = &addButton(QStringLiteral("btnWeb"), tr("Visit the web site"),
                            [this] { openWebAddress(webAddress_->text()); });
    logButton_ =
        &addButton(QStringLiteral("btnLogs"), tr("View login log"), [this] { openLoginLog(); });
    vaultButton_ = &addButton(QStringLiteral("btnVault"), tr("Back up, export, import"),
                              [this] { openVault(); });

    // Where the vault is kept, so that it can be backed up with its key.
    const QDir dataDir(context.dataDir);
    // Both paths are built from the directory and the file name alone, without looking at the
    // disk. The native separators are for reading: on Windows C:/v/x shows as C:\v\x.
    vaultFile_ = &add(QStringLiteral("lblVaultFile"), Control::Kind::Label, tr("Vault file"));
    vaultFile_->setText(
        QDir::toNativeSeparators(dataDir.filePath(QString::fromLatin1(kDatabaseFileName))));
    keyFile_ = &add(QStringLiteral("lblKeyFile"), Control::Kind::Label, tr("Vault key file"));
    keyFile_->setText(
        QDir::toNativeSeparators(dataDir.filePath(QString::fromLatin1(kVaultKeyFileName))));
    backupNote_ = &add(QStringLiteral("lblBackupNote"), Control::Kind::Label);
    backupNote_->setText(tr("Keep a copy of the key file with every backup of the vault: "
                            "without it, the encrypted fields of the copy cannot be "
                            "read. Keep both where only you can reach them."));
    lastBackup_ = &add(QStringLiteral("lblLastBackup"), Control::Kind::Label, tr("Last backup"));
    // Worked out once, from settings read here; a backup made later does not change this text by
    // itself.
    lastBackup_->setText(lastBackupText(Settings(context.dataDir)));
    // Focus goes by control name, so this has to follow the adding of the button.
    setFocus(webButton_->name());
}

// The banner is bound to this screen before the constructor body has added a control, so its start
// waits until here.
void AboutScreen::onCreated() {
    banner_.start();
}

void AboutScreen::openLoginLog() {
    push(QStringLiteral("logFile"));
}

void AboutScreen::openVault() {
    push(QStringLiteral("vault"));
}

} // namespace tavrel
