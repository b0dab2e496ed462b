#include "row_store.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace tavrel {

namespace {

enum class Cell : std::uint8_t { Null, Integer, Real, Text, Text16, Blob };

// The bytes of a store: blocks that grow from 4 KiB to 256 KiB as rows
// come, each row whole in one block. Nothing is ever copied to grow, a short
// list takes a few KiB, and the blocks of a list that is closed are reused
// by the next, so opening lists again and again does not grow the heap.
class Blocks {
public:
    static constexpr std::size_t kFirst = 4096;
    static constexpr std::size_t kLargest = 256 * 1024;
    static constexpr std::size_t kMostInABlock = (std::size_t{1} << 31) - 1;

    Blocks() = default;
    ~Blocks() {
        for (const Block& b : blocks_)
            std::free(b.bytes);
    }
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;

    // Room for `n` bytes in one piece; `block` and `offset` say where.
    char* reserve(std::size_t n, std::uint32_t& block, std::uint32_t& offset) {
        if (blocks_.empty() || blocks_.back().size - blocks_.back().used < n) {
            const std::size_t grown =
                blocks_.empty() ? kFirst : std::min(kLargest, blocks_.back().size * 2);
            const std::size_t size = std::max(grown, n);
            if (size > kMostInABlock) throw std::bad_alloc();
            auto* bytes = static_cast<char*>(std::malloc(size));
            if (!bytes) throw std::bad_alloc();
            blocks_.push_back({bytes, size, 0});
        }
        Block& last = blocks_.back();
        block = static_cast<std::uint32_t>(blocks_.size() - 1);
        offset = static_cast<std::uint32_t>(last.used);
        last.used += n;
        return last.bytes + offset;
    }
    const char* at(std::uint32_t block, std::uint32_t offset) const {
        return blocks_[block].bytes + offset;
    }
    // Empties the store for the next row, keeping its largest block.
    void clear() {
        if (blocks_.empty()) return;
        auto largest =
            std::max_element(blocks_.begin(), blocks_.end(),
                             [](const Block& a, const Block& b) { return a.size < b.size; });
        std::swap(*largest, blocks_.front());
        for (std::size_t i = 1; i < blocks_.size(); ++i)
            std::free(blocks_[i].bytes);
        blocks_.resize(1);
        blocks_.front().used = 0;
    }
    // Gives back what the last block did not use.
    void shrink() {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().size) return;
        Block& last = blocks_.back();
        if (void* smaller = std::realloc(last.bytes, std::max<std::size_t>(last.used, 1))) {
            last.bytes = static_cast<char*>(smaller);
            last.size = last.used;
        }
    }
    std::size_t bytes() const {
        std::size_t total = blocks_.capacity() * sizeof(Block);
        for (const Block& b : blocks_)
            total += b.size;
        return total;
    }

private:
    struct Block {
        char* bytes;
        std::size_t size;
        std::size_t used;
    };
    std::vector<Block> blocks_;
};

// Whether SQLite's own UTF-16 of these bytes is what QString::fromUtf8
// makes of them: well-formed UTF-8 (no overlong form, no surrogate, nothing
// above U+10FFFF, nothing cut short) without U+FFFE or U+FFFF, which SQLite
// turns into U+FFFD, and without a byte order mark, which Qt drops.
bool convertsAlike(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    // Word at a time while the text is ASCII, as most of a vault is.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        std::uint32_t point;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            point = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            point = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            point = c & 0x07;
        } else {
            return false;
        }
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char next = p[i + k];
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        const std::uint32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) ||
            point == 0xFFFE || point == 0xFFFF || point == 0xFEFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

QString statementHead(const QString& sql) {
    return sql.simplified().section(QLatin1Char(' '), 0, 2).left(60);
}

[[noreturn]] void fail(sqlite3* db, const QString& sql, int code) {
    throw StorageError(QStringLiteral("statement \"%1 ...\" failed: %2")
                           .arg(statementHead(sql), QString::fromUtf8(sqlite3_errmsg(db))),
                       code & 0xff, StorageError::Access::Read);
}

// Finalizes the statement on every way out of the read.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Whether the database keeps its texts as UTF-8 (as every vault the app
// makes does); a UTF-16 vault has its texts read as SQLite's UTF-16.
bool textIsUtf8(sqlite3* db) {
    Statement pragma;
    if (sqlite3_prepare_v2(db, "PRAGMA encoding", -1, &pragma.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(pragma.stmt) != SQLITE_ROW) {
        return true; // the statement itself then fails with the reason
    }
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(pragma.stmt, 0));
    return name && std::strcmp(name, "UTF-8") == 0;
}

