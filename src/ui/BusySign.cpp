#include "BusySign.h"

#include "platform/Observable.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace vl {

BusySign::BusySign(QWidget* parent, Observable<bool>& busy)
    : QWidget(parent)
    , m_busy(busy) {
    setObjectName(QStringLiteral("busy"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setVisible(busy.get());
    connect(&busy, &ObservableBase::changed, this, [this] {
        follow();
        setVisible(m_busy.get());
        if (m_busy.get()) raise();
    });
}

BusySign* BusySign::over(QWidget* target, Observable<bool>& busy) {
    auto* sign = new BusySign(target->parentWidget(), busy);
    sign->m_target = target;
    sign->setObjectName(target->objectName() + QStringLiteral("Busy"));
    target->installEventFilter(sign);
    sign->follow();
    return sign;
}

void BusySign::follow() {
    if (m_target) setGeometry(m_target->geometry());
}

bool BusySign::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) follow();
    return QWidget::eventFilter(watched, event);
}

void BusySign::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Pressed: darker, with a bright rim.
    p.setPen(QPen(QColor(0xff, 0xd8, 0x6a), 2));
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(r, 6, 6);
    // Waiting: three dots at the right end, clear of the button's word; a
    // short button has no room beside its word and only looks held down.
    if (r.width() < 4.8 * r.height()) return;
    const double d = std::max(3.0, std::min(r.width(), r.height()) * 0.16);
    const double right = r.right() - std::max(d, r.height() * 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(right - (2 - i) * d * 1.8, r.center().y()), d / 2, d / 2);
}

} // namespace vl
