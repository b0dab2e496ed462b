// How hard a password is to guess, as libzxcvbn estimates it (dictionaries
// of common passwords, words and names, keyboard patterns, dates, repeats
// and sequences), never by a formula of our own.
#pragma once

#include <QString>

namespace tavrel {

struct PasswordStrength {
    double bits = 0; // log2 of the guesses zxcvbn expects an attacker to need
    int score = 0;   // 0 (very weak) to 4 (very strong)
    QString label;   // "Very weak" … "Very strong"; empty for the empty text
};

// The score follows zxcvbn's own steps: fewer than 10^3 guesses is 0, 10^6
// is 1, 10^8 is 2, 10^10 is 3, more is 4.
PasswordStrength passwordStrength(const QString& text);

// The score and label of a secret worth `bits` (a generated one, whose
// entropy is known), on the same steps.
PasswordStrength strengthOfBits(double bits);

} // namespace tavrel
