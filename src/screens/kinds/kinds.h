// The description of each record kind, one unit per table (the kinds that
// share a table by a flag share a unit and their form). Their texts are
// marked QT_TRANSLATE_NOOP("Kinds", ...) for the catalogue and stay English
// here; the screens show them translated (shownText).
#pragma once

#include "screens/record_kind.h"

namespace tavrel::kinds {

RecordKind bankAccounts();      // 5, bank_entry
RecordKind creditCards();       // 1, cc_entry
RecordKind websiteLogins();     // 3, web_entry
RecordKind computerLogins();    // 4, comp_entry
RecordKind notes();             // 7, notes_entry
RecordKind safes();             // 11, safe_entry
RecordKind drivingLicences();   // 8, dl_entry
RecordKind passports();         // 9, pp_entry
RecordKind insurancePolicies(); // 10, ins_entry
RecordKind userTemplates();     // any other code, tmpl_data

// The form of a template record: the template's id (lblTmplID, TMPLID) and
// the nineteen encrypted fields txtF1..txtF19 (F1..F19) in the rows vg1..vg19,
// uncaptioned (the captions are the template's titles); the one check names
// the title of field 1.
EditorDescription templateRecordForm(const QString& firstTitle);

// The online login of a bank account or a website or computer login, which
// starts the section `section`, and its password (masked, copied, generated):
// txtLogin (LOGIN) and txtPWD (PWD), both encrypted.
Field loginField(const QString& section);
Field passwordField();

} // namespace tavrel::kinds
