// tavrel-cli import of other password managers' exports, run in-process:
// KeePassXC's CSV and XML as keepassxc-cli itself writes them from a
// database made here, and fixtures written from the published formats of
// Bitwarden, 1Password, Chrome, Edge and Firefox. Each file is imported,
// then exported with tavrel-cli export, and every source value is looked
// for in the field it belongs in, byte for byte. Faulty files write nothing.
#include "cli/cli.h"
#include "cli/importers/importer.h"
#include "cli/json_table.h"
#include "storage/database.h"
#include "support/test_vault.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tavrel {
namespace {

constexpr char kKey[] = "0123456789ABCDEF0123456789";

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(TAVREL_IMPORT_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// One exported record: its fields by caption.
using Fields = std::map<QString, QString>;
// The records of each category, in the order of the export.
using Exported = std::map<QString, std::vector<Fields>>;

// A field a source value must arrive in. The record is the one whose first
// field (in its form's order) is `key`.
struct Expect {
    const char* category;
    QString key;
    const char* field;
    QString value;
};

class ForeignImportTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return tmp_.filePath(name); }

    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        codeFile_ = path("code");
        write(codeFile_, test::kTestCode.toUtf8() + '\n');
    }

    static void write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QString makeVault(const QString& name) {
        return test::makeTestVault(path(name), test::KeyForm::Sealed, QString::fromLatin1(kKey));
    }

    Outcome cli(QStringList args, const QString& dir) const {
        args << QStringLiteral("--data-dir") << dir << QStringLiteral("--code-file") << codeFile_;
        std::vector<std::string> argv;
        for (const QString& a : args)
            argv.push_back(a.toStdString());
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        Outcome r;
        r.status = cli::run(argv, in, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // Imports `bytes` as the file `name` into a new vault and gives back
    // what tavrel-cli export writes of it.
    Exported importAndExport(const QString& name, const QByteArray& bytes,
                             const QStringList& extra = {}) {
        const QString dir = makeVault(name + QStringLiteral(".vault"));
        const QString file = path(name);
        write(file, bytes);
        const Outcome imported = cli(QStringList{"import", file} + extra, dir);
        EXPECT_EQ(imported.status, 0) << imported.err;
        const QString out = path(name + QStringLiteral(".export.json"));
        const Outcome exported = cli({"export", "--format", "json", out}, dir);
        EXPECT_EQ(exported.status, 0) << exported.err;
        QFile f(out);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const cli::Table table = cli::readJsonTable(f.readAll());
        const qsizetype category = table.columns.indexOf(QStringLiteral("Category"));
        const qsizetype record = table.columns.indexOf(QStringLiteral("Record"));
        const qsizetype field = table.columns.indexOf(QStringLiteral("Field"));
        const qsizetype value = table.columns.indexOf(QStringLiteral("Value"));
        Exported result;
        for (const cli::TableRow& row : table.rows) {
            if (row.values[record].isEmpty()) continue; // a template's definition
            auto& records = result[row.values[category]];
            const auto place = static_cast<std::size_t>(row.values[record].toLongLong());
            if (records.size() < place) records.resize(place);
            records[place - 1].emplace(row.values[field], row.values[value]);
        }
        return result;
    }

    QTemporaryDir tmp_;
    QString codeFile_;
};

// The record of `category` whose first field is `key`: the first field of
// the exported record is its form's first.
const Fields* findRecord(const Exported& exported, const char* category, const QString& key,
                         const char* firstField) {
    const auto it = exported.find(QString::fromUtf8(category));
    if (it == exported.end()) return nullptr;
    const Fields* found = nullptr;
    for (const Fields& fields : it->second) {
        const auto f = fields.find(QString::fromUtf8(firstField));
        if (f != fields.end() && f->second == key) {
            EXPECT_EQ(found, nullptr)
                << "two records of " << category << " are " << key.toStdString();
            found = &fields;
        }
    }
    return found;
}

const char* firstFieldOf(const char* category) {
    static const std::map<std::string, const char*> first{
        {"Websites", "Name"},
        {"Notes", "Title"},
        {"Credit Cards", "Card name"},
        {"Passports", "Passport number"},
        {"Driving Licences", "Licence number"},
    };
    return first.at(category);
}

void expectFields(const Exported& exported, const std::vector<Expect>& expects,
                  const std::map<QString, std::size_t>& counts) {
    for (const Expect& e : expects) {
        const Fields* record = findRecord(exported, e.category, e.key, firstFieldOf(e.category));
        ASSERT_NE(record, nullptr) << e.category << " has no record " << e.key.toStdString();
        const auto field = record->find(QString::fromUtf8(e.field));
        ASSERT_NE(field, record->end()) << e.field;
        EXPECT_EQ(field->second.toStdString(), e.value.toStdString())
            << e.category << " / " << e.key.toStdString() << " / " << e.field;
    }
    std::map<QString, std::size_t> seen;
    for (const auto& [category, records] : exported)
        seen[category] = records.size();
    EXPECT_EQ(seen, counts) << "records per category";
}

// Every value must be in the export once: in one field, and only there.
void expectOnce(const Exported& exported, const QStringList& values) {
    for (const QString& v : values) {
        int count = 0;
        for (const auto& [category, records] : exported) {
            for (const Fields& fields : records) {
                for (const auto& [caption, value] : fields)
                    count += static_cast<int>(value.count(v));
            }
        }
        EXPECT_EQ(count, 1) << v.toStdString();
    }
}

struct FixtureCase {
    const char* file;
    const char* label; // as the plan names the format
    std::vector<Expect> expects;
    std::map<QString, std::size_t> counts;
    QStringList once;
};

std::vector<FixtureCase> fixtureCases() {
    return {
        {"bitwarden.json",
         "Bitwarden JSON",
         {
             {"Websites", "Ünïcode Mail", "Web address", "https://mail.example.org"},
             {"Websites", "Ünïcode Mail", "Login", "anna.k"},
             {"Websites", "Ünïcode Mail", "Password", "pa55,\"quoted\""},
             {"Websites", "Ünïcode Mail", "Notes",
              "Folder: Reisen ✈\nfirst line\nsecond line\nURL 2: https://alt.example.org\n"
              "TOTP: otpauth://totp/anna?secret=JBSWY3DPEHPK3PXP\nPIN hint: blue door\n"
              "Backup key: bk-7781"},
             {"Websites", "Bare login", "Web address", ""},
             {"Websites", "Bare login", "Password", ""},
             {"Websites", "Bare login", "Notes", ""},
             {"Notes", "Alarm codes", "Note", "front door 4471\r\nback door 8812"},
             {"Credit Cards", "Travel Visa", "Card holder", "Anna Kovács"},
             {"Credit Cards", "Travel Visa", "Kind of card", "Visa"},
             {"Credit Cards", "Travel Visa", "Card number", "4111111111111111"},
             {"Credit Cards", "Travel Visa", "Expiry date", "03/29"},
             {"Credit Cards", "Travel Visa", "Verification code (CCV)", "737"},
             {"Credit Cards", "Travel Visa", "Custom field", "Folder: Reisen ✈\nonly abroad"},
             {"Credit Cards", "Store card", "Expiry date", ""},
             {"Credit Cards", "Store card", "Custom field", "Expiry year: 31x"},
             {"Passports", "P7788990", "Holder", "Anna Kovács"},
             {"Passports", "P7788990", "Notes",
              "Name: Anna ID\nkeep with the travel papers\nTitle: Ms\nEmail: anna@example.org\n"
              "Phone: +43 1 234\nSocial security number: 123-45-6789\nUsername: annak\n"
              "Address 1: Hauptstraße 5\nCity: Wien\nPostal code: 1010\nCountry: AT"},
             {"Driving Licences", "DL-55-66", "Holder", "Anna Kovács"},
             {"Driving Licences", "DL-55-66", "Notes", ""},
             {"Notes", "Work identity", "Note", "Holder: Bo J. Berg\nCompany: Acme GmbH"},
         },
         {{"Websites", 2},
          {"Notes", 2},
          {"Credit Cards", 2},
          {"Passports", 1},
          {"Driving Licences", 1}},
         {"pa55,\"quoted\"", "https://alt.example.org", "bk-7781", "4111111111111111",
          "Hauptstraße 5", "123-45-6789", "P7788990", "DL-55-66", "Acme GmbH"}},
        {"bitwarden.csv",
         "Bitwarden CSV",
         {
             {"Websites", "Fotoforum ✓", "Web address", "https://photo.example"},
             {"Websites", "Fotoforum ✓", "Login", "fo.user"},
             {"Websites", "Fotoforum ✓", "Password", "c,s\"v"},
             {"Websites", "Fotoforum ✓", "Notes",
              "Folder: Social\nlikes\ncats\nSecurity question: first pet\nMember no: 4411\n"
              "URL 2: https://m.photo.example\nTOTP: otpauth://totp/fo?secret=GEZDGNBV"},
             {"Notes", "Wi-Fi at home", "Note", "SSID: home-net\nkey: 9jf-22"},
             {"Websites", "Empty bits", "Web address", ""},
             {"Websites", "Empty bits", "Notes", ""},
         },
         {{"Websites", 2}, {"Notes", 1}},
         {"c,s\"v", "https://m.photo.example", "9jf-22"}},
        {"1password.csv",
         "1Password CSV",
         {
             {"Websites", "Öffi Konto", "Web address", "https://transit.example"},
             {"Websites", "Öffi Konto", "Login", "rider42"},
             {"Websites", "Öffi Konto", "Password", "tr@in-pw"},
             {"Websites", "Öffi Konto", "Notes",
              "Abo bis Mai\nKarte 7781\nOTPAuth: otpauth://totp/transit?secret=MZXW6YTB\n"
              "Tags: travel,daily"},
             {"Websites", "Plain one", "Password", ""},
         },
         {{"Websites", 2}},
         {"tr@in-pw", "MZXW6YTB", "travel,daily"}},
        {"chrome.csv",
         "Chrome or Edge CSV",
         {
             {"Websites", "shop.example", "Web address", "https://shop.example/login"},
             {"Websites", "shop.example", "Login", "käufer@example.org"},
             {"Websites", "shop.example", "Password", "sh0p,pw"},
             {"Websites", "shop.example", "Notes", "gift card: 12-34"},
             {"Websites", "bank.example", "Login", ""},
             {"Websites", "forum.example", "Notes", "two\nlines"},
         },
         {{"Websites", 3}},
         {"sh0p,pw", "gift card: 12-34"}},
        {"edge.csv",
         "Chrome or Edge CSV",
         {
             {"Websites", "edge.example", "Web address", "https://edge.example/"},
             {"Websites", "edge.example", "Password", "3dge-pw"},
         },
         {{"Websites", 1}},
         {"3dge-pw"}},
        {"firefox.csv",
         "Firefox CSV",
         {
             {"Websites", "news.example", "Web address", "https://news.example"},
             {"Websites", "news.example", "Login", "reader"},
             {"Websites", "news.example", "Password", "n3ws-pw"},
             {"Websites", "news.example", "Notes", "formActionOrigin: https://news.example"},
             {"Websites", "intranet.example", "Notes", "httpRealm: Staff area"},
         },
         {{"Websites", 2}},
         {"n3ws-pw", "intr@-pw", "Staff area"}},
    };
}

TEST_F(ForeignImportTest, EachProgramsExportLandsFieldByFieldAndIsRecognisedFromTheFile) {
    for (const FixtureCase& c : fixtureCases()) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes = fixture(c.file);
        // The plan names the format it recognised and writes nothing.
        const QString dryDir = makeVault(QStringLiteral("dry-") + QLatin1String(c.file));
        write(path(QLatin1String(c.file)), bytes);
        const Outcome dry = cli({"import", "--dry-run", path(QLatin1String(c.file))}, dryDir);
        ASSERT_EQ(dry.status, 0) << dry.err;
        EXPECT_NE(dry.out.find(std::string("from ") + c.label + " export"), std::string::npos)
            << dry.out;

        const Exported exported = importAndExport(QLatin1String(c.file), bytes);
        expectFields(exported, c.expects, c.counts);
        expectOnce(exported, c.once);
    }
}

