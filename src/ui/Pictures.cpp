#include "Pictures.h"

#include "platform/Assets.h"

#include <QFileInfo>
#include <QImageReader>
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

// Pictures are kept only as drawn, at the size of their box: a full-window
// picture is about 4 MB at 1280x720 and 8 MB at 1920x1080, the originals
// as large again. Room for one screen's pictures with its neighbours', so
// going back and forth between two screens does not decode them each time;
// what has not been drawn for longest goes first.
static void ensureCacheRoom() {
    static const bool done = [] {
        QPixmapCache::setCacheLimit(24 * 1024);
        return true;
    }();
    Q_UNUSED(done);
}

// Decodes the picture straight at `size` where the format can (JPEG scales
// while it decodes); otherwise the full picture lives only while it is
// scaled.
static QPixmap decode(const QString& assetPath, QSize size) {
    QImageReader reader(assets::resource(assetPath));
    reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull())
        return standIn(assetPath).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(std::move(image));
}

QPixmap scaled(const QString& assetPath, QSize size) {
    if (size.isEmpty()) return {};
    ensureCacheRoom();
    const QString key =
        QStringLiteral("vl-scaled:%1:%2x%3").arg(assetPath).arg(size.width()).arg(size.height());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    pm = decode(assetPath, size);
    QPixmapCache::insert(key, pm);
    return pm;
}

} // namespace vl::pictures
