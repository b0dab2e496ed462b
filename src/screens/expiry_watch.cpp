#include "screens/expiry_watch.h"

#include "screens/validation.h"
#include "storage/database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace tavrel {

namespace {

const QString kHolder = QStringLiteral("OWNER");

// The stores of the three tables, in Watch::stores_.
enum Store { Documents = 0, Policies = 1, Cards = 2 };

Store storeFor(WatchedDate what) {
    switch (what) {
    case WatchedDate::PassportExpiry:
    case WatchedDate::LicenceExpiry:
        return Documents;
    case WatchedDate::PolicyRenewal:
    case WatchedDate::PolicyExpiry:
        return Policies;
    case WatchedDate::CardExpiry:
        break;
    }
    return Cards;
}

// The column that holds a kind of date.
QString dateColumn(WatchedDate what) {
    switch (what) {
    case WatchedDate::PolicyRenewal:
        return QStringLiteral("RDATE");
    case WatchedDate::CardExpiry:
        return QStringLiteral("CEXPIR");
    default:
        return QStringLiteral("EXPDT");
    }
}

std::size_t indexOf(WatchedDate what) {
    return static_cast<std::size_t>(what);
}

int leadOf(const Settings::WatchLeadDays& leads, WatchedDate what) {
    switch (what) {
    case WatchedDate::PassportExpiry:
        return leads.passport;
    case WatchedDate::LicenceExpiry:
        return leads.licence;
    case WatchedDate::PolicyRenewal:
        return leads.renewal;
    case WatchedDate::PolicyExpiry:
        return leads.policy;
    case WatchedDate::CardExpiry:
        break;
    }
    return leads.card;
}

// The statement of one table: its key, the flag that splits it, the first
// line of its list, the holder and its dated columns, for the rows that
// hold a date at all, in the order of its record list.
QString statementFor(const RecordKind& kind, const QStringList& dated) {
    QStringList columns{kind.editor.keyColumn};
    if (kind.flag) columns << kind.flag->column;
    columns << kind.first.column << kHolder << dated;
    QStringList holding;
    for (const QString& column : dated) {
        holding << column + QStringLiteral("<>''");
    }
    QString where = holding.join(QStringLiteral(" OR "));
    if (kind.flag) {
        where = QStringLiteral("(%1=0 OR %1=1) AND (%2)").arg(kind.flag->column, where);
    }
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
        .arg(columns.join(u','), kind.editor.table, where, kind.editor.keyColumn);
}

// Whole calendar months from `from` to `to` (from <= to).
int fullMonths(const QDate& from, const QDate& to) {
    int months = (to.year() - from.year()) * 12 + to.month() - from.month();
    if (from.addMonths(months) > to) --months;
    return months;
}

// How far apart two days are (from <= to, at least two days), in the
// largest unit that still reads precisely enough.
// A span of time as the watch's words use it, after "in" and before "ago"
// (where German, for one, needs the dative: "in 3 Tagen", "vor 3 Tagen").
QString span(const QDate& from, const QDate& to) {
    const auto count = [](qint64 n, const char* one, const char* many) {
        return QCoreApplication::translate("ExpiryWatch", n == 1 ? one : many).arg(n);
    };
    const qint64 days = from.daysTo(to);
    if (days < 14) {
        return count(days, QT_TRANSLATE_NOOP("ExpiryWatch", "%1 day"),
                     QT_TRANSLATE_NOOP("ExpiryWatch", "%1 days"));
    }
    const int months = fullMonths(from, to);
    if (months < 2) {
        return count(days / 7, QT_TRANSLATE_NOOP("ExpiryWatch", "%1 week"),
                     QT_TRANSLATE_NOOP("ExpiryWatch", "%1 weeks"));
    }
    if (months < 24) {
        return count(months, QT_TRANSLATE_NOOP("ExpiryWatch", "%1 month"),
                     QT_TRANSLATE_NOOP("ExpiryWatch", "%1 months"));
    }
    return count(months / 12, QT_TRANSLATE_NOOP("ExpiryWatch", "%1 year"),
                 QT_TRANSLATE_NOOP("ExpiryWatch", "%1 years"));
}

void sortByDate(std::vector<WatchEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const WatchEntry& a, const WatchEntry& b) {
        if (a.date != b.date) return a.date < b.date;
        if (a.what != b.what) return a.what < b.what;
        return a.row < b.row;
    });
}

} // namespace

