/*
 * Checks how a vault key is sealed under a code, written as text, read back and opened, and how
 * keys and texts are wiped or locked in memory. Most sealing tests follow one path: sealVaultKey
 * makes a Seal, formatSealedKey turns a SealedKey into bytes, parseSealedKey reads them, and
 * openVaultKey tries a code on the result. The file tests run the same steps through vault.key in
 * a temporary directory. The last test reads /proc/self/smaps to see whether the cipher's key
 * cache is really locked.
 */
#include "app/key_seal.h"
#include "app/secret_memory.h"
#include "app/vault_key.h"
#include "crypto/aes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tavrel {
namespace {

// 26 digits, sixteen and then ten: the length holdsHexRun looks for, so this key left in the clear
// would be found.
const QString kKeyDigits = QStringLiteral("0123456789ABCDEF0123456789");

VaultKey testKey() {
    return VaultKey::fromDigits(kKeyDigits);
}

QString text(const VaultKey& key) {
    return QString(key.text()); // a copy, for comparing
}

// One seal at the lowest cost, since every call runs a full key derivation. Its index is 0, the
// value openVaultKey reports in OpenedKey::seal.
SealedKey sealedUnder(const QString& code) {
    return SealedKey{{sealVaultKey(testKey(), code, SealPolicy::minimum())}};
}

// No run of 26 hexadecimal digits anywhere: the key in the clear would be one.
bool holdsHexRun(const QByteArray& bytes) {
    static const QRegularExpression run(QStringLiteral("[0-9A-Fa-f]{26}"));
    return run.match(QString::fromLatin1(bytes)).hasMatch();
}

TEST(KeySeal, OpensWithItsCodeOnlyAndTheFileHoldsNoKey) {
    const SealedKey sealed = sealedUnder(QStringLiteral("orchard-7-lantern"));
    const QByteArray file = formatSealedKey(sealed);
    EXPECT_FALSE(holdsHexRun(file));
    EXPECT_FALSE(file.contains(kKeyDigits.toLatin1()));

    // The codes below are tried on the parsed copy, not on the original, so a field lost or
    // altered by the text form would show up as a failed opening.
    const std::optional<SealedKey> read = parseSealedKey(file);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->seals.size(), 1u);
    EXPECT_EQ(read->seals[0], sealed.seals[0]);
    EXPECT_EQ(read->seals[0].params, kMinimumKdf);

