#include "text_match.h"

namespace tavrel {

QString matchForm(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!c.isMark()) kept += c;
    }
    return kept.toCaseFolded();
}

bool textMatches(const QString& haystack, const QString& needle) {
    return matchForm(haystack).contains(matchForm(needle));
}

} // namespace tavrel
