// The earlier versions of one record, newest first, pushed from its editor
// (btnHistory) with the editor's ViewData. Each version shows when an update
// replaced it and the fields that update changed; the chosen one shows those
// fields as they were, secrets (the fields stored encrypted) masked until
// "Show secrets" is checked.
//
// "Restore this version" writes it back as an ordinary update (its editor's
// save statement, every field encrypted anew), which keeps the version it
// replaces in turn; then "Saved" and the record list, opened on the record.
// The title bar's back button, like the back action, returns to the editor,
// which reads the record again.
#pragma once

#include "screens/nets/record_nets.h"
#include "screens/record_kind.h"
#include "screens/row_list_model.h"
#include "screens/screen.h"

#include <map>
#include <memory>
#include <vector>

namespace tavrel {

class HistoryScreen : public tavrel::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")
    // The controls the view binds (lstHistory, lblNoEntries, lblVersion,
    // chkShowSecrets, btnRestoreVersion).
    Q_PROPERTY(tavrel::Control* versionList READ versionList CONSTANT)
    Q_PROPERTY(tavrel::Control* emptyNote READ emptyNote CONSTANT)
    Q_PROPERTY(tavrel::Control* details READ details CONSTANT)
    Q_PROPERTY(tavrel::Control* showSecrets READ showSecrets CONSTANT)
    Q_PROPERTY(tavrel::Control* restoreButton READ restoreButton CONSTANT)

public:
    HistoryScreen(AppContext& context, const QString& screenClass, const DataRecord& data);
    ~HistoryScreen() override;

    // The view's current row of the list; -1 for none.
    Q_INVOKABLE void chooseVersion(int row);
    int chosen() const { return chosen_; }
    void restoreChosen();

    const RowListModel& versions() const { return list_; }
    // The captions of the fields the update that replaced version `row`
    // changed.
    QStringList changedFields(int row) const;

    Control* versionList() const { return versionList_; }
    Control* emptyNote() const { return emptyNote_; }
    Control* details() const { return details_; }
    Control* showSecrets() const { return showSecrets_; }
    Control* restoreButton() const { return restoreButton_; }

protected:
    void onCreated() override;

private:
    struct Shown {
        const Field* field;
        QString caption;
    };
    void loadVersions();
    void describeChosen();
    const nets::Version* versionAt(int row) const;
    QString decrypt(const QString& stored) const { return decryptSecret(stored); }

    const RecordKind& kind_;
    EditorDescription description_;
    std::vector<Shown> shown_; // the fields with their captions, in the form's order
    QVariant key_;
    std::unique_ptr<nets::RecordNets> nets_;
    std::vector<nets::Version> versions_;
    std::map<qint64, QStringList> changed_; // by version id
    std::optional<Row> current_;
    RowListModel list_;
    int chosen_ = -1;
    // Children of the screen.
    Control* versionList_ = nullptr;
    Control* emptyNote_ = nullptr;
    Control* details_ = nullptr;
    Control* showSecrets_ = nullptr;
    Control* restoreButton_ = nullptr;
};

} // namespace tavrel
