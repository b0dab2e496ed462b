// The editors of the record kinds, made by the screens: the descriptions in
// record_kind.cpp and kinds/ are plain data that the command line reads too.
#include "screens/record_kind.h"

#include "screens/record_editor.h"
#include "screens/template_record_editor.h"

namespace tavrel {

std::unique_ptr<RecordEditor> RecordKind::makeEditor(AppContext& context,
                                                     const DataRecord& data) const {
    if (customEditor) return customEditor(context, editorClass, data, *this);
    // A template record's form is shaped from the template's definition when
    // the editor opens, so that kind's editor is a class of its own.
    if (isTemplate())
        return tavrel::editorClass<TemplateRecordEditor>()(context, editorClass, data, *this);
    return std::make_unique<RecordEditor>(context, editorClass, data, description());
}

} // namespace tavrel
