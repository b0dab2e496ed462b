/*
 * Edits one template, stored as a home row, a tmpl_def row and one row per secret field. The
 * constructor builds the controls and fills them from the row it was given; onCreated then opens
 * the database, rereads the template when the screen is rebuilt by back, and adds the secret
 * marks, which the row does not carry. homeRowId_ decides between a new and an existing template:
 * the captions, insert or update, and cancel or delete. Saving writes the rows in one transaction,
 * and deleting is refused while records use the template.
 */
#include "screens/template_designer.h"

#include "app/guard.h"
#include "screens/nets/record_nets.h"
#include "screens/template_fields.h"

namespace tavrel {

namespace {

const QString kBID = QStringLiteral("lblBID");
const QString kDefID = QStringLiteral("lblTMPLDEFID");
const QString kName = QStringLiteral("txtDname");
const QString kDesc = QStringLiteral("txtDesc");

using template_fields::column;
using template_fields::input;

// Whether a row id names a stored row: a value that is not empty.
QVariant storedId(const QVariant& id) {
    // Invalid, null and empty ids all become an invalid QVariant, so existing() needs to test only
    // isValid(). An id of 0 has the text "0" and is kept.
    return id.isValid() && !id.isNull() && !id.toString().isEmpty() ? id : QVariant();
}

QVariantMap formEntry(const QString& control, const QVariantList& buttons = {}) {
    return tavrel::formEntry(control, Control::Kind::Input, {}, input_kind::Input::Text, false,
                             buttons);
}

// The template's two rows, found again by their row ids.
constexpr const char* kStoredTemplate =
    "SELECT home.rowid as HRID,home.*,tmpl_def.rowid as TMPLRID,tmpl_def.* from home,tmpl_def "
    "where home.rowid=tmpl_def.TMPLID AND home.rowid=:HRID AND tmpl_def.rowid=:TMPLRID";

} // namespace

TemplateDesigner::TemplateDesigner(AppContext& context, const QString& screenClass,
                                   const DataRecord& data)
    : FormScreen(context, screenClass, data) {
    addTitleBar([this] { openTemplates(); });
    add(kBID, Control::Kind::Label, tr("Category number"));
    add(kDefID, Control::Kind::Label, tr("Definition number"));
    add(kName, Control::Kind::Input, tr("Template name"))
        .setPlaceholder(tr("Required, for example Wi-Fi networks"));
    add(kDesc, Control::Kind::Input, tr("Description"))
        .setPlaceholder(tr("Shown under the name on the home screen"));
    for (int i = 1; i <= template_fields::kCount; ++i) {
        Control& title = add(input(i), Control::Kind::Input, tr("Field %1 title").arg(i));
        if (i == 1) title.setPlaceholder(tr("Required, for example Network name"));
        add(template_fields::secretMark(i), Control::Kind::Check, tr("Field %1 is secret").arg(i))
            .setChecked(false);
    }
    addSaveAndCancel([this] { save(); }, [this] { cancelOrDelete(); });
    // The database is opened only in onCreated, so the passed row is all there is to show here.
    // Data of another type gives a null pointer, and the form starts as a new template.
    fill(std::get_if<Row>(&this->data()));
}

QString TemplateDesigner::text(const QString& control) const {
    return at(control).text();
}

bool TemplateDesigner::existing() const {
    return homeRowId_.isValid();
}

void TemplateDesigner::setRowIds(const QVariant& home, const QVariant& definition) {
    homeRowId_ = storedId(home);
    definitionRowId_ = storedId(definition);
    at(kBID).setText(homeRowId_.toString());
    at(kDefID).setText(definitionRowId_.toString());
}

void TemplateDesigner::fill(const Row* row) {
    const auto value = [row](const QString& column) {
        return row ? row->value(column).toString() : QString();
    };
    setRowIds(row ? row->value(QStringLiteral("HRID")) : QVariant(),
              row ? row->value(QStringLiteral("TMPLRID")) : QVariant());
    at(kName).setText(value(QStringLiteral("DNAME")));
    at(kDesc).setText(value(QStringLiteral("DESC")));
    for (int i = 1; i <= template_fields::kCount; ++i) {
        at(input(i)).setText(value(column(i)));
        // Cleared whatever the row holds, because the marks have rows of their own;
        // readSecretMarks has to run after fill, or its ticks are lost.
        at(template_fields::secretMark(i)).setChecked(false);
    }
}

void TemplateDesigner::readSecretMarks() {
    // This only ticks, so it relies on fill having cleared the marks. A FIELD outside 1 to kCount
    // has no check on the form and is skipped.
    for (const Row& row : runQuery(QString::fromLatin1(template_fields::kSecretFields),
                                   {{QStringLiteral(":TMPLID"), homeRowId_}})) {
        const int field = row.value(QStringLiteral("FIELD")).toInt();
        if (field >= 1 && field <= template_fields::kCount) {
            at(template_fields::secretMark(field)).setChecked(true);
        }
    }
}

bool TemplateDesigner::countsAsInput(const Control& control) const {
    return FormScreen::countsAsInput(control) ||
           control.name().startsWith(QLatin1String("chkSecretF"));
}

void TemplateDesigner::reread() {
    // Shown again by the back action: the entry's row may be out of date, so
    // the template is read again as stored now, and opens as a new one when
    // it no longer exists.
    const Rows stored = runQuery(
        QString::fromLatin1(kStoredTemplate),
        {{QStringLiteral(":HRID"), homeRowId_}, {QStringLiteral(":TMPLRID"), definitionRowId_}});
    // A null row clears both ids too, so existing() turns false and the rest of onCreated treats
    // the template as new.
    fill(stored.isEmpty() ? nullptr : &stored.front());
}

void TemplateDesigner::onCreated() {
    openDatabase();
    if (rebuiltByBack() && existing()) {
        reread();
        emit existingChanged();
    }
    if (existing()) readSecretMarks();
    const bool update = existing();
    setTitle(update ? tr("Edit Template") : tr("New Template"));
    captionSaveAndCancel(update);
    noteOpened();
    setFocus(kName);
}

QVariantList TemplateDesigner::form() const {
    QVariantList fields;
    for (int i = 1; i <= template_fields::kCount; ++i) {
        fields << formEntry(
            input(i), {formButton(template_fields::secretMark(i), field_action::Action::Secret)});
    }
    return {
        QVariantMap{{QStringLiteral("title"), tr("Template")},
                    {QStringLiteral("fields"), QVariantList{formEntry(kName), formEntry(kDesc)}}},
        QVariantMap{{QStringLiteral("title"), tr("Field titles")},
                    {QStringLiteral("fields"), fields}}};
}

// ---- save ----

void TemplateDesigner::save() {
    // The first missing text stops the save, so with both empty only the name is reported. Titles
    // after the first may stay empty.
    if (text(kName).isEmpty()) {
        alert(tr("Templet Name Required"), kName);
        return;
    }
    if (text(input(1)).isEmpty()) {
        alert(tr("Field Title Required"), input(1));
        return;
    }
    write(existing() ? Mode::Update : Mode::Insert);
}

QVariantMap TemplateDesigner::titleParameters() const {
    QStringList titles;
    for (int i = 1; i <= template_fields::kCount; ++i) {
        // Empty titles are added as well, since the position in the list tells the field: title i
        // sits at index i - 1.
        titles << text(input(i));
    }
    return template_fields::definitionParameters(titles);
}

void TemplateDesigner::write(Mode mode) {
    const bool update = mode == Mode::Update;
    QVariantMap home = template_fields::homeParameters(text(kName), text(kDesc));
    QVariantMap definition = titleParameters();
    if (update) {
        home.insert(QStringLiteral(":ROWID"), homeRowId_);
        definition.insert(QStringLiteral(":ROWID"), definitionRowId_);
    }
    // Both rows or neither: the home row's id is taken only once both are
    // written, so a failure leaves the screen as it was.
    qint64 homeId = 0;
    database().transaction([&] {
        runQuery(QString::fromLatin1(update ? kHomeUpdate : kHomeInsert), home);
        // For a new template the id has to be read here: the definition's insert would put its own
        // row id in its place.
        homeId = database().lastInsertId();
        definition.insert(QStringLiteral(":TMPLID"), QString::number(homeId));
        runQuery(QString::fromLatin1(update ? kDefinitionUpdate : kDefinitionInsert), definition);
        const QVariantMap id{{QStringLiteral(":TMPLID"), homeId}};
        // The marks are replaced as a set. If field 1 was stored and only field 2 is ticked now,
        // the delete removes 1 and the loop adds 2.
        runQuery(QString::fromLatin1(template_fields::kSecretFieldsDelete), id);
        for (int i = 1; i <= template_fields::kCount; ++i) {
            if (!at(template_fields::secretMark(i)).isChecked()) continue;
            runQuery(QString::fromLatin1(template_fields::kSecretFieldInsert),
                     {{QStringLiteral(":TMPLID"), homeId}, {QStringLiteral(":FIELD"), i}});
        }
    });
    homeRowId_ = homeId;
    at(kBID).setText(QString::number(homeId));
    // Leaving is handed to the alert as a callback, not called here, so the screen stays until the
    // alert runs it.
    alert(tr("Saved"), {}, [this] { returnAfterSave(); });
}

void TemplateDesigner::returnAfterSave() {
    openTemplates();
}

// ---- cancel and delete ----

void TemplateDesigner::cancelOrDelete() {
    // The same button cancels a new template and deletes a stored one. Leaving a stored template
    // without saving goes through the title bar's openTemplates instead.
    if (existing()) {
        askDelete();
    } else {
        openTemplates();
    }
}

void TemplateDesigner::askDelete() {
    askToDelete("deleting a template", [this] { deleteTemplate(); });
}

void TemplateDesigner::deleteTemplate() {
    // Counted before anything is written, so the refusal below leaves both the template and the
    // trash untouched.
    recordCountRows_ =
        runQuery(QString::fromLatin1(kCountRecords), {{QStringLiteral(":TMPLID"), homeRowId_}});
    const qint64 records = recordCountRows_.value(0).value(QStringLiteral("CTID")).toLongLong();
    if (records != 0) {
        // The refusal, then why and what to do about it.
        alert(tr("Cant Delete this Templet\n") +
              (records == 1 ? tr("1 record still uses this template: delete it first, "
                                 "then the template can be deleted.")
                            : tr("%1 records still use this template: delete them "
                                 "first, then the template can be deleted.")
                                  .arg(records)));
        return;
    }
    // The template goes to the trash first, with its records there.
    runTransaction([this] {
        // keepTemplate gets only the row ids, so it has to run while both rows are still stored;
        // after the deletes there would be nothing to copy.
        nets::RecordNets(database(), context().vaultKey)
            .keepTemplate(homeRowId_, definitionRowId_, context().platform.nowMillis());
        database().run(QString::fromLatin1(kDeleteHome), {{QStringLiteral(":ROWID"), homeRowId_}});
        database().run(QString::fromLatin1(kDeleteDefinition),
                       {{QStringLiteral(":ROWID"), definitionRowId_}});
        // The marks hang on the home row's id. SQLite can give a freed rowid to a new row, and
        // marks left behind could then apply to another template.
        database().run(QString::fromLatin1(template_fields::kSecretFieldsDelete),
                       {{QStringLiteral(":TMPLID"), homeRowId_}});
    });
    openTemplates();
}

} // namespace tavrel
