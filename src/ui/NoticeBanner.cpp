#include "NoticeBanner.h"

#include "FitText.h"
#include "platform/Clock.h"
#include "platform/Notices.h"
#include "ui/Fractions.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace vl {

NoticeBanner::NoticeBanner(Notices& notices, Clock& clock, QWidget* window)
    : QWidget(window)
    , m_hide(clock.createTicker(this)) {
    setObjectName(QStringLiteral("notice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    connect(&notices, &Notices::raised, this, &NoticeBanner::showNotice);
    connect(m_hide, &Ticker::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
}

void NoticeBanner::showNotice(const QString& title, const QString& message) {
    m_title = title;
    m_message = message;
    place();
    show();
    raise();
    update();
    m_hide->start(Notices::shownMs, true);
}

void NoticeBanner::place() {
    const QWidget* window = parentWidget();
    const Fractions f(window->size());
    const QFont titleFont = Fractions::pixelFont(std::max(14, f.y(0.024)));
    const QFont textFont = Fractions::pixelFont(std::max(12, f.y(0.02)), QFont::Normal);
    const int textWidth = std::max(QFontMetrics(titleFont).horizontalAdvance(m_title),
                                   QFontMetrics(textFont).horizontalAdvance(m_message));
    const int w = std::min(window->width() - 20, textWidth + 48);
    // A text wider than the window takes two lines.
    const int lines = textWidth + 48 > w ? 2 : 1;
    const int h = QFontMetrics(titleFont).height() + lines * QFontMetrics(textFont).lineSpacing() + 28;
    setGeometry((window->width() - w) / 2, f.y(0.02), w, h);
}

bool NoticeBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && isVisible()) place();
        // Screens come and go under it; the notice stays on top.
        if (event->type() == QEvent::ChildAdded && isVisible()) raise();
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xc8, 0x1e, 0x2c), 2));
    p.setBrush(QColor(0x2a, 0x0a, 0x1c, 235));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    const Fractions f(parentWidget()->size());
    const QFont titleFont = Fractions::pixelFont(std::max(14, f.y(0.024)));
    const QFont textFont = Fractions::pixelFont(std::max(12, f.y(0.02)), QFont::Normal);
    const int titleH = QFontMetrics(titleFont).height();
    p.setPen(QColor(0xff, 0x8a, 0x80));
    p.setFont(titleFont);
    p.drawText(QRect(24, 12, width() - 48, titleH), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    p.setPen(Qt::white);
    p.setFont(textFont);
    fittext::draw(p, QRect(24, 14 + titleH, width() - 48, height() - titleH - 26),
                  Qt::AlignLeft | Qt::AlignVCenter, m_message, textFont);
}

} // namespace vl
