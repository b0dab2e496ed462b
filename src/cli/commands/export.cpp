// tavrel-cli export: every record and template of the vault, decrypted, in
// one file for the user alone.
#include "cli/cli.h"
#include "cli/commands/commands.h"
#include "cli/csv.h"
#include "cli/json_table.h"
#include "cli/record_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace tavrel::cli {

namespace {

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

class Export final : public Command {
public:
    Export()
        : Command({
              .name = "export",
              .summary = "Write every record and template, decrypted, to a file.",
              .description =
                  "Writes every record of every category, decrypted, and every template (its "
                  "description and nineteen titles) to FILE: one row per field, with the "
                  "columns Category, Record (the record's place in its category), Field (its "
                  "caption) and Value. FILE is created readable by you alone, replacing an "
                  "existing FILE atomically. FILE then holds the secrets in the clear.\n\n"
                  "The trash is left out unless --with-trash is given; then its records "
                  "follow, each under its category with the Record trash 1, trash 2, ..., and "
                  "a deleted template's definition with the Record trash. An import leaves "
                  "those rows out.",
              .positionals = {{.name = "FILE",
                               .help = "The file to write.",
                               .missing = "export needs the FILE to write",
                               .empty = "the argument must not be empty"}},
              .options = {{.option = Opt::Format,
                           .help = "The format of FILE.",
                           .required = true,
                           .choices = {"csv", "json"}},
                          {.option = Opt::WithTrash,
                           .help = "Write the records and templates of the trash too."},
                          codeFileUse(),
                          dataDirUse("The data directory of the vault.")},
          }) {}

    int run(const Arguments& args, Io& io) const override {
        const auto vault = openVault(args);
        const QString path = fromArg(args.positionals().front());
        QList<QStringList> rows = vault->exportRows();
        if (args.has(Opt::WithTrash)) {
            int unreadable = 0;
            rows += vault->exportTrashRows(unreadable);
            if (unreadable > 0) {
                io.err << kProgram << ": warning: " << unreadable
                       << (unreadable == 1 ? " entry" : " entries")
                       << " of the trash could not be read with this vault's key and "
                          "were left out\n";
            }
        }
        const bool json = *args.value(Opt::Format) == "json";
        writePrivateFile(path, json ? writeJsonTable(kExportColumns, rows)
                                    : writeCsv(kExportColumns, rows));
        io.err << kProgram << ": warning: " << utf8(path)
               << " holds every secret of the vault in the clear, readable by you alone; keep "
                  "it where no one else can reach it and delete it when done\n";
        io.out << "Exported " << rows.size() << " fields to " << utf8(path) << "\n";
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<Command> exportCommand() {
    return std::make_unique<Export>();
}

} // namespace tavrel::cli
