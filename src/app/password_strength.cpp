#include "app/password_strength.h"

#include <QByteArray>
#include <QCoreApplication>

#include <zxcvbn.h>

#include <array>
#include <cmath>
#include <cstring>

namespace tavrel {

PasswordStrength passwordStrength(const QString& text) {
    PasswordStrength out;
    if (text.isEmpty()) {
        return out;
    }
    QByteArray utf8 = text.toUtf8();
    out.bits = ZxcvbnMatch(utf8.constData(), nullptr, nullptr);
    // The copy of the password is wiped before its memory is given back.
    explicit_bzero(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return strengthOfBits(out.bits);
}

PasswordStrength strengthOfBits(double bits) {
    PasswordStrength out;
    out.bits = bits;
    const double log10Guesses = out.bits * std::log10(2.0);
    constexpr std::array<double, 4> steps = {3, 6, 8, 10};
    out.score = 0;
    while (out.score < 4 && log10Guesses >= steps[static_cast<std::size_t>(out.score)]) {
        ++out.score;
    }
    static const std::array<const char*, 5> labels = {
        QT_TRANSLATE_NOOP("PasswordStrength", "Very weak"),
        QT_TRANSLATE_NOOP("PasswordStrength", "Weak"),
        QT_TRANSLATE_NOOP("PasswordStrength", "Fair"),
        QT_TRANSLATE_NOOP("PasswordStrength", "Strong"),
        QT_TRANSLATE_NOOP("PasswordStrength", "Very strong")};
    out.label = QCoreApplication::translate("PasswordStrength",
                                            labels[static_cast<std::size_t>(out.score)]);
    return out;
}

} // namespace tavrel
