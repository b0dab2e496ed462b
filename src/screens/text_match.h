// Whether a text contains what was searched for, as people mean it: case
// and accents do not matter ("resume" finds "Résumé", "file" finds "ﬁle").
// Both texts are brought to one form: compatibility decomposition (NFKD),
// combining marks dropped, case folded (Unicode's simple folding, one
// character for one, so "ß" stays "ß"); then the needle is looked for as a
// substring. Qt Core only.
#pragma once

#include <QString>

namespace tavrel {

// The form in which texts are compared.
QString matchForm(const QString& text);

// Whether `haystack` contains `needle`, both in matchForm. The empty needle
// is found in every text.
bool textMatches(const QString& haystack, const QString& needle);

} // namespace tavrel
