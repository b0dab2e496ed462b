// The vault key sealed under the login code, through the login screen: the
// first code seals it, a log-in opens it, a change seals it again, a vault
// of an earlier build (its key in the clear) is sealed at its first good
// log-in with every value encrypted again, and what a kill or an unwritable
// key file leaves still opens. And the point of it all: the two files of a
// vault, copied, open nothing without the code.
#include "login/login_fixture.h"
#include "screens/record_kind.h"
#include "screens/vault_reencrypt.h"
#include "support/unwritable.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace tavrel::testing {
namespace {

constexpr qint64 kEarlier = 1'700'000'000'000; // one nonce for every value of an old vault

// A run of 26 hexadecimal digits: a vault key in the clear.
bool holdsKeyDigits(const QByteArray& bytes) {
    static const QRegularExpression run(QStringLiteral("[0-9A-Fa-f]{26}"));
    return run.match(QString::fromLatin1(bytes)).hasMatch();
}

QByteArray nonceOf(const QString& stored) {
    return QByteArray::fromBase64(stored.toLatin1()).left(8);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "table.COLUMN" of every encrypted field the record kinds describe.
QSet<QString> describedSecrets() {
    QSet<QString> out;
    auto add = [&out](const EditorDescription& editor) {
        for (const Field& field : editor.fields) {
            if (field.encrypted) out << editor.table + '.' + field.column;
        }
    };
    for (const RecordKind& kind : builtInKinds())
        add(kind.editor);
    add(templateKind().editor);
    return out;
}

class SealedKeyTest : public LoginTest {
protected:
    ViewData category(int screen, const char* title) {
        ViewData data;
        data.categoryCode = screen;
        data.title = QString::fromLatin1(title);
        return data;
    }

    // Saves a bank account and a note through their editors.
    void saveRecords(const QString& login, const QString& password, const QString& note) {
        ASSERT_TRUE(navigator->push(QStringLiteral("bank_entry"), category(5, "Bank Accounts")));
        type("txtBank", "Northbank");
        type("txtAcNo", "0042");
        type("txtLogin", login);
        type("txtPWD", password);
        tap("btnSave");
        ASSERT_EQ(openMessageText(), "Saved");
        answer(MessageButton::Ok);
        ASSERT_TRUE(navigator->push(QStringLiteral("notes_entry"), category(7, "Notes")));
        type("txtTitle", "Shopping");
        type("txtNotes", note);
        tap("btnSave");
        ASSERT_EQ(openMessageText(), "Saved");
        answer(MessageButton::Ok);
        settle();
    }

    // Every stored value of every encrypted column, as "table.COLUMN#rowid".
    QMap<QString, QVariant> encryptedValues() {
        QMap<QString, QVariant> out;
        for (const EncryptedColumns& entry : encryptedColumns()) {
            if (sql(QStringLiteral("SELECT name FROM sqlite_master WHERE name=:T"),
                    {{QStringLiteral(":T"), entry.table}})
                    .isEmpty())
                continue;
            for (const Row& row : sql(QStringLiteral("SELECT rowid AS R,* FROM ") + entry.table)) {
                for (const QString& column : entry.columns) {
                    out.insert(entry.table + '.' + column + '#' + row.value("R").toString(),
                               row.value(column));
                }
            }
        }
        return out;
    }

    QStringList filesInDir() {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QStringLiteral("settings.ini"));
        return names;
    }
};

// ---- the first code ----

// The first code of a first run makes a new key; that of a vault of the
// current build keeps its key. Either way the key is sealed under the code.
TEST_F(SealedKeyTest, TheFirstCodeSealsANewKeyOnAFirstRunAndTheVaultsOwnOtherwise) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "a first run" : "a vault with its key in the clear");
        navigator.reset();
        sql(QStringLiteral("DROP TABLE IF EXISTS login_master"));
        writeVaultKeyFile(keyFilePath(), kTestVaultKey);
        context->vaultKey = VaultKey::fromDigits(kTestVaultKey);
        context->keyFile = KeyFile::Kind::Plain;
        if (first) firstRun();
        navigator = std::make_unique<Navigator>(*context, registry);

        const QString code = QStringLiteral("first Code 1");
        setFirstCode(code);
        const QByteArray file = keyFileBytes();
        EXPECT_FALSE(holdsKeyDigits(file));
        EXPECT_EQ(readKeyFile(dir.path()).sealed.seals.size(), 1u);
        EXPECT_EQ(filesInDir(), (QStringList{"tavrel.db", "vault.key"})) << "no temporary left";
        EXPECT_FALSE(keyFileOpens(QStringLiteral("first code 1")).isSet());
        const VaultKey key = keyFileOpens(code);
        ASSERT_TRUE(key.isSet());
        EXPECT_EQ(key.text() == kTestVaultKey, !first);
        EXPECT_EQ(storedCode(key), code);
        EXPECT_FALSE(context->vaultKey.isSet()) << "no key before the log-in";
        EXPECT_EQ(context->keyFile, KeyFile::Kind::Sealed);

        logInWith(code);
        ASSERT_EQ(topClass(), "home");
        EXPECT_EQ(context->vaultKey.text(), key.text());
        EXPECT_EQ(keyFileBytes(), file) << "a one-seal file is left as it is";
        saveRecords(QStringLiteral("me"), QStringLiteral("pw 1"), QStringLiteral("milk"));
        EXPECT_EQ(decryptField(sql(QStringLiteral("SELECT PWD FROM bank_master"))
                                   .constLast()
                                   .value("PWD")
                                   .toString(),
                               key.text()),
                  "pw 1");
        sql(QStringLiteral("DELETE FROM bank_master"));
        sql(QStringLiteral("DELETE FROM notes_master"));
        sql(QStringLiteral("DELETE FROM watchdog"));
    }
}

