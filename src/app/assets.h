// The app's images, compiled into the program.
#pragma once

#include <QString>
#include <QUrl>

namespace tavrel {

// The URL of the asset of that file name, or an empty URL when the program
// holds no such image (the caller then shows none). Only plain file names
// name an asset.
QUrl assetUrl(const QString& fileName);

} // namespace tavrel
