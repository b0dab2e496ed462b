#include "record_editor.h"

#include "app/guard.h"
#include "screens/validation.h"

#include <QStringList>

#include <algorithm>

namespace tavrel {

namespace {

const QString kSaved = QStringLiteral("Saved");
const QString kDeleteQuestion = QStringLiteral("Do you want to Delete?");
const QString kInvalidEmail = QStringLiteral("Enter Valid Email Id !");

Control::Kind controlKind(FieldKind kind) {
    switch (kind) {
    case FieldKind::Line:
        return Control::Kind::Input;
    case FieldKind::Area:
        return Control::Kind::Area;
    case FieldKind::Label:
        return Control::Kind::Label;
    }
    return Control::Kind::Input;
}

QString quotedList(const QStringList& columns) {
    QStringList quoted;
    for (const QString& c : columns) {
        quoted << QLatin1Char('\'') + c + QLatin1Char('\'');
    }
    return quoted.join(QLatin1Char(','));
}

QString parameterList(const QStringList& columns) {
    QStringList params;
    for (const QString& c : columns) {
        params << QLatin1Char(':') + c;
    }
    return params.join(QLatin1Char(','));
}

} // namespace

// ---- fields ----

namespace {
Field makeField(const QString& control, FieldKind kind, const QString& column,
                const QString& caption) {
    Field f;
    f.control = control;
    f.kind = kind;
    f.column = column;
    f.caption = caption;
    return f;
}
} // namespace

Field Field::line(const QString& control, const QString& column, const QString& caption) {
    return makeField(control, FieldKind::Line, column, caption);
}

Field Field::area(const QString& control, const QString& column, const QString& caption) {
    return makeField(control, FieldKind::Area, column, caption);
}

Field Field::label(const QString& control, const QString& column, const QString& caption) {
    return makeField(control, FieldKind::Label, column, caption);
}

Field Field::date(const QString& control, const QString& column, const QString& caption) {
    return line(control, column, caption).showing(kDatePlaceholder).typing(InputHint::Date);
}

Field& Field::secret() {
    encrypted = true;
    return *this;
}

Field& Field::masked(const QString& toggle, const QString& operation,
                     const QString& toggleCaption) {
    mask = Mask{toggle, operation, toggleCaption};
    return *this;
}

Field& Field::with(const QString& button, FieldAction action, const QString& buttonCaption) {
    buttons.push_back(SideButton{button, action, buttonCaption});
    return *this;
}

Field& Field::showing(const QString& placeholderText) {
    placeholder = placeholderText;
    return *this;
}

Field& Field::typing(InputHint inputHint) {
    hint = inputHint;
    return *this;
}

Field& Field::inGroup(const QString& groupControl) {
    group = groupControl;
    return *this;
}

Field& Field::startsSection(const QString& title) {
    section = title;
    return *this;
}

// ---- checks ----

Check Check::empty(const QString& control, const QString& message) {
    return Check{Condition::Empty, control, {}, message, control};
}

Check Check::emailInvalid(const QString& control, const QString& message) {
    return Check{Condition::EmailInvalid, control, {}, message, control};
}

Check Check::dateInvalid(const QString& control, const QString& message) {
    return Check{Condition::DateInvalid, control, {}, message, control};
}

Check Check::sameText(const QString& control, const QString& other, Empty empty,
                      const QString& message, const QString& focus) {
    Check check{Condition::SameText, control, {}, message, focus};
    check.other = other;
    check.sameWhenEmpty = empty == Empty::IsSame;
    return check;
}

Check Check::dateAfter(const QString& later, const QString& earlier, const QString& message,
                       const QString& focus) {
    Check check{Condition::DateAfter, later, {}, message, focus};
    check.other = earlier;
    return check;
}

Check Check::custom(std::function<bool(const RecordEditor&)> holds, const QString& message,
                    const QString& focus) {
    return Check{Condition::Custom, {}, std::move(holds), message, focus};
}

// ---- the editor ----

RecordEditor::RecordEditor(AppContext& context, const QString& screenClass, const DataRecord& data,
                           EditorDescription description)
    : FormScreen(context, screenClass, data), description_(std::move(description)) {
    addTitleBar([this] { back_bank_home(); });
    buildForm();
    if (const ViewData* v = viewData()) {
        setTitle(v->Title);
        if (v->Lst) {
            fillFromRow(*v->Lst);
        }
    }
}

void RecordEditor::buildForm() {
    add(description_.idLabel, Control::Kind::Label, QStringLiteral("Record number"));
    for (std::size_t f = 0; f < description_.fields.size(); ++f) {
        const Field& field = description_.fields[f];
        if (!field.group.isEmpty()) {
            add(field.group, Control::Kind::Group);
        }
        Control& input = add(field.control, controlKind(field.kind), field.caption);
        input.setPlaceholder(field.placeholder);
        if (field.mask) {
            input.setMasked(true);
            Control& box = add(field.mask->toggle, Control::Kind::Check, field.mask->caption);
            box.setChecked(false);
            box.onToggled = [this, op = field.mask->operation] { toggleMask(op); };
        }
        // By position: a later editor may adjust its description in prepareForm.
        for (std::size_t b = 0; b < field.buttons.size(); ++b) {
            addButton(field.buttons[b].control, field.buttons[b].caption, [this, f, b] {
                const Field& owner = description_.fields[f];
                runAction(owner, owner.buttons[b]);
            });
        }
    }
    addButton(QStringLiteral("btnSave"), QString(), [this] { SaveMe(); });
    addButton(QStringLiteral("btnCancel"), QString(), [this] { CancelMe(); });
}

void RecordEditor::fillFromRow(const Row& row) {
    for (const Field& field : description_.fields) {
        if (field.column.isEmpty()) continue;
        const QVariant value = row.value(field.column);
        QString shown;
        if (field.encrypted) {
            // A column that was never written (NULL) shows as empty.
            if (!value.isNull()) shown = AES_Decriptme(value.toString(), strMyKey());
        } else {
            shown = value.toString();
        }
        at(field.control).setText(shown);
    }
    at(description_.idLabel).setText(row.value(description_.keyColumn).toString());
}

QString RecordEditor::reloadStatement() const {
    return QStringLiteral("SELECT * FROM ") + description_.table + QStringLiteral(" WHERE ") +
           description_.keyColumn + QStringLiteral("=:") + description_.keyColumn;
}

void RecordEditor::reloadRow() {
    const Rows rows =
        runStatement(reloadStatement(),
                     {{QLatin1Char(':') + description_.keyColumn, text(description_.idLabel)}});
    if (!rows.isEmpty()) {
        fillFromRow(rows.front());
        return;
    }
    // Deleted meanwhile: the editor is one for a new record.
    for (const Field& field : description_.fields) {
        if (!field.column.isEmpty()) at(field.control).setText(QString());
    }
    at(description_.idLabel).setText(QString());
}

bool RecordEditor::existing() const {
    return !text(description_.idLabel).isEmpty();
}

QString RecordEditor::text(const QString& control) const {
    return at(control).text();
}

void RecordEditor::my_dbCheck() {
    Connect_to_database(QStringLiteral("tavrel.db"));
    if (rebuiltByBack() && existing()) {
        reloadRow();
    }
    prepareForm();
    const bool update = existing();
    at(QStringLiteral("btnSave"))
        .setCaption(update ? QStringLiteral("Update") : QStringLiteral("Save"));
    at(QStringLiteral("btnCancel"))
        .setCaption(update ? QStringLiteral("Delete") : QStringLiteral("Cancel"));
    for (const Section& section : sections()) {
        for (const Field* field : section.fields) {
            const Control& input = at(field->control);
            if (field->kind != FieldKind::Label && input.isVisible() && input.isEnabled()) {
                setFocus(field->control);
                return;
            }
        }
    }
}

std::vector<RecordEditor::Section> RecordEditor::sections() const {
    std::vector<Section> sections;
    QString title;
    for (const Field& field : description_.fields) {
        if (!field.section.isEmpty()) title = field.section;
        const auto same = std::find_if(sections.begin(), sections.end(),
                                       [&](const Section& s) { return s.title == title; });
        if (same == sections.end()) {
            sections.push_back(Section{title, {&field}});
        } else {
            same->fields.push_back(&field);
        }
    }
    return sections;
}

QVariantList RecordEditor::form() const {
    QVariantList sections;
    for (const Section& section : this->sections()) {
        QVariantList entries;
        for (const Field* field : section.fields) {
            entries << formEntry(*field);
        }
        sections << QVariantMap{{QStringLiteral("title"), section.title},
                                {QStringLiteral("fields"), entries}};
    }
    return sections;
}

QVariantMap RecordEditor::formEntry(const Field& field) const {
    QVariantList buttons;
    if (field.mask) {
        buttons << formButton(field.mask->toggle, FieldAction::Show);
    }
    for (const SideButton& button : field.buttons) {
        buttons << formButton(button.control, button.action);
    }
    // What is stored encrypted is not for the keyboard to learn or suggest.
    return tavrel::formEntry(field.control, controlKind(field.kind), field.group, field.hint,
                             field.encrypted || field.mask.has_value(), buttons);
}

// ---- save ----

bool RecordEditor::holds(const Check& check) const {
    switch (check.condition) {
    case Check::Condition::Empty:
        return text(check.control).isEmpty();
    case Check::Condition::EmailInvalid:
        return !emailValid(text(check.control));
    case Check::Condition::DateInvalid:
        return !dtValidate(text(check.control));
    case Check::Condition::SameText: {
        const QString first = text(check.control);
        return first == text(check.other) && (check.sameWhenEmpty || !first.isEmpty());
    }
    case Check::Condition::DateAfter:
        return dateAfter(text(check.control), text(check.other));
    case Check::Condition::Custom:
        return check.holds && check.holds(*this);
    }
    return false;
}

void RecordEditor::SaveMe() {
    for (const Check& check : description_.checks) {
        if (holds(check)) {
            alert(check.message, check.focus);
            return;
        }
    }
    SaveCC(existing() ? 1 : 0);
}

QString RecordEditor::saveStatement(bool update) const {
    QStringList columns;
    if (update) columns << description_.keyColumn;
    for (const Field& field : description_.fields) {
        if (!field.column.isEmpty()) columns << field.column;
    }
    for (const FixedValue& fixed : description_.fixed) {
        columns << fixed.column;
    }
    return QStringLiteral("INSERT OR REPLACE INTO ") + description_.table + QStringLiteral(" (") +
           quotedList(columns) + QStringLiteral(") VALUES(") + parameterList(columns) +
           QLatin1Char(')');
}

QVariantMap RecordEditor::saveParameters(bool update) const {
    // Every text is bound as text: an input never touched holds no text at
    // all, and is stored as the empty text like one typed and erased.
    const auto typedText = [this](const QString& control) {
        const QString typed = text(control);
        return typed.isNull() ? QStringLiteral("") : typed;
    };
    QVariantMap params;
    if (update) {
        params.insert(QLatin1Char(':') + description_.keyColumn, typedText(description_.idLabel));
    }
    for (const Field& field : description_.fields) {
        if (field.column.isEmpty()) continue;
        const QString typed = typedText(field.control);
        params.insert(QLatin1Char(':') + field.column,
                      field.encrypted ? AES_Encriptme(typed, strMyKey()) : typed);
    }
    for (const FixedValue& fixed : description_.fixed) {
        params.insert(QLatin1Char(':') + fixed.column, fixed.value);
    }
    return params;
}

void RecordEditor::SaveCC(int update) {
    runStatement(saveStatement(update != 0), saveParameters(update != 0));
    // The list that follows opens on this record: a new row's key is the
    // row id the database gave it.
    savedKey_ =
        update != 0 ? QVariant(text(description_.idLabel)) : QVariant(database().lastInsertId());
    alert(kSaved, {}, [this] { Save_onOK(); });
}

void RecordEditor::Save_onOK() {
    back_bank_home(savedKey_);
}

// ---- cancel and delete ----

void RecordEditor::CancelMe() {
    if (existing()) {
        DeleteCC();
    } else {
        back_bank_home();
    }
}

void RecordEditor::DeleteCC() {
    // No has the focus: Enter, pressed once too often, keeps the record.
    showMessage(Message{MessageIcon::Cancel, QStringLiteral("Alert"), kDeleteQuestion,
                        MessageButtons::YesNo, MessageButton::No},
                [this](MessageButton answer) {
                    if (answer == MessageButton::Yes) {
                        runGuarded("deleting a record", [this] { Delete_onYes(); });
                    }
                });
}

QString RecordEditor::deleteStatement() const {
    return QStringLiteral("DELETE FROM ") + description_.table + QStringLiteral(" WHERE ") +
           description_.keyColumn + QStringLiteral("=:") + description_.keyColumn;
}

void RecordEditor::Delete_onYes() {
    runStatement(deleteStatement(),
                 {{QLatin1Char(':') + description_.keyColumn, text(description_.idLabel)}});
    back_bank_home();
}

// ---- the buttons beside the inputs ----

void RecordEditor::runAction(const Field& field, const SideButton& button) {
    const QString typed = text(field.control);
    switch (button.action) {
    case FieldAction::Copy:
        CopyTOClipBoard(typed);
        // Says what was copied, never the text itself.
        showNotice(clipboardNotice(
            field.caption.isEmpty() ? QStringLiteral("Copied to the clipboard")
                                    : field.caption + QStringLiteral(" copied to the clipboard")));
        break;
    case FieldAction::Dial:
        DialNumber(typed);
        break;
    case FieldAction::Web:
        DialUrl(typed);
        break;
    case FieldAction::Show: // the mask's toggle, which toggleMask serves
        return;
    case FieldAction::Email:
        sendEmail(field.control);
        break;
    }
}

void RecordEditor::sendEmail(const QString& input) {
    const QString address = text(input);
    if (!emailValid(address)) {
        alert(kInvalidEmail, input);
        return;
    }
    DialEmail(address);
}

const Field* RecordEditor::fieldWithMask(const QString& operation) const {
    for (const Field& field : description_.fields) {
        if (field.mask && field.mask->operation == operation) return &field;
    }
    return nullptr;
}

void RecordEditor::toggleMask(const QString& operation) {
    const Field* field = fieldWithMask(operation);
    if (!field) return;
    const bool shown = at(field->mask->toggle).isChecked();
    at(field->control).setMasked(!shown);
}

} // namespace tavrel
