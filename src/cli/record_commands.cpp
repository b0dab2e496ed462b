#include "cli/record_commands.h"

#include "app/data_dir.h"
#include "app/search_text.h"
#include "cli/cli.h"
#include "cli/csv.h"
#include "cli/json_table.h"
#include "cli/vault_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <ostream>

namespace tavrel::cli {

namespace {

constexpr const char* kProgram = "tavrel-cli";

enum class Command { List, Show, Search, Export, Import };

struct Options {
    Command command = Command::List;
    std::vector<std::string> positional;
    std::map<std::string, std::string> values; // --data-dir, --format, --category, --code-file
    bool json = false;
    bool reveal = false;
    bool dryRun = false;
};

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> names{{"ls", Command::List},
                                                      {"show", Command::Show},
                                                      {"search", Command::Search},
                                                      {"export", Command::Export},
                                                      {"import", Command::Import}};
    return names;
}

bool takesValue(const std::string& option) {
    return option == "--data-dir" || option == "--format" || option == "--category" ||
           option == "--bits" || option == "--pass-file" || option == "--code-file";
}

std::optional<Command> findCommand(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") return std::nullopt;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (takesValue(arg)) {
            ++i;
        } else if (arg.empty() || arg[0] != '-') {
            const auto found = commands().find(arg);
            if (found == commands().end()) return std::nullopt;
            return found->second;
        }
    }
    return std::nullopt;
}

std::string commandUsage(Command command) {
    const std::string head = std::string("Usage: ") + kProgram;
    switch (command) {
    case Command::List:
        return head + " ls [CATEGORY] [--json] [--code-file FILE] [--data-dir DIR]\n";
    case Command::Show:
        return head +
               " show CATEGORY/KEY [--reveal] [--json] [--code-file FILE] [--data-dir DIR]\n";
    case Command::Search:
        return head + " search TEXT [--json] [--code-file FILE] [--data-dir DIR]\n";
    case Command::Export:
        return head + " export --format csv|json FILE [--code-file FILE] [--data-dir DIR]\n";
    case Command::Import:
        return head +
               " import --format csv|json FILE [--category CATEGORY] [--dry-run] [--code-file "
               "FILE] [--data-dir DIR]\n";
    }
    return {};
}

const char* commandName(Command command) {
    for (const auto& [name, c] : commands()) {
        if (c == command) return name.c_str();
    }
    return "";
}

int usageError(Command command, std::ostream& err, const std::string& message) {
    err << kProgram << ": " << message << "\n"
        << commandUsage(command) << "Try '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
}

std::optional<int> parse(const std::vector<std::string>& args, Options& o, std::ostream& err) {
    const Command c = o.command;
    const std::string name = commandName(c);
    bool haveCommand = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::string option = arg.substr(0, arg.find('='));
        const bool valueOption =
            option == "--data-dir" || option == "--code-file" ||
            (option == "--format" && (c == Command::Export || c == Command::Import)) ||
            (option == "--category" && c == Command::Import);
        bool* flag = nullptr;
        if (option == "--json" &&
            (c == Command::List || c == Command::Show || c == Command::Search)) {
            flag = &o.json;
        } else if (option == "--reveal" && c == Command::Show) {
            flag = &o.reveal;
        } else if (option == "--dry-run" && c == Command::Import) {
            flag = &o.dryRun;
        }
        if (valueOption) {
            if (o.values.count(option)) {
                return usageError(c, err, "option " + option + " given more than once");
            }
            std::string value;
            if (arg.size() > option.size()) {
                value = arg.substr(option.size() + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            }
            if (value.empty()) return usageError(c, err, "option " + option + " needs a value");
            o.values[option] = value;
        } else if (flag) {
            if (arg != option) return usageError(c, err, "option " + option + " takes no value");
            if (*flag) return usageError(c, err, "option " + option + " given more than once");
            *flag = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            const bool known = takesValue(option) || option == "--json" || option == "--reveal" ||
                               option == "--dry-run" || option == "--force";
            return usageError(c, err,
                              known ? "option " + option + " does not apply to " + name
                                    : "unknown option '" + option + "'");
        } else if (!haveCommand && arg == name) {
            haveCommand = true;
        } else {
            o.positional.push_back(arg);
        }
    }
    const std::size_t most = 1;
    const std::size_t least = c == Command::List ? 0 : 1;
    if (o.positional.size() > most) {
        return usageError(c, err, "unexpected argument '" + o.positional[most] + "'");
    }
    if (o.positional.size() < least) {
        static const std::map<Command, std::string> needs{
            {Command::Show, "show needs the record, as CATEGORY/KEY"},
            {Command::Search, "search needs the TEXT to look for"},
            {Command::Export, "export needs the FILE to write"},
            {Command::Import, "import needs the FILE to read"}};
        return usageError(c, err, needs.at(c));
    }
    if (!o.positional.empty() && o.positional.front().empty()) {
        return usageError(c, err,
                          "the " + std::string(c == Command::Search ? "text" : "argument") +
                              " must not be empty");
    }
    if (c == Command::Export || c == Command::Import) {
        const auto format = o.values.find("--format");
        if (format == o.values.end()) return usageError(c, err, name + " needs --format csv|json");
        if (format->second != "csv" && format->second != "json") {
            return usageError(c, err, "--format must be csv or json");
        }
    }
    return std::nullopt;
}

