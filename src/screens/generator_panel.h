// The password generator of a record editor, as its dialog shows it: what to
// make (characters, words or digits) and the options of each (length 8 to
// 128, the four classes of characters, look-alikes avoided; 3 to 20 words
// and a separator; 4 to 12 digits), a preview made anew whenever an option
// changes, and its strength: the entropy of the draw, which the generator
// knows. "Use" hands the preview to the input the dialog was opened for;
// Cancel leaves the input as it was. The options stay as set for the next
// opening; the preview is wiped when the dialog closes.
#pragma once

#include "app/password_generator.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tavrel {

// "Strength: Strong (78 bits)": zxcvbn's estimate of a typed text (empty
// for the empty text), or a generated secret's entropy.
QString strengthText(const QString& password);
QString strengthTextOfBits(double bits);

// What the generator makes, as the view sees it too (GeneratorMode.Words).
namespace generator_mode {
Q_NAMESPACE
QML_NAMED_ELEMENT(GeneratorMode)
enum class Mode {
    Characters, // a password of the chosen classes
    Words,      // a passphrase
    Digits,     // a PIN, a verification code, a safe's code
};
Q_ENUM_NS(Mode)
} // namespace generator_mode

using GeneratorMode = generator_mode::Mode;

class GeneratorPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An editor makes its generator")
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString title READ title NOTIFY openChanged)
    // The captions of the dialog's controls, by role (characters, words,
    // digitsMode, length, lower, upper, digits, symbols, avoid, words,
    // separator, digitCount, use, cancel, again, preview, none).
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    Q_PROPERTY(int minLength READ minLength CONSTANT)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
    Q_PROPERTY(int minWords READ minWords CONSTANT)
    Q_PROPERTY(int maxWords READ maxWords CONSTANT)
    Q_PROPERTY(int minDigits READ minDigits CONSTANT)
    Q_PROPERTY(int maxDigits READ maxDigits CONSTANT)
    Q_PROPERTY(tavrel::generator_mode::Mode mode READ mode WRITE setMode NOTIFY optionsChanged)
    Q_PROPERTY(int length READ length WRITE setLength NOTIFY optionsChanged)
    Q_PROPERTY(bool lower READ lower WRITE setLower NOTIFY optionsChanged)
    Q_PROPERTY(bool upper READ upper WRITE setUpper NOTIFY optionsChanged)
    Q_PROPERTY(bool digits READ digits WRITE setDigits NOTIFY optionsChanged)
    Q_PROPERTY(bool symbols READ symbols WRITE setSymbols NOTIFY optionsChanged)
    Q_PROPERTY(
        bool avoidLookAlikes READ avoidLookAlikes WRITE setAvoidLookAlikes NOTIFY optionsChanged)
    Q_PROPERTY(int words READ words WRITE setWords NOTIFY optionsChanged)
    Q_PROPERTY(QString separator READ separator WRITE setSeparator NOTIFY optionsChanged)
    Q_PROPERTY(int digitCount READ digitCount WRITE setDigitCount NOTIFY optionsChanged)
    Q_PROPERTY(QString preview READ preview NOTIFY previewChanged)
    Q_PROPERTY(QString strength READ strength NOTIFY previewChanged)
    Q_PROPERTY(bool canUse READ canUse NOTIFY previewChanged)

public:
    // `onUse` puts the text into the input the dialog was opened for; `bits`
    // is its entropy.
    using Use = std::function<void(const QString& input, const QString& text, double bits)>;
    explicit GeneratorPanel(Use onUse, QObject* parent = nullptr);
    ~GeneratorPanel() override;

    // Opens the dialog for `input` with a fresh preview, making what `first`
    // names (digits for a PIN); `caption` names the input in the title
    // ("Generate: Password").
    void openFor(const QString& input, const QString& caption,
                 GeneratorMode first = GeneratorMode::Characters);
    bool isOpen() const { return !input_.isEmpty(); }
    const QString& input() const { return input_; }
    const QString& title() const { return title_; }
    QVariantMap texts() const;

    static int minLength() { return PasswordGenerator::kMinLength; }
    static int maxLength() { return PasswordGenerator::kMaxLength; }
    static int minWords() { return PasswordGenerator::kMinWords; }
    static int maxWords() { return PasswordGenerator::kMaxWords; }
    static int minDigits() { return PasswordGenerator::kMinDigits; }
    static int maxDigits() { return PasswordGenerator::kMaxDigits; }

    GeneratorMode mode() const { return mode_; }
    int length() const { return password_.length; }
    bool lower() const { return password_.lower; }
    bool upper() const { return password_.upper; }
    bool digits() const { return password_.digits; }
    bool symbols() const { return password_.symbols; }
    bool avoidLookAlikes() const { return password_.avoidLookAlikes; }
    int words() const { return passphrase_.words; }
    const QString& separator() const { return passphrase_.separator; }
    int digitCount() const { return digitCount_; }
    void setMode(GeneratorMode mode);
    void setLength(int length);
    void setLower(bool on);
    void setUpper(bool on);
    void setDigits(bool on);
    void setSymbols(bool on);
    void setAvoidLookAlikes(bool on);
    void setWords(int words);
    void setSeparator(const QString& separator);
    void setDigitCount(int digits);

    const QString& preview() const { return preview_; }
    const QString& strength() const { return strength_; }
    // The entropy of the preview, in bits; 0 without one.
    double previewBits() const { return bits_; }
    // A preview to use: at least one class is chosen.
    bool canUse() const { return !preview_.isEmpty(); }

    Q_INVOKABLE void regenerate();
    Q_INVOKABLE void use();
    Q_INVOKABLE void cancel();

signals:
    void openChanged();
    void optionsChanged();
    void previewChanged();

private:
    void close();
    template <class T> void change(T& option, T value);

    Use onUse_;
    QString input_; // the input the dialog is open for; empty: closed
    QString title_;
    GeneratorMode mode_ = GeneratorMode::Characters;
    PasswordOptions password_;
    PassphraseOptions passphrase_;
    int digitCount_ = 4;
    QString preview_;
    QString strength_;
    double bits_ = 0;
};

} // namespace tavrel
