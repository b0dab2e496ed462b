#include "row_store.h"

#include <QByteArray>

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace tavrel {

namespace {

enum class Cell : std::uint8_t { Null, Integer, Real, Text, Text16, Blob };

// A growable array of plain values on malloc/realloc: large blocks grow in
// place (glibc remaps them), so reading a long list neither copies its
// buffer at every doubling nor leaves the old blocks behind in the heap.
template <class T> class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodBuffer() = default;
    ~PodBuffer() { std::free(data_); }
    PodBuffer(const PodBuffer&) = delete;
    PodBuffer& operator=(const PodBuffer&) = delete;

    std::size_t size() const { return size_; }
    std::size_t capacityBytes() const { return capacity_ * sizeof(T); }
    const T* data() const { return data_; }
    const T& operator[](std::size_t i) const { return data_[i]; }

    void push(const T& value) {
        if (size_ == capacity_) grow(size_ + 1);
        data_[size_++] = value;
    }
    // Appends n values' bytes, for T = char.
    void append(const void* bytes, std::size_t n) {
        if (n == 0) return;
        if (capacity_ - size_ < n) grow(size_ + n);
        std::memcpy(data_ + size_, bytes, n * sizeof(T));
        size_ += n;
    }
    // Gives back what the read did not use.
    void shrink() {
        if (capacity_ == size_) return;
        if (size_ == 0) {
            std::free(data_);
            data_ = nullptr;
            capacity_ = 0;
            return;
        }
        if (void* smaller = std::realloc(data_, size_ * sizeof(T))) {
            data_ = static_cast<T*>(smaller);
            capacity_ = size_;
        }
    }

private:
    void grow(std::size_t needed) {
        std::size_t next = capacity_ < 64 ? 64 : capacity_ + capacity_ / 2;
        if (next < needed) next = needed;
        if (next > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        void* bigger = std::realloc(data_, next * sizeof(T));
        if (!bigger) throw std::bad_alloc();
        data_ = static_cast<T*>(bigger);
        capacity_ = next;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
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
                       code);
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

struct RowStore::Buffers {
    PodBuffer<char> bytes;           // every value, row after row
    PodBuffer<std::uint64_t> starts; // where each row's values begin
    PodBuffer<std::uint32_t> ends;   // each cell's end, from its row's start
    PodBuffer<Cell> types;           // each cell's type

    std::size_t cell(qsizetype row, int column, int columns) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(column);
    }
};

RowStore::RowStore() = default;
RowStore::~RowStore() = default;
RowStore::RowStore(RowStore&&) noexcept = default;
RowStore& RowStore::operator=(RowStore&&) noexcept = default;

RowStore RowStore::read(Database& db, const QString& sql) {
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
                           SQLITE_MISUSE);
    }
    sqlite3_stmt* stmt = statement.stmt;
    const bool utf8Text = textIsUtf8(handle);

    RowStore store;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
        const auto* name = static_cast<const QChar*>(sqlite3_column_name16(stmt, c));
        store.names_ << QString(name).remove(QLatin1Char('"'));
    }
    store.data_ = std::make_unique<Buffers>();
    Buffers& data = *store.data_;

    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::size_t start = data.bytes.size();
        data.starts.push(start);
        for (int c = 0; c < columns; ++c) {
            Cell type = Cell::Null;
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(stmt, c);
                data.bytes.append(&v, sizeof v);
                type = Cell::Integer;
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(stmt, c);
                data.bytes.append(&v, sizeof v);
                type = Cell::Real;
                break;
            }
            case SQLITE_BLOB: {
                const void* p = sqlite3_column_blob(stmt, c);
                data.bytes.append(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
                type = Cell::Blob;
                break;
            }
            case SQLITE_TEXT: {
                if (utf8Text) {
                    const unsigned char* p = sqlite3_column_text(stmt, c);
                    const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
                    if (convertsAlike(p, n)) {
                        data.bytes.append(p, n);
                        type = Cell::Text;
                        break;
                    }
                }
                const void* p = sqlite3_column_text16(stmt, c);
                data.bytes.append(p, static_cast<std::size_t>(sqlite3_column_bytes16(stmt, c)));
                type = Cell::Text16;
                break;
            }
            default:
                break;
            }
            const std::size_t end = data.bytes.size() - start;
            if (end > std::numeric_limits<std::uint32_t>::max()) {
                throw StorageError(QStringLiteral("statement \"%1 ...\" failed: a row of more "
                                                  "than 4 GiB")
                                       .arg(statementHead(sql)),
                                   SQLITE_TOOBIG);
            }
            data.ends.push(static_cast<std::uint32_t>(end));
            data.types.push(type);
        }
        ++store.rows_;
    }
    if (rc != SQLITE_DONE) fail(handle, sql, rc);
    data.bytes.shrink();
    data.starts.shrink();
    data.ends.shrink();
    data.types.shrink();
    return store;
}

int RowStore::column(QStringView name) const {
    for (qsizetype c = names_.size() - 1; c >= 0; --c) {
        if (names_[c] == name) return static_cast<int>(c);
    }
    return -1;
}

RowStore::Span RowStore::span(qsizetype row, int column) const {
    const std::size_t cell = data_->cell(row, column, columnCount());
    const std::uint64_t start = data_->starts[static_cast<std::size_t>(row)];
    const std::uint32_t begin = column == 0 ? 0 : data_->ends[cell - 1];
    return {static_cast<std::uint8_t>(data_->types[cell]), data_->bytes.data() + start + begin,
            data_->ends[cell] - begin};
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

Row RowStore::row(qsizetype row) const {
    Row out;
    for (int c = 0; c < columnCount(); ++c) {
        out.insert(names_[c], value(row, c));
    }
    return out;
}

std::size_t RowStore::heapBytes() const {
    if (!data_) return 0;
    return sizeof(Buffers) + data_->bytes.capacityBytes() + data_->starts.capacityBytes() +
           data_->ends.capacityBytes() + data_->types.capacityBytes();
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
