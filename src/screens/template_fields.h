// The nineteen fields of a template, as the designer titles them and the
// template record editor fills them: input txtF<i>, column F<i>.
#pragma once

#include <QString>

namespace tavrel::template_fields {

inline constexpr int kCount = 19;

inline QString input(int i) {
    return QStringLiteral("txtF%1").arg(i);
}

inline QString column(int i) {
    return QStringLiteral("F%1").arg(i);
}

} // namespace tavrel::template_fields