TEST_F(ForeignImportTest, DryRunPrintsEachItemsCategoryRecordAndWhatWentIntoNotes) {
    const QString dir = makeVault(QStringLiteral("v"));
    write(path("bw.json"), fixture("bitwarden.json"));
    const Outcome r = cli({"import", "--dry-run", path("bw.json")}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // One line per record, in file order: item, category, record, notes.
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::vector<std::vector<std::string>> want{
        {"Item", "Becomes", "Record", "Into notes"},
        {"item 1", "Websites", "Ünïcode Mail", "Folder, URL 2, TOTP, PIN hint, Backup key"},
        {"item 2", "Websites", "Bare login"},
        {"item 3", "Notes", "Alarm codes"},
        {"item 4", "Credit Cards", "Travel Visa", "Folder"},
        {"item 5", "Credit Cards", "Store card", "Expiry year"},
        // A document's number is a secret: the holder names it.
        {"item 6", "Passports", "Anna Kovács", "Name, Title, Email"},
        {"item 6", "Driving Licences", "Anna Kovács"},
        {"item 7", "Notes", "Work identity", "Holder, Company"},
    };
    ASSERT_EQ(lines.size(), want.size() + 1) << r.out;
    EXPECT_NE(lines[0].find("Would import 8 records"), std::string::npos) << lines[0];
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NE(lines[i + 1].back(), ' ') << "no blanks at the end: " << lines[i + 1];
        std::string::size_type at = 0;
        for (const std::string& cell : want[i]) {
            const auto found = lines[i + 1].find(cell, at);
            EXPECT_NE(found, std::string::npos) << cell << " in: " << lines[i + 1];
            if (found != std::string::npos) at = found + cell.size();
        }
    }
    EXPECT_EQ(r.out.find("P7788990"), std::string::npos) << "no document number is printed";
    EXPECT_EQ(r.out.find("pa55"), std::string::npos) << "no password is printed";
    EXPECT_NE(r.err.find("left out: 1 earlier password"), std::string::npos) << r.err;
    Database db(QDir(dir).filePath("tavrel.db"));
    EXPECT_EQ(db.run("select count(*) as n from web_master").front().value("n").toInt(), 0);
}

