// The bank account editor: one row of bank_master (screen code 5).
#pragma once

#include "screens/record_editor.h"

namespace tavrel {

class bank_entry : public RecordEditor {
public:
    bank_entry(AppContext& context, const QString& screenClass, const DataRecord& data);

    // The form, checks and statements of a bank account.
    static EditorDescription describe();

    void showPWD() { toggleMask(QStringLiteral("showPWD")); }
    void sendEmail() { RecordEditor::sendEmail(QStringLiteral("txtEmail")); }
};

} // namespace tavrel
