#include "record_editor.h"

#include "app/guard.h"
#include "app/settings.h"
#include "screens/nets/record_nets.h"
#include "screens/validation.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace tavrel {

namespace {

QString saved() {
    return QCoreApplication::translate("tavrel::RecordEditor", "Saved");
}
QString invalidEmail() {
    return QCoreApplication::translate("tavrel::RecordEditor", "Enter Valid Email Id !");
}

// Whether a key names a stored record: a value that is not empty.
bool namesRecord(const QVariant& key) {
    return key.isValid() && !key.isNull() && !key.toString().isEmpty();
}

// The view's names of a button's action and of what an input holds.
field_action::Action viewAction(FieldAction action) {
    switch (action) {
    case FieldAction::Copy:
        return field_action::Action::Copy;
    case FieldAction::Dial:
        return field_action::Action::Dial;
    case FieldAction::Web:
        return field_action::Action::Web;
    case FieldAction::Email:
        return field_action::Action::Email;
    case FieldAction::Generate:
        return field_action::Action::Generate;
    }
    return field_action::Action::Copy;
}

input_kind::Input viewInput(InputHint hint) {
    switch (hint) {
    case InputHint::None:
        return input_kind::Input::Text;
    case InputHint::Email:
        return input_kind::Input::Email;
    case InputHint::Phone:
        return input_kind::Input::Phone;
    case InputHint::Url:
        return input_kind::Input::Url;
    case InputHint::Date:
        return input_kind::Input::Date;
    case InputHint::Number:
        return input_kind::Input::Number;
    }
    return input_kind::Input::Text;
}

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

} // namespace

// ---- the editor ----

RecordEditor::RecordEditor(AppContext& context, const QString& screenClass, const DataRecord& data,
                           EditorDescription description)
    : FormScreen(context, screenClass, data), description_(std::move(description)),
      generator_(
          [this](const QString& input, const QString& text, double bits) {
              // As if typed: Save stores it as it stores any text. Its
              // strength is the draw's, until the user types in it.
              generatedBits_[input] = bits;
              at(input).setText(text);
              showStrength(input);
              setFocus(input);
          },
          this) {
    addTitleBar([this] { backToRecordList(); });
    historyButton_ =
        &addButton(QStringLiteral("btnHistory"), tr("History"), [this] { openHistory(); });
    historyButton_->setVisible(false);
    buildForm();
    if (const ViewData* v = viewData()) {
        setTitle(v->title);
        if (v->record) {
            fillFromRow(v->record->row);
            setKey(v->record->key);
        }
    }
}

void RecordEditor::buildForm() {
    add(description_.idLabel, Control::Kind::Label, tr("Record number"));
    for (std::size_t f = 0; f < description_.fields.size(); ++f) {
        const Field& field = description_.fields[f];
        if (!field.group.isEmpty()) {
            add(field.group, Control::Kind::Group);
        }
        Control& input = add(field.control, controlKind(field.kind), shownText(field.caption));
        input.setPlaceholder(shownText(field.placeholder));
        if (field.mask) {
            input.setMasked(true);
            Control& box =
                add(field.mask->toggle, Control::Kind::Check, shownText(field.mask->caption));
            box.setChecked(false);
            box.onToggled = [this, op = field.mask->operation] { toggleMask(op); };
        }
        // By position: a later editor may adjust its description in prepareForm.
        for (std::size_t b = 0; b < field.buttons.size(); ++b) {
            if (field.buttons[b].action == FieldAction::Generate) {
                add(strengthLabel(field.control), Control::Kind::Label, tr("Password strength"))
                    .setVisible(false);
                const QString name = field.control;
                connect(&input, &Control::textChanged, this, [this, name] { showStrength(name); });
                input.onEdited = [this, name] {
                    generatedBits_.erase(name);
                    showStrength(name);
                };
                connect(&input, &Control::visibleChanged, this,
                        [this, name] { showStrength(name); });
            }
            // By name within its field: prepareForm may take a button away
            // (a template's plain field has no generator), and then it does
            // nothing.
            addButton(field.buttons[b].control, shownText(field.buttons[b].caption),
                      [this, f, name = field.buttons[b].control] {
                          const Field& owner = description_.fields[f];
                          for (const SideButton& button : owner.buttons) {
                              if (button.control == name) {
                                  runAction(owner, button);
                                  return;
                              }
                          }
                      });
        }
    }
    addSaveAndCancel([this] { save(); }, [this] { cancelOrDelete(); });
}