// A fault anywhere in the file stops the import with its place, status 2,
// and the vault keeps nothing of the items before it.
TEST_F(ForeignImportTest, AFaultyFileNamesItsLineOrItemAndWritesNothing) {
    const QByteArray bitwardenStart = "{\"encrypted\":false,\"folders\":[],\"items\":[{\"type\":1,"
                                      "\"name\":\"ok\",\"login\":{\"username\":\"u\"}},";
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList extra;
        const char* message;
    } cases[] = {
        {"kp.csv",
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n"
         "\"Root\",\"a\",\"u\",\"p\",\"x\",\"\"\n\"Root\",\"b\",\"u\",\"p\",\"x\n",
         {},
         "line 3: a quoted field opens here and is never closed"},
        {"kp2.csv",
         "Group,Title,Username,Password,URL,Notes\nRoot,a,u,p,x,n\nRoot,b,u,p\n",
         {},
         "line 3: 4 fields where the header has 6"},
        {"bw.json",
         bitwardenStart + "{\"type\":6,\"name\":\"key\"}]}",
         {},
         "item 2: an item of type 6"},
        {"bw2.json", bitwardenStart + "\n{\"type\":1,]}", {}, "line 2: "},
        {"bw3.json",
         "{\"encrypted\":true,\"passwordProtected\":true,\"salt\":\"x\",\"data\":\"2.x|y|z\"}",
         {},
         "export the vault from Bitwarden again as unencrypted JSON"},
        {"bw.csv",
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
         "login_password,login_totp\n,,login,a,,,0,u,u,p,\n,,card,b,,,0,,,,\n",
         {},
         "line 3: the type \"card\" is neither login nor note"},
        {"kp.xml",
         "<?xml version=\"1.0\"?>\n<KeePassFile><Root><Group><Name>R</Name>\n<Entry><String>"
         "<Key>Title</Key><Value>a</Value></String></Entry>\n<Entry><String><Key>Title</Key>"
         "</Value></String></Entry></Group></Root></KeePassFile>",
         {},
         "line 4: "},
        {"protected.xml",
         "<KeePassFile><Root><Group><Name>R</Name><Entry><String><Key>Password</Key>"
         "<Value Protected=\"True\">c2VjcmV0</Value></String></Entry></Group></Root>"
         "</KeePassFile>",
         {},
         "entry 1: its value is protected by the database's inner stream"},
        {"forced.csv", "name,url,username,password\na,b,c,d\n", {"--from", "firefox-csv"}, ""},
        {"chrome.csv",
         "name,url,username,password\na,b,c,d\n",
         {"--from", "chrome-csv", "--category", "Websites"},
         "--category and --format do not apply to a Chrome or Edge CSV export"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = makeVault(QStringLiteral("v-") + QLatin1String(c.name));
        write(path(QLatin1String(c.name)), c.bytes);
        const Outcome r = cli(QStringList{"import", path(QLatin1String(c.name))} + c.extra, dir);
        if (QByteArray(c.name) == "forced.csv") {
            // Forced to read a Chrome file as Firefox's: it is read as one,
            // the columns Firefox names taken and the others kept in notes.
            ASSERT_EQ(r.status, 0) << r.err;
            Database db(QDir(dir).filePath("tavrel.db"));
            const Rows rows = db.run("select RNAME,SERVER,NOTES from web_master");
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows.front().value("RNAME").toString(), "b");
            EXPECT_EQ(rows.front().value("NOTES").toString(), "name: a");
            continue;
        }
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was imported"), std::string::npos) << r.err;
        Database db(QDir(dir).filePath("tavrel.db"));
        for (const char* table : {"web_master", "notes_master", "cc_master", "dppass_master"}) {
            EXPECT_EQ(db.run(QStringLiteral("select count(*) as n from %1").arg(table))
                          .front()
                          .value("n")
                          .toInt(),
                      0)
                << table;
        }
    }
}

