#include "app/run_services.h"

namespace tavrel {

RunServices::RunServices(AppContext& context, const Settings& settings)
    : context_(context), clipboard_(context.platform, settings.clipboardClearSeconds()),
      idleLock_(context, settings.idleLockSeconds()) {
    context_.clipboard = &clipboard_;
}

RunServices::~RunServices() {
    if (context_.clipboard == &clipboard_) {
        context_.clipboard = nullptr;
    }
}

} // namespace tavrel
