// tavrel-cli watch: the expiry watch of the vault, as the app's watch
// screen has it, or written as an iCalendar file for the user's calendar.
#include "app/settings.h"
#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/record_output.h"
#include "screens/expiry_watch.h"

#include <QDateTime>
#include <QJsonArray>

#include <ostream>

namespace tavrel::cli {

namespace {

constexpr int kMaxWithinDays = 36500;

struct Listing {
    const Watch& watch;
    Vault& vault;

    // How `show` names the record: CATEGORY/KEY.
    QString record(const WatchEntry& entry) const {
        const WatchCategory* category = watch.category(entry.what);
        const QString title = category ? category->title : watchKindName(entry.what);
        return title + u'/' + watch.key(entry).toString();
    }
    QString firstLine(const WatchEntry& entry) const {
        const QString stored = watch.storedFirstLine(entry);
        return Watch::firstLineEncrypted(entry.what) ? vault.decrypt(stored) : stored;
    }
    QString dateText(const WatchEntry& entry) const {
        const QString stored = watch.storedDateText(entry);
        return Watch::dateTextEncrypted(entry.what) ? vault.decrypt(stored) : stored;
    }
    // "Credit card Visa Gold (Anna Berg)".
    QString label(const WatchEntry& entry) const {
        QString text = watchKindName(entry.what);
        const QString first = firstLine(entry);
        if (!first.isEmpty()) text += u' ' + first;
        const QString holder = watch.holder(entry);
        if (!holder.isEmpty()) text += QStringLiteral(" (%1)").arg(holder);
        return text;
    }