    const std::optional<OpenedKey> opened =
        openVaultKey(*read, QStringLiteral("orchard-7-lantern"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(text(opened->key), kKeyDigits);
    EXPECT_EQ(opened->seal, 0u);

    // Codes that differ by one character, by case, by a blank or by being
    // empty open nothing.
    for (const QString& wrong :
         {QStringLiteral("orchard-7-lanterN"), QStringLiteral("Orchard-7-lantern"),
          QStringLiteral("orchard-7-lantern "), QString(), QStringLiteral("orchard-7-lanter")}) {
        EXPECT_FALSE(openVaultKey(*read, wrong)) << wrong.toStdString();
    }
}

TEST(KeySeal, EveryCodeHasItsOwnKeyEmptyAndSurrogatesIncluded) {
    // Half of a surrogate pair on its own is not valid UTF-16, so a plain conversion to UTF-8
    // would replace it and lose which half it was.
    const QString loneSurrogate = QString(QChar(0xD800));
    for (const QString& code :
         {QString(), QStringLiteral(" "), loneSurrogate, QStringLiteral("p\u00E4ss \U0001F600")}) {
        const SealedKey sealed = sealedUnder(code);
        EXPECT_TRUE(openVaultKey(sealed, code)) << "its own code";
        EXPECT_FALSE(openVaultKey(sealed, code + QStringLiteral("x")));
    }
    // Two lone surrogates that a lossy conversion would both make "?".
    EXPECT_FALSE(openVaultKey(sealedUnder(QString(QChar(0xD800))), QString(QChar(0xDC00))));
    // The literal question mark is tried as well: a code must not open with the character that a
    // lossy conversion puts in its place.
    EXPECT_FALSE(openVaultKey(sealedUnder(QString(QChar(0xD800))), QStringLiteral("?")));
}

TEST(KeySeal, AChangedFieldOpensNothing) {
    const SealedKey sealed = sealedUnder(QStringLiteral("1234"));
    const Seal& s = sealed.seals[0];
    struct Case {
        const char* what;
        std::function<void(Seal&)> change;
    };
    // Each change must still parse, as the ASSERT_TRUE in the loop demands, so it is the opening
    // that refuses it and not the parser. The cost figures are included: raising the memory by
    // 1024 bytes or the passes by one must also make the right code fail.
    const std::vector<Case> cases = {
        {"more memory", [](Seal& x) { x.params.memoryBytes += 1024; }},
        {"another pass", [](Seal& x) { x.params.passes += 1; }},
        {"salt", [](Seal& x) { x.salt[3] ^= 1; }},
        {"nonce", [](Seal& x) { x.nonce[0] ^= 0x80; }},
        {"sealed key", [](Seal& x) { x.sealed[5] ^= 1; }},
        {"tag", [](Seal& x) { x.sealed.back() ^= 1; }},
    };
    for (const Case& c : cases) {
        // A copy, so that each case alters one field of the good seal and the changes do not add
        // up.
        Seal changed = s;
        c.change(changed);
        const std::optional<SealedKey> read = parseSealedKey(formatSealedKey({{changed}}));
        ASSERT_TRUE(read) << c.what;
        EXPECT_FALSE(openVaultKey(*read, QStringLiteral("1234"))) << c.what;
    }
}

TEST(KeySeal, FilesThatAreNotAWellFormedSealAreRefused) {
    const QByteArray good = formatSealedKey(sealedUnder(QStringLiteral("code")));
    const QList<QByteArray> lines = good.split('\n');
    const QByteArray line = lines[1];
    QList<QByteArray> f = line.split(' ');
    // Rebuilds a whole file around one replaced field, leaving f untouched for the next case. By
    // the cases below, field 1 is the algorithm, 2 the memory in bytes, 3 the passes and 4 the
    // salt.
    auto withField = [&](int i, const QByteArray& value) {
        QList<QByteArray> g = f;
        g[i] = value;
        return QByteArray(kSealedKeyTag) + '\n' + g.join(' ') + '\n';
    };
    struct Case {
        const char* what;
        QByteArray text;
    };
    // Each text breaks one rule. Memory is refused on both sides of the range: 18 << 20 is
    // 18874368 bytes, and 2ull << 30 is 2147483648, which needs the ull because it does not fit a
    // 32-bit int. "02" and "+2" are numbers a lenient parser would accept. Three seals are too
    // many, while two are read in a later test.
    const std::vector<Case> cases = {
        {"no tag", line + '\n'},
        {"another version", QByteArray("tavrel-sealed-key 2\n") + line + '\n'},
        {"no seal", QByteArray(kSealedKeyTag) + '\n'},
        {"three seals", QByteArray(kSealedKeyTag) + '\n' + line + '\n' + line + '\n' + line + '\n'},
        {"another algorithm", withField(1, "argon2i13")},
        {"18 MiB", withField(2, QByteArray::number(18 << 20))},
        {"one pass", withField(3, "1")},
        {"2 GiB", withField(2, QByteArray::number(2ull << 30))},
        {"a thousand passes", withField(3, "1000")},
        {"a leading zero", withField(3, "02")},
        {"a sign", withField(3, "+2")},
        {"a short salt", withField(4, "AAAA")},
        {"a salt that is not Base64", withField(4, '*' + f[4].mid(1))},
        {"a field too many", good.trimmed() + " x\n"},
        {"a blank line", QByteArray(kSealedKeyTag) + "\n\n" + line + '\n'},
    };
    for (const Case& c : cases) {
        QString why;
        EXPECT_FALSE(parseSealedKey(c.text, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
        // Field 6 of the good line must not turn up in the message, so an error that is shown or
        // logged carries none of it.
        EXPECT_FALSE(why.contains(QString::fromLatin1(f[6]))) << "quotes the file: " << c.what;
    }
    // The unaltered text parses, so the refusals above come from the changes and not from the base
    // they share.
    EXPECT_TRUE(parseSealedKey(good));
}

TEST(KeySeal, TwoSealsOpenWithEitherCodeAndSayWhichOpened) {
    const SealedKey both{{sealVaultKey(testKey(), QStringLiteral("old"), SealPolicy::minimum()),
                          sealVaultKey(testKey(), QStringLiteral("new"), SealPolicy::minimum())}};
    const std::optional<SealedKey> read = parseSealedKey(formatSealedKey(both));
    ASSERT_TRUE(read);
    // Both seals hold the same key, so only the seal index tells which code matched: 0 for the
    // first, 1 for the second.
    const auto old = openVaultKey(*read, QStringLiteral("old"));
    const auto fresh = openVaultKey(*read, QStringLiteral("new"));
    ASSERT_TRUE(old);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(old->seal, 0u);
    EXPECT_EQ(fresh->seal, 1u);
    EXPECT_EQ(text(old->key), kKeyDigits);
    EXPECT_EQ(text(fresh->key), kKeyDigits);
    EXPECT_FALSE(openVaultKey(*read, QStringLiteral("neither")));
}

TEST(KeySeal, AFastDerivationGetsMorePassesAndTheSealKeepsThem) {
    // The floor's cost takes a few tens of milliseconds here; asking for at
    // least a fifth of a second must add passes, within the ceiling.
    SealPolicy policy = SealPolicy::minimum();
    // With tune set, the passes may rise above the policy's own figure to reach the wanted time;
    // the checks below expect the memory to stay at the minimum.
    policy.tune = true;
    policy.minMillis = 200;
    policy.targetMillis = 300;
    // Starts at -1, so the check for more than 0 also shows that the call filled it in.
    qint64 taken = -1;
    const Seal seal = sealVaultKey(testKey(), QStringLiteral("code"), policy, &taken);
    EXPECT_GT(seal.params.passes, kMinimumKdf.passes);
    EXPECT_LE(seal.params.passes, kMaximumKdf.passes);
    EXPECT_EQ(seal.params.memoryBytes, kMinimumKdf.memoryBytes);
    EXPECT_GT(taken, 0);
    EXPECT_TRUE(openVaultKey(SealedKey{{seal}}, QStringLiteral("code")));

    // Untuned, the cost asked for is the cost kept.
    EXPECT_EQ(sealVaultKey(testKey(), QStringLiteral("code"), SealPolicy::minimum()).params,
              kMinimumKdf);
}

TEST(KeySeal, EachSealHasItsOwnSaltAndNonce) {
    // Key, code and cost are the same in both calls, so any difference comes from values made
    // afresh for each seal.
    const Seal a = sealVaultKey(testKey(), QStringLiteral("same"), SealPolicy::minimum());
    const Seal b = sealVaultKey(testKey(), QStringLiteral("same"), SealPolicy::minimum());
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.nonce, b.nonce);
    EXPECT_NE(a.sealed, b.sealed);
}

// Works on one vault.key in a directory of its own. readKeyFile is given the directory and finds
// the file by name, while writeSealedKeyFile is given the full path.
class KeyFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
    QString path() const { return tmp_.filePath(QStringLiteral("vault.key")); }
    void write(const QByteArray& content) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(content), content.size());
    }
    // An unreadable file gives an empty array, which differs from the non-empty contents the tests
    // compare with.
    QByteArray read() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir tmp_;
};

