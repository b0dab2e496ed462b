#include "text_match.h"

namespace tavrel {

QString matchForm(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!c.isMark()) kept += c;
    }
    // Folding may yield letters that decompose again (U+1E9E folds to "ss",
    // but others fold to a composed form), so the fold is decomposed once
    // more and its marks dropped too.
    const QString folded = kept.toCaseFolded().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(folded.size());
    for (const QChar c : folded) {
        if (!c.isMark()) out += c;
    }
    return out;
}

bool textMatches(const QString& haystack, const QString& needle) {
    return matchForm(haystack).contains(matchForm(needle));
}

} // namespace tavrel
