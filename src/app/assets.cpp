#include "assets.h"

#include <QFile>

namespace tavrel {

QUrl assetUrl(const QString& fileName) {
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) ||
        fileName.contains(QLatin1Char('\\'))) {
        return {};
    }
    const QString path = QStringLiteral(":/tavrel/asset/") + fileName;
    if (!QFile::exists(path)) {
        return {};
    }
    return QUrl(QStringLiteral("qrc") + path);
}

} // namespace tavrel