// ---- the watch ----

Watch::Watch() = default;
Watch::~Watch() = default;
Watch::Watch(Watch&&) noexcept = default;
Watch& Watch::operator=(Watch&&) noexcept = default;

int Watch::lead(WatchedDate what) const {
    return leadOf(leads_, what);
}

std::vector<const WatchEntry*> Watch::comingUp(std::size_t limit) const {
    std::vector<const WatchEntry*> shown;
    for (const WatchEntry& entry : dated_) {
        if (shown.size() >= limit) break;
        if (entry.state != WatchState::Later) shown.push_back(&entry);
    }
    return shown;
}

std::vector<const WatchEntry*> Watch::within(int days) const {
    std::vector<const WatchEntry*> shown;
    for (const WatchEntry& entry : dated_) {
        if (entry.days > days) break; // by date
        shown.push_back(&entry);
    }
    return shown;
}

int Watch::codeOf(WatchedDate what) {
    switch (what) {
    case WatchedDate::PassportExpiry:
        return 9;
    case WatchedDate::LicenceExpiry:
        return 8;
    case WatchedDate::PolicyRenewal:
    case WatchedDate::PolicyExpiry:
        return 10;
    case WatchedDate::CardExpiry:
        break;
    }
    return 1;
}

const WatchCategory* Watch::category(WatchedDate what) const {
    const auto& found = categories_[indexOf(what)];
    return found ? &*found : nullptr;
}

const RowStore& Watch::storeOf(WatchedDate what) const {
    return stores_[storeFor(what)];
}

QVariant Watch::key(const WatchEntry& entry) const {
    const RowStore& store = storeOf(entry.what);
    return store.value(entry.row, store.column(kindOf(entry.what).editor.keyColumn));
}

QString Watch::holder(const WatchEntry& entry) const {
    const RowStore& store = storeOf(entry.what);
    return store.text(entry.row, store.column(kHolder));
}

QString Watch::storedFirstLine(const WatchEntry& entry) const {
    const RowStore& store = storeOf(entry.what);
    return store.text(entry.row, store.column(kindOf(entry.what).first.column));
}

QString Watch::storedDateText(const WatchEntry& entry) const {
    const RowStore& store = storeOf(entry.what);
    return store.text(entry.row, store.column(dateColumn(entry.what)));
}

