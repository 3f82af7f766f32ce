#pragma once

#include <QPixmap>
#include <QString>

namespace vl::pictures {

// The bundled picture for an asset path scaled to exactly `size`, cached
// per path and size; a drawn stand-in of the same role when it cannot be
// loaded, never a blank.
QPixmap scaled(const QString& assetPath, QSize size);

// Pictures decoded so far, by this process; a screen that repaints should
// add none.
int decodes();

} // namespace vl::pictures
