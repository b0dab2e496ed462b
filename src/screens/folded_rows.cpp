#include "screens/folded_rows.h"

#include "app/secret_memory.h"

#include <algorithm>

namespace tavrel {

FoldedWords::FoldedWords(const QStringList& words) : wide_(words) {
    for (const QString& word : words) {
        const bool fits =
            std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x100; });
        if (!fits) {
            // Such a word occurs in no Latin-1 row.
            fitLatin1_ = false;
            narrow_.clear();
            return;
        }
        narrow_.push_back(word.toLatin1());
    }
}

namespace {

// Room for `size` more units at the end of the last block, in place: a new
// block, reserved once, when the last has not enough (appending within its
// capacity never moves what it holds).
template <class Text> Text& blockFor(std::vector<Text>& blocks, qsizetype size, qsizetype units) {
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < size) {
        blocks.emplace_back();
        blocks.back().reserve(std::max(size, units));
    }
    return blocks.back();
}

} // namespace

void FoldedRows::append(std::span<const QString> folded) {
    qsizetype size = folded.empty() ? 0 : static_cast<qsizetype>(folded.size()) - 1;
    bool fits = true;
    for (const QString& line : folded) {
        size += line.size();
        fits = fits &&
               std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x100; });
    }
    Span span{};
    span.wide = fits ? 0 : 1;
    span.size = static_cast<quint32>(size);
    const auto copy = [&](auto& blocks, qsizetype units, auto put) {
        auto& block = blockFor(blocks, size, units);
        span.block = static_cast<quint32>(blocks.size() - 1) & 0x7fffffffu;
        span.offset = static_cast<quint32>(block.size());
        const qsizetype at = block.size();
        block.resize(at + size); // within the capacity: in place
        auto* to = block.data() + at;
        bool first = true;
        for (const QString& line : folded) {
            if (!first) *to++ = put(QChar(u'\n'));
            for (const QChar c : line) {
                *to++ = put(c);
            }
            first = false;
        }
    };
    if (fits) {
        copy(narrow_, kBlockBytes, [](QChar c) { return static_cast<char>(c.unicode()); });
    } else {
        copy(wide_, kBlockBytes / 2, [](QChar c) { return c; });
    }
    rows_.push_back(span);
}

bool FoldedRows::matches(int r, const FoldedWords& words) const {
    const Span& at = rows_[static_cast<std::size_t>(r)];
    if (at.wide) {
        const QStringView text = QStringView(wide_[at.block]).mid(at.offset, at.size);
        return std::all_of(words.wide_.begin(), words.wide_.end(),
                           [&](const QString& word) { return text.contains(word); });
    }
    if (!words.fitLatin1_) return false;
    const std::string_view text(narrow_[at.block].constData() + at.offset, at.size);
    return std::all_of(words.narrow_.begin(), words.narrow_.end(), [&](const QByteArray& word) {
        return text.find(
                   std::string_view(word.constData(), static_cast<std::size_t>(word.size()))) !=
               std::string_view::npos;
    });
}

void FoldedRows::wipe() {
    for (QByteArray& block : narrow_) {
        // Where it lies, any copy that shares it included.
        if (block.data_ptr().isMutable() && !block.isEmpty()) {
            wipeBytes(const_cast<char*>(block.constData()), static_cast<std::size_t>(block.size()));
        }
        block = QByteArray();
    }
    for (QString& block : wide_) {
        wipeTextEverywhere(block);
    }
    narrow_.clear();
    narrow_.shrink_to_fit();
    wide_.clear();
    wide_.shrink_to_fit();
    rows_.clear();
    rows_.shrink_to_fit();
}

qsizetype FoldedRows::heapBytes() const {
    qsizetype bytes = static_cast<qsizetype>(narrow_.capacity() * sizeof(QByteArray) +
                                             wide_.capacity() * sizeof(QString) +
                                             rows_.capacity() * sizeof(Span));
    for (const QByteArray& block : narrow_) {
        bytes += block.capacity();
    }
    for (const QString& block : wide_) {
        bytes += block.capacity() * static_cast<qsizetype>(sizeof(QChar));
    }
    return bytes;
}

} // namespace tavrel