void RecordEditor::fillFromRow(const Row& row) {
    for (const Field& field : description_.fields) {
        if (field.column.isEmpty()) continue;
        const QVariant value = row.value(field.column);
        QString shown;
        if (field.encrypted) {
            // A column that was never written (NULL) shows as empty.
            if (!value.isNull()) shown = decryptSecret(value.toString());
        } else {
            shown = value.toString();
        }
        at(field.control).setText(shown);
    }
}

void RecordEditor::setKey(const QVariant& key) {
    const bool was = existing();
    key_ = namesRecord(key) ? key : QVariant();
    at(description_.idLabel).setText(key_.toString());
    historyButton_->setVisible(existing());
    if (existing() != was) {
        emit existingChanged();
    }
}

QString RecordEditor::reloadStatement() const {
    return QStringLiteral("SELECT * FROM ") + description_.table + QStringLiteral(" WHERE ") +
           description_.keyColumn + QStringLiteral("=:") + description_.keyColumn;
}

void RecordEditor::reloadRow() {
    const Rows rows =
        runQuery(reloadStatement(), {{QLatin1Char(':') + description_.keyColumn, key_}});
    if (!rows.isEmpty()) {
        fillFromRow(rows.front());
        return;
    }
    // Deleted meanwhile: the editor is one for a new record.
    for (const Field& field : description_.fields) {
        if (!field.column.isEmpty()) at(field.control).setText(QString());
    }
    setKey(QVariant());
}

bool RecordEditor::existing() const {
    return key_.isValid();
}

QString RecordEditor::strengthLabel(const QString& input) {
    // txtPWD -> lblStrengthPWD
    return QStringLiteral("lblStrength") +
           (input.startsWith(QStringLiteral("txt")) ? input.mid(3) : input);
}

void RecordEditor::showStrength(const QString& input) {
    const Control& field = at(input);
    Control& label = at(strengthLabel(input));
    // Only an input that keeps its generator is rated.
    const bool rated =
        std::any_of(description_.fields.begin(), description_.fields.end(), [&](const Field& f) {
            return f.control == input &&
                   std::any_of(f.buttons.begin(), f.buttons.end(), [](const SideButton& b) {
                       return b.action == FieldAction::Generate;
                   });
        });
    if (!rated) {
        label.setText(QString());
        label.setVisible(false);
        return;
    }
    // Never the text itself: its estimate only, or what the generator's
    // draw was worth.
    const auto generated = generatedBits_.find(input);
    label.setText(generated != generatedBits_.end() && !field.text().isEmpty()
                      ? strengthTextOfBits(generated->second)
                      : strengthText(field.text()));
    label.setVisible(field.isVisible() && !field.text().isEmpty());
}

QString RecordEditor::text(const QString& control) const {
    return at(control).text();
}

void RecordEditor::onCreated() {
    openDatabase();
    if (rebuiltByBack() && existing()) {
        reloadRow();
    }
    prepareForm();
    const bool update = existing();
    captionSaveAndCancel(update);
    noteOpened();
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
        if (!field.section.isEmpty()) title = shownText(field.section);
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
        buttons << formButton(field.mask->toggle, field_action::Action::Show);
    }
    for (const SideButton& button : field.buttons) {
        buttons << formButton(button.control, viewAction(button.action));
    }
    const bool rated =
        std::any_of(field.buttons.begin(), field.buttons.end(),
                    [](const SideButton& b) { return b.action == FieldAction::Generate; });
    // What is stored encrypted is not for the keyboard to learn or suggest.
    QVariantMap entry = tavrel::formEntry(field.control, controlKind(field.kind), field.group,
                                          viewInput(field.hint),
                                          field.encrypted || field.mask.has_value(), buttons);
    entry.insert(QStringLiteral("strength"), rated ? strengthLabel(field.control) : QString());
    return entry;
}

// ---- save ----

