#include "screens/vault_screen.h"

#include "cli/export_file.h"
#include "cli/foreign_import.h"
#include "cli/table.h"
#include "cli/vault_copy.h"
#include "cli/vault_records.h"
#include "screens/record_kind.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace tavrel {

// A backup under way: what its work tells the screen, and the screen's
// word to stop. The work holds it as long as it runs, so the screen may go
// first.
struct VaultScreen::BackupRun {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> stop{false};
    // Written by the work; read by its answer, once the work has ended.
    cli::CopyOutcome outcome;
};

using cli::ForeignImport;
using cli::Importer;

int ImportPlanModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ImportPlanModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case FirstLine:
        return row.first;
    case SecondLine:
        return row.second;
    case Icon:
        return QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> ImportPlanModel::roleNames() const {
    return {{FirstLine, "firstLine"}, {SecondLine, "secondLine"}, {Icon, "icon"}};
}

void ImportPlanModel::setRows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

namespace {

QString countText(qint64 n) {
    // English has its two forms; "%n records" carries the other languages'
    // plural forms for every count above one.
    return n == 1 ? QCoreApplication::translate("tavrel::VaultScreen", "1 record")
                  : QCoreApplication::translate("tavrel::VaultScreen", "%n records", "",
                                                static_cast<int>(n));
}

QString perCategory(const cli::ForeignCounts& counts) {
    QStringList parts;
    for (const auto& [title, n] : counts.perCategory)
        parts << QStringLiteral("%1 %2").arg(n).arg(title);
    return parts.join(QStringLiteral(", "));
}

} // namespace

VaultScreen::VaultScreen(AppContext& context, const QString& screenClass, const DataRecord& data)
    : Screen(context, screenClass, data), plan_(this) {
    setTitle(tr("Vault"));
    addTitleBar();
    backupNote_ = &add(QStringLiteral("lblBackupNote"), Control::Kind::Label);
    backupNote_->setText(
        tr("Copy the vault and its key file into a folder, checked before it replaces an earlier "
           "backup there. Keep the folder where only you can reach it."));
    backupButton_ =
        &addButton(QStringLiteral("btnBackUp"), tr("Back up now"), [this] { emit folderWanted(); });
    exportNote_ = &add(QStringLiteral("lblExportNote"), Control::Kind::Label);
    exportNote_->setText(
        tr("Write every record and template, decrypted, to one file, to read elsewhere or to "
           "move to another app. The file holds every secret in the clear."));
    exportCsvButton_ = &addButton(QStringLiteral("btnExportCsv"), tr("Export as CSV"),
                                  [this] { askExport(false); });
    exportJsonButton_ = &addButton(QStringLiteral("btnExportJson"), tr("Export as JSON"),
                                   [this] { askExport(true); });
    importNote_ = &add(QStringLiteral("lblImportNote"), Control::Kind::Label);
    importNote_->setText(
        tr("Bring in the records of another password manager: an export of KeePassXC (CSV or "
           "XML), Bitwarden (unencrypted JSON or CSV), 1Password (CSV), Chrome, Edge or Firefox "
           "(CSV). You see what each item becomes before anything is written."));
    importButton_ =
        &addButton(QStringLiteral("btnImport"), tr("Import a file"), [this] { emit fileWanted(); });
    planSummary_ = &add(QStringLiteral("lblPlan"), Control::Kind::Label);
    planList_ = &add(QStringLiteral("lstPlan"), Control::Kind::List, tr("What comes in"));
    planList_->setModel(&plan_);
    importNowButton_ =
        &addButton(QStringLiteral("btnImportNow"), tr("Import"), [this] { importNow(); });
    cancelButton_ =
        &addButton(QStringLiteral("btnCancelImport"), tr("Cancel"), [this] { cancelImport(); });
    progressLine_ =
        &add(QStringLiteral("lblBackupProgress"), Control::Kind::Label, tr("Backup progress"));
    progressLine_->setVisible(false);
    showPlan(false);
    setFocus(backupButton_->name()); // the first of the screen's actions
    // A backup stops the moment the screen leaves the top (a push, back or
    // the lock), not only when the event loop drops the screen later.
    if (context.navigator) {
        connect(context.navigator, &Navigator::screenChanged, this, [this] {
            if (!onShow()) stopBackup();
        });
    }
}

VaultScreen::~VaultScreen() {
    stopBackup();
}

void VaultScreen::forgetShown(bool everywhere) {
    stopBackup();
    Screen::forgetShown(everywhere);
}

void VaultScreen::onCreated() {
    openDatabase();
}

void VaultScreen::showPlan(bool shown) {
    planSummary_->setVisible(shown);
    planList_->setVisible(shown);
    importNowButton_->setVisible(shown);
    cancelButton_->setVisible(shown);
    if (!shown) {
        plan_.setRows({});
        file_.clear();
        importer_.clear();
    }
    setFocus(shown ? importNowButton_->name() : importButton_->name());
}