TEST_F(KeyFileTest, TellsEveryKindOfFileApartWithoutChangingIt) {
    EXPECT_EQ(readKeyFile(tmp_.path()).kind, KeyFile::Kind::Missing);

    // The trailing newline is not part of the key: the text read back must be the 26 digits alone.
    write(kKeyDigits.toLatin1() + '\n');
    KeyFile plain = readKeyFile(tmp_.path());
    ASSERT_EQ(plain.kind, KeyFile::Kind::Plain);
    EXPECT_EQ(text(plain.plainKey), kKeyDigits);

    const QByteArray sealedText = formatSealedKey(sealedUnder(QStringLiteral("c")));
    write(sealedText);
    KeyFile sealed = readKeyFile(tmp_.path());
    ASSERT_EQ(sealed.kind, KeyFile::Kind::Sealed);
    EXPECT_TRUE(openVaultKey(sealed.sealed, QStringLiteral("c")));

    // A sealed file cut short is damaged, and says so; plain nonsense is
    // malformed. Neither message quotes the file, and neither is changed.
    write(sealedText.left(sealedText.size() / 2));
    const KeyFile cut = readKeyFile(tmp_.path());
    EXPECT_EQ(cut.kind, KeyFile::Kind::Malformed);
    EXPECT_TRUE(cut.error.contains(QStringLiteral("damaged"))) << cut.error.toStdString();
    EXPECT_EQ(read(), sealedText.left(sealedText.size() / 2));

    write("0123456789ABCDEF012345678\n"); // 25 digits
    const KeyFile shortKey = readKeyFile(tmp_.path());
    EXPECT_EQ(shortKey.kind, KeyFile::Kind::Malformed);
    EXPECT_FALSE(shortKey.error.contains(QStringLiteral("0123456789ABCDEF012345678")));

    QFile::remove(path());
    // A directory under the file's name exists but cannot be read as a file, which must be told
    // apart from Missing. The old file is removed first, or mkdir would fail.
    ASSERT_TRUE(QDir(tmp_.path()).mkdir(QStringLiteral("vault.key")));
    EXPECT_EQ(readKeyFile(tmp_.path()).kind, KeyFile::Kind::Failed);
}

