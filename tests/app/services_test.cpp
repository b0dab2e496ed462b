#include "app/addresses.h"
#include "app/field_cipher.h"
#include "app/guard.h"
#include "app/test_platform.h"
#include "crypto/aes.h"
#include "crypto/reference.h"
#include "screens/screen.h"
#include "storage/shipped_database.h"

#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace tavrel {
namespace {

// A screen that exposes the shared services to the test, with one banner.
class ServiceScreen : public Screen {
public:
    ServiceScreen(AppContext& context)
        : Screen(context, QStringLiteral("probe"), {}), banner(*this) {
        openDatabase();
    }
    using Screen::addTitleBar;
    FooterBanner banner;
};

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        installShippedDatabase(dir.path());
        previous = setFailureSink([this](const std::string& line) { failures.push_back(line); });
    }
    ~ServicesTest() override { setFailureSink(previous); }

    QTemporaryDir dir;
    TestPlatform platform;
    AppContext context{platform, dir.path(),
                       VaultKey::fromDigits(QStringLiteral("0123456789ABCDEF0123456789"))};
    std::vector<std::string> failures;
    FailureSink previous;
};

TEST_F(ServicesTest, OutgoingAddressesJoinTheSchemeAndTheTextAsTyped) {
    ServiceScreen s(context);
    s.dialNumber(QString());
    s.openWebAddress(QString());
    s.writeEmail(QString());
    EXPECT_TRUE(platform.openedUrls.isEmpty()) << "the empty text does nothing";

    s.dialNumber(QStringLiteral(" "));
    s.dialNumber(QStringLiteral("+44 20 7946 0000"));
    s.openWebAddress(QStringLiteral("http://bank.example"));
    s.openWebAddress(QStringLiteral("https://www.freshcart.example/login"));
    s.openWebAddress(QStringLiteral("HTTPS://Bank.example"));
    s.openWebAddress(QStringLiteral("bank.example/a b"));
    // Only the web's schemes are kept: anything else is a host name.
    s.openWebAddress(QStringLiteral("file:///etc/passwd"));
    s.openWebAddress(QStringLiteral("httpsbank.example"));
    s.writeEmail(QStringLiteral("help@bank.example"));
    EXPECT_EQ(platform.openedUrls,
              (QStringList{"tel: ", "tel:+44 20 7946 0000", "http://bank.example",
                           "https://www.freshcart.example/login", "HTTPS://Bank.example",
                           "http://bank.example/a b", "http://file:///etc/passwd",
                           "http://httpsbank.example", "mailto:help@bank.example"}));
    EXPECT_TRUE(s.notice().isEmpty()) << "nothing to tell when each opened";
}

TEST_F(ServicesTest, AnAddressNothingCanOpenIsToldInANotice) {
    ServiceScreen s(context);
    platform.urlsOpen = false;
    s.openWebAddress(QStringLiteral("https://www.freshcart.example/login"));
    EXPECT_EQ(s.notice(),
              "Nothing on this computer could open https://www.freshcart.example/login");
    s.dialNumber(QStringLiteral("+44 20 7946 0000"));
    EXPECT_EQ(s.notice(), "Nothing on this computer could open tel:+44 20 7946 0000");
}

TEST_F(ServicesTest, CopyReplacesTheClipboardAndMarksItSecret) {
    ServiceScreen s(context);
    s.copyToClipboard(QStringLiteral("s3cret"));
    EXPECT_EQ(platform.clipboard, "s3cret");
    EXPECT_TRUE(platform.clipboardSecret);
    s.copyToClipboard(QString());
    EXPECT_TRUE(platform.clipboard.isEmpty());
    EXPECT_EQ(platform.clipboardWrites, 2);
}

