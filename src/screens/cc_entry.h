// The credit card editor: one row of cc_master (screen code 1), with six
// encrypted columns and three masked inputs.
#pragma once

#include "screens/record_editor.h"

namespace tavrel {

class cc_entry : public RecordEditor {
public:
    cc_entry(AppContext& context, const QString& screenClass, const DataRecord& data);

    // The form, checks and statements of a credit card.
    static EditorDescription describe();

    void showCCV() { toggleMask(QStringLiteral("showCCV")); }
    void showPIN() { toggleMask(QStringLiteral("showPIN")); }
    void showPWD() { toggleMask(QStringLiteral("showPWD")); }
    void sendEmail() { RecordEditor::sendEmail(QStringLiteral("txtContact")); }
};

} // namespace tavrel
