// Every screen of the app, with the QML view that lays it out.
#pragma once

#include "app/navigator.h"

namespace tavrel {

void registerScreens(ScreenRegistry& registry);

} // namespace tavrel