TEST_F(ServicesTest, QueriesReturnRowsByColumnNameAndNothingForOtherStatements) {
    ServiceScreen s(context);
    EXPECT_TRUE(
        s.runQuery(QStringLiteral(
                       "INSERT INTO watchdog (LGDATE,LGSTAT,VIEWED) VALUES ('2026-1-2 3:4:5',0,0)"))
            .isEmpty());
    const Rows rows = s.runQuery(QStringLiteral("SELECT * FROM watchdog"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("LGDATE").toString(), "2026-1-2 3:4:5");
    EXPECT_EQ(rows[0].value("LGSTAT").toInt(), 0);
    EXPECT_TRUE(s.runQuery(QStringLiteral("Delete from watchdog")).isEmpty());
    EXPECT_TRUE(s.runQuery(QStringLiteral("SELECT * FROM watchdog")).isEmpty());
}

TEST_F(ServicesTest, AFailingStatementEndsTheEventWithALineThatHoldsNoValue) {
    ServiceScreen s(context);
    bool after = false;
    Control& button = s.addButton(QStringLiteral("btnGo"), QStringLiteral("Go"), [&] {
        s.runQuery(QStringLiteral("INSERT INTO missing_table ('PWD') VALUES(:PWD)"),
                   {{QStringLiteral(":PWD"), QStringLiteral("hunter2")}});
        after = true;
    });
    EXPECT_TRUE(button.tap());
    EXPECT_FALSE(after) << "the rest of the handler is skipped";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("missing_table"), std::string::npos);
    EXPECT_EQ(failures[0].find("hunter2"), std::string::npos);
    // The screen still works.
    EXPECT_TRUE(s.runQuery(QStringLiteral("DELETE FROM watchdog")).isEmpty());
}

// The 8 nonce bytes at the front of an encrypted text.
std::array<std::uint8_t, 8> nonceOf(const crypto::Bytes& raw) {
    std::array<std::uint8_t, 8> nonce{};
    std::copy_n(raw.begin(), std::min<std::size_t>(raw.size(), 8), nonce.begin());
    return nonce;
}

TEST_F(ServicesTest, FieldsAreEncryptedWithTheVaultKeyInTheSecondOfThePlatformsClock) {
    ServiceScreen s(context);
    platform.setNow(4'000'000'000'000);
    const QString stored = s.encryptSecret(QStringLiteral("pässword"));
    const auto nonce = nonceOf(crypto::Base64::decode(stored.toStdU16String()));
    const auto clock = crypto::AES::nonceFor(4'000'000'000'000);
    EXPECT_TRUE(std::equal(clock.begin(), clock.begin() + 4, nonce.begin()))
        << "bytes 0-3 are the clock's seconds";
    EXPECT_EQ(stored.toStdU16String(),
              crypto::AES::encrypt(u"pässword", u"0123456789ABCDEF0123456789", 256, nonce));
    EXPECT_EQ(s.decryptSecret(stored), "pässword");
    EXPECT_EQ(s.encryptSecret(QString()).size(), 12);
}

TEST_F(ServicesTest, TheCipherReadsTheVaultKeyWhereItLiesInLockedMemory) {
    ServiceScreen s(context);
    // The key as the cipher reads it.
    const QString key = context.vaultKey.text();
    EXPECT_EQ(key.constData(), reinterpret_cast<const QChar*>(context.vaultKey.units().data()))
        << "no copy";
    const QString stored = s.encryptSecret(QStringLiteral("pässword"));
    EXPECT_EQ(decryptField(stored, key), "pässword");
    EXPECT_EQ(s.decryptSecret(stored), "pässword");
    // utf16() would have copied it to the heap to end it with a zero.
    EXPECT_FALSE(key.data_ptr().isMutable());
    EXPECT_EQ(key.constData(), reinterpret_cast<const QChar*>(context.vaultKey.units().data()));
}

