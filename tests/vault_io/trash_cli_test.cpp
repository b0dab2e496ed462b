// tavrel-cli trash, show --history and export --with-trash, run in-process on
// vaults whose trash and history the nets wrote as the app's editors do: the
// list, a restore, emptying, an old vault without those tables, a record's
// versions with their secrets masked, and the trash in and out of an export.
#include "cli/cli.h"
#include "cli/vault_records.h"
#include "crypto/aes.h"
#include "screens/kinds/kinds.h"
#include "screens/nets/record_nets.h"
#include "storage/database.h"
#include "support/test_vault.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tavrel {
namespace {

constexpr char kKey[] = "0123456789ABCDEF0123456789";

QString enc(const QString& text) {
    return QString::fromStdU16String(crypto::AES::encrypt(
        text.toStdU16String(), QString::fromLatin1(kKey).toStdU16String(), 256));
}

QString dec(const QVariant& stored) {
    return QString::fromStdU16String(crypto::AES::decrypt(
        stored.toString().toStdU16String(), QString::fromLatin1(kKey).toStdU16String(), 256));
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class TrashCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        codeFile_ = tmp_.filePath("code");
        QFile code(codeFile_);
        ASSERT_TRUE(code.open(QIODevice::WriteOnly));
        code.write(test::kTestCode.toUtf8() + '\n');
        dir_ = test::makeTestVault(tmp_.filePath("vault"), test::KeyForm::Sealed,
                                   QString::fromLatin1(kKey));
        db_ = std::make_unique<Database>(QDir(dir_).filePath("tavrel.db"));
        nets_ = std::make_unique<nets::RecordNets>(*db_, key_);
    }

