// Statements that fail for reasons outside the app, through the real
// screens: a read-only vault file or folder, a full disk, a damaged page and
// a vault another program holds. Each time the user is told in an "Alert"
// box, the screen stays as it was, and nothing is written.
#include "support/unwritable.h"
#include "support/vault_fixture.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <string>

namespace tavrel::testing {
namespace {

const std::string kReadOnly = std::string(
    "The vault could not be written: the vault file or its folder is read-only. The change "
    "was not saved.");
const std::string kFull =
    std::string("The vault could not be written: the disk is full. The change was not saved.");
const std::string kDamagedRead =
    std::string("The vault could not be read: the vault file is damaged.");
const std::string kDamagedWrite = std::string(
    "The vault could not be written: the vault file is damaged. The change was not saved.");
const std::string kBusy = std::string("The vault could not be written: the vault is busy: another "
                                      "program is using it. The change was not saved.");

class VaultFailureTest : public VaultFixture {
protected:
    QString vaultPath() const { return QDir(dir.path()).filePath(QStringLiteral("tavrel.db")); }

    void setCode(const QString& code) {
        start();
        type(QStringLiteral("txtNewCode"), code);
        type(QStringLiteral("txtConfCode"), code);
        tap(QStringLiteral("btnSetCode"));
        ASSERT_EQ(screen().state(), "State1");
    }

    // Log in with the right code while the vault cannot be written.
    void expectLogInSaysSo(const std::string& told) {
        const qint64 attempts = count(QStringLiteral("watchdog"));
        type(QStringLiteral("txtLoginCode"), QStringLiteral("2468"));
        tap(QStringLiteral("btnLogin"));
        EXPECT_EQ(topClass(), "TavrelHome");
        EXPECT_EQ(box(), told);
        ASSERT_NE(platform.openMessage(), nullptr);
        EXPECT_EQ(platform.openMessage()->title, "Alert");
        EXPECT_EQ(platform.openMessage()->icon, MessageIcon::Alert);
        EXPECT_TRUE(control(QStringLiteral("lblMIss")).text().isEmpty())
            << "not \"Invalid Login Code\": the code was right";
        EXPECT_EQ(control(QStringLiteral("txtLoginCode")).text(), "2468");
        answer(MessageButton::Ok);
        EXPECT_EQ(count(QStringLiteral("watchdog")), attempts);
        ASSERT_EQ(failures.size(), 1u) << "the line for stderr stays";
        EXPECT_EQ(failures[0].find("2468"), std::string::npos);
        failures.clear();
    }

    std::string box() const { return openMessageText().toStdString(); }

    ViewData bankList() const {
        ViewData data;
        data.categoryCode = 5;
        data.title = QStringLiteral("Bank Accounts");
        return data;
    }

    // A new bank record typed in the editor on top, then Save.
    void typeAndSave(const QString& address) {
        type(QStringLiteral("txtBank"), QStringLiteral("Northbank"));
        type(QStringLiteral("txtAcNo"), QStringLiteral("0042"));
        type(QStringLiteral("txtAddress"), address);
        type(QStringLiteral("txtPWD"), QStringLiteral("s3cret-pw"));
        tap(QStringLiteral("btnSave"));
    }

    void openEditor() { ASSERT_TRUE(navigator->push(QStringLiteral("bank_entry"), bankList())); }

    void expectEditorKept(const QString& address) {
        EXPECT_EQ(topClass(), "bank_entry");
        EXPECT_EQ(control(QStringLiteral("txtBank")).text(), "Northbank");
        EXPECT_EQ(control(QStringLiteral("txtAddress")).text(), address);
        EXPECT_EQ(control(QStringLiteral("txtPWD")).text(), "s3cret-pw");
        for (const std::string& line : failures) {
            EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
            EXPECT_EQ(line.find("Northbank"), std::string::npos) << line;
        }
    }
};

TEST_F(VaultFailureTest, LogInOnAReadOnlyVaultFileOrFolderSaysSo) {
    setCode(QStringLiteral("2468"));
    const struct {
        const char* what;
        QString path;
    } cases[] = {{"the vault file", vaultPath()}, {"its folder", dir.path()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Unwritable> lock(std::in_place, c.path);
        if (!lock->ok()) GTEST_SKIP() << "cannot make " << c.what << " read-only here";
        // A new login screen, as at the next start, on the read-only vault.
        navigator = std::make_unique<Navigator>(*context, registry);
        start();
        ASSERT_EQ(screen().state(), "State1");
        expectLogInSaysSo(kReadOnly);
        lock.reset();
        // The connection stays read-only; at the next start the log-in works.
        navigator = std::make_unique<Navigator>(*context, registry);
        start();
        type(QStringLiteral("txtLoginCode"), QStringLiteral("2468"));
        tap(QStringLiteral("btnLogin"));
        EXPECT_EQ(topClass(), "home");
        EXPECT_FALSE(platform.messageOpen());
    }
}

TEST_F(VaultFailureTest, SaveOnAFullDiskSaysSoAndKeepsTheInput) {
    openEditor();
    // The editor's own connection may not grow the file: SQLite answers as
    // for a full disk.
    Database& db = screen().database();
    const qint64 pages = db.run(QStringLiteral("PRAGMA page_count")).value(0).first().toLongLong();
    db.run(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
    const QString address = QString(20000, QLatin1Char('x'));
    typeAndSave(address);
    EXPECT_EQ(box(), kFull);
    answer(MessageButton::Ok);
    expectEditorKept(address);
    EXPECT_EQ(count(QStringLiteral("bank_master")), 0);
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(VaultFailureTest, ADamagedPageOfATableIsToldWhenListingAndSaving) {
    // One record, then its table's page overwritten as a bad sector would.
    sql(QStringLiteral("INSERT INTO bank_master (BANK,ACNO) VALUES('Old bank','1')"));
    const qint64 root = sql(QStringLiteral("SELECT rootpage AS R FROM sqlite_master WHERE "
                                           "name='bank_master'"))
                            .value(0)
                            .value("R")
                            .toLongLong();
    const qint64 pageSize = sql(QStringLiteral("PRAGMA page_size")).value(0).first().toLongLong();
    {
        QFile file(vaultPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((root - 1) * pageSize));
        file.write(QByteArray(static_cast<int>(pageSize), '\xA5'));
    }

    ASSERT_TRUE(navigator->push(QStringLiteral("bank_home"), bankList()));
    EXPECT_EQ(box(), kDamagedRead) << "not a blank list";
    answer(MessageButton::Ok);
    failures.clear();

    openEditor();
    typeAndSave(QStringLiteral("Main street 1"));
    EXPECT_EQ(box(), kDamagedWrite);
    answer(MessageButton::Ok);
    expectEditorKept(QStringLiteral("Main street 1"));
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(VaultFailureTest, AVaultHeldByAnotherProgramIsToldAfterTheWait) {
    openEditor();
    sql(QStringLiteral("BEGIN EXCLUSIVE"));
    typeAndSave(QStringLiteral("y"));
    EXPECT_EQ(box(), kBusy);
    answer(MessageButton::Ok);
    expectEditorKept(QStringLiteral("y"));
    sql(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(count(QStringLiteral("bank_master")), 0);
    // Once the other program lets go, the same Save goes through.
    tap(QStringLiteral("btnSave"));
    EXPECT_EQ(box(), "Saved");
    EXPECT_EQ(count(QStringLiteral("bank_master")), 1);
}

} // namespace
} // namespace tavrel::testing
