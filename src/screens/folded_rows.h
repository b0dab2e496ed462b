// The folded searchable text of a list's rows, kept while the list is shown
// so that a keystroke only matches (see SearchFilter). Row r holds the
// folded lines of source row r (search_lines.h: never a masked field),
// joined by line feeds: a word of a query holds no white space, so it
// occurs in the joined text exactly when it occurs in one of the lines.
//
// A row whose every character is below U+0100 (most folded text, which is
// ASCII or Latin-1) is kept as Latin-1, one byte a character; any other in
// UTF-16. The rows are kept in blocks of fixed capacity that never grow, so
// no copy of the text is ever left behind by a reallocation; wipe()
// overwrites every block where it lies, as a lock wipes the screens' texts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>
#include <string_view>
#include <vector>

namespace tavrel {

// The words of a query (folded, as SearchQuery::words), in the two forms the
// rows are kept in.
class FoldedWords {
public:
    FoldedWords() = default;
    explicit FoldedWords(const QStringList& words);

private:
    friend class FoldedRows;
    QStringList wide_;
    std::vector<QByteArray> narrow_; // Latin-1; only when every word fits
    bool fitLatin1_ = true;
};

class FoldedRows {
public:
    // Bytes a block holds (a row longer than that has a block of its own).
    static constexpr qsizetype kBlockBytes = 64 * 1024;

    FoldedRows() = default;
    FoldedRows(const FoldedRows&) = delete;
    FoldedRows& operator=(const FoldedRows&) = delete;
    ~FoldedRows() { wipe(); }

    // Rows 0 to size() - 1 are kept.
    int size() const { return static_cast<int>(rows_.size()); }
    // The next row: its folded lines, joined.
    void append(std::span<const QString> folded);
    // Whether every word occurs in row `r`.
    bool matches(int r, const FoldedWords& words) const;

    // Overwrites every kept character in place and forgets the rows.
    void wipe();

    // What the kept rows take on the heap, blocks and index.
    qsizetype heapBytes() const;
    // The blocks themselves, sharing their storage (tests look at it after
    // a wipe).
    const std::vector<QByteArray>& latin1Blocks() const { return narrow_; }
    const std::vector<QString>& utf16Blocks() const { return wide_; }

private:
    struct Span {
        quint32 block : 31;
        quint32 wide : 1;
        quint32 offset;
        quint32 size;
    };
    std::vector<QByteArray> narrow_;
    std::vector<QString> wide_;
    std::vector<Span> rows_;
};

} // namespace tavrel
