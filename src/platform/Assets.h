#pragma once

#include <QString>

// Assets are addressed by their bundle paths ("assets/img/enter.png"); the
// Qt resource system serves them under ":/assets/...".
namespace vl::assets {

// Makes sure the resource bundle of the static core library is registered.
void ensureLoaded();

inline QString resource(const QString& assetPath) {
    ensureLoaded();
    return QStringLiteral(":/") + assetPath;
}

} // namespace vl::assets