Watch readWatch(Database& db, const QDate& today, const Settings::WatchLeadDays& leads,
                const std::function<QString(const QString&)>& decrypt) {
    Watch watch;
    watch.today_ = today;
    watch.leads_ = leads;

    // The categories that hold the watched kinds, as the home screen lists
    // them (the first row of a code, should there be two).
    const RowStore homes = RowStore::read(
        db, QStringLiteral("SELECT rowid,DID,DNAME,ICO FROM home WHERE DID IN (1,8,9,10) "
                           "ORDER BY rowid"));
    for (qsizetype r = homes.size() - 1; r >= 0; --r) {
        const QVariant code = homes.value(r, homes.column(u"DID"));
        for (WatchedDate what : kWatchedDates) {
            if (categoryNumber(code) != Watch::codeOf(what)) continue;
            watch.categories_[indexOf(what)] = WatchCategory{
                homes.value(r, homes.column(u"rowid")).toLongLong(),
                homes.text(r, homes.column(u"DNAME")), homes.text(r, homes.column(u"ICO"))};
        }
    }

    const RecordKind& documents = Watch::kindOf(WatchedDate::PassportExpiry);
    const RecordKind& policies = Watch::kindOf(WatchedDate::PolicyExpiry);
    const RecordKind& cards = Watch::kindOf(WatchedDate::CardExpiry);
    watch.stores_[Documents] =
        RowStore::read(db, statementFor(documents, {dateColumn(WatchedDate::PassportExpiry)}));
    watch.stores_[Policies] =
        RowStore::read(db, statementFor(policies, {dateColumn(WatchedDate::PolicyExpiry),
                                                   dateColumn(WatchedDate::PolicyRenewal)}));
    watch.stores_[Cards] =
        RowStore::read(db, statementFor(cards, {dateColumn(WatchedDate::CardExpiry)}));

    const auto add = [&](WatchedDate what, qsizetype row, const QString& text) {
        if (text.isEmpty()) return;
        WatchEntry entry{what, row, {}, 0, WatchState::Later};
        if (const std::optional<QDate> day = readExpiryDate(text)) {
            entry.date = *day;
            entry.days = static_cast<int>(today.daysTo(*day));
            entry.state = entry.days < 0                      ? WatchState::Expired
                          : entry.days <= leadOf(leads, what) ? WatchState::Due
                                                              : WatchState::Later;
            watch.dated_.push_back(entry);
        } else {
            watch.unreadable_.push_back(entry);
        }
    };

    const RowStore& docs = watch.stores_[Documents];
    const int flag = docs.column(documents.flag->column);
    const int docDate = docs.column(dateColumn(WatchedDate::PassportExpiry));
    for (qsizetype r = 0; r < docs.size(); ++r) {
        const bool passport = docs.value(r, flag).toInt() == 1;
        add(passport ? WatchedDate::PassportExpiry : WatchedDate::LicenceExpiry, r,
            docs.text(r, docDate));
    }
    const RowStore& pol = watch.stores_[Policies];
    const int renewal = pol.column(dateColumn(WatchedDate::PolicyRenewal));
    const int expiry = pol.column(dateColumn(WatchedDate::PolicyExpiry));
    for (qsizetype r = 0; r < pol.size(); ++r) {
        add(WatchedDate::PolicyRenewal, r, pol.text(r, renewal));
        add(WatchedDate::PolicyExpiry, r, pol.text(r, expiry));
    }
    const RowStore& cc = watch.stores_[Cards];
    const int cardDate = cc.column(dateColumn(WatchedDate::CardExpiry));
    for (qsizetype r = 0; r < cc.size(); ++r) {
        QString text = decrypt(cc.text(r, cardDate));
        add(WatchedDate::CardExpiry, r, text);
        wipeTextEverywhere(text);
    }

    sortByDate(watch.dated_);
    std::stable_sort(watch.unreadable_.begin(), watch.unreadable_.end(),
                     [](const WatchEntry& a, const WatchEntry& b) {
                         return a.what != b.what ? a.what < b.what : a.row < b.row;
                     });
    return watch;
}

// ---- words ----

QString watchKindName(WatchedDate what) {
    switch (what) {
    case WatchedDate::PassportExpiry:
        return QCoreApplication::translate("ExpiryWatch", "Passport");
    case WatchedDate::LicenceExpiry:
        return QCoreApplication::translate("ExpiryWatch", "Driving licence");
    case WatchedDate::PolicyRenewal:
    case WatchedDate::PolicyExpiry:
        return QCoreApplication::translate("ExpiryWatch", "Insurance policy");
    case WatchedDate::CardExpiry:
        break;
    }
    return QCoreApplication::translate("ExpiryWatch", "Credit card");
}

QString watchDateCaption(WatchedDate what) {
    return what == WatchedDate::PolicyRenewal
               ? QCoreApplication::translate("ExpiryWatch", "Renewal date")
               : QCoreApplication::translate("ExpiryWatch", "Expiry date");
}

QString watchWhen(const WatchEntry& entry, const QDate& today) {
    const bool renewal = entry.what == WatchedDate::PolicyRenewal;
    if (entry.days == 0) {
        return renewal ? QCoreApplication::translate("ExpiryWatch", "renews today")
                       : QCoreApplication::translate("ExpiryWatch", "expires today");
    }
    if (entry.days == 1) {
        return renewal ? QCoreApplication::translate("ExpiryWatch", "renews tomorrow")
                       : QCoreApplication::translate("ExpiryWatch", "expires tomorrow");
    }
    if (entry.days > 0) {
        //: %1 is a span of time: "3 weeks".
        return (renewal ? QCoreApplication::translate("ExpiryWatch", "renews in %1")
                        : QCoreApplication::translate("ExpiryWatch", "expires in %1"))
            .arg(span(today, entry.date));
    }
    if (entry.days == -1) {
        return renewal ? QCoreApplication::translate("ExpiryWatch", "renewal was yesterday")
                       : QCoreApplication::translate("ExpiryWatch", "expired yesterday");
    }
    //: %1 is a span of time: "3 weeks".
    return (renewal ? QCoreApplication::translate("ExpiryWatch", "renewal was %1 ago")
                    : QCoreApplication::translate("ExpiryWatch", "expired %1 ago"))
        .arg(span(entry.date, today));
}

