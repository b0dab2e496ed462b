#include "screens/template_designer.h"

#include "app/guard.h"
#include "screens/template_fields.h"

namespace tavrel {

namespace {

const QString kBID = QStringLiteral("lblBID");
const QString kDefID = QStringLiteral("lblTMPLDEFID");
const QString kName = QStringLiteral("txtDname");
const QString kDesc = QStringLiteral("txtDesc");

using template_fields::column;
using template_fields::input;

QVariantMap formEntry(const QString& control) {
    return tavrel::formEntry(control, Control::Kind::Input);
}

// The template's two rows, found again by their row ids.
constexpr const char* kStoredTemplate =
    "SELECT home.rowid as HRID,home.*,tmpl_def.rowid as TMPLRID,tmpl_def.* from home,tmpl_def "
    "where home.rowid=tmpl_def.TMPLID AND home.rowid=:HRID AND tmpl_def.rowid=:TMPLRID";

} // namespace

tmpl_entry::tmpl_entry(AppContext& context, const QString& screenClass, const DataRecord& data)
    : FormScreen(context, screenClass, data) {
    addTitleBar([this] { openTemplates(); });
    add(kBID, Control::Kind::Label, QStringLiteral("Category number"));
    add(kDefID, Control::Kind::Label, QStringLiteral("Definition number"));
    add(kName, Control::Kind::Input, QStringLiteral("Template name"))
        .setPlaceholder(QStringLiteral("Required, for example Wi-Fi networks"));
    add(kDesc, Control::Kind::Input, QStringLiteral("Description"))
        .setPlaceholder(QStringLiteral("Shown under the name on the home screen"));
    for (int i = 1; i <= template_fields::kCount; ++i) {
        Control& title =
            add(input(i), Control::Kind::Input, QStringLiteral("Field %1 title").arg(i));
        if (i == 1) title.setPlaceholder(QStringLiteral("Required, for example Network name"));
    }
    addButton(QStringLiteral("btnSave"), QString(), [this] { SaveMe(); });
    addButton(QStringLiteral("btnCancel"), QString(), [this] { CancelMe(); });
    fill(std::get_if<Row>(&this->data()));
}

QString tmpl_entry::text(const QString& control) const {
    return at(control).text();
}

bool tmpl_entry::existing() const {
    return !text(kBID).isEmpty();
}

void tmpl_entry::fill(const Row* row) {
    const auto value = [row](const QString& column) {
        return row ? row->value(column).toString() : QString();
    };
    at(kBID).setText(value(QStringLiteral("HRID")));
    at(kDefID).setText(value(QStringLiteral("TMPLRID")));
    at(kName).setText(value(QStringLiteral("DNAME")));
    at(kDesc).setText(value(QStringLiteral("DESC")));
    for (int i = 1; i <= template_fields::kCount; ++i) {
        at(input(i)).setText(value(column(i)));
    }
}

void tmpl_entry::reread() {
    // Shown again by the back action: the entry's row may be out of date, so
    // the template is read again as stored now, and opens as a new one when
    // it no longer exists.
    const Rows stored = runQuery(
        QString::fromLatin1(kStoredTemplate),
        {{QStringLiteral(":HRID"), text(kBID)}, {QStringLiteral(":TMPLRID"), text(kDefID)}});
    fill(stored.isEmpty() ? nullptr : &stored.front());
}

void tmpl_entry::onCreated() {
    openDatabase();
    if (rebuiltByBack() && existing()) {
        reread();
        emit existingChanged();
    }
    const bool update = existing();
    setTitle(update ? QStringLiteral("Edit Template") : QStringLiteral("New Template"));
    at(QStringLiteral("btnSave"))
        .setCaption(update ? QStringLiteral("Update") : QStringLiteral("Save"));
    at(QStringLiteral("btnCancel"))
        .setCaption(update ? QStringLiteral("Delete") : QStringLiteral("Cancel"));
    setFocus(kName);
}

QVariantList tmpl_entry::form() const {
    QVariantList fields;
    for (int i = 1; i <= template_fields::kCount; ++i) {
        fields << formEntry(input(i));
    }
    return {
        QVariantMap{{QStringLiteral("title"), QStringLiteral("Template")},
                    {QStringLiteral("fields"), QVariantList{formEntry(kName), formEntry(kDesc)}}},
        QVariantMap{{QStringLiteral("title"), QStringLiteral("Field titles")},
                    {QStringLiteral("fields"), fields}}};
}

// ---- save ----

void tmpl_entry::SaveMe() {
    if (text(kName).isEmpty()) {
        alert(QStringLiteral("Templet Name Required"), kName);
        return;
    }
    if (text(input(1)).isEmpty()) {
        alert(QStringLiteral("Field Title Required"), input(1));
        return;
    }
    SaveCC(existing() ? 1 : 0);
}

QVariantMap tmpl_entry::titleParameters() const {
    QStringList titles;
    for (int i = 1; i <= template_fields::kCount; ++i) {
        titles << text(input(i));
    }
    return template_fields::definitionParameters(titles);
}

void tmpl_entry::SaveCC(int update) {
    QVariantMap home = template_fields::homeParameters(text(kName), text(kDesc));
    QVariantMap definition = titleParameters();
    if (update) {
        home.insert(QStringLiteral(":ROWID"), text(kBID));
        definition.insert(QStringLiteral(":ROWID"), text(kDefID));
    }
    // Both rows or neither: lblBID takes the home row's id only once both
    // are written, so a failure leaves the screen as it was.
    QString homeId;
    database().transaction([&] {
        runQuery(QString::fromLatin1(update ? kHomeUpdate : kHomeInsert), home);
        homeId = QString::number(database().lastInsertId());
        definition.insert(QStringLiteral(":TMPLID"), homeId);
        runQuery(QString::fromLatin1(update ? kDefinitionUpdate : kDefinitionInsert), definition);
    });
    at(kBID).setText(homeId);
    alert(QStringLiteral("Saved"), {}, [this] { MySave_onOK(); });
}

void tmpl_entry::MySave_onOK() {
    openTemplates();
}

// ---- cancel and delete ----

void tmpl_entry::CancelMe() {
    if (existing()) {
        DeleteCC();
    } else {
        openTemplates();
    }
}

void tmpl_entry::DeleteCC() {
    askToDelete("deleting a template", [this] { Delete_onYes(); });
}

void tmpl_entry::Delete_onYes() {
    myArrTmp_ =
        runQuery(QString::fromLatin1(kCountRecords), {{QStringLiteral(":TMPLID"), text(kBID)}});
    if (myArrTmp_.value(0).value(QStringLiteral("CTID")).toLongLong() != 0) {
        alert(QStringLiteral("Cant Delete this Templet"));
        return;
    }
    database().transaction([this] {
        runQuery(QString::fromLatin1(kDeleteHome), {{QStringLiteral(":ROWID"), text(kBID)}});
        runQuery(QString::fromLatin1(kDeleteDefinition),
                 {{QStringLiteral(":ROWID"), text(kDefID)}});
    });
    openTemplates();
}

} // namespace tavrel