    QJsonObject json(const WatchEntry& entry) const {
        const WatchCategory* category = watch.category(entry.what);
        QJsonObject o{{QStringLiteral("category"), category ? category->title : QString()},
                      {QStringLiteral("key"), watch.key(entry).toString()},
                      {QStringLiteral("kind"), watchKindName(entry.what)},
                      {QStringLiteral("field"), watchDateCaption(entry.what)},
                      {QStringLiteral("line"), firstLine(entry)},
                      {QStringLiteral("holder"), watch.holder(entry)}};
        if (!entry.date.isValid()) {
            o.insert(QStringLiteral("text"), dateText(entry));
            return o;
        }
        const char* state = entry.state == WatchState::Expired ? "expired"
                            : entry.state == WatchState::Due   ? "due"
                                                               : "later";
        o.insert(QStringLiteral("date"), entry.date.toString(Qt::ISODate));
        o.insert(QStringLiteral("days"), entry.days);
        o.insert(QStringLiteral("lead"), watch.lead(entry.what));
        o.insert(QStringLiteral("state"), QString::fromLatin1(state));
        o.insert(QStringLiteral("when"), watchWhen(entry, watch.today()));
        return o;
    }
};

void list(const Listing& listing, const std::vector<const WatchEntry*>& entries,
          const std::optional<int>& within, bool json, std::ostream& out) {
    const Watch& watch = listing.watch;
    if (json) {
        QJsonArray dates;
        for (const WatchEntry* entry : entries)
            dates.append(listing.json(*entry));
        QJsonArray unreadable;
        for (const WatchEntry& entry : watch.unreadable())
            unreadable.append(listing.json(entry));
        writeJson(out, QJsonObject{{QStringLiteral("today"), watch.today().toString(Qt::ISODate)},
                                   {QStringLiteral("dates"), dates},
                                   {QStringLiteral("unreadable"), unreadable}});
        return;
    }
    qsizetype width = 0;
    for (const WatchEntry* entry : entries)
        width = std::max(width, listing.record(*entry).size());
    for (const WatchEntry* entry : entries) {
        out << utf8(padded(watchStateName(entry->state), 7) + QStringLiteral("  ") +
                    entry->date.toString(Qt::ISODate) + QStringLiteral("  ") +
                    padded(printable(listing.record(*entry), false), width) + QStringLiteral("  ") +
                    printable(listing.label(*entry), false) + QStringLiteral("  \u2014  ") +
                    watchWhen(*entry, watch.today()))
            << "\n";
    }
    if (entries.empty()) {
        if (within) {
            out << "No date falls within " << *within << (*within == 1 ? " day" : " days") << ".\n";
        } else {
            out << "Nothing is due.\n";
        }
    }
    if (!watch.unreadable().empty()) {
        out << "\nDates Tavrel could not read:\n";
        for (const WatchEntry& entry : watch.unreadable()) {
            out << utf8(QStringLiteral("  ") + printable(listing.record(entry), false) +
                        QStringLiteral("  ") + printable(listing.label(entry), false) +
                        QStringLiteral(": ") + watchDateCaption(entry.what) +
                        QStringLiteral(" \u201c") + printable(listing.dateText(entry), false) +
                        QStringLiteral("\u201d"))
                << "\n";
        }
    }
}

class WatchCommand final : public Command {
public:
    WatchCommand()
        : Command({
              .name = "watch",
              .summary = "List the dates that are due or have passed, or write a calendar.",
              .description =
                  "Lists, by date, the passports, driving licences, insurance policies and "
                  "credit cards whose expiry or renewal date is due (within its lead time, by "
                  "default 275 days for a passport, 92 for a driving licence, 31 for a policy's "
                  "renewal or expiry and 62 for a card; settings.ini changes them) or has passed, "
                  "as the app's expiry watch does, "
                  "then the dates that cannot be read as dates. A card's month and year mean "
                  "the last day of that month.\n\n"
                  "With --ics FILE it writes every dated record to FILE instead, as an "
                  "iCalendar file for your own calendar: one all-day event on each date, with "
                  "an alarm at its lead time and a UID of its own, so that importing the file "
                  "again updates the events. FILE holds no number or other secret, and no first "
                  "line that the vault keeps encrypted.",
              .options = {{.option = Opt::Within,
                           .help = "List every date at most DAYS days ahead, the past ones "
                                   "included, whatever the lead times."},
                          {.option = Opt::Ics,
                           .help = "Write every dated record to FILE as an iCalendar file, "
                                   "readable by you alone, replacing an existing FILE "
                                   "atomically."},
                          {.option = Opt::Json, .help = "Write JSON for scripts."},
                          codeFileUse(),
                          dataDirUse("The data directory of the vault.")},
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const std::string* ics = args.value(Opt::Ics);
        if (ics && (args.has(Opt::Within) || args.has(Opt::Json))) {
            throw UsageError("--ics writes every date: it does not go with --within or --json");
        }
        if (ics && ics->empty()) throw UsageError("the calendar FILE must not be empty");
        std::optional<int> within;
        if (const std::string* days = args.value(Opt::Within)) {
            bool ok = false;
            const int n = fromArg(*days).toInt(&ok);
            if (!ok || n < 0 || n > kMaxWithinDays) {
                throw UsageError("--within takes a whole number of days from 0 to " +
                                 std::to_string(kMaxWithinDays));
            }
            within = n;
        }
        const auto vault = openVault(args);
        const Watch watch = readWatch(
            vault->database(), QDate::currentDate(), Settings(vault->dataDir()).watchLeadDays(),
            [&](const QString& stored) { return vault->decrypt(stored); });
        if (ics) {
            const QString path = fromArg(*ics);
            const QString why =
                writeCalendarFile(path, watchCalendar(watch, WatchKeys(vault->vaultKey()),
                                                      QDateTime::currentDateTimeUtc()));
            if (!why.isEmpty()) {
                throw CommandError(kExitOutputFailed,
                                   QStringLiteral("cannot write %1: %2").arg(path, why));
            }
            const auto events = watch.dated().size();
            io.out << "Wrote " << events << (events == 1 ? " date" : " dates") << " to "
                   << utf8(path) << "\n";
            return kExitOk;
        }
        const Listing listing{watch, *vault};
        list(listing, within ? watch.within(*within) : watch.comingUp(), within,
             args.has(Opt::Json), io.out);
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<Command> watchCommand() {
    return std::make_unique<WatchCommand>();
}

} // namespace tavrel::cli