QString watchStateName(WatchState state) {
    switch (state) {
    case WatchState::Expired:
        return QCoreApplication::translate("ExpiryWatch", "Expired");
    case WatchState::Due:
        return QCoreApplication::translate("ExpiryWatch", "Due");
    case WatchState::Later:
        break;
    }
    return {};
}

QString watchKindAndHolder(WatchedDate what, const QString& holder) {
    const QString kind = watchKindName(what);
    return holder.isEmpty() ? kind : QStringLiteral("%1 (%2)").arg(kind, holder);
}

// ---- keys ----

WatchKeys::WatchKeys(const VaultKey& key) : key_(crypto_generichash_KEYBYTES) {
    if (!key.isSet()) {
        throw std::invalid_argument("no vault key to name the watch's dates under");
    }
    ensureSodium();
    // The purpose keys the hash of the key's digits, as ValueSealer does: a
    // key of the watch's own, which tells nothing of the vault key.
    static constexpr char kPurpose[] = "expiry watch";
    const std::u16string_view units = key.units();
    SecretBuffer digits(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        digits.data()[i] = static_cast<std::uint8_t>(units[i]);
    }
    crypto_generichash(key_.data(), key_.size(), digits.data(), digits.size(),
                       reinterpret_cast<const unsigned char*>(kPurpose), sizeof kPurpose - 1);
}

QString WatchKeys::digest(const QByteArray& message) const {
    unsigned char out[16];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<unsigned long long>(message.size()), key_.data(), key_.size());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

QString WatchKeys::uid(WatchedDate what, const QVariant& recordKey) const {
    return digest("uid\n" + QByteArray::number(static_cast<int>(what)) + '\n' +
                  recordKey.toString().toUtf8()) +
           QStringLiteral("@tavrel.app");
}

QString WatchKeys::mark(const Watch& watch, const WatchEntry& entry) const {
    return digest("seen\n" + QByteArray::number(static_cast<int>(entry.what)) + '\n' +
                  watch.key(entry).toString().toUtf8() + '\n' +
                  entry.date.toString(Qt::ISODate).toLatin1() + '\n' +
                  QByteArray::number(static_cast<int>(entry.state)));
}

// ---- the notice ----

WatchNews watchNews(const Watch& watch, const WatchKeys& keys, const QSet<QString>& seen) {
    WatchNews news;
    for (const WatchEntry* entry : watch.comingUp()) {
        QString mark = keys.mark(watch, *entry);
        if (!seen.contains(mark)) news.entries.push_back(entry);
        news.marks << std::move(mark);
    }
    return news;
}

QSet<QString> readSeenMarks(Database& db) {
    QSet<QString> seen;
    db.each(QStringLiteral("SELECT MARK FROM %1").arg(QLatin1String(kWatchNoticeTable)), {},
            [&](const Row& row) { seen.insert(row.value(QStringLiteral("MARK")).toString()); });
    return seen;
}

void writeSeenMarks(Database& db, const QStringList& marks) {
    const QString table = QLatin1String(kWatchNoticeTable);
    db.transaction([&] {
        db.run(QStringLiteral("DELETE FROM %1").arg(table));
        const QString insert =
            QStringLiteral("INSERT OR IGNORE INTO %1 (MARK) VALUES(:MARK)").arg(table);
        for (const QString& mark : marks) {
            db.run(insert, {{QStringLiteral(":MARK"), mark}});
        }
    });
}

WatchNotice watchNotice(const Watch& watch, const std::vector<const WatchEntry*>& entries) {
    constexpr std::size_t kLines = 5;
    QStringList lines;
    for (std::size_t i = 0; i < entries.size() && i < kLines; ++i) {
        const WatchEntry& entry = *entries[i];
        lines << watchKindAndHolder(entry.what, watch.holder(entry)) + u' ' +
                     watchWhen(entry, watch.today());
    }
    if (entries.size() > kLines) {
        lines << QCoreApplication::translate("ExpiryWatch", "and %1 more")
                     .arg(entries.size() - kLines);
    }
    return {QCoreApplication::translate("ExpiryWatch", "Coming up"), lines.join(u'\n')};
}

