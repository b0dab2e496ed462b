// Bitwarden: its unencrypted JSON export (folders, and items of type login,
// secure note, card and identity, with their custom fields) and its CSV
// export (logins and notes). An encrypted export is refused: Tavrel cannot
// open it and says how to make one it can.
#include "cli/importers/csv_export.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrel::cli::importers_by_program {

namespace {

// The JSON export is read whole; larger files are refused rather than read.
constexpr qint64 kJsonLimit = 64 * 1024 * 1024;

QString text(const QJsonObject& object, const char* member) {
    const QJsonValue v = object.value(QLatin1String(member));
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("");
}

// Two digits of a month from 1 to 12; empty for anything else.
QString monthOf(const QString& month) {
    bool ok = false;
    const int m = month.trimmed().toInt(&ok);
    if (!ok || m < 1 || m > 12) return {};
    return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

// The last two digits of a year written with two or four.
QString yearOf(const QString& year) {
    const QString y = year.trimmed();
    bool ok = false;
    y.toInt(&ok);
    if (!ok || (y.size() != 2 && y.size() != 4)) return {};
    return y.right(2);
}

void customFields(NotesText& notes, const QJsonObject& item) {
    for (const QJsonValue& f : item.value(QLatin1String("fields")).toArray()) {
        const QJsonObject field = f.toObject();
        notes.field(text(field, "name"), text(field, "value"));
    }
}

struct Identity {
    const char* member;
    const char* caption;
};

// The identity's members other than its names and document numbers, in the
// order Bitwarden's form shows them.
constexpr Identity kIdentityRest[]{
    {"title", "Title"},
    {"company", "Company"},
    {"email", "Email"},
    {"phone", "Phone"},
    {"ssn", "Social security number"},
    {"username", "Username"},
    {"address1", "Address 1"},
    {"address2", "Address 2"},
    {"address3", "Address 3"},
    {"city", "City"},
    {"state", "State"},
    {"postalCode", "Postal code"},
    {"country", "Country"},
};

class BitwardenJson final : public Importer {
public:
    std::string_view name() const override { return "bitwarden-json"; }
    QString label() const override { return QStringLiteral("Bitwarden JSON"); }
    bool recognises(const QByteArray& head) const override {
        const QByteArray start = head.trimmed();
        return start.startsWith('{') &&
               (head.contains("\"items\"") || head.contains("\"encrypted\""));
    }

    void read(QIODevice& file, const ItemSink& sink, QStringList& notes) const override {
        if (file.size() > kJsonLimit) {
            throw ImportError(QStringLiteral("the JSON file is larger than 64 MiB"));
        }
        const QByteArray bytes = file.readAll();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError) {
            const qsizetype line = bytes.left(error.offset).count('\n') + 1;
            throw ImportError(QStringLiteral("line %1: %2").arg(line).arg(error.errorString()));
        }
        const QJsonObject top = doc.object();
        if (!doc.isObject() || !top.value(QLatin1String("items")).isArray()) {
            if (top.value(QLatin1String("encrypted")).toBool()) refuseEncrypted();
            throw ImportError(QStringLiteral("not a Bitwarden export (no list of items)"));
        }
        if (top.value(QLatin1String("encrypted")).toBool()) refuseEncrypted();
        QHash<QString, QString> folders;
        for (const QJsonValue& f : top.value(QLatin1String("folders")).toArray()) {
            folders.insert(text(f.toObject(), "id"), text(f.toObject(), "name"));
        }
        int number = 0;
        int history = 0;
        for (const QJsonValue& v : top.value(QLatin1String("items")).toArray()) {
            ++number;
            if (!v.isObject()) {
                throw ImportError(QStringLiteral("item %1: not an object").arg(number));
            }
            const QJsonObject item = v.toObject();
            history +=
                static_cast<int>(item.value(QLatin1String("passwordHistory")).toArray().size());
            take(item, number, folders.value(text(item, "folderId")), sink);
        }
        if (history > 0) {
            notes << QStringLiteral("left out: %1 earlier password(s) of the items' histories")
                         .arg(history);
        }
    }

private:
    [[noreturn]] static void refuseEncrypted() {
        throw ImportError(
            QStringLiteral("this Bitwarden export is encrypted, and Tavrel cannot open it; "
                           "export the vault from Bitwarden again as unencrypted JSON (the "
                           "format .json) and import that file"));
    }

    static void take(const QJsonObject& item, int number, const QString& folder,
                     const ItemSink& sink) {
        const QString place = QStringLiteral("item %1").arg(number);
        const int type = item.value(QLatin1String("type")).toInt(-1);
        const QString name = text(item, "name");
        NotesText notes;
        ForeignItem out{place, ItemKind::Website, {}, {}};
        switch (type) {
        case 1: {
            const QJsonObject login = item.value(QLatin1String("login")).toObject();
            const QJsonArray uris = login.value(QLatin1String("uris")).toArray();
            notes.place(QStringLiteral("Folder"), folder);
            notes.text(text(item, "notes"));
            for (qsizetype i = 1; i < uris.size(); ++i) {
                notes.field(QStringLiteral("URL %1").arg(i + 1), text(uris[i].toObject(), "uri"));
            }
            notes.field(QStringLiteral("TOTP"), text(login, "totp"));
            customFields(notes, item);
            out.values = {{QStringLiteral("RNAME"), name},
                          {QStringLiteral("SERVER"),
                           uris.isEmpty() ? QString() : text(uris[0].toObject(), "uri")},
                          {QStringLiteral("LOGIN"), text(login, "username")},
                          {QStringLiteral("PWD"), text(login, "password")},
                          {QStringLiteral("NOTES"), notes.result()}};
            break;
        }
        case 2:
            notes.place(QStringLiteral("Folder"), folder);
            notes.text(text(item, "notes"));
            customFields(notes, item);
            out.kind = ItemKind::Note;
            out.values = {{QStringLiteral("TITLE"), name},
                          {QStringLiteral("NOTES"), notes.result()}};
            break;
        case 3: {
            const QJsonObject card = item.value(QLatin1String("card")).toObject();
            const QString month = text(card, "expMonth");
            const QString year = text(card, "expYear");
            QString expiry;
            if (!monthOf(month).isEmpty() && !yearOf(year).isEmpty()) {
                expiry = monthOf(month) + QLatin1Char('/') + yearOf(year);
            } else {
                // Kept as written when it does not make a date.
                notes.field(QStringLiteral("Expiry month"), month);
                notes.field(QStringLiteral("Expiry year"), year);
            }
            notes.place(QStringLiteral("Folder"), folder);
            notes.text(text(item, "notes"));
            customFields(notes, item);
            out.kind = ItemKind::Card;
            out.values = {{QStringLiteral("CNAME"), name},
                          {QStringLiteral("OWNER"), text(card, "cardholderName")},
                          {QStringLiteral("KIND"), text(card, "brand")},
                          {QStringLiteral("CNUMBER"), text(card, "number")},
                          {QStringLiteral("CEXPIR"), expiry},
                          {QStringLiteral("CCV"), text(card, "code")},
                          {QStringLiteral("CUSTOM"), notes.result()}};
            break;
        }
        case 4:
            takeIdentity(item, place, name, folder, sink);
            return;
        default:
            throw ImportError(QStringLiteral("%1: an item of type %2, which Tavrel does not "
                                             "import (login 1, secure note 2, card 3, identity "
                                             "4)")
                                  .arg(place, text(item, "type")));
        }
        out.intoNotes = notes.moved();
        sink(std::move(out));
    }

    // A passport and/or a driving licence when the identity has their
    // numbers, the rest of it in the notes of the first; a note when it has
    // neither.
    static void takeIdentity(const QJsonObject& item, const QString& place, const QString& name,
                             const QString& folder, const ItemSink& sink) {
        const QJsonObject id = item.value(QLatin1String("identity")).toObject();
        QStringList names;
        for (const char* part : {"firstName", "middleName", "lastName"}) {
            if (!text(id, part).isEmpty()) names << text(id, part);
        }
        const QString holder = names.join(QLatin1Char(' '));
        NotesText rest;
        rest.place(QStringLiteral("Folder"), folder);
        rest.text(text(item, "notes"));
        for (const Identity& member : kIdentityRest) {
            rest.field(QLatin1String(member.caption), text(id, member.member));
        }
        customFields(rest, item);
        const QString passport = text(id, "passportNumber");
        const QString licence = text(id, "licenseNumber");
        if (passport.isEmpty() && licence.isEmpty()) {
            NotesText all;
            all.field(QStringLiteral("Holder"), holder);
            all.text(rest.result());
            ForeignItem out{
                place,
                ItemKind::Note,
                {{QStringLiteral("TITLE"), name}, {QStringLiteral("NOTES"), all.result()}},
                all.moved() + rest.moved()};
            sink(std::move(out));
            return;
        }
        // The first document carries the identity's name and the rest of
        // it; a second one only its number and holder.
        bool first = true;
        for (const auto& [number, kind] :
             {std::pair{passport, ItemKind::Passport}, std::pair{licence, ItemKind::Licence}}) {
            if (number.isEmpty()) continue;
            NotesText notes;
            if (first) {
                notes.field(QStringLiteral("Name"), name);
                notes.text(rest.result());
            }
            ForeignItem out{place,
                            kind,
                            {{QStringLiteral("DLNO"), number},
                             {QStringLiteral("OWNER"), holder},
                             {QStringLiteral("NOTES"), notes.result()}},
                            first ? notes.moved() + rest.moved() : QStringList{}};
            sink(std::move(out));
            first = false;
        }
    }
};

const std::initializer_list<const char*> kCsvBookkeeping{"favorite", "reprompt"};

class BitwardenCsv final : public Importer {
public:
    std::string_view name() const override { return "bitwarden-csv"; }
    QString label() const override { return QStringLiteral("Bitwarden CSV"); }
    bool recognises(const QByteArray& head) const override {
        return csvHeaderHas(head, {"folder", "type", "name", "notes", "login_uri", "login_username",
                                   "login_password"});
    }
    void read(QIODevice& file, const ItemSink& sink, QStringList& notes) const override {
        readCsvExport(file, kCsvBookkeeping, notes, [&](CsvColumns& c, const TableRow& row) {
            const QStringList& v = row.values;
            const QString type = c.value(v, {"type"}).trimmed();
            const QString name = c.value(v, {"name"});
            NotesText text;
            text.place(QStringLiteral("Folder"), c.value(v, {"folder"}));
            text.text(c.value(v, {"notes"}));
            // "name: value" lines already, one per custom field.
            const QString fields = c.value(v, {"fields"});
            text.text(fields);
            const QStringList uris = c.value(v, {"login_uri"}).split(QLatin1Char(','));
            const QString user = c.value(v, {"login_username"});
            const QString password = c.value(v, {"login_password"});
            const QString totp = c.value(v, {"login_totp"});
            ForeignItem item{linePlace(row.line), ItemKind::Website, {}, {}};
            if (type.compare(QLatin1String("login"), Qt::CaseInsensitive) == 0) {
                for (qsizetype i = 1; i < uris.size(); ++i) {
                    text.field(QStringLiteral("URL %1").arg(i + 1), uris[i]);
                }
                text.field(QStringLiteral("TOTP"), totp);
                otherColumns(text, c, v, kCsvBookkeeping);
                item.values = {{QStringLiteral("RNAME"), name},
                               {QStringLiteral("SERVER"), uris.front()},
                               {QStringLiteral("LOGIN"), user},
                               {QStringLiteral("PWD"), password},
                               {QStringLiteral("NOTES"), text.result()}};
            } else if (type.compare(QLatin1String("note"), Qt::CaseInsensitive) == 0) {
                otherColumns(text, c, v, kCsvBookkeeping);
                item.kind = ItemKind::Note;
                item.values = {{QStringLiteral("TITLE"), name},
                               {QStringLiteral("NOTES"), text.result()}};
            } else {
                throw ImportError(QStringLiteral("line %1: the type \"%2\" is neither login nor "
                                                 "note")
                                      .arg(row.line)
                                      .arg(type));
            }
            item.intoNotes = text.moved();
            if (!fields.isEmpty()) item.intoNotes.prepend(QStringLiteral("fields"));
            sink(std::move(item));
        });
    }
};

} // namespace

const Importer& bitwardenJson() {
    static const BitwardenJson importer;
    return importer;
}

const Importer& bitwardenCsv() {
    static const BitwardenCsv importer;
    return importer;
}

} // namespace tavrel::cli::importers_by_program
