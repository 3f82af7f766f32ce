#include "Pictures.h"

#include "platform/Assets.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <algorithm>

namespace vl::pictures {

static QPixmap standIn(const QString& assetPath) {
    QPixmap pm(480, 270);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0x5a, 0x12, 0x3a));
    g.setColorAt(1, QColor(0x2a, 0x06, 0x1c));
    p.setBrush(g);
    p.setPen(QPen(QColor(0xe8, 0xb8, 0x4a), 6));
    p.drawRoundedRect(pm.rect().adjusted(3, 3, -3, -3), 24, 24);
    p.setPen(QColor(0xf6, 0xe3, 0xb0));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QFileInfo(assetPath).completeBaseName());
    return pm;
}

// Full-window pictures are about 8 MB each once decoded; the default cache
// (10 MB) would drop the background between two paints and decode it again.
static void ensureCacheRoom() {
    static const bool done = [] {
        QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), 96 * 1024));
        return true;
    }();
    Q_UNUSED(done);
}

QPixmap load(const QString& assetPath) {
    ensureCacheRoom();
    const QString key = QStringLiteral("vl-orig:") + assetPath;
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    if (!pm.load(assets::resource(assetPath))) pm = standIn(assetPath);
    QPixmapCache::insert(key, pm);
    return pm;
}

QPixmap scaled(const QString& assetPath, QSize size) {
    if (size.isEmpty()) return {};
    const QString key =
        QStringLiteral("vl-scaled:%1:%2x%3").arg(assetPath).arg(size.width()).arg(size.height());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    pm = load(assetPath).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, pm);
    return pm;
}

} // namespace vl::pictures
