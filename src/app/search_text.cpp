#include "app/search_text.h"

#include <QChar>
#include <QRegularExpression>

#include <cstring>

namespace tavrel {

namespace {

bool isAscii(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) return false;
    }
    return true;
}

bool isMark(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

} // namespace

QString foldForSearch(QStringView text) {
    if (isAscii(text)) {
        // NFKD leaves ASCII as it is, and its case folding is lower case.
        QString out(text.size(), Qt::Uninitialized);
        QChar* to = out.data();
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            *to++ = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u);
        }
        return out;
    }
    // Upper case first, for the mappings to more than one character that
    // simple case folding leaves out (ß -> SS -> ss); a capital that folds to
    // such a letter is folded before (ẞ -> ß -> SS); the marks go last, so
    // none that a mapping adds is left.
    QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString lower = decomposed.toCaseFolded();
    wipeText(decomposed);
    QString upper = lower.toUpper();
    wipeText(lower);
    QString folded = upper.toCaseFolded();
    wipeText(upper);
    QString out;
    out.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size(); ++i) {
        char32_t c = folded.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < folded.size() &&
            folded.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(folded.at(i), folded.at(i + 1));
            units = 2;
        }
        if (!isMark(c)) out.append(folded.constData() + i, units);
        i += units - 1;
    }
    wipeText(folded);
    return out;
}

void wipeText(QString& text) {
    if (text.isEmpty() || !text.isDetached()) {
        text.clear();
        return;
    }
    // data() does not copy a text held only here.
    std::memset(static_cast<void*>(text.data()), 0,
                static_cast<std::size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

SearchQuery::SearchQuery(const QString& typed) {
    words_ =
        foldForSearch(typed).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    folded_ = words_.join(QLatin1Char(' '));
}

bool SearchQuery::matchesFolded(QStringView first, QStringView second) const {
    for (const QString& word : words_) {
        if (!first.contains(word) && !second.contains(word)) return false;
    }
    return true;
}

bool SearchQuery::matches(QStringView first, QStringView second) const {
    if (isEmpty()) return true;
    QString a = foldForSearch(first);
    QString b = foldForSearch(second);
    const bool all = matchesFolded(a, b);
    wipeText(a);
    wipeText(b);
    return all;
}

bool SearchQuery::narrowedBy(const SearchQuery& narrower) const {
    // "ab" -> "abc" or "ab c": every word of the narrower query holds one
    // of ours, so what it matches we matched already.
    return narrower.folded_.startsWith(folded_);
}

} // namespace tavrel