// A large file streams through: 10,000 KeePassXC rows, each value back in
// its field.
TEST_F(ForeignImportTest, TenThousandRowsComeBackEachInItsField) {
    QByteArray csv = "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\","
                     "\"Icon\",\"Last Modified\",\"Created\"\n";
    constexpr int kRows = 10000;
    for (int i = 0; i < kRows; ++i) {
        csv +=
            QStringLiteral("\"Root/G%1\",\"Títle %2\",\"u%2\",\"p,\"\"%2\",\"https://h%2.example\","
                           "\"n%2\nzwei\",\"\",\"0\",\"2024-01-01T00:00:00Z\","
                           "\"2024-01-01T00:00:00Z\"\n")
                .arg(i % 7)
                .arg(i)
                .toUtf8();
    }
    const Exported exported = importAndExport(QStringLiteral("big.csv"), csv);
    const auto it = exported.find(QStringLiteral("Websites"));
    ASSERT_NE(it, exported.end());
    ASSERT_EQ(it->second.size(), std::size_t{kRows});
    for (int i = 0; i < kRows; ++i) {
        const Fields& f = it->second[static_cast<std::size_t>(i)];
        ASSERT_EQ(f.at("Name"), QStringLiteral("Títle %1").arg(i));
        ASSERT_EQ(f.at("Login"), QStringLiteral("u%1").arg(i));
        ASSERT_EQ(f.at("Password"), QStringLiteral("p,\"%1").arg(i));
        ASSERT_EQ(f.at("Web address"), QStringLiteral("https://h%1.example").arg(i));
        ASSERT_EQ(f.at("Notes"), QStringLiteral("Group: Root/G%1\nn%2\nzwei").arg(i % 7).arg(i));
    }
}

