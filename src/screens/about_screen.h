// The about screen: the product, its maker's web site, the way to the log of
// login attempts, and where the vault and its key are kept and when it was
// last backed up. It opens no database.
#pragma once

#include "screens/screen.h"

namespace tavrel {

class AboutScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    // The controls the view binds, by role (btnInfo, imgIcon, lblName,
    // lblVersion, lblDescription, txtUrl, btnWeb, btnLogs, btnVault, lblVaultFile,
    // lblKeyFile, lblBackupNote, lblLastBackup, footer).
    Q_PROPERTY(tavrel::Control* infoButton READ infoButton CONSTANT)
    Q_PROPERTY(tavrel::Control* productIcon READ productIcon CONSTANT)
    Q_PROPERTY(tavrel::Control* productName READ productName CONSTANT)
    Q_PROPERTY(tavrel::Control* version READ version CONSTANT)
    Q_PROPERTY(tavrel::Control* description READ description CONSTANT)
    Q_PROPERTY(tavrel::Control* webAddress READ webAddress CONSTANT)
    Q_PROPERTY(tavrel::Control* webButton READ webButton CONSTANT)
    Q_PROPERTY(tavrel::Control* logButton READ logButton CONSTANT)
    Q_PROPERTY(tavrel::Control* vaultButton READ vaultButton CONSTANT)
    Q_PROPERTY(tavrel::Control* vaultFile READ vaultFile CONSTANT)
    Q_PROPERTY(tavrel::Control* keyFile READ keyFile CONSTANT)
    Q_PROPERTY(tavrel::Control* backupNote READ backupNote CONSTANT)
    Q_PROPERTY(tavrel::Control* lastBackup READ lastBackup CONSTANT)
    Q_PROPERTY(tavrel::Control* banner READ banner CONSTANT)

public:
    AboutScreen(AppContext& context, const QString& screenClass, const DataRecord& data);

    void openLoginLog();
    void openVault();

    const FooterBanner& footerBanner() const { return banner_; }

    Control* infoButton() const { return infoButton_; }
    Control* productIcon() const { return productIcon_; }
    Control* productName() const { return productName_; }
    Control* version() const { return version_; }
    Control* description() const { return description_; }
    Control* webAddress() const { return webAddress_; }
    Control* webButton() const { return webButton_; }
    Control* logButton() const { return logButton_; }
    Control* vaultButton() const { return vaultButton_; }
    Control* vaultFile() const { return vaultFile_; }
    Control* keyFile() const { return keyFile_; }
    Control* backupNote() const { return backupNote_; }
    Control* lastBackup() const { return lastBackup_; }
    Control* banner() const { return &banner_.control(); }

protected:
    void onCreated() override;

private:
    FooterBanner banner_;
    // The controls, children of the screen.
    Control* infoButton_ = nullptr;
    Control* productIcon_ = nullptr;
    Control* productName_ = nullptr;
    Control* description_ = nullptr;
    Control* version_ = nullptr;
    Control* webAddress_ = nullptr;
    Control* webButton_ = nullptr;
    Control* logButton_ = nullptr;
    Control* vaultButton_ = nullptr;
    Control* vaultFile_ = nullptr;
    Control* keyFile_ = nullptr;
    Control* backupNote_ = nullptr;
    Control* lastBackup_ = nullptr;
};

} // namespace tavrel
