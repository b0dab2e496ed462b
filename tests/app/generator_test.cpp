// The password generator and the strength meter: what they make honours the
// options over many draws, and strength comes from zxcvbn.
#include "app/password_generator.h"
#include "app/password_strength.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace tavrel {
namespace {

using G = PasswordGenerator;

TEST(PasswordGenerator, PasswordsHonourLengthClassesAndLookAlikesOverManyDraws) {
    struct Case {
        const char* name;
        PasswordOptions options;
        int expectedLength;
    };
    const Case cases[] = {
        {"all classes", {20, true, true, true, true, false}, 20},
        {"all, no look-alikes", {20, true, true, true, true, true}, 20},
        {"shortest", {8, true, true, true, true, true}, 8},
        {"longest", {128, true, true, true, true, false}, 128},
        {"digits only", {12, false, false, true, false, true}, 12},
        {"letters", {16, true, true, false, false, false}, 16},
        {"symbols and digits", {10, false, false, true, true, true}, 10},
        {"too short", {3, true, false, false, false, false}, 8},
        {"too long", {500, false, true, false, false, false}, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool avoid = c.options.avoidLookAlikes;
        QStringList classes;
        if (c.options.lower) classes << G::lowerCase(avoid);
        if (c.options.upper) classes << G::upperCase(avoid);
        if (c.options.digits) classes << G::digits(avoid);
        if (c.options.symbols) classes << G::symbols(avoid);
        const QString alphabet = classes.join(QString());

        QSet<QChar> seen;
        for (int draw = 0; draw < 1500; ++draw) {
            const QString p = G::password(c.options);
            ASSERT_EQ(p.size(), c.expectedLength);
            for (const QString& cls : classes) {
                ASSERT_TRUE(
                    std::any_of(p.cbegin(), p.cend(), [&](QChar ch) { return cls.contains(ch); }))
                    << "a chosen class is missing from " << draw;
            }
            for (QChar ch : p) {
                ASSERT_TRUE(alphabet.contains(ch)) << "outside the chosen classes";
                ASSERT_FALSE(avoid && G::lookAlikes().contains(ch)) << "a look-alike";
                seen.insert(ch);
            }
        }
        EXPECT_EQ(seen.size(), alphabet.size()) << "every allowed character is drawn";
    }
}

TEST(PasswordGenerator, TheClassesAndTheLookAlikesAreWhatTheyClaim) {
    EXPECT_EQ(G::lowerCase(false).size(), 26);
    EXPECT_EQ(G::upperCase(false).size(), 26);
    EXPECT_EQ(G::digits(false), "0123456789");
    EXPECT_EQ(G::symbols(false).size(), 32) << "the printable ASCII punctuation";
    EXPECT_EQ(G::digits(true), "23456789");
    for (QChar ch : QStringLiteral("0Oo1lI|`'\"")) {
        EXPECT_TRUE(G::lookAlikes().contains(ch)) << QString(ch).toStdString();
    }
    EXPECT_THROW(G::password({20, false, false, false, false, false}), std::invalid_argument);
}

TEST(PasswordGenerator, PicksAreUniform) {
    // 60,000 picks among 6: each count lies within 6 standard deviations of
    // 10,000 (about 550), which a fair source misses once in a billion runs;
    // a picker that skips or favours a value (an off-by-one, a wrong
    // reduction) misses it at once.
    std::array<int, 6> counts{};
    for (int i = 0; i < 60'000; ++i) {
        const quint32 v = G::uniformBelow(6);
        ASSERT_LT(v, 6u);
        ++counts[v];
    }
    for (int n : counts) {
        EXPECT_NEAR(n, 10'000, 550);
    }
    EXPECT_EQ(G::uniformBelow(1), 0u);
    EXPECT_THROW(G::uniformBelow(0), std::invalid_argument);
}

TEST(PasswordGenerator, PassphraseWordsComeFromTheCompiledList) {
    const QStringList& words = G::words();
    ASSERT_GT(words.size(), 20'000) << "the list is compiled into the app";
    const QRegularExpression shape(QStringLiteral("^[a-z]{4,8}$"));
    const QSet<QString> list(words.cbegin(), words.cend());
    EXPECT_EQ(list.size(), words.size()) << "no word twice";
    for (const QString& w : words) {
        ASSERT_TRUE(shape.match(w).hasMatch()) << w.toStdString();
    }
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/tavrel/words/COPYRIGHT")))
        << "the list's notice goes with it";

    const struct {
        int words;
        const char* separator;
        int expected;
    } cases[] = {{5, "-", 5}, {3, " ", 3}, {20, ".", 20}, {1, "_", 3}, {50, "-", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.separator);
        for (int draw = 0; draw < 200; ++draw) {
            const QString phrase = G::passphrase({c.words, QString::fromLatin1(c.separator)});
            const QStringList parts = phrase.split(QString::fromLatin1(c.separator));
            ASSERT_EQ(parts.size(), c.expected);
            for (const QString& w : parts) {
                ASSERT_TRUE(list.contains(w)) << w.toStdString();
            }
        }
    }
}

TEST(PasswordGenerator, PinsAreDigitsOnlyOfTheirLengthAndEveryDigitComes) {
    const struct {
        int asked;
        int expected;
    } cases[] = {{4, 4}, {6, 6}, {12, 12}, {0, 4}, {3, 4}, {13, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        QSet<QChar> seen;
        for (int draw = 0; draw < 300; ++draw) {
            const QString pin = G::pin(c.asked);
            ASSERT_EQ(pin.size(), c.expected);
            for (const QChar ch : pin) {
                ASSERT_TRUE(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) << pin.toStdString();
                seen.insert(ch);
            }
        }
        EXPECT_EQ(seen.size(), 10);
    }
}

TEST(PasswordGenerator, AGeneratedSecretIsWorthItsDraw) {
    // Length times log2 of the alphabet, as the options leave it.
    EXPECT_DOUBLE_EQ(G::passwordBits({20, true, true, true, true, false}), 20 * std::log2(94.0));
    EXPECT_DOUBLE_EQ(G::passwordBits({8, true, false, false, false, false}), 8 * std::log2(26.0));
    const double noLookAlikes =
        static_cast<double>(G::lowerCase(true).size() + G::digits(true).size());
    EXPECT_DOUBLE_EQ(G::passwordBits({16, true, false, true, false, true}),
                     16 * std::log2(noLookAlikes));
    EXPECT_DOUBLE_EQ(G::passwordBits({3, false, false, true, false, false}), 8 * std::log2(10.0))
        << "the length as the generator brings it in";
    EXPECT_EQ(G::passwordBits({20, false, false, false, false, false}), 0);
    // Words times log2 of the list: 3 words of 34,912 are about 45 bits.
    EXPECT_NEAR(G::passphraseBits({3}), 45.27, 0.01);
    EXPECT_DOUBLE_EQ(G::passphraseBits({7}), 7 * std::log2(double(G::words().size())));
    EXPECT_DOUBLE_EQ(G::pinBits(4), 4 * std::log2(10.0));
    EXPECT_DOUBLE_EQ(G::pinBits(40), 12 * std::log2(10.0));
    // Named on the steps zxcvbn's scores use.
    EXPECT_EQ(strengthOfBits(G::pinBits(4)).label, "Weak");
    EXPECT_EQ(strengthOfBits(G::passphraseBits({3})).label, "Very strong");
    EXPECT_EQ(strengthOfBits(9).label, "Very weak");
}

TEST(PasswordStrength, ComesFromZxcvbn) {
    const PasswordStrength common = passwordStrength(QStringLiteral("password"));
    EXPECT_EQ(common.score, 0);
    EXPECT_EQ(common.label, "Very weak");
    EXPECT_LT(common.bits, 10);

    const PasswordStrength random = passwordStrength(G::password({32}));
    EXPECT_EQ(random.score, 4);
    EXPECT_EQ(random.label, "Very strong");
    EXPECT_GT(random.bits, 100);

    const PasswordStrength phrase = passwordStrength(G::passphrase({6}));
    EXPECT_GE(phrase.score, 3);

    // Words and keyboard walks count for little, whatever their length.
    EXPECT_LE(passwordStrength(QStringLiteral("qwertyuiop")).score, 1);
    EXPECT_LT(passwordStrength(QStringLiteral("Password1")).score,
              passwordStrength(QStringLiteral("k#9Vq!2zLm")).score);

    const PasswordStrength none = passwordStrength(QString());
    EXPECT_EQ(none.score, 0);
    EXPECT_EQ(none.label, "");
}

} // namespace
} // namespace tavrel