QString fromArg(const std::string& arg) {
    return QString::fromLocal8Bit(arg);
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// A text for a terminal: control characters (which could move the cursor or
// recolour the screen) are shown as U+FFFD; a line break, in a one-line
// place, as "\u21b5".
QString printable(const QString& text, bool multiline, const QString& indent = {}) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (c == u'\n' || c == u'\r') {
            if (multiline) {
                out += u'\n';
                out += indent;
            } else {
                out += QChar(0x21B5);
            }
        } else if (c.category() == QChar::Other_Control) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

QString padded(const QString& text, qsizetype width, bool right = false) {
    return right ? text.rightJustified(width) : text.leftJustified(width);
}

void writeJson(std::ostream& out, const QJsonValue& value) {
    const QJsonDocument doc =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    out << doc.toJson(QJsonDocument::Indented).toStdString();
}

// ---- ls ----

void listCategories(Vault& vault, const Options& o, std::ostream& out) {
    const QList<Category> categories = vault.categories();
    QJsonArray json;
    qsizetype width = 8;
    std::vector<qsizetype> counts;
    for (const Category& c : categories) {
        counts.push_back(vault.records(c).size());
        width = std::max(width, c.title.size());
    }
    if (!o.json) {
        out << utf8(padded(QStringLiteral("ID"), 4, true) + QStringLiteral("  ") +
                    padded(QStringLiteral("CATEGORY"), width) + QStringLiteral("  RECORDS"))
            << "\n";
    }
    for (qsizetype i = 0; i < categories.size(); ++i) {
        const Category& c = categories[i];
        const qsizetype count = counts[static_cast<std::size_t>(i)];
        if (o.json) {
            json.append(QJsonObject{{QStringLiteral("id"), c.id},
                                    {QStringLiteral("title"), c.title},
                                    {QStringLiteral("description"), c.description},
                                    {QStringLiteral("template"), c.kind->isTemplate()},
                                    {QStringLiteral("records"), count}});
        } else {
            out << utf8(padded(QString::number(c.id), 4, true) + QStringLiteral("  ") +
                        padded(printable(c.title, false), width) + QStringLiteral("  ") +
                        padded(QString::number(count), 7, true))
                << "\n";
        }
    }
    if (o.json) writeJson(out, json);
}

QJsonObject recordJson(Vault& vault, const Category& c, const Row& row) {
    return QJsonObject{{QStringLiteral("key"), vault.key(c, row)},
                       {QStringLiteral("first"), vault.line(row, true)},
                       {QStringLiteral("second"), vault.line(row, false)}};
}

void printRecordLine(Vault& vault, const Category& c, const Row& row, std::ostream& out,
                     const QString& prefix) {
    const QString second = vault.line(row, false);
    out << utf8(QStringLiteral("  ") + padded(prefix + vault.key(c, row), 6, true) +
                QStringLiteral("  ") + printable(vault.line(row, true), false) +
                (second.isEmpty() ? QString()
                                  : QStringLiteral("  \u2014  ") + printable(second, false)))
        << "\n";
}

void listRecords(Vault& vault, const Options& o, std::ostream& out) {
    const Category c = vault.category(fromArg(o.positional.front()));
    const Rows records = vault.records(c);
    if (o.json) {
        QJsonArray rows;
        for (const Row& row : records)
            rows.append(recordJson(vault, c, row));
        writeJson(out, QJsonObject{{QStringLiteral("id"), c.id},
                                   {QStringLiteral("title"), c.title},
                                   {QStringLiteral("records"), rows}});
        return;
    }
    out << utf8(printable(c.title, false)) << " (id " << c.id << "): " << records.size()
        << (records.size() == 1 ? " record" : " records") << "\n";
    for (const Row& row : records)
        printRecordLine(vault, c, row, out, {});
}

// ---- show ----

void show(Vault& vault, const Options& o, std::ostream& out) {
    const QString id = fromArg(o.positional.front());
    const qsizetype slash = id.lastIndexOf(u'/');
    const QString key = slash < 0 ? QString() : id.mid(slash + 1);
    bool number = false;
    key.toLongLong(&number);
    if (slash <= 0 || !number) {
        throw CommandError(kExitUsage, QStringLiteral("name the record as CATEGORY/KEY, e.g. "
                                                      "Websites/3 (the keys are listed by "
                                                      "tavrel-cli ls CATEGORY)"));
    }
    const Category c = vault.category(id.left(slash));
    const Rows records = vault.records(c);
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const Row& row) { return vault.key(c, row) == key; });
    if (found == records.end()) {
        throw CommandError(kExitUsage,
                           QStringLiteral("%1 holds no record with the key %2").arg(c.title, key));
    }
    const std::vector<ShownField> fields = vault.fields(c, vault.titles(c));
    QJsonArray json;
    qsizetype width = 0;
    for (const ShownField& f : fields) {
        if (f.shownInEditor) width = std::max(width, f.caption.size() + 1);
    }
    if (!o.json) {
        out << utf8(printable(c.title, false)) << "/" << utf8(key) << "\n";
    }
    for (const ShownField& f : fields) {
        if (!f.shownInEditor) continue;
        const bool masked = f.field->encrypted && !o.reveal;
        const QString value = masked ? QString() : vault.value(*found, *f.field);
        if (o.json) {
            json.append(QJsonObject{{QStringLiteral("caption"), f.caption},
                                    {QStringLiteral("secret"), f.field->encrypted},
                                    {QStringLiteral("value"),
                                     masked ? QJsonValue(QJsonValue::Null) : QJsonValue(value)}});
        } else {
            const QString indent(width + 4, u' ');
            out << utf8(QStringLiteral("  ") + padded(printable(f.caption, false) + u':', width) +
                        QStringLiteral(" ") +
                        (masked ? QStringLiteral("********") : printable(value, true, indent)))
                << "\n";
        }
    }
    if (o.json) {
        writeJson(out, QJsonObject{{QStringLiteral("category"), c.title},
                                   {QStringLiteral("categoryId"), c.id},
                                   {QStringLiteral("key"), key},
                                   {QStringLiteral("fields"), json}});
    } else if (!o.reveal) {
        bool anySecret = false;
        for (const ShownField& f : fields)
            anySecret = anySecret || f.field->encrypted;
        if (anySecret) out << "(secrets masked; --reveal shows them)\n";
    }
}