// The file's start tells the program: markers of their own for the XML and
// JSON, the header's names (in any case, blanks and a byte-order mark
// aside) for the CSVs; Tavrel's own export and a file of no known program
// are none of them.
TEST(RecogniseImport, TheFilesStartNamesItsProgram) {
    const struct {
        QByteArray head;
        const char* importer; // null: none
    } cases[] = {
        {fixture("bitwarden.json"), "bitwarden-json"},
        {fixture("bitwarden.csv"), "bitwarden-csv"},
        {fixture("1password.csv"), "1password-csv"},
        {fixture("chrome.csv"), "chrome-csv"},
        {fixture("edge.csv"), "chrome-csv"},
        {fixture("firefox.csv"), "firefox-csv"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KeePassFile>\n<Meta>", "keepassxc-xml"},
        {"\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
         "\"Last Modified\",\"Created\"\n",
         "keepassxc-csv"},
        {"\xEF\xBB\xBFGROUP, title ,USERNAME,password,Url,NOTES\r\n", "keepassxc-csv"},
        {"NAME,URL,USERNAME,PASSWORD\r\n", "chrome-csv"},
        {"Title,Website,Username,Password,Notes\n", "1password-csv"},
        {"{\"encrypted\": true, \"passwordProtected\": true}", "bitwarden-json"},
        {"Category,Record,Field,Value\r\n", nullptr},
        {"[{\"Category\":\"Websites\"}]", nullptr},
        {"name,url,password\n", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head.left(60).toStdString());
        const cli::Importer* found = cli::recogniseImport(c.head);
        if (!c.importer) {
            EXPECT_EQ(found, nullptr) << found->name();
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name(), c.importer);
    }
}

// ---- KeePassXC itself ----

class KeepassxcPeer {
public:
    explicit KeepassxcPeer(QString dir) : dir_(std::move(dir)) {}

    static QString program() { return QStandardPaths::findExecutable("keepassxc-cli"); }

    // Runs keepassxc-cli with `input` on its standard input; its output.
    QByteArray run(const QStringList& args, const QByteArray& input) const {
        QProcess p;
        p.setWorkingDirectory(dir_);
        p.start(program(), args);
        EXPECT_TRUE(p.waitForStarted());
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0)
            << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    }

private:
    QString dir_;
};

