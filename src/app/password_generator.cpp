#include "app/password_generator.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tavrel {

namespace {

// The characters a password of these options is drawn from, by class.
QStringList classesOf(const PasswordOptions& options) {
    const bool avoid = options.avoidLookAlikes;
    QStringList classes;
    if (options.lower) classes << PasswordGenerator::lowerCase(avoid);
    if (options.upper) classes << PasswordGenerator::upperCase(avoid);
    if (options.digits) classes << PasswordGenerator::digits(avoid);
    if (options.symbols) classes << PasswordGenerator::symbols(avoid);
    return classes;
}

QString without(QString chars, bool avoid) {
    if (avoid) {
        chars.removeIf([](QChar c) { return PasswordGenerator::lookAlikes().contains(c); });
    }
    return chars;
}

QString range(char first, char last) {
    QString out;
    for (char c = first; c <= last; ++c) {
        out += QLatin1Char(c);
    }
    return out;
}

} // namespace

const QString& PasswordGenerator::lookAlikes() {
    // Zero and the round letters, one and the thin strokes, the quotes and
    // the small dots that vanish in many fonts.
    static const QString chars = QStringLiteral("0Oo1lI|!`'\",.:;");
    return chars;
}

QString PasswordGenerator::lowerCase(bool avoidLookAlikes) {
    return without(range('a', 'z'), avoidLookAlikes);
}

QString PasswordGenerator::upperCase(bool avoidLookAlikes) {
    return without(range('A', 'Z'), avoidLookAlikes);
}

QString PasswordGenerator::digits(bool avoidLookAlikes) {
    return without(range('0', '9'), avoidLookAlikes);
}

QString PasswordGenerator::symbols(bool avoidLookAlikes) {
    return without(QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"), avoidLookAlikes);
}

quint32 PasswordGenerator::uniformBelow(quint32 bound) {
    if (bound == 0) {
        throw std::invalid_argument("an empty range to pick from");
    }
    // Values below 2^32 mod bound would be picked once more often than the
    // others; they are drawn again.
    const quint32 reject = (0u - bound) % bound;
    for (;;) {
        const quint32 value = QRandomGenerator::system()->generate();
        if (value >= reject) {
            return value % bound;
        }
    }
}

QString PasswordGenerator::password(const PasswordOptions& options) {
    const QStringList classes = classesOf(options);
    if (classes.isEmpty()) {
        throw std::invalid_argument("no class of characters chosen");
    }
    const QString alphabet = classes.join(QString());
    const int length = std::clamp(options.length, kMinLength, kMaxLength);

    // Drawn whole until every chosen class is in it, so that every password
    // that has them all is equally likely. With at most four classes and at
    // least eight characters a draw succeeds about half the time or better.
    QString out(length, QChar());
    for (;;) {
        for (QChar& c : out) {
            c = alphabet.at(
                static_cast<qsizetype>(uniformBelow(static_cast<quint32>(alphabet.size()))));
        }
        const bool complete =
            std::all_of(classes.cbegin(), classes.cend(), [&](const QString& cls) {
                return std::any_of(out.cbegin(), out.cend(),
                                   [&](QChar c) { return cls.contains(c); });
            });
        if (complete) {
            return out;
        }
    }
}

QString PasswordGenerator::passphrase(const PassphraseOptions& options) {
    const QStringList& list = words();
    if (list.isEmpty()) {
        throw std::runtime_error("the word list is missing from this build");
    }
    const int count = std::clamp(options.words, kMinWords, kMaxWords);
    QStringList picked;
    for (int i = 0; i < count; ++i) {
        picked << list.at(static_cast<qsizetype>(uniformBelow(static_cast<quint32>(list.size()))));
    }
    return picked.join(options.separator);
}

QString PasswordGenerator::pin(int digits) {
    const int count = std::clamp(digits, kMinDigits, kMaxDigits);
    QString out(count, QChar());
    for (QChar& c : out) {
        c = QLatin1Char(static_cast<char>('0' + uniformBelow(10)));
    }
    return out;
}

double PasswordGenerator::passwordBits(const PasswordOptions& options) {
    const qsizetype alphabet = classesOf(options).join(QString()).size();
    if (alphabet == 0) return 0;
    return std::clamp(options.length, kMinLength, kMaxLength) *
           std::log2(static_cast<double>(alphabet));
}

double PasswordGenerator::passphraseBits(const PassphraseOptions& options) {
    const qsizetype list = words().size();
    if (list == 0) return 0;
    return std::clamp(options.words, kMinWords, kMaxWords) * std::log2(static_cast<double>(list));
}

double PasswordGenerator::pinBits(int digits) {
    return std::clamp(digits, kMinDigits, kMaxDigits) * std::log2(10.0);
}

const QStringList& PasswordGenerator::words() {
    static const QStringList list = [] {
        QFile file(QStringLiteral(":/tavrel/words/words.txt"));
        QStringList read;
        if (file.open(QIODevice::ReadOnly)) {
            read = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        return read;
    }();
    return list;
}

} // namespace tavrel
