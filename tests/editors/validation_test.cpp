// The one e-mail rule and the one date rule of the app, case by case.
#include "screens/validation.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavrel {
namespace {

struct EmailCase {
    const char16_t* text;
    bool valid;
};

TEST(EmailValid, FollowsTheWebFormsRuleAndAcceptsTheEmptyAddress) {
    const QString label63(63, QLatin1Char('a'));
    const QString label64(64, QLatin1Char('a'));
    const EmailCase cases[] = {
        {u"", true},
        {u"help@bank.example", true},
        {u"first.last@mail.bank.example.com", true},
        {u"user@localhost", true}, // no dot needed in the domain
        {u"o'brien+cards@x-y.co", true},
        {u"!#$%&'*+/=?^_`{|}~-@example.org", true},
        {u".dots..anywhere.@example.org", true}, // the web's rule allows them
        {u"a@b-c.d", true},
        {u"A1@B2.C3", true},
        {u" ", false},
        {u"plain", false},
        {u"@bank.example", false},
        {u"help@", false},
        {u"help@@bank.example", false},
        {u"a@b@bank.example", false},
        {u"help desk@bank.example", false},
        {u" help@bank.example", false},
        {u"help@bank.example ", false},
        {u"help@-bank.example", false},
        {u"help@bank-.example", false},
        {u"help@bank..example", false},
        {u"help@.bank.example", false},
        {u"help@bank.example.", false},
        {u"help@bank_x.example", false},
        {u"help@bank,example", false},
        {u"\"quoted\"@bank.example", false},
        {u"(c)@bank.example", false},
        {u"jörg@bank.example", false},
        {u"help@bänk.example", false},
    };
    for (const EmailCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(isValidEmail(text), c.valid) << '"' << text.toStdString() << '"';
    }
    EXPECT_TRUE(isValidEmail(QStringLiteral("a@") + label63 + QStringLiteral(".com")));
    EXPECT_FALSE(isValidEmail(QStringLiteral("a@") + label64 + QStringLiteral(".com")));
}

struct DateCase {
    const char16_t* text;
    std::optional<QDate> day; // nothing: unreadable
    bool valid;
};

TEST(DateRule, AcceptsTheWrittenFormsAndRejectsImpossibleDates) {
    const DateCase cases[] = {
        {u"", std::nullopt, true}, // optional, but names no day
        // ISO
        {u"2026-12-31", QDate(2026, 12, 31), true},
        {u"2026-1-5", QDate(2026, 1, 5), true},
        // day first, three separators
        {u"31/12/2026", QDate(2026, 12, 31), true},
        {u"31-12-2026", QDate(2026, 12, 31), true},
        {u"31.12.2026", QDate(2026, 12, 31), true},
        {u"5/1/2026", QDate(2026, 1, 5), true},
        {u"29/02/2028", QDate(2028, 2, 29), true},
        // month and year, as on a card
        {u"12/27", QDate(2027, 12, 1), true},
        {u"12/2027", QDate(2027, 12, 1), true},
        {u"1/27", QDate(2027, 1, 1), true},
        {u"01/00", QDate(2000, 1, 1), true},
        // impossible days and months
        {u"31/02/2026", std::nullopt, false},
        {u"29/02/2026", std::nullopt, false},
        {u"31/04/2026", std::nullopt, false},
        {u"01/13/2026", std::nullopt, false},
        {u"00/12/2026", std::nullopt, false},
        {u"2026-13-01", std::nullopt, false},
        {u"2026-02-30", std::nullopt, false},
        {u"0000-01-01", std::nullopt, false},
        {u"13/27", std::nullopt, false},
        {u"0/27", std::nullopt, false},
        // anything else
        {u"31/12/26", std::nullopt, false}, // two-digit years only on month/year
        {u"12/7", std::nullopt, false},
        {u"12/027", std::nullopt, false},
        {u"12-27", std::nullopt, false},
        {u"12.2027", std::nullopt, false},
        {u"2026/12/31", std::nullopt, false},
        {u"2026-12", std::nullopt, false},
        {u"31/12-2026", std::nullopt, false},
        {u"31 12 2026", std::nullopt, false},
        {u" 31/12/2026", std::nullopt, false},
        {u"31/12/2026 ", std::nullopt, false},
        {u"31/12/20266", std::nullopt, false},
        {u"123/12/2026", std::nullopt, false},
        {u"1/1/1/2026", std::nullopt, false},
        {u"+1/12/2026", std::nullopt, false},
        {u"\u0661\u0662/\u0662\u0667", std::nullopt, false}, // digits of another script
        {u"tomorrow", std::nullopt, false},
        {u" ", std::nullopt, false},
        {u"/", std::nullopt, false},
    };
    for (const DateCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(readDate(text), c.day) << '"' << text.toStdString() << '"';
        EXPECT_EQ(isValidDate(text), c.valid) << '"' << text.toStdString() << '"';
    }
}

struct OrderCase {
    const char* later;
    const char* earlier;
    bool holds;
};

TEST(DateRule, OrderHoldsOnlyBetweenTwoReadableDays) {
    const OrderCase cases[] = {
        {"02/01/2026", "01/01/2026", true},
        {"2026-01-02", "31.12.2025", true},
        {"12/2026", "30/11/2026", true}, // a month reads as its first day
        {"01/01/2026", "01/01/2026", false},
        {"2026-01-01", "1/1/2026", false}, // one day written two ways
        {"01/01/2026", "02/01/2026", false},
        {"", "01/01/2026", false},
        {"01/01/2026", "", false},
        {"31/02/2026", "01/01/2026", false},
        {"soon", "01/01/2020", false},
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(dateAfter(QString::fromUtf8(c.later), QString::fromUtf8(c.earlier)), c.holds)
            << c.later << " after " << c.earlier;
    }
}

} // namespace
} // namespace tavrel