bool RecordEditor::holds(const Check& check) const {
    switch (check.condition) {
    case Check::Condition::Empty:
        return text(check.control).isEmpty();
    case Check::Condition::EmailInvalid:
        return !isValidEmail(text(check.control));
    case Check::Condition::DateInvalid:
        return !isValidDate(text(check.control));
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

void RecordEditor::save() {
    for (const Check& check : description_.checks) {
        if (holds(check)) {
            alert(shownText(check.message), check.focus);
            return;
        }
    }
    write(existing() ? Mode::Update : Mode::Insert);
}

QString RecordEditor::saveStatement(Mode mode) const {
    return tavrel::saveStatement(description_, mode == Mode::Update);
}

QVariantMap RecordEditor::saveParameters(Mode mode) const {
    return tavrel::saveParameters(
        description_, mode == Mode::Update ? key_ : QVariant(),
        [this](const Field& field) { return text(field.control); },
        [this](const QString& typed) { return encryptSecret(typed); });
}

void RecordEditor::write(Mode mode) {
    if (mode == Mode::Update) {
        const QString statement = saveStatement(mode);
        const QVariantMap params = saveParameters(mode);
        const int keep = Settings(context().dataDir).historyKeepVersions();
        runTransaction([&] {
            nets::RecordNets(database(), context().vaultKey)
                .keepVersion(
                    screenClass(), description_, key_,
                    [this](const Field& field) { return text(field.control); },
                    [this](const QString& stored) { return decryptSecret(stored); },
                    context().platform.nowMillis(), keep);
            database().run(statement, params);
        });
    } else {
        runQuery(saveStatement(mode), saveParameters(mode));
    }
    // The list that follows opens on this record: a new row's key is the
    // row id the database gave it.
    savedKey_ = mode == Mode::Update ? key_ : QVariant(database().lastInsertId());
    alert(saved(), {}, [this] { returnAfterSave(); });
}

void RecordEditor::returnAfterSave() {
    backToRecordList(savedKey_);
}

// ---- cancel and delete ----

void RecordEditor::cancelOrDelete() {
    if (existing()) {
        askDelete();
    } else {
        backToRecordList();
    }
}

void RecordEditor::askDelete() {
    askToDelete("deleting a record", [this] { deleteRecord(); });
}

QString RecordEditor::deleteStatement() const {
    return tavrel::deleteStatement(description_);
}

void RecordEditor::deleteRecord() {
    runTransaction([this] {
        nets::RecordNets(database(), context().vaultKey)
            .keepDeleted(screenClass(), description_, key_, context().platform.nowMillis());
        database().run(deleteStatement(), {{QLatin1Char(':') + description_.keyColumn, key_}});
    });
    backToRecordList();
}

void RecordEditor::openHistory() {
    if (!existing()) return;
    ViewData next;
    if (const ViewData* own = viewData()) next = own->categoryOnly();
    next.record = ChosenRecord{key_, {}};
    push(QStringLiteral("record_history"), next);
}

// ---- the buttons beside the inputs ----

void RecordEditor::runAction(const Field& field, const SideButton& button) {
    const QString typed = text(field.control);
    // The caption on show (a template's field is captioned with its title).
    const QString caption = at(field.control).caption();
    switch (button.action) {
    case FieldAction::Copy:
        copyToClipboard(typed);
        // Says what was copied, never the text itself.
        showNotice(clipboardNotice(caption.isEmpty()
                                       ? tr("Copied to the clipboard")
                                       : tr("%1 copied to the clipboard").arg(caption)));
        break;
    case FieldAction::Generate:
        generator_.openFor(field.control, caption,
                           button.generates == Generates::Digits ? GeneratorMode::Digits
                                                                 : GeneratorMode::Characters);
        break;
    case FieldAction::Dial:
        dialNumber(typed);
        break;
    case FieldAction::Web:
        openWebAddress(typed);
        break;
    case FieldAction::Email:
        writeEmailFrom(field.control);
        break;
    }
}

void RecordEditor::writeEmailFrom(const QString& input) {
    const QString address = text(input);
    if (!isValidEmail(address)) {
        alert(invalidEmail(), input);
        return;
    }
    writeEmail(address);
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