TEST_F(SealedKeyTest, AFirstCodeCutShortBeforeItWasStoredIsSetAgain) {
    // A fresh vault: the seal of a key nothing was encrypted under is
    // replaced by a new one.
    firstRun();
    const VaultKey lost = VaultKey::generate();
    ASSERT_EQ(
        writeSealedKeyFile(keyFilePath(), {{sealVaultKey(lost, u"lost", SealPolicy::minimum())}}),
        "");
    context->keyFile = KeyFile::Kind::Sealed;
    setFirstCode(QStringLiteral("new"));
    EXPECT_FALSE(keyFileOpens(QStringLiteral("lost")).isSet());
    const VaultKey made = keyFileOpens(QStringLiteral("new"));
    ASSERT_TRUE(made.isSet());
    EXPECT_NE(made.text(), lost.text());
    EXPECT_EQ(storedCode(made), "new");
}

TEST_F(SealedKeyTest, AFirstCodeCutShortOnAVaultWithRecordsNeedsTheCodeItWasSealedUnder) {
    const VaultKey key = VaultKey::fromDigits(kTestVaultKey);
    ASSERT_EQ(
        writeSealedKeyFile(keyFilePath(), {{sealVaultKey(key, u"first", SealPolicy::minimum())}}),
        "");
    context->keyFile = KeyFile::Kind::Sealed;
    sql(QStringLiteral("INSERT INTO notes_master (TITLE,NOTES,SAFE) VALUES ('n',:N,0)"),
        {{QStringLiteral(":N"), encrypt(QStringLiteral("kept"))}});
    const QByteArray sealed = keyFileBytes();
    start();
    ASSERT_EQ(login().state(), "setLoginCode");

    typeNewCode("other", "other");
    tap("btnSetCode");
    EXPECT_EQ(login().state(), "setLoginCode");
    EXPECT_TRUE(text("lblConf").contains("another login code")) << text("lblConf").toStdString();
    EXPECT_EQ(statuses(), QStringList{"0"}) << "a guess at the seal counts as a failed attempt";
    EXPECT_EQ(throttled(), 1);
    EXPECT_EQ(count(QStringLiteral("login_master")), 0);
    EXPECT_EQ(keyFileBytes(), sealed);

    typeNewCode("first", "first");
    EXPECT_EQ(text("lblConf"), "");
    tap("btnSetCode");
    ASSERT_EQ(login().state(), "State1");
    EXPECT_EQ(storedCode(key), "first");
    logInWith("first");
    ASSERT_EQ(topClass(), "home");
    EXPECT_EQ(decryptField(sql(QStringLiteral("SELECT NOTES FROM notes_master"))
                               .value(0)
                               .value("NOTES")
                               .toString(),
                           context->vaultKey.text()),
              "kept");
}