TEST_F(ForeignImportTest, KeepassxcDatabaseExportedBothWaysImportsEveryField) {
    ASSERT_FALSE(KeepassxcPeer::program().isEmpty())
        << "keepassxc-cli is missing: scripts/deps.sh installs the keepassxc package";
    const KeepassxcPeer kp(path(""));
    const QByteArray pw = "peer pass\n";
    kp.run({"db-create", "-q", "--set-password", "-t", "100", "made.kdbx"}, pw + pw);
    for (const char* group : {"Email", "Email/Work", "Bänke"})
        kp.run({"mkdir", "-q", "made.kdbx", group}, pw);
    kp.run({"add", "-q", "-u", "old-bob", "--url", "https://mail.example", "--notes",
            "line one\nline two", "-p", "made.kdbx", "Email/Work/Mail"},
           pw + "secret,\"1\n");
    // The edit keeps the entry's earlier version in its history, which the
    // XML export holds and the import leaves out.
    kp.run({"edit", "-q", "-u", "bob", "made.kdbx", "Email/Work/Mail"}, pw);
    write(path("scan.txt"), "an attachment\n");
    kp.run(
        {"attachment-import", "-q", "made.kdbx", "Email/Work/Mail", "scan.txt", path("scan.txt")},
        pw);
    kp.run({"add", "-q", "-u", "kunde ß", "--url", "https://sparkasse.example", "-p", "made.kdbx",
            "Bänke/Sparkasse Ü"},
           pw + "pä$$wört\n");
    kp.run({"add", "-q", "made.kdbx", "Empty entry"}, pw);
    // keepassxc-cli sets neither custom strings nor a TOTP secret: they go
    // into its own XML export, in the elements it writes for them, and
    // keepassxc-cli imports that into the database the test exports.
    QByteArray xml = kp.run({"export", "-q", "-f", "xml", "made.kdbx"}, pw);
    const qsizetype autoType = xml.indexOf("<AutoType>", xml.indexOf("<Value>Mail</Value>") - 400);
    ASSERT_GT(autoType, 0);
    xml.insert(autoType,
               "<String><Key>Recovery code</Key><Value>R-1 R-2</Value></String>"
               "<String><Key>otp</Key><Value ProtectInMemory=\"True\">otpauth://totp/"
               "Mail:bob?secret=JBSWY3DPEHPK3PXP&amp;period=30&amp;digits=6&amp;issuer=Mail"
               "</Value></String>");
    write(path("made.xml"), xml);
    kp.run({"import", "-q", "-p", "-t", "100", "made.xml", "peer.kdbx"}, pw + pw);
    const QByteArray csv = kp.run({"export", "-q", "-f", "csv", "peer.kdbx"}, pw);
    const QByteArray peerXml = kp.run({"export", "-q", "-f", "xml", "peer.kdbx"}, pw);
    ASSERT_TRUE(peerXml.contains("old-bob")) << "the edit made a history entry";
    {
        // What the XML holds that Tavrel cannot is said in the plan.
        const QString dir = makeVault(QStringLiteral("plan.vault"));
        write(path("plan.xml"), peerXml);
        const Outcome plan = cli({"import", "--dry-run", path("plan.xml")}, dir);
        ASSERT_EQ(plan.status, 0) << plan.err;
        EXPECT_NE(plan.err.find("left out: 1 attachment(s)"), std::string::npos) << plan.err;
        EXPECT_NE(plan.out.find("from KeePassXC XML export"), std::string::npos) << plan.out;
    }
    const QString otp = QStringLiteral(
        "otpauth://totp/Mail:bob?secret=JBSWY3DPEHPK3PXP&period=30&digits=6&issuer=Mail");
    const std::vector<Expect> common{
        {"Websites", "Mail", "Web address", "https://mail.example"},
        {"Websites", "Mail", "Login", "bob"},
        {"Websites", "Mail", "Password", "secret,\"1"},
        {"Websites", "Sparkasse Ü", "Web address", "https://sparkasse.example"},
        {"Websites", "Sparkasse Ü", "Login", "kunde ß"},
        {"Websites", "Sparkasse Ü", "Password", "pä$$wört"},
        {"Websites", "Sparkasse Ü", "Notes", "Group: Passwords/Bänke"},
        {"Websites", "Empty entry", "Login", ""},
        {"Websites", "Empty entry", "Password", ""},
        {"Websites", "Empty entry", "Notes", "Group: Passwords"},
    };
    {
        SCOPED_TRACE("csv");
        // KeePassXC's CSV holds the TOTP secret but no custom strings.
        std::vector<Expect> expects = common;
        expects.push_back({"Websites", "Mail", "Notes",
                           "Group: Passwords/Email/Work\nline one\nline two\nTOTP: " + otp});
        expectFields(importAndExport(QStringLiteral("peer.csv"), csv), expects, {{"Websites", 3}});
    }
    {
        SCOPED_TRACE("xml");
        std::vector<Expect> expects = common;
        expects.push_back({"Websites", "Mail", "Notes",
                           "Group: Passwords/Email/Work\nline one\nline two\n"
                           "Recovery code: R-1 R-2\notp: " +
                               otp});
        const Exported exported = importAndExport(QStringLiteral("peer.xml"), peerXml);
        expectFields(exported, expects, {{"Websites", 3}});
        int history = 0;
        for (const Fields& f : exported.at("Websites")) {
            for (const auto& [caption, value] : f)
                history += static_cast<int>(value.count("old-bob"));
        }
        EXPECT_EQ(history, 0) << "an earlier version is no record and in no field";
    }
}

} // namespace
} // namespace tavrel
