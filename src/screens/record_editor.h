// The record editors: one lifecycle for every kind of record, driven by a
// description of the editor's table, form and checks.
//
// An editor shows one record of its table, or none for a new record. The
// record's key, as the list read it, is the one test of new against
// existing: it is settled when the editor opens and never changes
// afterwards. The id label shows it.
//
//   opening      the record chosen in the list arrives in ViewData.record:
//                its key, and its row, from which every input takes its
//                column's value (encrypted columns decrypted under the
//                vault key); without one everything stays empty. Masked
//                inputs open masked.
//   onCreated    opens the editor's own connection. An editor of a stored
//                record that the back action rebuilt reads its row again by
//                its key, since the row it was pushed with may be stale
//                (changed or deleted since): it shows the row as stored now,
//                or, when the row is gone, opens as for a new record. Then
//                prepareForm() (the hook for editors whose form is decided
//                at run time), labels btnSave/btnCancel "Update"/"Delete" for
//                an existing record and "Save"/"Cancel" for a new one, and
//                puts the focus on the first input.
//   save         runs the checks in their order; the first that holds shows
//                its message (the "Alert" box), moves the focus to its
//                control and ends the save. Otherwise write(Update) for an
//                existing record, write(Insert) for a new one.
//   write        one "INSERT OR REPLACE" built from the description: the key
//                column first for an update, bound to the record's key (the
//                row is replaced whole), left out for a new row (the
//                database gives it a new key). Every input is bound as
//                typed; encrypted columns are bound encrypted, the empty
//                text included; fixed values are bound as numbers. An
//                update that changes the record first keeps the stored
//                version in the history, in the same transaction. Then
//                "Saved", whose OK (returnAfterSave) goes back to the record
//                list, opened on this record.
//   cancelOrDelete  new record: back to the list at once. Existing record:
//                askDelete asks "Do you want to Delete?"; Yes (deleteRecord)
//                keeps the row in the trash and deletes it by its key, in
//                one transaction, and returns to the list.
//   history      btnHistory, on a stored record: the record's earlier
//                versions (record_history).
//
// A statement that fails ends that step: no "Saved", no return, the editor
// keeps its input. The failure is reported on stderr without any value.
#pragma once

#include "screens/editor_description.h"
#include "screens/form_screen.h"
#include "screens/generator_panel.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <map>

namespace tavrel {

// The form as the view lays it out: its sections in order, each {title,
// fields}, and in each one formEntry() per field, in order, whose buttons are
// the field's show toggle (if any) and then the buttons beside it, and whose
// `strength` names the label under the input that tells the strength of its
// text ("" for none).
class RecordEditor : public tavrel::FormScreen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigator makes the screens")

public:
    RecordEditor(AppContext& context, const QString& screenClass, const DataRecord& data,
                 EditorDescription description);

    const EditorDescription& description() const { return description_; }
    const QString& idLabelName() const { return description_.idLabel; }
    QString idLabel() const override { return description_.idLabel; }
    // The key of the record on show, as its table holds it; empty for a new
    // record.
    const QVariant& key() const { return key_; }
    // Whether the editor shows a stored record: it has a key.
    bool existing() const override;
    // The present text of a control.
    QString text(const QString& control) const;

    QVariantList form() const override;
    // The password generator's dialog, opened by a Generate button.
    GeneratorPanel* generator() override { return &generator_; }
    // The label under an input with a Generate button: its strength.
    static QString strengthLabel(const QString& input);

    Control* historyButton() const override { return historyButton_; }
    // Opens the earlier versions of the record on show.
    void openHistory();

    // ---- the lifecycle ----
    void save();
    void write(Mode mode);
    void returnAfterSave();
    void cancelOrDelete();
    void askDelete();
    void deleteRecord();
    // The e-mail button of `input`: a well-formed address opens the mail
    // program, any other is refused in an "Alert" box.
    void writeEmailFrom(const QString& input);
    // A display toggle (showPWD, showCCV, ...): its input is shown in the
    // clear while its box is checked and masked otherwise.
    void toggleMask(const QString& operation);

    // The statements, as built from the description.
    QString saveStatement(Mode mode) const;
    QString deleteStatement() const;
    QString reloadStatement() const;

protected:
    void onCreated() final;

    // Runs once the connection is open and before the buttons are labelled:
    // an editor whose form depends on stored data (a template's fields) reads
    // it here and adjusts its description and controls, then calls
    // notifyFormChanged().
    virtual void prepareForm() {}

    EditorDescription& editableDescription() { return description_; }
    void notifyFormChanged() { emit formChanged(); }

private:
    void buildForm();
    void fillFromRow(const Row& row);
    // The record's key, shown in the id label.
    void setKey(const QVariant& key);
    void reloadRow();
    void runAction(const Field& field, const SideButton& button);
    bool holds(const Check& check) const;
    // The form as shown: each section where its title first appears, with
    // its fields in the order of the description.
    struct Section {
        QString title;
        std::vector<const Field*> fields;
    };
    std::vector<Section> sections() const;
    QVariantMap formEntry(const Field& field) const;
    QVariantMap saveParameters(Mode mode) const;
    const Field* fieldWithMask(const QString& operation) const;

    void showStrength(const QString& input);

    EditorDescription description_;
    GeneratorPanel generator_;
    Control* historyButton_ = nullptr;
    // The inputs that hold a generated text, with its entropy in bits.
    std::map<QString, double> generatedBits_;
    QVariant key_;
    // The key of the record the last save wrote.
    QVariant savedKey_;
};

} // namespace tavrel