// ---- a vault of an earlier build ----

TEST_F(SealedKeyTest, EveryEncryptedColumnOfEveryKindIsEncryptedAgain) {
    QSet<QString> listed;
    for (const EncryptedColumns& entry : encryptedColumns()) {
        for (const QString& column : entry.columns)
            listed << entry.table + '.' + column;
    }
    QSet<QString> expected = describedSecrets();
    expected << QStringLiteral("login_master.LCODE");
    for (int i = 1; i <= 19; ++i)
        expected << QStringLiteral("tmpl_data.F%1").arg(i);
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(listed.contains(QStringLiteral("bank_master.PWD")));
    EXPECT_TRUE(listed.contains(QStringLiteral("notes_master.SAFECODE")));
}

TEST_F(SealedKeyTest, APlainKeyIsSealedAtTheFirstGoodLogInAfterEveryValueIsEncryptedAgain) {
    // Every encrypted column of every table holds a text, all of them under
    // one nonce, as an earlier build could leave them; one row holds NULL
    // and the empty text, which hold nothing encrypted.
    storeCode(QStringLiteral("2468"));
    for (const EncryptedColumns& entry : encryptedColumns()) {
        if (entry.table == QLatin1String("login_master")) continue;
        QStringList names, params;
        QVariantMap values;
        for (const QString& column : entry.columns) {
            names << column;
            params << ':' + column;
            values.insert(':' + column, encrypt(entry.table + '.' + column, kEarlier));
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(entry.table, names.join(','), params.join(','));
        sql(insert, values);
    }
    sql(QStringLiteral("INSERT INTO bank_master (BANK,LOGIN,PWD) VALUES ('b','',NULL)"));
    const QMap<QString, QVariant> before = encryptedValues();
    ASSERT_GT(before.size(), 30);
    const int plainHandle = ::open(QFile::encodeName(keyFilePath()).constData(), O_RDONLY);
    ASSERT_GE(plainHandle, 0);

    start();
    logInWith(QStringLiteral("2468"));
    ASSERT_EQ(topClass(), "home");
    EXPECT_FALSE(platform.messageOpen()) << openMessageText().toStdString();
    EXPECT_EQ(context->keyFile, KeyFile::Kind::Sealed);
    EXPECT_EQ(context->vaultKey.text(), kTestVaultKey);

    // The key is sealed, and no clear copy of it is left: not in the file,
    // not in a file beside it, not in the replaced file's bytes.
    EXPECT_FALSE(holdsKeyDigits(keyFileBytes()));
    EXPECT_EQ(keyFileOpens(QStringLiteral("2468")).text(), kTestVaultKey);
    EXPECT_EQ(filesInDir(), (QStringList{"tavrel.db", "vault.key"}));
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        EXPECT_FALSE(readAll(QDir(dir.path()).filePath(name)).contains(kTestVaultKey.toLatin1()))
            << name.toStdString();
    }
    char replaced[64] = {};
    const ssize_t got = ::pread(plainHandle, replaced, sizeof replaced, 0);
    ::close(plainHandle);
    EXPECT_EQ(got, kTestVaultKey.size());
    EXPECT_FALSE(QByteArray(replaced, got).contains(kTestVaultKey.toLatin1().left(8)))
        << "the old file's bytes were overwritten";

    // Every value reads as it was written, each under a nonce of its own.
    const QMap<QString, QVariant> after = encryptedValues();
    ASSERT_EQ(after.keys(), before.keys());
    QSet<QByteArray> nonces;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QVariant now = after.value(it.key());
        SCOPED_TRACE(it.key().toStdString());
        if (it->isNull() || it->toString().isEmpty()) {
            EXPECT_EQ(now, *it);
            EXPECT_EQ(now.isNull(), it->isNull());
            continue;
        }
        EXPECT_EQ(decrypt(now.toString()), decrypt(it->toString()));
        EXPECT_FALSE(nonces.contains(nonceOf(now.toString()))) << "a nonce used twice";
        nonces << nonceOf(now.toString());
    }
    EXPECT_EQ(decrypt(after.value("bank_master.PWD#1").toString()), "bank_master.PWD");

    // From now on only the code opens it.
    restart();
    EXPECT_FALSE(context->vaultKey.isSet());
    logInWith(QStringLiteral("2469"));
    EXPECT_EQ(text("lblMIss"), kInvalid);
    logInWith(QStringLiteral("2468"));
    EXPECT_EQ(topClass(), "home");
    EXPECT_EQ(encryptedValues(), after) << "a sealed vault is not encrypted again";
}

