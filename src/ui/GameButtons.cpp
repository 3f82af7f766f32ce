#include "GameButtons.h"

#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPushButton>
#include <cmath>

namespace vl {

namespace {

const QColor gold(0xe2, 0xb2, 0x54);
const QColor bronze(0x4C, 0x39, 0x01);

void quietButton(QAbstractButton* b) {
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
}

// The picture in the tint's hue and saturation over its own lightness.
QPixmap tinted(const QString& path, QSize size, const QColor& tint) {
    const QString key = QStringLiteral("vl-tinted:%1:%2x%3:%4")
                            .arg(path)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(tint.rgba());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    QImage img = pictures::scaled(path, size).toImage().convertToFormat(QImage::Format_ARGB32);
    const float hue = tint.hslHueF();
    const float sat = tint.hslSaturationF();
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = QColor::fromRgba(line[x]);
            line[x] = QColor::fromHslF(hue, sat, c.lightnessF(), c.alphaF()).rgba();
        }
    }
    pm = QPixmap::fromImage(img);
    QPixmapCache::insert(key, pm);
    return pm;
}

void gildedSpeaker(QPainter& p, QRectF box, bool on) {
    p.setPen(QPen(gold, 2));
    p.setBrush(Qt::black);
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
    const double s = std::min(box.width(), box.height()) * 0.62;
    const QPointF c = box.center();
    const QPointF o(c.x() - s / 2, c.y() - s / 2);
    QPainterPath speaker;
    speaker.moveTo(o + QPointF(0, s * 0.35));
    speaker.lineTo(o + QPointF(s * 0.25, s * 0.35));
    speaker.lineTo(o + QPointF(s * 0.55, s * 0.08));
    speaker.lineTo(o + QPointF(s * 0.55, s * 0.92));
    speaker.lineTo(o + QPointF(s * 0.25, s * 0.65));
    speaker.lineTo(o + QPointF(0, s * 0.65));
    speaker.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(speaker);
    p.setBrush(Qt::NoBrush);
    if (on) {
        p.setPen(QPen(Qt::white, std::max(1.5, s * 0.08), Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(o + QPointF(s * 0.45, s * 0.3), QSizeF(s * 0.4, s * 0.4)), -50 * 16, 100 * 16);
        p.drawArc(QRectF(o + QPointF(s * 0.4, s * 0.12), QSizeF(s * 0.75, s * 0.76)), -50 * 16, 100 * 16);
    } else {
        p.setPen(QPen(QColor(0xff, 0x50, 0x40), std::max(2.0, s * 0.1), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(o + QPointF(s * 0.7, s * 0.3), o + QPointF(s * 1.05, s * 0.7));
        p.drawLine(o + QPointF(s * 1.05, s * 0.3), o + QPointF(s * 0.7, s * 0.7));
    }
}

void smokedSpeaker(QPainter& p, QRectF box, bool on) {
    const QRectF r = box.adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 200));
    p.drawRoundedRect(r, r.height() * 0.25, r.height() * 0.25);
    const double u = r.height() / 10;
    const QPointF o(r.center().x() - 3 * u, r.center().y());
    const QPointF body[] = {{o.x() - 2 * u, o.y() - 1.5 * u},   {o.x(), o.y() - 1.5 * u},
                            {o.x() + 2.5 * u, o.y() - 3.5 * u}, {o.x() + 2.5 * u, o.y() + 3.5 * u},
                            {o.x(), o.y() + 1.5 * u},           {o.x() - 2 * u, o.y() + 1.5 * u}};
    p.setBrush(Qt::white);
    p.drawPolygon(body, 6);
    p.setBrush(Qt::NoBrush);
    if (on) {
        p.setPen(QPen(Qt::white, std::max(1.5, u * 0.7), Qt::SolidLine, Qt::RoundCap));
        for (int i = 1; i <= 2; ++i) {
            const double rad = 2 * u * i;
            p.drawArc(QRectF(o.x() + 2.5 * u - rad + u, o.y() - rad, 2 * rad, 2 * rad), -45 * 16, 90 * 16);
        }
    } else {
        p.setPen(QPen(QColor(230, 40, 40), std::max(2.0, u * 0.9), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.left() + 3 * u, r.bottom() - 2 * u),
                   QPointF(r.right() - 3 * u, r.top() + 2 * u));
    }
}

} // namespace

QPushButton* textButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    quietButton(b);
    return b;
}

TakeButton::TakeButton(QString picture, const Observable<bool>& waiting, ButtonLook look, QWidget* parent)
    : QAbstractButton(parent)
    , m_picture(std::move(picture))
    , m_waiting(waiting)
    , m_look(look) {
    quietButton(this);
    setObjectName(QStringLiteral("take"));
    connect(&waiting, &ObservableBase::changed, this, qOverload<>(&QWidget::update));
}

void TakeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_look == ButtonLook::Gilded) {
        p.drawPixmap(
            0, 0, m_waiting.get() ? tinted(m_picture, size(), bronze) : pictures::scaled(m_picture, size()));
        if (isDown()) p.fillRect(rect(), QColor(0, 0, 0, 60));
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath round;
    const double r = std::min(width(), height()) * 0.2;
    round.addRoundedRect(QRectF(rect()), r, r);
    p.setClipPath(round);
    p.drawPixmap(0, 0, pictures::scaled(m_picture, size()));
    if (m_waiting.get()) p.fillRect(rect(), QColor(220, 20, 30, 150));
}

SoundButton::SoundButton(const Observable<bool>& soundOn, ButtonLook look, QWidget* parent)
    : QAbstractButton(parent)
    , m_on(soundOn)
    , m_look(look) {
    quietButton(this);
    setObjectName(QStringLiteral("sound"));
    connect(&soundOn, &ObservableBase::changed, this, qOverload<>(&QWidget::update));
}

void SoundButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_look == ButtonLook::Gilded)
        gildedSpeaker(p, QRectF(rect()), m_on.get());
    else
        smokedSpeaker(p, QRectF(rect()), m_on.get());
}

SelectAllBox::SelectAllBox(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    quietButton(this);
}

void SelectAllBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(gold, 2));
    p.setBrush(isChecked() ? gold : QColor(0xfc, 0xf4, 0xe0));
    p.drawRoundedRect(box, 4, 4);
    if (!isChecked()) return;
    QPen tick(QColor(0x2a, 0x06, 0x18), std::max(2.0, box.width() * 0.14), Qt::SolidLine, Qt::RoundCap,
              Qt::RoundJoin);
    p.setPen(tick);
    const QPointF points[] = {{box.left() + box.width() * 0.22, box.top() + box.height() * 0.52},
                              {box.left() + box.width() * 0.42, box.top() + box.height() * 0.72},
                              {box.left() + box.width() * 0.78, box.top() + box.height() * 0.30}};
    p.drawPolyline(points, 3);
}

} // namespace vl
