// The vault screen: the vault backed up into a folder, with the same
// checked copy as tavrel-cli backup; every record and template exported,
// decrypted, to a CSV or JSON file, with the same safe export as
// tavrel-cli export, once the user has said yes to a file that holds every
// secret in the clear; and another password manager's export
// brought in from the app, with the same importers and the same
// one-transaction write as tavrel-cli import. A file is chosen (the view's file dialog hands its
// path over), its plan is shown (each item, the category and record it
// becomes, the fields that go into the notes), then Import writes it all or
// Cancel drops it; after an import the record list of the first category
// that received records opens.
//
// The backup runs off the user interface thread (backupVault opens its own
// connections to the vault and to the copy): the screen follows its
// progress, keeps its other actions shut meanwhile, and says the outcome.
// Leaving the screen (back, home, the lock, the end of the app) stops the
// backup; a stopped backup keeps nothing under the backup's names.
#pragma once

#include "screens/screen.h"

#include <QAbstractListModel>
#include <QUrl>

#include <memory>
#include <vector>

namespace tavrel {

// The plan as the list shows it: one row per record to be written.
class ImportPlanModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { FirstLine = Qt::UserRole + 1, SecondLine, Icon };
    struct Row {
        QString first;
        QString second;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setRows(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return rows_; }

private:
    std::vector<Row> rows_;
};

class VaultScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    // The controls the view binds (lblBackupNote, btnBackUp, lblExportNote,
    // btnExportCsv, btnExportJson, lblImportNote, btnImport, lblPlan,
    // lstPlan, btnImportNow, btnCancelImport).
    Q_PROPERTY(tavrel::Control* backupNote READ backupNote CONSTANT)
    Q_PROPERTY(tavrel::Control* backupButton READ backupButton CONSTANT)
    Q_PROPERTY(tavrel::Control* exportNote READ exportNote CONSTANT)
    Q_PROPERTY(tavrel::Control* exportCsvButton READ exportCsvButton CONSTANT)
    Q_PROPERTY(tavrel::Control* exportJsonButton READ exportJsonButton CONSTANT)
    Q_PROPERTY(tavrel::Control* importNote READ importNote CONSTANT)
    Q_PROPERTY(tavrel::Control* importButton READ importButton CONSTANT)
    Q_PROPERTY(tavrel::Control* planSummary READ planSummary CONSTANT)
    Q_PROPERTY(tavrel::Control* planList READ planList CONSTANT)
    Q_PROPERTY(tavrel::Control* importNowButton READ importNowButton CONSTANT)
    Q_PROPERTY(tavrel::Control* cancelButton READ cancelButton CONSTANT)
    // While a backup runs: how far it has come (0 to 1, the pages of the
    // vault copied so far), whether the copy is being checked (the last
    // part, of no known length), and the line that says so
    // (lblBackupProgress, shown only then; its caption names the bar for a
    // screen reader).
    Q_PROPERTY(bool backingUp READ backingUp NOTIFY backupProgressChanged)
    Q_PROPERTY(double backupProgress READ backupProgress NOTIFY backupProgressChanged)
    Q_PROPERTY(bool backupChecking READ backupChecking NOTIFY backupProgressChanged)
    Q_PROPERTY(tavrel::Control* backupProgressLine READ backupProgressLine CONSTANT)

public:
    // How often the progress of a backup is looked at, in milliseconds.
    static constexpr int kProgressMillis = 50;

    VaultScreen(AppContext& context, const QString& screenClass, const DataRecord& data);
    ~VaultScreen() override;

    // The folder the view's folder dialog chose: the vault and its key are
    // copied into it and checked (backupVault), away from the user
    // interface thread; the outcome is said in a box. Nothing happens while
    // a backup runs.
    Q_INVOKABLE void backUpTo(const QUrl& folder);
    void backUp(const QString& folder);
    bool backingUp() const { return backup_ != nullptr; }
    double backupProgress() const { return progress_; }
    bool backupChecking() const { return backingUp() && progress_ >= 1; }