void VaultScreen::backUpTo(const QUrl& folder) {
    backUp(chosenPath(folder));
}

bool VaultScreen::onShow() const {
    return context().navigator == nullptr || context().navigator->currentScreen() == this;
}

void VaultScreen::updateActions() {
    const bool open = !backingUp();
    for (Control* c : {backupButton_, exportCsvButton_, exportJsonButton_, importButton_,
                       importNowButton_, cancelButton_}) {
        c->setEnabled(open);
    }
}

void VaultScreen::backUp(const QString& folder) {
    if (backingUp()) return;
    auto run = std::make_shared<BackupRun>();
    backup_ = run;
    progress_ = 0;
    progressLine_->setText(tr("Copying the vault…"));
    progressLine_->setVisible(true);
    updateActions();
    emit backupProgressChanged();
    backupTimer_ = context().platform.startTimer(kProgressMillis, [this] { followBackup(); });
    // The work owns what it needs: the screen may be gone before it ends.
    context().platform.runInBackground(
        this,
        [run, dataDir = context().dataDir, folder] {
            run->outcome = cli::backupVault(dataDir, folder, [&run](qint64 done, qint64 total) {
                run->total.store(total);
                run->done.store(done);
                return !run->stop.load();
            });
        },
        [this, run, folder] {
            if (backup_ != run) return; // stopped meanwhile
            finishBackup(folder);
        });
}

void VaultScreen::followBackup() {
    if (!backup_) return;
    const qint64 total = backup_->total.load();
    const qint64 done = backup_->done.load();
    const double progress = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0;
    if (progress == progress_) return;
    progress_ = progress;
    progressLine_->setText(done < total
                               ? tr("Copying the vault… %1%").arg(static_cast<int>(progress * 100))
                               : tr("Checking the copy…"));
    emit backupProgressChanged();
}

void VaultScreen::stopBackup() {
    if (!backup_) return;
    backup_->stop.store(true);
    backup_.reset();
    backupTimer_.reset();
}

void VaultScreen::finishBackup(const QString& folder) {
    const cli::CopyOutcome outcome = std::move(backup_->outcome);
    backup_.reset();
    backupTimer_.reset();
    progress_ = outcome.status == 0 ? 1 : progress_;
    progressLine_->setVisible(false);
    updateActions();
    emit backupProgressChanged();
    // A screen that has left says nothing (it stopped the backup as it went).
    if (!onShow()) return;
    // Back up now was shut while the backup ran: the keyboard goes back to
    // it once the outcome's box is answered.
    setFocus(backupButton_->name());
    if (outcome.status != 0) {
        alert(tr("The backup was not made: %1").arg(outcome.error), backupButton_->name());
        return;
    }
    showMessage(Message{MessageIcon::Info,
                        tr("Backed up"),
                        tr("The vault and its key file were copied to %1 and "
                           "checked. Keep the key file with the vault: without it "
                           "the encrypted fields cannot be read.")
                            .arg(QDir::toNativeSeparators(folder)),
                        MessageButtons::Ok,
                        {}});
}

void VaultScreen::askExport(bool json) {
    if (backingUp()) return;
    const QString from = (json ? exportJsonButton_ : exportCsvButton_)->name();
    showMessage(Message{MessageIcon::Alert, tr("Export"),
                        tr("The file will hold every secret of the vault in the "
                           "clear: anyone who can read it can read them all. Export "
                           "anyway?"),
                        MessageButtons::YesNo, MessageButton::No},
                [this, json, from](MessageButton answer) {
                    setFocus(from);
                    if (answer != MessageButton::Yes) return;
                    json_ = json;
                    emit exportFileWanted(QUrl::fromLocalFile(QDir::currentPath()),
                                          (json ? exportJsonButton_ : exportCsvButton_)->caption(),
                                          json ? tr("JSON (*.json)") : tr("CSV (*.csv)"),
                                          json ? QStringLiteral("json") : QStringLiteral("csv"));
                });
}

void VaultScreen::exportTo(const QUrl& file) {
    exportFile(chosenPath(file));
}

