#include "app/search_text.h"

#include <QChar>
#include <QRegularExpression>

#include <algorithm>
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

bool SearchQuery::matchesFoldedLines(std::span<const QString> folded) const {
    for (const QString& word : words_) {
        bool found = false;
        for (const QString& line : folded) {
            if (line.contains(word)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

qsizetype SearchQuery::lineToName(std::span<const QString> folded, qsizetype shown) const {
    const auto split = static_cast<std::size_t>(std::clamp<qsizetype>(shown, 0, folded.size()));
    qsizetype named = -1;
    for (const QString& word : words_) {
        const auto holds = [&](const QString& line) { return line.contains(word); };
        if (std::any_of(folded.begin(), folded.begin() + split, holds)) continue;
        const auto at = std::find_if(folded.begin() + split, folded.end(), holds);
        if (at == folded.end()) continue;
        const qsizetype index = at - folded.begin();
        if (named < 0 || index < named) named = index;
    }
    return named;
}

QString SearchQuery::excerpt(QStringView line, qsizetype width) const {
    // A line break would split the result's line: blanks stand for them.
    QString flat = line.toString().simplified();
    if (flat.size() <= width) return flat;
    const QChar ellipsis(0x2026);
    // Where the first word stands in the folded text stands for where it
    // stands in the line when folding kept the length (ASCII, most text);
    // otherwise the piece is the line's start.
    QString folded = foldForSearch(flat);
    qsizetype at = -1;
    if (folded.size() == flat.size()) {
        for (const QString& word : words_) {
            const qsizetype found = folded.indexOf(word);
            if (found >= 0 && (at < 0 || found < at)) at = found;
        }
    }
    wipeText(folded);
    qsizetype start = 0;
    if (at > width / 3) start = std::min(at - width / 3, flat.size() - width);
    QString out;
    if (start > 0) out += ellipsis;
    out += QStringView(flat).mid(start, width).trimmed();
    if (start + width < flat.size()) out += ellipsis;
    wipeText(flat);
    return out;
}

bool SearchQuery::narrowedBy(const SearchQuery& narrower) const {
    // "ab" -> "abc" or "ab c": every word of the narrower query holds one
    // of ours, so what it matches we matched already.
    return narrower.folded_.startsWith(folded_);
}

} // namespace tavrel