    // Export as CSV / as JSON: a question first, No its default, saying that
    // the file will hold every secret in the clear; Yes asks the view for its
    // save dialog (exportFileWanted).
    void askExport(bool json);
    // The file the view's save dialog chose: the export is written there as
    // tavrel-cli export writes it (exportVault: a regular file or a new path
    // only, readable by the user alone, replaced atomically), in the format
    // the user asked for, with its suffix added to a name without one;
    // what happened is said in a box.
    Q_INVOKABLE void exportTo(const QUrl& file);
    void exportFile(const QString& path);
    // The format of the export asked for last.
    bool exportAsJson() const { return json_; }

    // The file the view's dialog chose: its plan is read and shown, or what
    // is wrong with it is said in an "Alert" box. Nothing is written.
    Q_INVOKABLE void planImportOf(const QUrl& file);
    void planImport(const QString& path);
    // Writes the plan's file in one transaction; a fault writes nothing and
    // is said in an "Alert" box.
    void importNow();
    void cancelImport();

    const ImportPlanModel& plan() const { return plan_; }
    const QString& planFile() const { return file_; }

    Control* backupNote() const { return backupNote_; }
    Control* backupButton() const { return backupButton_; }
    Control* exportNote() const { return exportNote_; }
    Control* exportCsvButton() const { return exportCsvButton_; }
    Control* exportJsonButton() const { return exportJsonButton_; }
    Control* importNote() const { return importNote_; }
    Control* importButton() const { return importButton_; }
    Control* planSummary() const { return planSummary_; }
    Control* planList() const { return planList_; }
    Control* importNowButton() const { return importNowButton_; }
    Control* cancelButton() const { return cancelButton_; }
    Control* backupProgressLine() const { return progressLine_; }

    // Stops a backup under way as the screen leaves.
    void forgetShown(bool everywhere) override;

signals:
    void backupProgressChanged();
    // Import a file was pressed: the view opens its file dialog and hands
    // the chosen file to planImportOf.
    void fileWanted();
    // Back up now was pressed: the view opens its folder dialog and hands
    // the chosen folder to backUpTo.
    void folderWanted();
    // Yes to the export's question: the view opens its save dialog in
    // `folder` (the working directory), titled `title`, offering `filter`
    // and adding `suffix` to a name typed without one, and hands the chosen
    // file to exportTo.
    void exportFileWanted(const QUrl& folder, const QString& title, const QString& filter,
                          const QString& suffix);

protected:
    void onCreated() override;

private:
    struct BackupRun;

    void showPlan(bool shown);
    // The actions that are open: none of them while a backup runs.
    void updateActions();
    // Reads how far the backup under way has come.
    void followBackup();
    void finishBackup(const QString& folder);
    void stopBackup();
    // Whether this screen is the one on show (a screen that has left may
    // live on until the event loop drops it).
    bool onShow() const;

    ImportPlanModel plan_;
    QString file_;      // the file whose plan is shown; empty for none
    QString importer_;  // its importer's --from name
    bool json_ = false; // the export's format
    // The backup under way, shared with its work; none when no backup runs.
    std::shared_ptr<BackupRun> backup_;
    std::unique_ptr<TimerHandle> backupTimer_;
    double progress_ = 0;
    // The controls, children of the screen.
    Control* backupNote_ = nullptr;
    Control* backupButton_ = nullptr;
    Control* exportNote_ = nullptr;
    Control* exportCsvButton_ = nullptr;
    Control* exportJsonButton_ = nullptr;
    Control* importNote_ = nullptr;
    Control* importButton_ = nullptr;
    Control* planSummary_ = nullptr;
    Control* planList_ = nullptr;
    Control* importNowButton_ = nullptr;
    Control* cancelButton_ = nullptr;
    Control* progressLine_ = nullptr;
};

} // namespace tavrel