TEST_F(ServicesTest, NoTwoOfAHundredThousandEncryptionsInOneClockSecondShareANonce) {
    // One save encrypts all of its fields at one clock reading, and the
    // clock alone gives a second only 256 nonces; here it stands still.
    ServiceScreen s(context);
    const qint64 pinned = 1'700'000'000'123;
    platform.setNow(pinned);
    const auto clock = crypto::AES::nonceFor(pinned);
    const crypto::AES::KeySchedule key =
        crypto::ref::workingKey(context.vaultKey.text().toStdU16String(), 256);
    std::vector<std::array<std::uint8_t, 8>> nonces;
    int otherSecond = 0;
    int unreadable = 0;
    for (int i = 0; i < 100'000; ++i) {
        const QString text = QStringLiteral("field %1 ü😀").arg(i);
        crypto::Bytes raw = crypto::Base64::decode(s.encryptSecret(text).toStdU16String());
        ASSERT_GT(raw.size(), 8u);
        nonces.push_back(nonceOf(raw));
        if (!std::equal(clock.begin(), clock.begin() + 4, raw.begin())) ++otherSecond;
        // Read back by the plain counter mode of the format.
        const crypto::Bytes nonce(raw.begin(), raw.begin() + 8);
        crypto::ref::keyStream(key, nonce, raw.data() + 8, raw.size() - 8);
        if (crypto::Bytes(raw.begin() + 8, raw.end()) !=
            crypto::ref::utf8Encode(text.toStdU16String()))
            ++unreadable;
    }
    EXPECT_EQ(otherSecond, 0);
    EXPECT_EQ(unreadable, 0);
    std::sort(nonces.begin(), nonces.end());
    EXPECT_EQ(std::adjacent_find(nonces.begin(), nonces.end()), nonces.end())
        << "a nonce given twice";
}

TEST_F(ServicesTest, BannerRotatesEveryTwentySecondsPerScreen) {
    ServiceScreen first(context);
    first.banner.start();
    QStringList shown{first.banner.control().text()};
    for (int i = 0; i < 5; ++i) {
        platform.advance(FooterBanner::kPeriodMillis);
        shown << first.banner.control().text();
    }
    EXPECT_EQ(shown, (QStringList{"banner1.png", "banner2.png", "banner3.png", "banner4.png",
                                  "banner5.png", "banner1.png"}));
    EXPECT_FALSE(first.banner.control().image().isEmpty());

    platform.advance(FooterBanner::kPeriodMillis / 2);
    {
        ServiceScreen later(context);
        later.banner.start();
        EXPECT_EQ(later.banner.control().text(), "banner1.png");
        EXPECT_EQ(platform.activeTimers(), 2);
    }
    EXPECT_EQ(platform.activeTimers(), 1) << "a banner's timer stops with its screen";

    first.banner.control().tap();
    EXPECT_EQ(platform.openedUrls, QStringList{QString::fromLatin1(addresses::kMakerSite)});
}

TEST_F(ServicesTest, ABoxAnsweredAfterItsScreenIsGoneRunsNothing) {
    bool ran = false;
    {
        ServiceScreen s(context);
        s.showMessage(Message{}, [&](MessageButton) { ran = true; });
    }
    EXPECT_TRUE(platform.press(MessageButton::Ok));
    EXPECT_FALSE(ran);
}

TEST_F(ServicesTest, InputWaitsWhileABoxIsUpAndLogOutQuits) {
    ServiceScreen s(context);
    s.addTitleBar();
    int taps = 0;
    Control& button = s.addButton(QStringLiteral("btnGo"), QString(), [&] { ++taps; });
    s.alert(QStringLiteral("Enter Bank Name !"), QStringLiteral("btnGo"));
    EXPECT_EQ(s.focusControl(), "btnGo") << "the focus moves while the box is up";
    EXPECT_FALSE(button.tap());
    platform.press(MessageButton::Ok);
    EXPECT_TRUE(button.tap());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(platform.messages.at(0).message.title, "Alert");

    s.at(QStringLiteral("btnLogOut")).tap();
    EXPECT_EQ(platform.quitCount, 1);
}

} // namespace
} // namespace tavrel
