#include "app/addresses.h"
#include "app/guard.h"
#include "app/test_platform.h"
#include "crypto/aes.h"
#include "crypto/reference.h"
#include "screens/screen.h"
#include "storage/shipped_database.h"

#include <QPointer>
#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

namespace tavrel {
namespace {

// A screen that exposes the shared services to the test, with one banner.
class ServiceScreen : public Screen {
public:
    ServiceScreen(AppContext& context)
        : Screen(context, QStringLiteral("probe"), {}), banner(*this) {
        Connect_to_database(QStringLiteral("tavrel.db"));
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
    s.DialNumber(QString());
    s.DialUrl(QString());
    s.DialEmail(QString());
    EXPECT_TRUE(platform.openedUrls.isEmpty()) << "the empty text does nothing";

    s.DialNumber(QStringLiteral(" "));
    s.DialNumber(QStringLiteral("+44 20 7946 0000"));
    s.DialUrl(QStringLiteral("http://bank.example"));
    s.DialUrl(QStringLiteral("bank.example/a b"));
    s.DialEmail(QStringLiteral("help@bank.example"));
    EXPECT_EQ(platform.openedUrls,
              (QStringList{"tel: ", "tel:+44 20 7946 0000", "http://http://bank.example",
                           "http://bank.example/a b", "mailto:help@bank.example"}));
}

TEST_F(ServicesTest, CopyReplacesTheClipboardAndMarksItSecret) {
    ServiceScreen s(context);
    s.CopyTOClipBoard(QStringLiteral("s3cret"));
    EXPECT_EQ(platform.clipboard, "s3cret");
    EXPECT_TRUE(platform.clipboardSecret);
    s.CopyTOClipBoard(QString());
    EXPECT_TRUE(platform.clipboard.isEmpty());
    EXPECT_EQ(platform.clipboardWrites, 2);
}

TEST_F(ServicesTest, QueriesReturnRowsByColumnNameAndNothingForOtherStatements) {
    ServiceScreen s(context);
    EXPECT_TRUE(s.Insert_my_query(QStringLiteral(
        "INSERT INTO watchdog (LGDATE,LGSTAT,VIEWED) VALUES ('2026-1-2 3:4:5',0,0)")));
    const Rows rows = s.execute_my_query(QStringLiteral("SELECT * FROM watchdog"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("LGDATE").toString(), "2026-1-2 3:4:5");
    EXPECT_EQ(rows[0].value("LGSTAT").toInt(), 0);
    EXPECT_TRUE(s.execute_my_query(QStringLiteral("Delete from watchdog")).isEmpty());
    EXPECT_TRUE(s.execute_my_query(QStringLiteral("SELECT * FROM watchdog")).isEmpty());
}

TEST_F(ServicesTest, AFailingStatementEndsTheEventWithALineThatHoldsNoValue) {
    ServiceScreen s(context);
    bool after = false;
    Control& button = s.addButton(QStringLiteral("btnGo"), QStringLiteral("Go"), [&] {
        s.runStatement(QStringLiteral("INSERT INTO missing_table ('PWD') VALUES(:PWD)"),
                       {{QStringLiteral(":PWD"), QStringLiteral("hunter2")}});
        after = true;
    });
    EXPECT_TRUE(button.tap());
    EXPECT_FALSE(after) << "the rest of the handler is skipped";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("missing_table"), std::string::npos);
    EXPECT_EQ(failures[0].find("hunter2"), std::string::npos);
    // The screen still works.
    EXPECT_TRUE(s.Insert_my_query(QStringLiteral("DELETE FROM watchdog")));
}

TEST_F(ServicesTest, FieldsAreEncryptedWithTheVaultKeyAtThePlatformsClock) {
    ServiceScreen s(context);
    // Far ahead of every reading this process has used, so the clock is
    // taken as it is.
    platform.setNow(4'000'000'000'000);
    const QString stored = s.AES_Encriptme(QStringLiteral("pässword"), s.strMyKey());
    const std::u16string expected =
        crypto::AES::encrypt(u"pässword", u"0123456789ABCDEF0123456789", 256, 4'000'000'000'000);
    EXPECT_EQ(stored.toStdU16String(), expected);
    EXPECT_EQ(s.AES_Decriptme(stored, s.strMyKey()), "pässword");
    EXPECT_EQ(s.AES_Encriptme(QString(), s.strMyKey()).size(), 12);
}

TEST_F(ServicesTest, TheCipherReadsTheVaultKeyWhereItLiesInLockedMemory) {
    ServiceScreen s(context);
    const QString key = s.strMyKey();
    EXPECT_EQ(key.constData(), reinterpret_cast<const QChar*>(context.vaultKey.units().data()))
        << "no copy";
    const QString stored = s.AES_Encriptme(QStringLiteral("pässword"), key);
    EXPECT_EQ(s.AES_Decriptme(stored, key), "pässword");
    // utf16() would have copied it to the heap to end it with a zero.
    EXPECT_FALSE(key.data_ptr().isMutable());
    EXPECT_EQ(key.constData(), reinterpret_cast<const QChar*>(context.vaultKey.units().data()));
}

TEST_F(ServicesTest, NoTwoEncryptionsShareANonceEvenInOneMillisecond) {
    // One save encrypts all of its fields at one clock reading. A thousand
    // texts also cross the 256 readings after which the format's nonce
    // would repeat within a second.
    ServiceScreen s(context);
    platform.setNow(1'700'000'000'123);
    const std::u16string key = s.strMyKey().toStdU16String();
    std::set<std::string> nonces;
    for (int i = 0; i < 1000; ++i) {
        const QString text = QStringLiteral("field %1 ü😀").arg(i);
        const std::u16string stored = s.AES_Encriptme(text, s.strMyKey()).toStdU16String();
        const crypto::Bytes raw = crypto::Base64::decode(stored);
        ASSERT_GT(raw.size(), 8u);
        EXPECT_TRUE(nonces.insert(crypto::ref::toHex(raw.data(), 8)).second) << "text " << i;
        const crypto::Bytes clear = crypto::ref::decryptBytes(raw, key, 256);
        EXPECT_EQ(clear, crypto::ref::utf8Encode(text.toStdU16String())) << "text " << i;
    }
}

TEST_F(ServicesTest, BannerRotatesEveryTwentySecondsPerScreen) {
    ServiceScreen first(context);
    first.banner.init();
    QStringList shown{first.banner.footer().text()};
    for (int i = 0; i < 5; ++i) {
        platform.advance(FooterBanner::kPeriodMillis);
        shown << first.banner.footer().text();
    }
    EXPECT_EQ(shown, (QStringList{"banner1.png", "banner2.png", "banner3.png", "banner4.png",
                                  "banner5.png", "banner1.png"}));
    EXPECT_FALSE(first.banner.footer().image().isEmpty());

    platform.advance(FooterBanner::kPeriodMillis / 2);
    {
        ServiceScreen later(context);
        later.banner.init();
        EXPECT_EQ(later.banner.footer().text(), "banner1.png");
        EXPECT_EQ(platform.activeTimers(), 2);
    }
    EXPECT_EQ(platform.activeTimers(), 1) << "a banner's timer stops with its screen";

    first.banner.footer().tap();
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
