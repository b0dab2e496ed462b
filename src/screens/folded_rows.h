// The folded searchable text of a list's rows, kept while the list is shown
// so that a keystroke only matches (see SearchFilter). Row r holds the
// folded lines of source row r (search_lines.h: never a masked field),
// joined by line feeds: a word of a query holds no white space, so it
// occurs in the joined text exactly when it occurs in one of the lines.
//
// The rows are kept in blocks of fixed capacity that never grow, so no copy
// of the text is ever left behind by a reallocation; wipe() overwrites every
// block where it lies, as a lock wipes the screens' texts.
#pragma once

#include <QString>
#include <QStringView>

#include <span>
#include <vector>

namespace tavrel {

class FoldedRows {
public:
    // Characters a block holds (a row longer than that has a block of its
    // own).
    static constexpr qsizetype kBlockChars = 32 * 1024;

    FoldedRows() = default;
    FoldedRows(const FoldedRows&) = delete;
    FoldedRows& operator=(const FoldedRows&) = delete;
    ~FoldedRows() { wipe(); }

    // Rows 0 to size() - 1 are kept.
    int size() const { return static_cast<int>(rows_.size()); }
    // The next row: its folded lines, joined.
    void append(std::span<const QString> folded);
    QStringView row(int r) const {
        const Span& at = rows_[static_cast<std::size_t>(r)];
        return QStringView(blocks_[at.block]).mid(at.offset, at.size);
    }

    // Overwrites every kept character in place and forgets the rows.
    void wipe();

    // What the kept rows take on the heap, blocks and index.
    qsizetype heapBytes() const;
    // The blocks themselves, sharing their storage (tests look at it after
    // a wipe).
    const std::vector<QString>& blocks() const { return blocks_; }

private:
    struct Span {
        quint32 block;
        quint32 offset;
        quint32 size;
    };
    std::vector<QString> blocks_;
    std::vector<Span> rows_;
};

} // namespace tavrel
