// Contrast of two colours as the web's accessibility guidelines measure it:
// 1 (the same) to 21 (black on white). A foreground that is partly
// transparent is first laid over the background, as the screen draws it.
#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

namespace tavrel::testing {

inline double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrast(const QColor& foreground, const QColor& background) {
    const double a = foreground.alphaF();
    const QColor drawn = QColor::fromRgbF(
        static_cast<float>(foreground.redF() * a + background.redF() * (1 - a)),
        static_cast<float>(foreground.greenF() * a + background.greenF() * (1 - a)),
        static_cast<float>(foreground.blueF() * a + background.blueF() * (1 - a)));
    const double x = luminance(drawn);
    const double y = luminance(background);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

} // namespace tavrel::testing