QString emptyText() {
    static const QChar none;
    return QString(&none, 0); // empty, not null, as the driver makes it
}

} // namespace

// A row in its block: whether its ends are wide, the end of each value
// (from the start of the row's values, 2 bytes each, or 4 in a row of
// 64 KiB or more), the type of each, then the values.
struct RowStore::Buffers {
    struct Where {
        std::uint32_t block;
        std::uint32_t offset;
    };
    Blocks blocks;
    std::vector<Where> rows;
};

RowStore::RowStore() = default;
RowStore::~RowStore() = default;
RowStore::RowStore(RowStore&&) noexcept = default;
RowStore& RowStore::operator=(RowStore&&) noexcept = default;

RowStore RowStore::read(Database& db, const QString& sql) {
    RowStore store;
    store.fill(db, sql, nullptr);
    return store;
}

void RowStore::each(Database& db, const QString& sql,
                    const std::function<void(const RowRef&)>& use) {
    RowStore store;
    store.fill(db, sql, &use);
}

void RowStore::fill(Database& db, const QString& sql,
                    const std::function<void(const RowRef&)>* use) {
    sqlite3* handle = db.handle();
    const QByteArray utf8 = sql.toUtf8();
    Statement statement;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(handle, utf8.constData(), static_cast<int>(utf8.size()),
                                &statement.stmt, &tail);
    if (rc != SQLITE_OK) fail(handle, sql, rc);
    if (tail && !QByteArrayView(tail, utf8.constData() + utf8.size() - tail).trimmed().isEmpty()) {
        throw StorageError(QStringLiteral("statement \"%1 ...\" failed: more than one statement")
                               .arg(statementHead(sql)),
                           SQLITE_MISUSE, StorageError::Access::Read);
    }
    sqlite3_stmt* stmt = statement.stmt;
    const bool utf8Text = textIsUtf8(handle);

    RowStore& store = *this;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
        const auto* name = static_cast<const QChar*>(sqlite3_column_name16(stmt, c));
        store.names_ << QString(name).remove(QLatin1Char('"'));
    }
    store.data_ = std::make_unique<Buffers>();
    Buffers& data = *store.data_;

    // One row's values as SQLite hands them over, before they are copied.
    struct Value {
        Cell type;
        const void* bytes;
        std::size_t size;
        std::int64_t number; // an integer's or a real's 8 bytes
    };
    std::vector<Value> values(static_cast<std::size_t>(columns));
    const auto count = static_cast<std::size_t>(columns);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::size_t total = 0;
        for (int c = 0; c < columns; ++c) {
            Value& v = values[static_cast<std::size_t>(c)];
            v = {Cell::Null, nullptr, 0, 0};
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                v = {Cell::Integer, nullptr, 8, sqlite3_column_int64(stmt, c)};
                break;
            case SQLITE_FLOAT: {
                const double real = sqlite3_column_double(stmt, c);
                std::memcpy(&v.number, &real, sizeof real);
                v.type = Cell::Real;
                v.size = sizeof real;
                break;
            }
            case SQLITE_BLOB:
                v.bytes = sqlite3_column_blob(stmt, c);
                v.size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
                v.type = Cell::Blob;
                break;
            case SQLITE_TEXT:
                if (utf8Text) {
                    const unsigned char* p = sqlite3_column_text(stmt, c);
                    const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
                    if (convertsAlike(p, n)) {
                        v = {Cell::Text, p, n, 0};
                        break;
                    }
                }
                v.bytes = sqlite3_column_text16(stmt, c);
                v.size = static_cast<std::size_t>(sqlite3_column_bytes16(stmt, c));
                v.type = Cell::Text16;
                break;
            default:
                break;
            }
            total += v.size;
        }
        const bool wide = total > 0xFFFF;
        const std::size_t header = 1 + count * (wide ? 5 : 3);
        if (total > Blocks::kMostInABlock - header) {
            throw StorageError(QStringLiteral("statement \"%1 ...\" failed: a row of 2 GiB or more")
                                   .arg(statementHead(sql)),
                               SQLITE_TOOBIG, StorageError::Access::Read);
        }
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
        char* out = data.blocks.reserve(header + total, block, offset);
        data.rows.push_back({block, offset});
        out[0] = wide ? 1 : 0;
        char* ends = out + 1;
        char* types = ends + count * (wide ? 4 : 2);
        char* bytes = out + header;
        std::size_t end = 0;
        for (std::size_t c = 0; c < count; ++c) {
            const Value& v = values[c];
            if (v.size) {
                std::memcpy(bytes + end, v.bytes ? v.bytes : &v.number, v.size);
                end += v.size;
            }
            if (wide) {
                const auto e = static_cast<std::uint32_t>(end);
                std::memcpy(ends + 4 * c, &e, 4);
            } else {
                const auto e = static_cast<std::uint16_t>(end);
                std::memcpy(ends + 2 * c, &e, 2);
            }
            types[c] = static_cast<char>(v.type);
        }
        ++store.rows_;
        if (use) {
            (*use)(RowRef(store, 0));
            data.blocks.clear();
            data.rows.clear();
            store.rows_ = 0;
        }
    }
    if (rc != SQLITE_DONE) fail(handle, sql, rc);
    data.blocks.shrink();
    data.rows.shrink_to_fit();
}