TEST_F(SealedKeyTest, APlainKeyFileThatAnotherNameLeadsToKeepsItsBytes) {
    // A hard link (a backup made that way) still holds the key on purpose.
    QTemporaryDir elsewhere;
    const QString link = QDir(elsewhere.path()).filePath(QStringLiteral("vault.key"));
    if (::link(QFile::encodeName(keyFilePath()).constData(), QFile::encodeName(link).constData()))
        GTEST_SKIP() << "no hard links across these folders";
    storeCode(QStringLiteral("1"));
    start();
    logInWith(QStringLiteral("1"));
    ASSERT_EQ(topClass(), "home");
    EXPECT_TRUE(looksSealed(keyFileBytes()));
    EXPECT_EQ(readAll(link).trimmed(), kTestVaultKey.toLatin1());
}

TEST_F(SealedKeyTest, AKeyThatCannotBeSealedLeavesTheLogInGoodAndIsTriedAgain) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file's mode does not stop its replacement";
    storeCode(QStringLiteral("2468"));
    const QByteArray plain = keyFileBytes();
    {
        Unwritable stuck(keyFilePath());
        if (!stuck.ok()) GTEST_SKIP() << "cannot make vault.key unwritable here";
        start();
        logInWith(QStringLiteral("2468"));
        ASSERT_EQ(topClass(), "home");
        const QString told = openMessageText();
        EXPECT_TRUE(told.contains(QStringLiteral("could not be locked under your login code")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("next log-in"))) << told.toStdString();
        EXPECT_FALSE(told.contains(kTestVaultKey));
        answer(MessageButton::Ok);
        EXPECT_EQ(keyFileBytes(), plain);
        EXPECT_EQ(context->keyFile, KeyFile::Kind::Plain);
        EXPECT_EQ(context->vaultKey.text(), kTestVaultKey) << "logged in with the plain key";
        navigator->lock();
        settle();
    }
    logInWith(QStringLiteral("2468"));
    ASSERT_EQ(topClass(), "home");
    EXPECT_FALSE(platform.messageOpen());
    EXPECT_EQ(keyFileOpens(QStringLiteral("2468")).text(), kTestVaultKey);
    EXPECT_FALSE(holdsKeyDigits(keyFileBytes()));
}

TEST_F(SealedKeyTest, AnEmptyCodeOfAnEarlierBuildStillLogsInButSealsNothing) {
    storeCode(QString());
    start();
    logInWith(QString());
    ASSERT_EQ(topClass(), "home");
    EXPECT_TRUE(openMessageText().contains(QStringLiteral("Change login code")))
        << openMessageText().toStdString();
    EXPECT_FALSE(looksSealed(keyFileBytes())) << "an empty code protects nothing";

    // Changing it seals the key under the new code.
    answer(MessageButton::Ok);
    navigator->lock();
    tap("btnChangeCode");
    typeNewCode("s3cure", "s3cure");
    tap("btnSetCode");
    ASSERT_EQ(login().state(), "State1");
    EXPECT_EQ(keyFileOpens(QStringLiteral("s3cure")).text(), kTestVaultKey);
    EXPECT_EQ(storedCode(), "s3cure");
}

// ---- a change of code cut short ----