// ---- search ----

void search(Vault& vault, const Options& o, std::ostream& out) {
    const SearchQuery query(fromArg(o.positional.front()));
    QJsonArray json;
    qsizetype found = 0;
    for (const Category& c : vault.categories()) {
        QJsonArray rows;
        bool headed = false;
        for (const Row& row : vault.records(c)) {
            if (!query.matches(vault.line(row, true), vault.line(row, false))) {
                continue;
            }
            ++found;
            if (o.json) {
                rows.append(recordJson(vault, c, row));
                continue;
            }
            if (!headed) {
                out << utf8(printable(c.title, false)) << " (id " << c.id << ")\n";
                headed = true;
            }
            printRecordLine(vault, c, row, out, {});
        }
        if (o.json && !rows.isEmpty()) {
            json.append(QJsonObject{{QStringLiteral("id"), c.id},
                                    {QStringLiteral("title"), c.title},
                                    {QStringLiteral("records"), rows}});
        }
    }
    if (o.json) {
        writeJson(out, json);
    } else if (found == 0) {
        out << "No record matches.\n";
    }
}

// ---- export ----

// Writes `bytes` as the file `path`, readable by the user alone, through a
// temporary file beside it that is synced and renamed into place: the name
// never holds a part of the file, or a file anyone else could read.
void writePrivateFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.isDir()) {
        throw CommandError(kExitUsage, QStringLiteral("%1 is a directory").arg(path));
    }
    const QString dir = info.absolutePath();
    QByteArray temp =
        QFile::encodeName(QDir(dir).filePath(QStringLiteral(".") + info.fileName())) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data()); // 0600
    const auto failed = [&](const char* what) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0) ::unlink(temp.constData());
        return CommandError(kExitOutputFailed,
                            QStringLiteral("cannot %1 %2: %3").arg(what, path, why));
    };
    if (fd < 0) throw failed("create a file beside");
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            throw failed("write");
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        throw failed("write");
    }
    if (::close(fd) != 0) throw failed("write");
    if (::rename(temp.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        throw failed("write");
    }
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

int exportVault(Vault& vault, const Options& o, std::ostream& out, std::ostream& err) {
    const QString path = fromArg(o.positional.front());
    const QList<QStringList> rows = vault.exportRows();
    const bool json = o.values.at("--format") == "json";
    writePrivateFile(path,
                     json ? writeJsonTable(kExportColumns, rows) : writeCsv(kExportColumns, rows));
    err << kProgram << ": warning: " << utf8(path)
        << " holds every secret of the vault in the clear, readable by you alone; keep it "
           "where no one else can reach it and delete it when done\n";
    out << "Exported " << rows.size() << " fields to " << utf8(path) << "\n";
    return kExitOk;
}

// ---- import ----

QByteArray readInput(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw CommandError(kExitUsage,
                           QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw CommandError(kExitUsage,
                           QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    return bytes;
}

int importFile(Vault& vault, const Options& o, std::ostream& out, std::ostream& err) {
    const QString path = fromArg(o.positional.front());
    const bool json = o.values.at("--format") == "json";
    const auto category = o.values.find("--category");
    ImportPlan plan;
    try {
        const QByteArray bytes = readInput(path);
        const Table table = json ? readJsonTable(bytes) : readCsv(bytes);
        if (isOwnTable(table)) {
            if (category != o.values.end()) {
                throw CommandError(kExitUsage,
                                   QStringLiteral("--category does not apply to a Tavrel export, "
                                                  "whose rows name their categories"));
            }
            plan = planOwnImport(vault, table, json);
        } else if (json) {
            throw CommandError(kExitUsage, QStringLiteral("the JSON file is not a Tavrel export "
                                                          "(its members must be %1)")
                                               .arg(kExportColumns.join(QStringLiteral(", "))));
        } else {
            const QString name =
                category == o.values.end() ? QStringLiteral("Websites") : fromArg(category->second);
            plan = planForeignImport(table, vault.category(name));
        }
    } catch (const TableError& e) {
        throw CommandError(kExitUsage, path + QStringLiteral(": ") + e.message() +
                                           QStringLiteral("; nothing was imported"));
    } catch (const CommandError& e) {
        throw CommandError(e.status(), path + QStringLiteral(": ") + e.message() +
                                           QStringLiteral("; nothing was imported"));
    }
    for (const QString& note : plan.notes) {
        err << kProgram << ": " << utf8(path) << ": " << utf8(note) << "\n";
    }
    if (!o.dryRun) {
        try {
            writeImport(vault, plan);
        } catch (const StorageError& e) {
            throw CommandError(kExitOutputFailed,
                               QStringLiteral("cannot write the vault (%1); nothing was imported")
                                   .arg(QString::fromStdString(e.what())));
        }
    }
    const char* verb = o.dryRun ? "Would import" : "Imported";
    out << verb << " " << plan.records.size() << (plan.records.size() == 1 ? " record" : " records")
        << " from " << utf8(path) << (o.dryRun ? " (dry run: nothing was written)" : "") << ":\n";
    for (const ImportPlan::NewTemplate& t : plan.templates) {
        out << "  " << (o.dryRun ? "would create" : "created") << " the template "
            << utf8(printable(t.name, false)) << "\n";
    }
    std::map<QString, int> perCategory;
    QStringList order;
    for (const ImportPlan::Target& t : plan.targets) {
        if (!perCategory.count(t.title)) order << t.title;
        perCategory[t.title] += t.records;
    }
    for (const QString& title : order) {
        out << "  " << utf8(printable(title, false)) << ": " << perCategory[title] << "\n";
    }
    return kExitOk;
}

} // namespace

std::string recordCommandsUsage() {
    const std::string pad = std::string("       ") + kProgram;
    return pad + " ls [CATEGORY] [--json] [--code-file FILE] [--data-dir DIR]\n" + pad +
           " show CATEGORY/KEY [--reveal] [--json] [--code-file FILE] [--data-dir DIR]\n" + pad +
           " search TEXT [--json] [--code-file FILE] [--data-dir DIR]\n" + pad +
           " export --format csv|json FILE [--code-file FILE] [--data-dir DIR]\n" + pad +
           " import --format csv|json FILE [--category CATEGORY] [--dry-run]\n" +
           "                  [--code-file FILE] [--data-dir DIR]\n";
}

std::string recordCommandsHelp() {
    return "  ls [CATEGORY]\n"
           "            Without CATEGORY: every category with its number of records, in\n"
           "            the home screen's order. With it (its title, any case, or its\n"
           "            id): its records by their keys and the two lines the app lists.\n"
           "  show CATEGORY/KEY\n"
           "            One record's fields by their captions, e.g. show Websites/3.\n"
           "            Encrypted fields are masked; --reveal shows them.\n"
           "  search TEXT\n"
           "            The records of every category whose listed lines contain TEXT,\n"
           "            case and accents aside, grouped by category.\n"
           "            --json   ls, show and search write JSON for scripts.\n"
           "  export --format csv|json FILE\n"
           "            Write every record of every category, decrypted, and every\n"
           "            template, to FILE (created readable by you alone, replacing\n"
           "            FILE atomically). FILE then holds the secrets in the clear.\n"
           "  import --format csv|json FILE\n"
           "            Add the records of FILE in one transaction: a Tavrel export (its\n"
           "            templates created when the vault has none of that name), or\n"
           "            another program's CSV, its columns matched by name (name, url,\n"
           "            username, password, notes, ... or the app's captions) into the\n"
           "            built-in category --category CATEGORY (default Websites). A\n"
           "            faulty row stops the import with its line; nothing is written.\n"
           "            --dry-run  Say what would be imported and write nothing.\n"
           "  These read vault.key and tavrel.db of the data directory (--data-dir\n"
           "  DIR, default as below) and ask for the vault's login code first (see\n"
           "  --code-file below).\n";
}

std::optional<int> runRecordCommand(const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err) {
    const std::optional<Command> command = findCommand(args);
    if (!command) return std::nullopt;
    Options o;
    o.command = *command;
    if (const auto status = parse(args, o, err)) return *status;
    const auto dir = o.values.find("--data-dir");
    int status = kExitOk;
    try {
        const QString dataDir =
            resolveDataDir(dir == o.values.end() ? QString() : fromArg(dir->second));
        const auto codeFile = o.values.find("--code-file");
        Vault vault(dataDir,
                    CodeSource{codeFile == o.values.end() ? std::string() : codeFile->second,
                               QStringLiteral("Login code of the vault in %1: ").arg(dataDir)});
        switch (o.command) {
        case Command::List:
            o.positional.empty() ? listCategories(vault, o, out) : listRecords(vault, o, out);
            break;
        case Command::Show:
            show(vault, o, out);
            break;
        case Command::Search:
            search(vault, o, out);
            break;
        case Command::Export:
            status = exportVault(vault, o, out, err);
            break;
        case Command::Import:
            status = importFile(vault, o, out, err);
            break;
        }
    } catch (const CommandError& e) {
        err << kProgram << ": " << e.what() << "\n";
        return e.status();
    } catch (const StorageError& e) {
        err << kProgram << ": " << e.what() << "\n";
        return kExitUsage;
    }
    out.flush();
    if (!out) {
        err << kProgram << ": cannot write standard output\n";
        return kExitOutputFailed;
    }
    return status;
}

} // namespace tavrel::cli
