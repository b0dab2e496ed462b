#include "app/kept_place.h"

#include "app/value_seal.h"

#include <QBuffer>
#include <QIODevice>

#include <sodium.h>

namespace tavrel {

namespace {

constexpr char kPurpose[] = "lock";
constexpr quint32 kFormat = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

// Counts what is written to it, so that the real buffer can be made at its
// final size once and never grows (a buffer that grows leaves copies of
// what it held in freed memory).
class CountingDevice : public QIODevice {
public:
    CountingDevice() { open(QIODevice::WriteOnly); }
    qint64 written() const { return written_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override {
        written_ += length;
        return length;
    }

private:
    qint64 written_ = 0;
};

void writeAll(QDataStream& out, const std::vector<PlaceEntry>& entries,
              const std::function<void(QDataStream&)>& writeState) {
    out.setVersion(kStreamVersion);
    out << kFormat << static_cast<quint32>(entries.size());
    for (const PlaceEntry& entry : entries) {
        out << entry.screenClass;
        writeRecord(out, entry.record);
    }
    if (writeState) writeState(out);
}

void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) sodium_memzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    bytes.clear();
}

} // namespace

void writeRecord(QDataStream& out, const DataRecord& record) {
    out << static_cast<quint8>(record.index());
    if (const auto* v = std::get_if<ViewData>(&record)) {
        out << v->categoryCode << v->title << v->templateId << v->record.has_value();
        if (v->record) out << v->record->key << v->record->row;
        out << v->currentKey << v->searchText << v->rowOffset;
    } else if (const auto* row = std::get_if<Row>(&record)) {
        out << *row;
    }
}

DataRecord readRecord(QDataStream& in) {
    quint8 index = 0;
    in >> index;
    if (index == 1) {
        ViewData v;
        bool chosen = false;
        in >> v.categoryCode >> v.title >> v.templateId >> chosen;
        if (chosen) {
            ChosenRecord record;
            in >> record.key >> record.row;
            v.record = std::move(record);
        }
        in >> v.currentKey >> v.searchText >> v.rowOffset;
        return v;
    }
    if (index == 2) {
        Row row;
        in >> row;
        return row;
    }
    return {};
}

QByteArray KeptPlace::seal(const VaultKey& key, const std::vector<PlaceEntry>& entries,
                           const std::function<void(QDataStream&)>& writeState) {
    CountingDevice counter;
    {
        QDataStream counting(&counter);
        writeAll(counting, entries, writeState);
    }
    QByteArray plain;
    plain.reserve(static_cast<qsizetype>(counter.written()));
    {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        writeAll(out, entries, writeState);
    }
    QByteArray sealed = ValueSealer(key, kPurpose).seal(plain);
    wipe(plain);
    return sealed;
}

bool KeptPlace::open(const VaultKey& key, const QByteArray& sealed,
                     const std::function<void(std::vector<PlaceEntry>&&, QDataStream&)>& use) {
    if (!key.isSet() || sealed.isEmpty()) return false;
    std::optional<QByteArray> plain = ValueSealer(key, kPurpose).open(sealed);
    if (!plain) return false;
    bool read = false;
    {
        QBuffer buffer(&*plain);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        in.setVersion(kStreamVersion);
        quint32 format = 0;
        quint32 count = 0;
        in >> format >> count;
        if (format == kFormat && in.status() == QDataStream::Ok) {
            std::vector<PlaceEntry> entries;
            for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
                PlaceEntry entry;
                in >> entry.screenClass;
                entry.record = readRecord(in);
                entries.push_back(std::move(entry));
            }
            if (in.status() == QDataStream::Ok) {
                use(std::move(entries), in);
                read = true;
            }
        }
    }
    wipe(*plain);
    return read;
}

} // namespace tavrel
