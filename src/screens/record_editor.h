// The record editors: one lifecycle for every kind of record, driven by a
// description of the editor's table, form and checks.
//
// An editor shows one row of its table, or none for a new record. Its id
// label holds the row's key and is the one test of new against existing:
// it is settled when the editor opens and never changes afterwards.
//
//   opening      every input takes its column's value from the row handed
//                over in ViewData.Lst (encrypted columns decrypted under the
//                vault key) and the id label takes the key; without a row
//                everything stays empty. Masked inputs open masked.
//   my_dbCheck   opens the editor's own connection. An editor of a stored
//                record that the back action rebuilt reads its row again by
//                its key, since the row it was pushed with may be stale
//                (changed or deleted since): it shows the row as stored now,
//                or, when the row is gone, opens as for a new record. Then
//                prepareForm() (the hook for editors whose form is decided
//                at run time), labels btnSave/btnCancel "Update"/"Delete" for
//                an existing record and "Save"/"Cancel" for a new one, and
//                puts the focus on the first input.
//   SaveMe       runs the checks in their order; the first that holds shows
//                its message (the "Alert" box), moves the focus to its
//                control and ends the save. Otherwise SaveCC(1) for an
//                existing record, SaveCC(0) for a new one.
//   SaveCC       one "INSERT OR REPLACE" built from the description: the key
//                column first for an update (the row is replaced whole),
//                left out for a new row (the database gives it a new key).
//                Every input is bound as typed; encrypted columns are bound
//                encrypted, the empty text included; fixed values are bound
//                as numbers. Then "Saved", whose OK (Save_onOK) returns to
//                the record list.
//   CancelMe     new record: back to the list at once. Existing record:
//                DeleteCC asks "Do you want to Delete?"; Yes (Delete_onYes)
//                deletes the row by its key and returns to the list.
//
// A statement that fails ends that step: no "Saved", no return, the editor
// keeps its input. The failure is reported on stderr without any value.
#pragma once

#include "screens/form_screen.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace tavrel {

class RecordEditor;

struct SideButton {
    QString control; // btnCopy, btnDial, btnWeb, btnEmail
    FieldAction action = FieldAction::Copy;
    QString caption; // the button's accessible name and tooltip
};

// A masked input and the check box that shows it in the clear.
struct Mask {
    QString toggle;    // chkShowPWD
    QString operation; // showPWD: the name the toggle goes by
    QString caption;   // "Show password"
};

enum class FieldKind {
    Line,  // one-line text input
    Area,  // multi-line text area
    Label, // a label that carries a column but is never edited
};

struct Field {
    QString control; // txtBank
    FieldKind kind = FieldKind::Line;
    QString column; // BANK; empty for a control that is not stored
    bool encrypted = false;
    QString caption;
    QString placeholder;
    std::optional<Mask> mask;
    std::vector<SideButton> buttons; // in the order they stand beside the input
    InputHint hint = InputHint::Text;
    QString group; // optional: a group control that holds the field's row
    // A title here puts this field and the ones after it in the section of
    // that title. A title used before adds them to that earlier section, so
    // a form can be grouped other than in the order of the statement's
    // columns.
    QString section;

    static Field line(const QString& control, const QString& column, const QString& caption);
    static Field area(const QString& control, const QString& column, const QString& caption);
    static Field label(const QString& control, const QString& column, const QString& caption);
    // A one-line input for a date, with the placeholder of the date rule.
    static Field date(const QString& control, const QString& column, const QString& caption);
    Field& secret(); // stored encrypted
    Field& masked(const QString& toggle, const QString& operation, const QString& toggleCaption);
    Field& with(const QString& button, FieldAction action, const QString& buttonCaption);
    Field& showing(const QString& placeholderText);
    Field& typing(InputHint inputHint);
    Field& inGroup(const QString& groupControl);
    Field& startsSection(const QString& title);
};

// A column every save writes with the same number (a kind flag).
struct FixedValue {
    QString column;
    int value = 0;
};

// One check before a save: when its condition holds, the save stops with
// its message and the focus goes to `focus`.
struct Check {
    enum class Condition {
        Empty,        // the input has no characters at all (blanks count as text)
        EmailInvalid, // emailValid rejects the input's text
        DateInvalid,  // dtValidate rejects the input's text
        SameText,     // the two inputs hold the same text, character for character
        DateAfter,    // both inputs read as dates and `control` lies after `other`
        Custom,       // `holds` says so
    };

    Condition condition = Condition::Empty;
    QString control; // the input judged; the first of two (SameText, DateAfter)
    std::function<bool(const RecordEditor&)> holds; // Custom only
    QString message;
    QString focus;
    QString other;              // the second input (SameText, DateAfter)
    bool sameWhenEmpty = false; // SameText: whether two empty texts count as the same

    static Check empty(const QString& control, const QString& message);
    static Check emailInvalid(const QString& control, const QString& message);
    static Check dateInvalid(const QString& control, const QString& message);
    // Two equal texts hold the check; two empty ones only with Empty::IsSame.
    enum class Empty { IsSame, IsNotSame };
    static Check sameText(const QString& control, const QString& other, Empty empty,
                          const QString& message, const QString& focus);
    // The day of `later` lies strictly after the day of `earlier`; an empty or
    // unreadable side never holds the check.
    static Check dateAfter(const QString& later, const QString& earlier, const QString& message,
                           const QString& focus);
    static Check custom(std::function<bool(const RecordEditor&)> holds, const QString& message,
                        const QString& focus);
};

struct EditorDescription {
    QString table;     // bank_master
    QString keyColumn; // BID
    QString idLabel;   // lblBID
    // The form in the order it is shown, which is also the order of the
    // columns in the save statement; fixed values follow the fields.
    std::vector<Field> fields;
    std::vector<FixedValue> fixed;
    std::vector<Check> checks; // in the order they run
};

// The form as the view lays it out: its sections in order, each {title,
// fields}, and in each one formEntry() per field, in order, whose buttons are
// the field's show toggle (if any) and then the buttons beside it.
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
    // Whether the editor shows a stored record: its id label is not empty.
    bool existing() const override;
    // The present text of a control.
    QString text(const QString& control) const;

    QVariantList form() const override;

    // ---- the lifecycle ----
    void SaveMe();
    void SaveCC(int update);
    void CancelMe();
    void DeleteCC();
    void Delete_onYes();
    void Save_onOK();
    // The e-mail button of `input`.
    void sendEmail(const QString& input);
    // A display toggle (showPWD, showCCV, ...): its input is shown in the
    // clear while its box is checked and masked otherwise.
    void toggleMask(const QString& operation);

    // The statements, as built from the description.
    QString saveStatement(bool update) const;
    QString deleteStatement() const;
    QString reloadStatement() const;

protected:
    void my_dbCheck() final;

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
    QVariantMap saveParameters(bool update) const;
    const Field* fieldWithMask(const QString& operation) const;

    EditorDescription description_;
    // The key of the record the last save wrote.
    QVariant savedKey_;
};

} // namespace tavrel
