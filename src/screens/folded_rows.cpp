#include "screens/folded_rows.h"

#include "app/secret_memory.h"

#include <algorithm>

namespace tavrel {

void FoldedRows::append(std::span<const QString> folded) {
    qsizetype size = folded.empty() ? 0 : static_cast<qsizetype>(folded.size()) - 1;
    for (const QString& line : folded) {
        size += line.size();
    }
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < size) {
        // A new block, reserved once: appending within its capacity never
        // moves what it holds.
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(size, kBlockChars));
    }
    QString& block = blocks_.back();
    const qsizetype offset = block.size();
    bool first = true;
    for (const QString& line : folded) {
        if (!first) block.append(QLatin1Char('\n'));
        block.append(line);
        first = false;
    }
    rows_.push_back({static_cast<quint32>(blocks_.size() - 1), static_cast<quint32>(offset),
                     static_cast<quint32>(size)});
}

void FoldedRows::wipe() {
    for (QString& block : blocks_) {
        // Where it lies, any copy that shares it included.
        wipeTextEverywhere(block);
    }
    blocks_.clear();
    blocks_.shrink_to_fit();
    rows_.clear();
    rows_.shrink_to_fit();
}

qsizetype FoldedRows::heapBytes() const {
    qsizetype bytes = static_cast<qsizetype>(blocks_.capacity() * sizeof(QString) +
                                             rows_.capacity() * sizeof(Span));
    for (const QString& block : blocks_) {
        bytes += block.capacity() * static_cast<qsizetype>(sizeof(QChar));
    }
    return bytes;
}

} // namespace tavrel