// ---- the calendar ----

namespace {

// A TEXT value: backslash, semicolon, comma and line breaks escaped, other
// control characters left out.
QString icsText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u';':
            out += QStringLiteral("\\;");
            break;
        case u',':
            out += QStringLiteral("\\,");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        default:
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f) out += c;
        }
    }
    return out;
}

// One content line, folded after at most 75 octets (a following line starts
// with a blank) without splitting a UTF-8 sequence, ended by CRLF.
void addLine(QByteArray& out, const QString& line) {
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    qsizetype room = 75;
    while (bytes.size() - start > room) {
        qsizetype end = start + room;
        while (end > start && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        out += bytes.mid(start, end - start);
        out += "\r\n ";
        start = end;
        room = 74; // after the blank
    }
    out += bytes.mid(start);
    out += "\r\n";
}

QString calendarSummary(const Watch& watch, const WatchEntry& entry) {
    QString name = watchKindName(entry.what);
    if (!Watch::firstLineEncrypted(entry.what)) {
        const QString first = watch.storedFirstLine(entry);
        if (!first.isEmpty()) name += u' ' + first;
    }
    const QString holder = watch.holder(entry);
    if (!holder.isEmpty()) name += QStringLiteral(" (%1)").arg(holder);
    //: %1 names the record: "Passport P1234567 (J. Morgan)".
    return (entry.what == WatchedDate::PolicyRenewal
                ? QCoreApplication::translate("ExpiryWatch", "%1 renews")
                : QCoreApplication::translate("ExpiryWatch", "%1 expires"))
        .arg(name);
}

} // namespace

QByteArray watchCalendar(const Watch& watch, const WatchKeys& keys, const QDateTime& stampUtc) {
    QByteArray out;
    const auto line = [&out](const QString& text) { addLine(out, text); };
    line(QStringLiteral("BEGIN:VCALENDAR"));
    line(QStringLiteral("VERSION:2.0"));
    line(QStringLiteral("PRODID:-//Tavrel//Expiry watch//EN"));
    line(QStringLiteral("CALSCALE:GREGORIAN"));
    line(QStringLiteral("METHOD:PUBLISH"));
    line(QStringLiteral("X-WR-CALNAME:Tavrel"));
    const QString stamp = stampUtc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (const WatchEntry& entry : watch.dated()) {
        const QString summary = icsText(calendarSummary(watch, entry));
        const int lead = watch.lead(entry.what);
        line(QStringLiteral("BEGIN:VEVENT"));
        line(QStringLiteral("UID:") + keys.uid(entry.what, watch.key(entry)));
        line(QStringLiteral("DTSTAMP:") + stamp);
        line(QStringLiteral("DTSTART;VALUE=DATE:") +
             entry.date.toString(QStringLiteral("yyyyMMdd")));
        line(QStringLiteral("DTEND;VALUE=DATE:") +
             entry.date.addDays(1).toString(QStringLiteral("yyyyMMdd")));
        line(QStringLiteral("SUMMARY:") + summary);
        line(QStringLiteral("TRANSP:TRANSPARENT"));
        line(QStringLiteral("BEGIN:VALARM"));
        line(QStringLiteral("ACTION:DISPLAY"));
        line(QStringLiteral("DESCRIPTION:") + summary);
        line(lead > 0 ? QStringLiteral("TRIGGER:-P%1D").arg(lead) : QStringLiteral("TRIGGER:PT0S"));
        line(QStringLiteral("END:VALARM"));
        line(QStringLiteral("END:VEVENT"));
    }
    line(QStringLiteral("END:VCALENDAR"));
    return out;
}

QString writeCalendarFile(const QString& path, const QByteArray& calendar) {
    if (QFileInfo(path).isDir()) {
        return QCoreApplication::translate("ExpiryWatch", "%1 is a folder").arg(path);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // The temporary file, and so the file it becomes, for the user alone.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(calendar) != calendar.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

} // namespace tavrel