TEST_F(SealedKeyTest, ATwoSealFileOpensWithTheCodeLoginMasterHoldsAndKeepsItsSeal) {
    const VaultKey key = VaultKey::fromDigits(kTestVaultKey);
    const SealedKey both{{sealVaultKey(key, u"old", SealPolicy::minimum()),
                          sealVaultKey(key, u"new", SealPolicy::minimum())}};
    // Killed before login_master took the new code, and after.
    for (const QString& stored : {QStringLiteral("old"), QStringLiteral("new")}) {
        SCOPED_TRACE(stored.toStdString());
        navigator.reset();
        ASSERT_EQ(writeSealedKeyFile(keyFilePath(), both), "");
        context->keyFile = KeyFile::Kind::Sealed;
        sql(QStringLiteral("DROP TABLE IF EXISTS login_master"));
        storeCode(stored);
        navigator = std::make_unique<Navigator>(*context, registry);
        start();
        const QString other =
            stored == QLatin1String("old") ? QStringLiteral("new") : QStringLiteral("old");
        logInWith(other);
        EXPECT_EQ(text("lblMIss"), kInvalid) << "its seal opens, but login_master says otherwise";
        EXPECT_EQ(readKeyFile(dir.path()).sealed.seals.size(), 2u);
        logInWith(stored);
        ASSERT_EQ(topClass(), "home");
        const KeyFile after = readKeyFile(dir.path());
        ASSERT_EQ(after.sealed.seals.size(), 1u);
        EXPECT_EQ(after.sealed.seals[0], both.seals[stored == QLatin1String("old") ? 0 : 1]);
        EXPECT_FALSE(keyFileOpens(other).isSet());
    }
}

// ---- the screen while the key is derived ----

TEST_F(SealedKeyTest, WhileTheKeyIsDerivedEveryInputAndButtonIsShut) {
    setFirstCode(QStringLiteral("9876"));
    platform.holdBackground = true;
    logInWith(QStringLiteral("9876"));
    EXPECT_TRUE(login().busy());
    EXPECT_EQ(login().busyText(), "Opening your vault…");
    for (const char* shut : {"txtLoginCode", "btnLogin", "btnChangeCode"}) {
        EXPECT_FALSE(enabled(shut)) << shut;
    }
    EXPECT_FALSE(control("txtLoginCode").edit(QStringLiteral("x")));
    tap("btnLogin");
    login().acceptInput(QStringLiteral("txtLoginCode"));
    EXPECT_EQ(platform.heldBackground(), 1) << "one log-in at a time";
    EXPECT_EQ(count(QStringLiteral("watchdog")), 0) << "nothing decided yet";
    EXPECT_EQ(platform.releaseBackground(), 1);
    EXPECT_EQ(topClass(), "home");

    settle();
    ASSERT_TRUE(back());
    tap("btnChangeCode");
    type("txtOldCode", "9876");
    typeNewCode("5432", "5432");
    tap("btnSetCode");
    EXPECT_EQ(login().busyText(), "Changing your login code…");
    for (const char* shut :
         {"txtOldCode", "txtNewCode", "txtConfCode", "btnSetCode", "btnCancelChange"}) {
        EXPECT_FALSE(enabled(shut)) << shut;
    }
    EXPECT_TRUE(back()) << "back waits for the change";
    EXPECT_EQ(login().state(), "Change_code");
    platform.releaseBackground();
    EXPECT_FALSE(login().busy());
    EXPECT_EQ(login().state(), "State1");
    EXPECT_TRUE(enabled("txtLoginCode"));
    EXPECT_EQ(login().focusControl(), "txtLoginCode");
    EXPECT_EQ(keyFileOpens(QStringLiteral("5432")).text(), kTestVaultKey);
}

TEST_F(SealedKeyTest, WipingTheInputsWhileTheKeyWorkRunsChangesNothingOfIt) {
    setFirstCode(QStringLiteral("old code"));
    tap("btnChangeCode");
    type("txtOldCode", "old code");
    typeNewCode("new code", "new code");
    platform.holdBackground = true;
    tap("btnSetCode");
    // The app ends meanwhile: every text is wiped where it lies.
    navigator->forgetSecrets();
    EXPECT_EQ(text("txtNewCode"), "");
    platform.releaseBackground();
    EXPECT_EQ(keyFileOpens(QStringLiteral("new code")).text(), kTestVaultKey);
    EXPECT_EQ(storedCode(), "new code");
}

TEST_F(SealedKeyTest, AScreenThatWentBeforeItsWorkEndedGetsNoAnswer) {
    setFirstCode(QStringLiteral("1"));
    platform.holdBackground = true;
    logInWith(QStringLiteral("1"));
    restart(); // the first screen goes while its log-in is under way
    settle();
    EXPECT_EQ(platform.releaseBackground(), 1);
    EXPECT_EQ(topClass(), "TavrelHome");
    EXPECT_FALSE(context->vaultKey.isSet());
    EXPECT_EQ(count(QStringLiteral("watchdog")), 0);
}

