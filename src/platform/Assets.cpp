#include "Assets.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QResource>
#include <QtGlobal>
#include <cstdint>
#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

static void initAssetResources() {
    Q_INIT_RESOURCE(assets);
}

namespace vl::assets {

void ensureLoaded() {
    static const bool done = [] {
        initAssetResources();
        return true;
    }();
    Q_UNUSED(done);
}

void releasePages(const QString& assetPath) {
#if defined(Q_OS_LINUX)
    const QResource r(resource(assetPath));
    if (!r.isValid() || r.compressionAlgorithm() != QResource::NoCompression || !r.data()) return;
    // Only bytes that live in a loaded program file: there a dropped page is
    // read back from the file, where anywhere else it would come back empty.
    Dl_info where{};
    if (dladdr(r.data(), &where) == 0) return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(r.data());
    // Whole pages of the asset only; its neighbours may be in use.
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + std::uintptr_t(r.size())) / page * page;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    Q_UNUSED(assetPath);
#endif
}

void openImage(QImageReader& reader, const QString& assetPath) {
    reader.setFileName(resource(assetPath));
    reader.setFormat(QFileInfo(assetPath).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
}

std::optional<QByteArray> read(const QString& assetPath) {
    QFile file(resource(assetPath));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    releasePages(assetPath);
    return bytes;
}

} // namespace vl::assets
