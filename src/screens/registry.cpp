#include "registry.h"

// Login and log
// Browsing
// Record editors

namespace tavrel {

namespace {

template <class T>
void add(ScreenRegistry& registry, const QString& screenClass, const QString& view) {
    registry.add(
        screenClass,
        [screenClass](AppContext& context, const DataRecord& data) {
            return std::make_unique<T>(context, screenClass, data);
        },
        view);
}

} // namespace

void registerScreens(ScreenRegistry& registry) {
    // Login and log

    // Browsing

    // Record editors
}

} // namespace tavrel