// ---- the strength of the new code ----

TEST_F(SealedKeyTest, TheStrengthLineSaysHowSoonAWeakCodeIsGuessed) {
    const QString warning = QStringLiteral("could open it by guessing a code this weak");
    const struct {
        const char* code;
        bool weak;
    } cases[] = {{"1234", true},
                 {"password1", true},
                 {"qwerty123", true},
                 {"plank smoky cider walrus ample", false}};
    start();
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "Change_code" : "setLoginCode");
        if (change) {
            typeNewCode(QStringLiteral("x"), QStringLiteral("x"));
            tap("btnSetCode");
            ASSERT_EQ(login().state(), "State1");
            tap("btnChangeCode");
        }
        EXPECT_TRUE(shown("lblStrength"));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            type("txtNewCode", QString::fromUtf8(c.code));
            const QString line = text("lblStrength");
            EXPECT_TRUE(line.startsWith("Strength: ")) << line.toStdString();
            EXPECT_EQ(line.contains(warning), c.weak) << line.toStdString();
            EXPECT_FALSE(line.contains(QString::fromUtf8(c.code))) << "never the code itself";
        }
        type("txtNewCode", QString());
        EXPECT_EQ(text("lblStrength"), "");
    }
}

// ---- what a copy of the two files gives ----

TEST_F(SealedKeyTest, ACopyOfTheVaultAndItsKeyFileAloneYieldsNoSecret) {
    const QStringList secrets = {"jdoe-online", "Hunter2-pass!", "buy milk at 5"};
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "a vault set up by this build" : "a vault of an earlier build");
        QTemporaryDir copy;
        navigator.reset();
        sql(QStringLiteral("DROP TABLE IF EXISTS login_master"));
        sql(QStringLiteral("DELETE FROM bank_master"));
        sql(QStringLiteral("DELETE FROM notes_master"));
        writeVaultKeyFile(keyFilePath(), kTestVaultKey);
        context->vaultKey = VaultKey::fromDigits(kTestVaultKey);
        context->keyFile = KeyFile::Kind::Plain;
        navigator = std::make_unique<Navigator>(*context, registry);
        if (first) {
            firstRun();
            setFirstCode(QStringLiteral("plank smoky"));
        } else {
            storeCode(QStringLiteral("plank smoky"));
            start();
        }
        logInWith(QStringLiteral("plank smoky"));
        ASSERT_EQ(topClass(), "home");
        saveRecords(secrets[0], secrets[1], secrets[2]);

        // What the copy holds, and every pass phrase its key file could
        // offer: each window of 26 characters, each line, each word.
        const QByteArray keyFile = keyFileBytes();
        const QByteArray vault = readAll(QDir(dir.path()).filePath(QStringLiteral("tavrel.db")));
        EXPECT_FALSE(holdsKeyDigits(keyFile));
        QSet<QString> candidates;
        const QString keyText = QString::fromLatin1(keyFile);
        for (qsizetype i = 0; i + 26 <= keyText.size(); ++i)
            candidates << keyText.mid(i, 26);
        for (const QString& line : keyText.split('\n')) {
            candidates << line;
            for (const QString& word : line.split(' '))
                candidates << word;
        }
        const QMap<QString, QVariant> stored = encryptedValues();
        const auto yields = [&](const QString& pass) {
            for (const QVariant& value : stored) {
                const QString clear = decryptField(value.toString(), pass);
                for (const QString& secret : secrets) {
                    if (clear.contains(secret)) return true;
                }
            }
            return false;
        };
        for (const QString& secret : secrets) {
            EXPECT_FALSE(vault.contains(secret.toUtf8())) << secret.toStdString();
        }
        for (const QString& pass : candidates) {
            EXPECT_FALSE(yields(pass)) << "vault.key offers the key";
        }
        // With the code, the same check finds them: it can fail.
        EXPECT_TRUE(yields(keyFileOpens(QStringLiteral("plank smoky")).text()));
    }
}

} // namespace
} // namespace tavrel::testing
