#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QImageReader;

// Assets are addressed by their bundle paths ("assets/img/enter.png"); the
// Qt resource system serves them under ":/assets/...".
namespace vl::assets {

// Makes sure the resource bundle of the static core library is registered.
void ensureLoaded();

inline QString resource(const QString& assetPath) {
    ensureLoaded();
    return QStringLiteral(":/") + assetPath;
}

// The bundle is part of the program file: each page of it that is read
// would stay in the process's memory for good. Once an asset has been
// decoded or copied, its pages are given back; they come back from the
// file (the system's cache) if it is read again.
void releasePages(const QString& assetPath);

// Points `reader` at a bundled picture, read as its name says it is: left
// to guess, Qt loads every image plugin it has (a dozen libraries) to ask
// each one first.
void openImage(QImageReader& reader, const QString& assetPath);

// A copy of a bundled asset's bytes, its pages given back; nothing when the
// bundle has no such asset.
std::optional<QByteArray> read(const QString& assetPath);

} // namespace vl::assets