TEST_F(KeyFileTest, AWrittenSealReplacesTheFileWholeAndPrivately) {
    // Starts from a plain key, so the later checks show that its digits are gone from the file and
    // the directory.
    write(kKeyDigits.toLatin1());
    const SealedKey sealed = sealedUnder(QStringLiteral("c"));
    ASSERT_EQ(writeSealedKeyFile(path(), sealed), QString());
    EXPECT_EQ(read(), formatSealedKey(sealed));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0600u);
    // Nothing beside it: no temporary file, no copy of the old key.
    EXPECT_EQ(QDir(tmp_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("vault.key")});
    EXPECT_FALSE(holdsHexRun(read()));

    const QString blocked = tmp_.filePath(QStringLiteral("no-such-folder/vault.key"));
    // The parent folder does not exist, so the write must fail, and the message has to name the
    // path.
    EXPECT_TRUE(writeSealedKeyFile(blocked, sealed).contains(blocked));
}

TEST(VaultKeyMemory, KeysAreNewDigitsAndTheTextIsNoCopy) {
    const VaultKey a = VaultKey::generate();
    const VaultKey b = VaultKey::generate();
    EXPECT_TRUE(isVaultKeyText(a.text()));
    EXPECT_EQ(a.text(), a.text().toUpper());
    EXPECT_NE(a.text(), b.text());
    // The same address means that text() shows the key's own buffer. A copy would be left behind
    // when the key is wiped.
    EXPECT_EQ(static_cast<const void*>(a.text().constData()),
              static_cast<const void*>(a.units().data()));

    // The clone has storage of its own: wiping c must leave a set.
    VaultKey c = a.clone();
    EXPECT_EQ(text(c), text(a));
    c.wipe();
    EXPECT_FALSE(c.isSet());
    EXPECT_TRUE(c.text().isEmpty());
    EXPECT_TRUE(a.isSet());

    // The length is right at 26 characters, but the final G is no hexadecimal digit.
    EXPECT_THROW(VaultKey::fromDigits(QStringLiteral("0123456789ABCDEF012345678G")),
                 std::invalid_argument);
}

TEST(VaultKeyMemory, WipingATextClearsEveryHolderOfItsBuffer) {
    QString secret = QStringLiteral("hunter2-and-more");
    secret.detach();
    secret[0] = u'H'; // a heap buffer of its own
    // Qt shares the buffer between the two strings until one is written to. Zeroing in place
    // therefore shows through sharer, which keeps its 16 characters, now all null, while secret
    // itself becomes empty.
    QString sharer = secret;
    wipeTextEverywhere(secret);
    EXPECT_TRUE(secret.isEmpty());
    ASSERT_EQ(sharer.size(), 16);
    EXPECT_EQ(sharer, QString(16, QChar(0)));

    QString literal = QStringLiteral("read-only data");
    wipeTextEverywhere(literal); // must not write into the program's constants
    EXPECT_TRUE(literal.isEmpty());
    EXPECT_EQ(QStringLiteral("read-only data").size(), 14);
}

} // namespace
} // namespace tavrel

namespace tavrel {
namespace {

// The "Locked:" size, in kB, of the mapping of this process that holds
// `address` (/proc/self/smaps), or -1 when none does.
long lockedKiB(const void* address) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return -1;
    const auto at = reinterpret_cast<quintptr>(address);
    bool inside = false;
    // Read whole: a /proc file has no size, so atEnd() holds from the start.
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        // A mapping starts with a line such as "7f00-7f80 rw-p", where a dash comes before the
        // first space. Here dash is 4 and space is 9, so the range is 0x7f00 up to, but not
        // including, 0x7f80. Lines such as "Size: 4 kB" have no such dash and leave inside as it
        // was.
        if (dash > 0 && space > dash && !line.startsWith("Locked:")) {
            bool ok1 = false, ok2 = false;
            const quintptr begin = line.left(dash).toULongLong(&ok1, 16);
            const quintptr end = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2) inside = begin <= at && at < end;
        } else if (inside && line.startsWith("Locked:")) {
            // Skips the seven characters of "Locked:", so "Locked:    4 kB" becomes "4 kB" and
            // then 4.
            return line.mid(7).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

TEST(VaultKeyMemory, TheCiphersKeyCacheIsLockedIntoMemory) {
    const std::span<const std::byte> cache = crypto::AES::keyCacheStorage();
    ASSERT_GT(cache.size(), 0u);
    ASSERT_TRUE(lockCipherKeyCache());
    EXPECT_TRUE(lockCipherKeyCache()) << "once is enough; asking again is harmless";
    // More than 0 rules out both an unlocked mapping (0) and an address not found (-1). The first
    // and the last byte are checked because locking can split a mapping, so the two ends may be
    // listed separately.
    EXPECT_GT(lockedKiB(cache.data()), 0);
    EXPECT_GT(lockedKiB(cache.data() + cache.size() - 1), 0);
}

} // namespace
} // namespace tavrel
