#include "validation.h"

#include <QList>
#include <QStringView>

namespace tavrel {

namespace {

bool asciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool localPartChar(QChar c) {
    static constexpr QStringView kSymbols = u".!#$%&'*+/=?^_`{|}~-";
    return asciiLetterOrDigit(c) || kSymbols.contains(c);
}

bool domainLabelValid(QStringView label) {
    if (label.isEmpty() || label.size() > 63) return false;
    if (label.front() == u'-' || label.back() == u'-') return false;
    for (QChar c : label) {
        if (!asciiLetterOrDigit(c) && c != u'-') return false;
    }
    return true;
}

// The number written by `minDigits` to `maxDigits` ASCII digits, or -1.
int number(QStringView digits, qsizetype minDigits, qsizetype maxDigits) {
    if (digits.size() < minDigits || digits.size() > maxDigits) return -1;
    int value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') return -1;
        value = value * 10 + (u - u'0');
    }
    return value;
}

std::optional<QDate> day(int year, int month, int dayOfMonth) {
    if (year < 1 || month < 1 || dayOfMonth < 1) return std::nullopt;
    if (!QDate::isValid(year, month, dayOfMonth)) return std::nullopt;
    return QDate(year, month, dayOfMonth);
}

// The separator of a date text: the first of "/-." that it holds, provided
// every separator in it is that one.
QChar separatorOf(QStringView text) {
    QChar found;
    for (QChar c : text) {
        if (c == u'/' || c == u'-' || c == u'.') {
            if (found.isNull()) {
                found = c;
            } else if (found != c) {
                return {};
            }
        }
    }
    return found;
}

} // namespace

bool isValidEmail(const QString& text) {
    if (text.isEmpty()) return true;
    const qsizetype at = text.indexOf(u'@');
    if (at <= 0 || text.indexOf(u'@', at + 1) >= 0) return false;
    const QStringView local = QStringView(text).left(at);
    for (QChar c : local) {
        if (!localPartChar(c)) return false;
    }
    const QStringView domain = QStringView(text).mid(at + 1);
    if (domain.isEmpty()) return false;
    for (QStringView label : domain.split(u'.')) {
        if (!domainLabelValid(label)) return false;
    }
    return true;
}

namespace {

// The day a date text names; a month and year names its first day, or its
// last when `monthEnd`.
std::optional<QDate> readDay(const QString& text, bool monthEnd) {
    const QChar sep = separatorOf(text);
    if (sep.isNull()) return std::nullopt;
    const QList<QStringView> parts = QStringView(text).split(sep);
    if (parts.size() == 3) {
        if (sep == u'-' && parts[0].size() == 4) {
            // ISO order: year, month, day.
            return day(number(parts[0], 4, 4), number(parts[1], 1, 2), number(parts[2], 1, 2));
        }
        return day(number(parts[2], 4, 4), number(parts[1], 1, 2), number(parts[0], 1, 2));
    }
    if (parts.size() == 2 && sep == u'/') {
        const int month = number(parts[0], 1, 2);
        int year = -1;
        if (parts[1].size() == 2) {
            const int shortYear = number(parts[1], 2, 2);
            year = shortYear < 0 ? -1 : 2000 + shortYear;
        } else {
            year = number(parts[1], 4, 4);
        }
        const std::optional<QDate> first = day(year, month, 1);
        if (!first || !monthEnd) return first;
        return QDate(year, month, first->daysInMonth());
    }
    return std::nullopt;
}

} // namespace

std::optional<QDate> readDate(const QString& text) {
    return readDay(text, false);
}

std::optional<QDate> readExpiryDate(const QString& text) {
    return readDay(text, true);
}

bool isValidDate(const QString& text) {
    return text.isEmpty() || readDate(text).has_value();
}

bool dateAfter(const QString& later, const QString& earlier) {
    const std::optional<QDate> a = readDate(later);
    const std::optional<QDate> b = readDate(earlier);
    return a && b && *a > *b;
}

} // namespace tavrel
