// The vault screen: the vault backed up into a folder, with the same
// checked copy as tavrel-cli backup, and another password manager's export
// brought in from the app, with the same importers and the same
// one-transaction write as tavrel-cli import. A file is chosen (the view's file dialog hands its
// path over), its plan is shown (each item, the category and record it
// becomes, the fields that go into the notes), then Import writes it all or
// Cancel drops it; after an import the record list of the first category
// that received records opens.
#pragma once

#include "screens/screen.h"

#include <QAbstractListModel>
#include <QUrl>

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
    // The controls the view binds (lblBackupNote, btnBackUp, lblImportNote,
    // btnImport, lblPlan, lstPlan, btnImportNow, btnCancelImport).
    Q_PROPERTY(tavrel::Control* backupNote READ backupNote CONSTANT)
    Q_PROPERTY(tavrel::Control* backupButton READ backupButton CONSTANT)
    Q_PROPERTY(tavrel::Control* importNote READ importNote CONSTANT)
    Q_PROPERTY(tavrel::Control* importButton READ importButton CONSTANT)
    Q_PROPERTY(tavrel::Control* planSummary READ planSummary CONSTANT)
    Q_PROPERTY(tavrel::Control* planList READ planList CONSTANT)
    Q_PROPERTY(tavrel::Control* importNowButton READ importNowButton CONSTANT)
    Q_PROPERTY(tavrel::Control* cancelButton READ cancelButton CONSTANT)

public:
    VaultScreen(AppContext& context, const QString& screenClass, const DataRecord& data);

    // The folder the view's folder dialog chose: the vault and its key are
    // copied into it and checked (backupVault); the outcome is said in a
    // box.
    Q_INVOKABLE void backUpTo(const QUrl& folder);
    void backUp(const QString& folder);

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
    Control* importNote() const { return importNote_; }
    Control* importButton() const { return importButton_; }
    Control* planSummary() const { return planSummary_; }
    Control* planList() const { return planList_; }
    Control* importNowButton() const { return importNowButton_; }
    Control* cancelButton() const { return cancelButton_; }

signals:
    // Import a file was pressed: the view opens its file dialog and hands
    // the chosen file to planImportOf.
    void fileWanted();
    // Back up now was pressed: the view opens its folder dialog and hands
    // the chosen folder to backUpTo.
    void folderWanted();

protected:
    void onCreated() override;

private:
    void showPlan(bool shown);

    ImportPlanModel plan_;
    QString file_;     // the file whose plan is shown; empty for none
    QString importer_; // its importer's --from name
    // The controls, children of the screen.
    Control* backupNote_ = nullptr;
    Control* backupButton_ = nullptr;
    Control* importNote_ = nullptr;
    Control* importButton_ = nullptr;
    Control* planSummary_ = nullptr;
    Control* planList_ = nullptr;
    Control* importNowButton_ = nullptr;
    Control* cancelButton_ = nullptr;
};

} // namespace tavrel
