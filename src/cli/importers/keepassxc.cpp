// KeePassXC: its CSV export (Group, Title, Username, Password, URL, Notes,
// TOTP, Icon, Last Modified, Created) and its KeePass 2 XML export. Every
// entry becomes a website login; the group path heads its notes, the TOTP
// secret and the custom strings follow them under their names.
#include "cli/importers/csv_export.h"

#include <QXmlStreamReader>

namespace tavrel::cli::importers_by_program {

namespace {

const std::initializer_list<const char*> kCsvBookkeeping{"Icon", "Last Modified", "Created"};

ForeignItem websiteOf(QString place, const QString& title, const QString& url, const QString& user,
                      const QString& password, NotesText& notes) {
    ForeignItem item{std::move(place), ItemKind::Website, {}, {}};
    item.values.insert(QStringLiteral("RNAME"), title);
    item.values.insert(QStringLiteral("SERVER"), url);
    item.values.insert(QStringLiteral("LOGIN"), user);
    item.values.insert(QStringLiteral("PWD"), password);
    item.values.insert(QStringLiteral("NOTES"), notes.result());
    item.intoNotes = notes.moved();
    return item;
}

class KeepassxcCsv final : public Importer {
public:
    std::string_view name() const override { return "keepassxc-csv"; }
    QString label() const override { return QStringLiteral("KeePassXC CSV"); }
    bool recognises(const QByteArray& head) const override {
        return csvHeaderHas(head, {"Group", "Title", "Username", "Password", "URL", "Notes"});
    }
    void read(QIODevice& file, const ItemSink& sink, QStringList& notes) const override {
        readCsvExport(file, kCsvBookkeeping, notes, [&](CsvColumns& c, const TableRow& row) {
            const QStringList& v = row.values;
            const QString title = c.value(v, {"Title"});
            const QString url = c.value(v, {"URL"});
            const QString user = c.value(v, {"Username"});
            const QString password = c.value(v, {"Password"});
            NotesText text;
            text.place(QStringLiteral("Group"), c.value(v, {"Group"}));
            text.text(c.value(v, {"Notes"}));
            text.field(QStringLiteral("TOTP"), c.value(v, {"TOTP"}));
            otherColumns(text, c, v, kCsvBookkeeping);
            sink(websiteOf(linePlace(row.line), title, url, user, password, text));
        });
    }
};

// KeePass 2 XML: KeePassFile/Root/Group (nested)/Entry/String (Key, Value).
// An entry's History holds its earlier versions and is left out; so are the
// Meta block, the deleted objects and the attachments (a note names them).
class KeepassxcXml final : public Importer {
public:
    std::string_view name() const override { return "keepassxc-xml"; }
    QString label() const override { return QStringLiteral("KeePassXC XML"); }
    bool recognises(const QByteArray& head) const override { return head.contains("<KeePassFile"); }
    void read(QIODevice& file, const ItemSink& sink, QStringList& notes) const override {
        QXmlStreamReader xml(&file);
        QStringList groups;
        int entries = 0;
        int attachments = 0;
        bool root = false;
        const auto fault = [&xml](const QString& what) {
            throw ImportError(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(what));
        };
        if (!xml.readNextStartElement() || xml.name() != u"KeePassFile") {
            if (xml.hasError()) fault(xml.errorString());
            fault(QStringLiteral("not a KeePass XML file (no KeePassFile element)"));
        }
        while (xml.readNextStartElement()) {
            if (xml.name() != u"Root") {
                xml.skipCurrentElement();
                continue;
            }
            root = true;
            readGroupChildren(xml, groups, entries, attachments, sink, fault);
        }
        if (xml.hasError()) fault(xml.errorString());
        if (!root) fault(QStringLiteral("the file holds no Root element"));
        if (attachments > 0) {
            notes << QStringLiteral("left out: %1 attachment(s), which Tavrel cannot hold")
                         .arg(attachments);
        }
    }

private:
    template <class Fault>
    static void readGroupChildren(QXmlStreamReader& xml, QStringList& groups, int& entries,
                                  int& attachments, const ItemSink& sink, const Fault& fault) {
        while (xml.readNextStartElement()) {
            if (xml.name() == u"Group") {
                readGroup(xml, groups, entries, attachments, sink, fault);
            } else if (xml.name() == u"Entry") {
                readEntry(xml, groups, ++entries, attachments, sink, fault);
            } else {
                xml.skipCurrentElement();
            }
        }
    }

    template <class Fault>
    static void readGroup(QXmlStreamReader& xml, QStringList& groups, int& entries,
                          int& attachments, const ItemSink& sink, const Fault& fault) {
        // The group's Name comes before its entries and subgroups.
        groups << QString();
        while (xml.readNextStartElement()) {
            if (xml.name() == u"Name") {
                groups.back() = xml.readElementText();
            } else if (xml.name() == u"Group") {
                readGroup(xml, groups, entries, attachments, sink, fault);
            } else if (xml.name() == u"Entry") {
                readEntry(xml, groups, ++entries, attachments, sink, fault);
            } else {
                xml.skipCurrentElement();
            }
        }
        groups.removeLast();
    }

    template <class Fault>
    static void readEntry(QXmlStreamReader& xml, const QStringList& groups, int number,
                          int& attachments, const ItemSink& sink, const Fault& fault) {
        QList<std::pair<QString, QString>> strings;
        QString tags;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"String") {
                QString key;
                QString value;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"Key") {
                        key = xml.readElementText();
                    } else if (xml.name() == u"Value") {
                        if (xml.attributes().value(QLatin1String("Protected")) ==
                            QLatin1String("True")) {
                            fault(QStringLiteral("entry %1: its value is protected by the "
                                                 "database's inner stream; export the "
                                                 "database with keepassxc-cli export -f xml")
                                      .arg(number));
                        }
                        value = xml.readElementText();
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                strings.append({key, value});
            } else if (xml.name() == u"Tags") {
                tags = xml.readElementText();
            } else if (xml.name() == u"Binary") {
                ++attachments;
                xml.skipCurrentElement();
            } else {
                // History (earlier versions), Times, AutoType, colours.
                xml.skipCurrentElement();
            }
        }
        if (xml.hasError()) return;
        const auto standard = [&strings](const char* key) {
            for (const auto& [k, v] : strings) {
                if (k == QLatin1String(key)) return v;
            }
            return QStringLiteral("");
        };
        NotesText text;
        text.place(QStringLiteral("Group"), groups.join(QLatin1Char('/')));
        text.text(standard("Notes"));
        for (const auto& [key, value] : strings) {
            static const QStringList kStandard{QStringLiteral("Title"), QStringLiteral("UserName"),
                                               QStringLiteral("Password"), QStringLiteral("URL"),
                                               QStringLiteral("Notes")};
            if (!kStandard.contains(key)) text.field(key, value);
        }
        text.field(QStringLiteral("Tags"), tags);
        NotesText& t = text;
        sink(websiteOf(QStringLiteral("entry %1").arg(number), standard("Title"), standard("URL"),
                       standard("UserName"), standard("Password"), t));
    }
};

} // namespace

const Importer& keepassxcCsv() {
    static const KeepassxcCsv importer;
    return importer;
}

const Importer& keepassxcXml() {
    static const KeepassxcXml importer;
    return importer;
}

} // namespace tavrel::cli::importers_by_program
