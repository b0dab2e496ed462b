// The field cipher as the app uses it: Qt texts in and out, the 256-bit
// mode. A QString is UTF-16 already, so no text is converted on the way.
#pragma once

#include <QString>

namespace tavrel {

QString encryptField(const QString& text, const QString& passPhrase, qint64 nowMillis);
QString decryptField(const QString& text, const QString& passPhrase);

} // namespace tavrel
