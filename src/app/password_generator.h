// Makes new passwords and passphrases from the system's secure random source
// (getrandom, through QRandomGenerator::system()), each pick uniform without
// modulo bias. Passwords: 8 to 128 characters from the chosen classes, at
// least one of each chosen class, optionally without characters that are
// easily mistaken for others. Passphrases: words of the list compiled into
// the app (English words of 4 to 8 lower-case letters), joined by a
// separator. PINs: 4 to 12 digits. Nothing it makes is kept or written
// anywhere. Each kind also says how much it is worth: the entropy of its
// draw, in bits.
#pragma once

#include <QString>
#include <QStringList>

namespace tavrel {

struct PasswordOptions {
    int length = 20; // brought into 8..128
    bool lower = true;
    bool upper = true;
    bool digits = true;
    bool symbols = true;
    bool avoidLookAlikes = false;
};

struct PassphraseOptions {
    int words = 5; // brought into 3..20
    QString separator = QStringLiteral("-");
};

class PasswordGenerator {
public:
    static constexpr int kMinLength = 8;
    static constexpr int kMaxLength = 128;
    static constexpr int kMinWords = 3;
    static constexpr int kMaxWords = 20;
    static constexpr int kMinDigits = 4;
    static constexpr int kMaxDigits = 12;

    // Characters left out when look-alikes are to be avoided.
    static const QString& lookAlikes();

    // The characters of each class ("abc…", "ABC…", "0…9", the ASCII
    // punctuation), without the look-alikes when asked.
    static QString lowerCase(bool avoidLookAlikes);
    static QString upperCase(bool avoidLookAlikes);
    static QString digits(bool avoidLookAlikes);
    static QString symbols(bool avoidLookAlikes);

    // A password as the options ask. Throws std::invalid_argument when no
    // class is chosen.
    static QString password(const PasswordOptions& options);
    static QString passphrase(const PassphraseOptions& options);
    // A PIN of `digits` (brought into 4..12) decimal digits.
    static QString pin(int digits);

    // The entropy of a draw, in bits: its length times log2 of the
    // alphabet's size (the chosen classes, look-alikes left out), the words
    // times log2 of the list's size, the digits times log2 10. 0 when no
    // class is chosen.
    static double passwordBits(const PasswordOptions& options);
    static double passphraseBits(const PassphraseOptions& options);
    static double pinBits(int digits);

    // The word list of passphrases, read once from the resources.
    static const QStringList& words();

    // A number in [0, bound) from the system's secure source, every value
    // equally likely (bound > 0).
    static quint32 uniformBelow(quint32 bound);
};

} // namespace tavrel