void VaultScreen::exportFile(const QString& chosen) {
    if (backingUp()) return;
    // A name typed without a suffix gets the format's, as save dialogs do.
    QString path = chosen;
    if (QFileInfo(path).suffix().isEmpty()) {
        path += json_ ? QStringLiteral(".json") : QStringLiteral(".csv");
    }
    const QString from = (json_ ? exportJsonButton_ : exportCsvButton_)->name();
    if (!context().vaultKey.isSet()) return; // locked meanwhile: nothing to read
    cli::ExportOutcome outcome;
    try {
        cli::Vault vault(context().dataDir, database(), context().vaultKey);
        cli::ExportContent content;
        outcome = cli::exportVault(vault, path, json_, false, content);
    } catch (const std::exception& e) {
        outcome.status = 1;
        outcome.error = QString::fromUtf8(e.what());
    }
    if (outcome.status != 0) {
        alert(tr("The export was not written: %1").arg(outcome.error), from);
        return;
    }
    QString text = tr("%1 fields were written to %2, readable by you alone. The "
                      "file holds every secret in the clear: keep it where no one "
                      "else can reach it, and delete it when you are done.")
                       .arg(outcome.fields)
                       .arg(QDir::toNativeSeparators(outcome.written));
    for (const QString& note : outcome.notes)
        text += QStringLiteral(" ") + note.left(1).toUpper() + note.mid(1) + QLatin1Char('.');
    showMessage(Message{MessageIcon::Info, tr("Exported"), text, MessageButtons::Ok, {}},
                [this, from](MessageButton) { setFocus(from); });
}

void VaultScreen::planImportOf(const QUrl& file) {
    planImport(chosenPath(file));
}

void VaultScreen::planImport(const QString& path) {
    if (backingUp()) return;
    showPlan(false);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        alert(tr("Cannot read %1: %2").arg(path, file.errorString()));
        return;
    }
    const Importer* importer = cli::chooseImporter(file, nullptr);
    if (!importer) {
        alert(tr("%1 is not an export Tavrel can read. Export again from "
                 "KeePassXC, Bitwarden, 1Password, Chrome, Edge or Firefox.")
                  .arg(QFileInfo(path).fileName()));
        return;
    }
    std::vector<ImportPlanModel::Row> rows;
    cli::ForeignCounts counts;
    QStringList notes;
    try {
        ForeignImport import(
            database(), cli::categoriesOf(database()),
            [this](const QString& text) { return encryptSecret(text); }, *importer);
        counts = import.plan(file, notes, [&rows](const cli::ForeignPlanRow& row) {
            QString second = row.place;
            if (!row.intoNotes.isEmpty()) {
                second = tr("%1 · into the notes: %2")
                             .arg(second, row.intoNotes.join(QStringLiteral(", ")));
            }
            rows.push_back({row.category + QStringLiteral(": ") + row.record, second});
        });
    } catch (const std::exception& e) {
        alert(tr("%1 cannot be imported: %2. Nothing was written.")
                  .arg(QFileInfo(path).fileName(), QString::fromStdString(e.what())));
        return;
    }
    QString summary = tr("%1 from the %2 export %3: %4.")
                          .arg(countText(counts.records), importer->label(),
                               QFileInfo(path).fileName(), perCategory(counts));
    for (const QString& note : notes)
        summary += QStringLiteral(" ") + note.left(1).toUpper() + note.mid(1) + QLatin1Char('.');
    planSummary_->setText(summary);
    plan_.setRows(std::move(rows));
    file_ = path;
    importer_ = QString::fromLatin1(importer->name().data(),
                                    static_cast<qsizetype>(importer->name().size()));
    showPlan(true);
    planList_->setCurrentIndex(plan_.rowCount() > 0 ? 0 : -1);
}

void VaultScreen::importNow() {
    if (file_.isEmpty() || backingUp()) return;
    const std::string name = importer_.toStdString();
    const Importer* importer = cli::importerNamed(name);
    QFile file(file_);
    const QString shown = QFileInfo(file_).fileName();
    cli::ForeignCounts counts;
    try {
        if (!importer || !file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error(file.errorString().toStdString());
        }
        ForeignImport import(
            database(), cli::categoriesOf(database()),
            [this](const QString& text) { return encryptSecret(text); }, *importer);
        QStringList notes;
        counts = import.write(file, notes);
    } catch (const std::exception& e) {
        alert(tr("%1 cannot be imported: %2. Nothing was written.")
                  .arg(shown, QString::fromStdString(e.what())));
        return;
    }
    showPlan(false);
    // The lists open on what came in: the first category that received
    // records.
    QString firstTitle = counts.perCategory.empty() ? QString() : counts.perCategory.front().first;
    showMessage(Message{MessageIcon::Info,
                        tr("Imported"),
                        tr("Imported %1 from %2: %3.")
                            .arg(countText(counts.records), shown, perCategory(counts)),
                        MessageButtons::Ok,
                        {}},
                [this, firstTitle](MessageButton) {
                    if (firstTitle.isEmpty()) return;
                    for (const cli::Category& c : cli::categoriesOf(database())) {
                        if (c.title != firstTitle) continue;
                        ViewData next;
                        next.categoryCode = c.kind->code;
                        next.title = c.title;
                        next.templateId = c.id;
                        push(QStringLiteral("bank_home"), next);
                        return;
                    }
                });
}

void VaultScreen::cancelImport() {
    showPlan(false);
}

} // namespace tavrel