int RowStore::column(QStringView name) const {
    for (qsizetype c = names_.size() - 1; c >= 0; --c) {
        if (names_[c] == name) return static_cast<int>(c);
    }
    return -1;
}

RowStore::Span RowStore::span(qsizetype row, int column) const {
    const Buffers::Where where = data_->rows[static_cast<std::size_t>(row)];
    const char* row0 = data_->blocks.at(where.block, where.offset);
    const bool wide = row0[0] != 0;
    const char* p = row0 + 1;
    const auto count = static_cast<std::size_t>(columnCount());
    const auto c = static_cast<std::size_t>(column);
    const auto endOf = [&](std::size_t i) -> std::size_t {
        if (wide) {
            std::uint32_t e;
            std::memcpy(&e, p + 4 * i, 4);
            return e;
        }
        std::uint16_t e;
        std::memcpy(&e, p + 2 * i, 2);
        return e;
    };
    const std::size_t width = wide ? 4 : 2;
    const std::size_t begin = c == 0 ? 0 : endOf(c - 1);
    return {static_cast<std::uint8_t>(p[count * width + c]), p + count * (width + 1) + begin,
            endOf(c) - begin};
}

QVariant RowStore::value(qsizetype row, int column) const {
    const Span s = span(row, column);
    switch (static_cast<Cell>(s.type)) {
    case Cell::Null:
        return QVariant(QMetaType::fromType<QString>());
    case Cell::Integer: {
        qint64 v;
        std::memcpy(&v, s.bytes, sizeof v);
        return QVariant(v);
    }
    case Cell::Real: {
        double v;
        std::memcpy(&v, s.bytes, sizeof v);
        return QVariant(v);
    }
    case Cell::Text:
    case Cell::Text16:
        return text(row, column);
    case Cell::Blob:
        return s.size == 0 ? QByteArray() : QByteArray(s.bytes, static_cast<qsizetype>(s.size));
    }
    return {};
}

QString RowStore::text(qsizetype row, int column) const {
    const Span s = span(row, column);
    switch (static_cast<Cell>(s.type)) {
    case Cell::Null:
        return QString();
    case Cell::Text:
        return s.size == 0 ? emptyText()
                           : QString::fromUtf8(s.bytes, static_cast<qsizetype>(s.size));
    case Cell::Text16:
        return s.size == 0 ? emptyText()
                           : QString(reinterpret_cast<const QChar*>(s.bytes),
                                     static_cast<qsizetype>(s.size / sizeof(QChar)));
    default:
        return value(row, column).toString();
    }
}

std::optional<std::string_view> RowStore::utf8(qsizetype row, int column) const {
    const Span s = span(row, column);
    if (static_cast<Cell>(s.type) != Cell::Text) return std::nullopt;
    return std::string_view(s.bytes, s.size);
}

Row RowStore::row(qsizetype row) const {
    Row out;
    for (int c = 0; c < columnCount(); ++c) {
        out.insert(names_[c], value(row, c));
    }
    return out;
}

std::size_t RowStore::heapBytes() const {
    if (!data_) return 0;
    return sizeof(Buffers) + data_->blocks.bytes() +
           data_->rows.capacity() * sizeof(Buffers::Where);
}

QVariant RowRef::value(QStringView column) const {
    const int c = store_->column(column);
    return c < 0 ? QVariant() : store_->value(row_, c);
}

QString RowRef::text(QStringView column) const {
    const int c = store_->column(column);
    return c < 0 ? QString() : store_->text(row_, c);
}

} // namespace tavrel
