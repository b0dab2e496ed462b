// What a record editor is made of, as plain data: the table, the key, the
// id label, the fields with their columns and captions, the fixed values and
// the checks; and the save and delete statements built from it, with the
// parameters of a save. Qt Core only, so the command line reads and writes
// records through the same descriptions and statements as the screens.
#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace tavrel {

class RecordEditor;

// What a button beside an input does with the input's present text.
enum class FieldAction {
    Copy,  // copyToClipboard, with a notice that never shows the text
    Dial,  // dialNumber
    Web,   // openWebAddress
    Email, // writeEmailFrom: isValidEmail first, then writeEmail
    // Opens the password generator for the input; "Use" puts its text there.
    // An input with this button also shows the strength of its text.
    Generate,
};

// What a Generate button offers first: a password, or digits (for a PIN, a
// verification code, a safe's code).
enum class Generates { Password, Digits };

struct SideButton {
    QString control; // btnCopy, btnDial, btnWeb, btnEmail, btnGenPWD
    FieldAction action = FieldAction::Copy;
    QString caption;                           // the button's accessible name and tooltip
    Generates generates = Generates::Password; // Generate only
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

// What the on-screen keyboard should offer for an input.
enum class InputHint { None, Email, Phone, Url, Date, Number };

struct Field {
    QString control; // txtBank
    FieldKind kind = FieldKind::Line;
    QString column; // BANK; empty for a control that is not stored
    bool encrypted = false;
    QString caption;
    QString placeholder;
    std::optional<Mask> mask;
    std::vector<SideButton> buttons; // in the order they stand beside the input
    InputHint hint = InputHint::None;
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
    Field& with(const QString& button, FieldAction action, const QString& buttonCaption,
                Generates generates = Generates::Password);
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
        EmailInvalid, // isValidEmail rejects the input's text
        DateInvalid,  // isValidDate rejects the input's text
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

// The save statement of an editor: "INSERT OR REPLACE" with the key column
// first for an update, without it for a new row; then the fields' columns and
// the fixed values' columns.
// A text of a description (a caption, a placeholder, a section's title, a
// check's message) in the app's language, as the screens show it. The
// descriptions themselves keep the English: the command line prints it, and
// an export names fields by it, whatever the app's language. A text that is
// not in the catalogue (a template's own titles) comes back as it is.
QString shownText(const QString& text);

QString saveStatement(const EditorDescription& description, bool update);
QString deleteStatement(const EditorDescription& description);

// The parameters of that statement for one record. `key` is the record's
// key, bound to the key column for an update; an empty one (a new row) binds
// none. `fieldText` gives each field's text (an editor's input as typed, a value
// read from a file), `encrypt` encrypts a text under the vault key. Every
// text is bound as text (a null text as the empty one), an encrypted column
// encrypted (the empty text included), a fixed value as its number.
QVariantMap saveParameters(const EditorDescription& description, const QVariant& key,
                           const std::function<QString(const Field& field)>& fieldText,
                           const std::function<QString(const QString& text)>& encrypt);

} // namespace tavrel
