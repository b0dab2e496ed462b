#include "screens/generator_panel.h"

#include <QCoreApplication>

#include "app/password_strength.h"
#include "app/search_text.h"

#include <algorithm>
#include <cmath>

namespace tavrel {

namespace {

QString strengthLine(const PasswordStrength& s) {
    if (s.label.isEmpty()) return {};
    return QCoreApplication::translate("tavrel::GeneratorPanel", "Strength: %1 (%2 bits)")
        .arg(s.label)
        .arg(static_cast<qint64>(std::floor(s.bits)));
}

} // namespace

QString strengthText(const QString& password) {
    return strengthLine(passwordStrength(password));
}

QString strengthTextOfBits(double bits) {
    return strengthLine(strengthOfBits(bits));
}

GeneratorPanel::GeneratorPanel(Use onUse, QObject* parent)
    : QObject(parent), onUse_(std::move(onUse)) {}

GeneratorPanel::~GeneratorPanel() {
    wipeText(preview_);
}

QVariantMap GeneratorPanel::texts() const {
    return {
        {QStringLiteral("characters"), tr("Characters")},
        {QStringLiteral("wordsMode"), tr("Words")},
        {QStringLiteral("digitsMode"), tr("Digits (PIN)")},
        {QStringLiteral("mode"), tr("What to make")},
        {QStringLiteral("length"), tr("Length")},
        {QStringLiteral("lower"), tr("Lower case letters (a-z)")},
        {QStringLiteral("upper"), tr("Upper case letters (A-Z)")},
        {QStringLiteral("digits"), tr("Digits (0-9)")},
        {QStringLiteral("symbols"), tr("Symbols (!#$%&…)")},
        {QStringLiteral("avoid"), tr("Avoid look-alike characters (0 O 1 l I …)")},
        {QStringLiteral("words"), tr("Number of words")},
        {QStringLiteral("separator"), tr("Between the words")},
        {QStringLiteral("digitCount"), tr("Number of digits")},
        {QStringLiteral("use"), tr("Use")},
        {QStringLiteral("cancel"), tr("Cancel")},
        {QStringLiteral("again"), tr("Generate again")},
        {QStringLiteral("preview"), tr("Generated text")},
        {QStringLiteral("none"), tr("Choose at least one kind of character.")},
    };
}

void GeneratorPanel::openFor(const QString& input, const QString& caption, GeneratorMode first) {
    input_ = input;
    if (mode_ != first) {
        mode_ = first;
        emit optionsChanged();
    }
    title_ = caption.isEmpty() ? tr("Generate") : tr("Generate: %1").arg(caption);
    regenerate();
    emit openChanged();
}

template <class T> void GeneratorPanel::change(T& option, T value) {
    if (option == value) return;
    option = value;
    emit optionsChanged();
    if (isOpen()) regenerate();
}

void GeneratorPanel::setMode(GeneratorMode mode) {
    change(mode_, mode);
}
void GeneratorPanel::setLength(int length) {
    change(password_.length, std::clamp(length, minLength(), maxLength()));
}
void GeneratorPanel::setLower(bool on) {
    change(password_.lower, on);
}
void GeneratorPanel::setUpper(bool on) {
    change(password_.upper, on);
}
void GeneratorPanel::setDigits(bool on) {
    change(password_.digits, on);
}
void GeneratorPanel::setSymbols(bool on) {
    change(password_.symbols, on);
}
void GeneratorPanel::setAvoidLookAlikes(bool on) {
    change(password_.avoidLookAlikes, on);
}
void GeneratorPanel::setWords(int words) {
    change(passphrase_.words, std::clamp(words, minWords(), maxWords()));
}
void GeneratorPanel::setSeparator(const QString& separator) {
    change(passphrase_.separator, separator);
}
void GeneratorPanel::setDigitCount(int digits) {
    change(digitCount_, std::clamp(digits, minDigits(), maxDigits()));
}

void GeneratorPanel::regenerate() {
    wipeText(preview_);
    bits_ = 0;
    switch (mode_) {
    case GeneratorMode::Words:
        preview_ = PasswordGenerator::passphrase(passphrase_);
        bits_ = PasswordGenerator::passphraseBits(passphrase_);
        break;
    case GeneratorMode::Digits:
        preview_ = PasswordGenerator::pin(digitCount_);
        bits_ = PasswordGenerator::pinBits(digitCount_);
        break;
    case GeneratorMode::Characters:
        if (password_.lower || password_.upper || password_.digits || password_.symbols) {
            preview_ = PasswordGenerator::password(password_);
            bits_ = PasswordGenerator::passwordBits(password_);
        }
        break;
    }
    // What it is worth is what the draw could have given, not what a guesser
    // of typed passwords would make of this one text.
    strength_ = preview_.isEmpty() ? texts().value(QStringLiteral("none")).toString()
                                   : strengthTextOfBits(bits_);
    emit previewChanged();
}

void GeneratorPanel::use() {
    if (!isOpen() || !canUse()) return;
    const QString input = input_;
    const QString text = preview_;
    const double bits = bits_;
    close();
    onUse_(input, text, bits);
}

void GeneratorPanel::cancel() {
    if (isOpen()) close();
}

void GeneratorPanel::close() {
    input_.clear();
    wipeText(preview_);
    strength_.clear();
    bits_ = 0;
    emit previewChanged();
    emit openChanged();
}

} // namespace tavrel
