// How a search query meets a line of text: both are folded the same way
// (compatibility decomposition, case folded, combining marks dropped), so
// "Zoë", "ZOE" and "zoe" are one text to a search, and a query matches a
// record when every word of it occurs in one of the record's lines.
// Qt Core only: the app and the command line share it.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

namespace tavrel {

// The folded form of a text: NFKD, case folded in full (upper case, then
// folded), every combining mark dropped. ASCII text takes a short way to the
// same result.
QString foldForSearch(QStringView text);

// Overwrites a text's characters before its memory is given back (for the
// temporary copies of decrypted lines); a shared text is left alone.
void wipeText(QString& text);

class SearchQuery {
public:
    SearchQuery() = default;
    // The typed query; white space separates its words.
    explicit SearchQuery(const QString& typed);

    // A query of no words (nothing typed, or only blanks).
    bool isEmpty() const { return words_.isEmpty(); }
    const QStringList& words() const { return words_; }

    // Whether every word occurs in at least one of a record's two lines.
    // The lines are folded here, and the folded copies wiped before they
    // go. The empty query matches every record.
    bool matches(QStringView first, QStringView second = {}) const;
    // The same, for lines already folded.
    bool matchesFolded(QStringView first, QStringView second = {}) const;

    // Whether every word occurs in at least one of a record's lines, each
    // folded already.
    bool matchesFoldedLines(std::span<const QString> folded) const;
    // The line a result names beside its first `shown` lines (the ones on
    // show): the first line after them that holds a word of the query that
    // they do not hold; -1 when they hold every word.
    qsizetype lineToName(std::span<const QString> folded, qsizetype shown) const;
    // A short piece of `line` around the first word of the query it holds,
    // with "…" where it was cut; the line itself when it is short.
    QString excerpt(QStringView line, qsizetype width = 48) const;

    // Whether every record this query matches also matches `narrower`
    // (typing on at the end of the query only narrows the results).
    bool narrowedBy(const SearchQuery& narrower) const;

private:
    QString folded_; // the whole query, folded and with single blanks
    QStringList words_;
};

} // namespace tavrel
