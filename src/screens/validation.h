// The judgements every record editor shares: whether an e-mail address is
// well formed, whether a date text is acceptable, and the reading of a date
// text as a day. One rule for the whole app, so a date or an address that
// one editor takes is taken by every other.
//
// E-mail addresses (`isValidEmail`)
//   The "valid e-mail address" of the web's forms (the WHATWG HTML
//   standard, <input type=email>):
//     local part: one or more of  A-Z a-z 0-9 . ! # $ % & ' * + / = ? ^ _ ` { | } ~ -
//     then "@",
//     then one or more labels joined by ".", each 1 to 63 of A-Z a-z 0-9 -,
//     neither starting nor ending with "-".
//   ASCII only; no blanks anywhere, not even at the ends (the address is
//   stored and handed to the mail program exactly as typed). A domain
//   without a dot ("user@localhost") is well formed, as the standard has it.
//   The empty address is accepted: the field is optional.
//
// Dates (`isValidDate`, `readDate`)
//   A date is typed as free text and stored exactly as typed; these only
//   judge and read it. The written forms accepted, digits 0-9 only:
//     YYYY-M-D     ISO order                          2026-12-31, 2026-1-5
//     D/M/YYYY     day first, "/" or "-" or "." as    31/12/2026, 31-12-2026,
//                  separator (the same one twice)     31.12.2026, 5/1/2026
//     M/YY         month and year, as on a card       12/27  (= December 2027)
//     M/YYYY                                          12/2027
//   Day and month take one or two digits; a full year takes four. A
//   two-digit year means 20YY, and only in the month/year form (a two-digit
//   year on a whole date would be ambiguous for a birth or issue date). The
//   day must exist in that month and year (31/02/2026 and month 13 are
//   rejected). A month/year reads as the first day of that month, except
//   where a date says until when something is good (readExpiryDate): there
//   it reads as the month's last day, as on a card's "valid thru 12/27".
//   Nothing else is accepted: no blanks, no words, no other separators.
//   The empty text is accepted as a date (dates are optional) but reads as
//   no day at all, so no ordering rule ever holds for it.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tavrel {

// Whether `text` is a well-formed e-mail address, or empty.
bool isValidEmail(const QString& text);

// The day that a date text names, or nothing when it is empty or not in one
// of the accepted forms.
std::optional<QDate> readDate(const QString& text);

// The last day on which what `text` dates is good: the day readDate gives,
// but a month and year names the last day of that month. Nothing when the
// text is empty or not in one of the accepted forms.
std::optional<QDate> readExpiryDate(const QString& text);

// Whether `text` is acceptable as a date: empty, or readable by readDate.
bool isValidDate(const QString& text);

// Whether both texts read as dates and the first lies strictly after the
// second. An unreadable or empty side never makes it hold.
bool dateAfter(const QString& later, const QString& earlier);

// The placeholders that show the accepted forms on date inputs (shown in
// the app's language: the letters change, the form typed does not).
inline constexpr const char* kDatePlaceholder = QT_TRANSLATE_NOOP("Kinds", "DD/MM/YYYY");
inline constexpr const char* kExpiryPlaceholder = QT_TRANSLATE_NOOP("Kinds", "MM/YY");

} // namespace tavrel