    Outcome cli(QStringList args) const {
        args << "--data-dir" << dir_ << "--code-file" << codeFile_;
        std::vector<std::string> argv;
        for (const QString& a : args)
            argv.push_back(a.toStdString());
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        Outcome r;
        r.status = cli::run(argv, in, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // A record deleted as an editor deletes it: kept in the trash, then the
    // editor's delete statement, in one transaction.
    void deleteRecord(const RecordKind& kind, qint64 key, qint64 at) {
        db_->transaction([&] {
            nets_->keepDeleted(kind.editorClass, kind.description(), key, at);
            db_->run(deleteStatement(kind.description()),
                     {{QLatin1Char(':') + kind.editor.keyColumn, key}});
        });
    }

    qint64 addWebsite(const QString& name, const QString& password) {
        db_->run(QStringLiteral("INSERT INTO web_master (RNAME,SERVER,LOGIN,PWD,NOTES,COMP) "
                                "VALUES(:N,'example.org',:L,:P,'',0)"),
                 {{":N", name}, {":L", enc("me")}, {":P", enc(password)}});
        return db_->lastInsertId();
    }

    QString dir_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<nets::RecordNets> nets_;
    QTemporaryDir tmp_;
    QString codeFile_;
    VaultKey key_ = VaultKey::fromDigits(QString::fromLatin1(kKey));
};

const RecordKind& kind(int code) {
    return recordKindFor(code);
}

TEST_F(TrashCliTest, TrashListsRestoresAndEmptiesAsTheAppDoes) {
    db_->run(
        QStringLiteral("INSERT INTO bank_master (BID,BANK,ACNO,PWD) VALUES(4,'First','007',:P)"),
        {{":P", enc("pw")}});
    const Row bank = db_->run(QStringLiteral("SELECT * FROM bank_master")).value(0);
    const qint64 site = addWebsite("Shop", "s3cret");
    deleteRecord(kind(5), 4, 1'800'000'000'000);
    deleteRecord(kind(3), site, 1'800'000'060'000);

    Outcome listed = cli({"trash"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "Trash: 2 entries, newest first\n"
                          "  Websites/" +
                              std::to_string(site) + "       " +
                              nets::shownTime(1'800'000'060'000).toStdString() +
                              "  Shop  \u2014  example.org\n"
                              "  Bank Accounts/4  " +
                              nets::shownTime(1'800'000'000'000).toStdString() +
                              "  First  \u2014  007\n");
    const Outcome json = cli({"trash", "--json"});
    EXPECT_NE(json.out.find("\"category\": \"Bank Accounts\""), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find("s3cret"), std::string::npos) << "no secret is listed";

    // Named as ls names a category, in any case.
    const Outcome restored = cli({"trash", "restore", "bank accounts/4"});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.out, "Restored Bank Accounts/4\n");
    EXPECT_EQ(db_->run(QStringLiteral("SELECT * FROM bank_master")).value(0), bank);
    const Outcome again = cli({"trash", "restore", "Bank Accounts/4"});
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(again.err, "tavrel-cli: the trash holds no entry Bank Accounts/4 (tavrel-cli trash "
                         "lists them)\n");

    const Outcome emptied = cli({"trash", "empty"});
    ASSERT_EQ(emptied.status, 0) << emptied.err;
    EXPECT_EQ(emptied.out, "The trash is empty; 1 entry was deleted for ever.\n");
    EXPECT_EQ(db_->run(QStringLiteral("SELECT * FROM trash")).size(), 0);
    EXPECT_EQ(cli({"trash"}).out, "The trash is empty.\n");

    for (const QStringList& wrong :
         {QStringList{"trash", "restore"}, QStringList{"trash", "burn"},
          QStringList{"trash", "empty", "now"}, QStringList{"trash", "restore", "Bank Accounts"}}) {
        EXPECT_EQ(cli(wrong).status, 2) << wrong.join(' ').toStdString();
    }
}

TEST_F(TrashCliTest, AVaultOfAnEarlierBuildHasAnEmptyTrashAndNoHistory) {
    db_->run(QStringLiteral("DROP TABLE trash"));
    db_->run(QStringLiteral("DROP TABLE history"));
    const qint64 site = addWebsite("Shop", "s3cret");
    EXPECT_EQ(cli({"trash"}).out, "The trash is empty.\n");
    const Outcome history = cli({"show", "--history", "Websites/" + QString::number(site)});
    ASSERT_EQ(history.status, 0) << history.err;
    EXPECT_EQ(history.out, "Websites/" + std::to_string(site) + ": no earlier version\n");
}

TEST_F(TrashCliTest, ShowHistoryListsTheVersionsWithTheirSecretsMasked) {
    const qint64 site = addWebsite("Shop", "first");
    const EditorDescription d = kind(3).description();
    const auto update = [&](const QString& name, const QString& password, qint64 at) {
        const auto text = [&](const Field& f) {
            return f.column == "PWD"      ? password
                   : f.column == "RNAME"  ? name
                   : f.column == "LOGIN"  ? QStringLiteral("me")
                   : f.column == "SERVER" ? QStringLiteral("example.org")
                                          : QStringLiteral("");
        };
        db_->transaction([&] {
            nets_->keepVersion("web_entry", d, site, text, dec, at, 10);
            db_->run(saveStatement(d, true), saveParameters(d, site, text, enc));
        });
    };
    update("Shop", "second", 1'800'000'000'000);
    update("Store", "second", 1'800'000'060'000);

    const QString name = "Websites/" + QString::number(site);
    const Outcome masked = cli({"show", "--history", name});
    ASSERT_EQ(masked.status, 0) << masked.err;
    EXPECT_EQ(masked.out,
              name.toStdString() + ": 2 earlier versions, newest first\n  " +
                  nets::shownTime(1'800'000'060'000).toStdString() + "\n    Name: Shop\n  " +
                  nets::shownTime(1'800'000'000'000).toStdString() + "\n    Password: ********\n");
    const Outcome revealed = cli({"show", "--history", "--reveal", name});
    EXPECT_NE(revealed.out.find("    Password: first\n"), std::string::npos) << revealed.out;
    const Outcome json = cli({"show", "--history", "--json", name});
    EXPECT_NE(json.out.find("\"value\": null"), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find("first"), std::string::npos) << json.out;
}

TEST_F(TrashCliTest, ExportLeavesTheTrashOutUnlessAskedAndImportLeavesItOut) {
    addWebsite("Kept", "k");
    const qint64 gone = addWebsite("Gone", "trashed secret");
    deleteRecord(kind(3), gone, 1'800'000'000'000);
    const QString plain = tmp_.filePath("plain.csv");
    const QString with = tmp_.filePath("with.csv");
    ASSERT_EQ(cli({"export", "--format", "csv", plain}).status, 0);
    ASSERT_EQ(cli({"export", "--format", "csv", "--with-trash", with}).status, 0);
    QFile a(plain);
    QFile b(with);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray without = a.readAll();
    const QByteArray withTrash = b.readAll();
    EXPECT_FALSE(without.contains("trashed secret"));
    EXPECT_TRUE(withTrash.startsWith(without)) << "the trash follows the records";
    EXPECT_TRUE(withTrash.contains("Websites,trash 1,Password,trashed secret")) << withTrash.data();

    const QString other = test::makeTestVault(tmp_.filePath("other"), test::KeyForm::Sealed,
                                              QString::fromLatin1(kKey));
    QStringList args{"import",     "--format", "csv",         with,
                     "--data-dir", other,      "--code-file", codeFile_};
    std::vector<std::string> argv;
    for (const QString& s : args)
        argv.push_back(s.toStdString());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(cli::run(argv, in, out, err), 0) << err.str();
    EXPECT_NE(err.str().find("5 rows of the trash left out"), std::string::npos) << err.str();
    Database imported(QDir(other).filePath("tavrel.db"));
    EXPECT_EQ(imported.run(QStringLiteral("SELECT RNAME FROM web_master")).size(), 1);
}

TEST_F(TrashCliTest, TheCommandLinesConnectionDeletesSecurely) {
    cli::Vault vault(dir_, cli::CodeSource{codeFile_.toStdString(), {}});
    EXPECT_EQ(vault.database().run(QStringLiteral("PRAGMA secure_delete")).value(0).first().toInt(),
              1);
}

} // namespace
} // namespace tavrel
