#include "CardStripView.h"

#include "services/Deck.h"
#include "ui/Pictures.h"

#include <QPainter>

namespace vl {

class CardStripView::Strip : public QWidget {
public:
    Strip(QSize window, const QFont& font, QWidget* parent)
        : QWidget(parent)
        , m_picture(int(std::lround(0.045 * window.width())), int(std::lround(0.08 * window.height()))) {
        setFont(font);
        const QFontMetrics fm(font);
        m_tileW = std::max(m_picture.width(), fm.horizontalAdvance(QStringLiteral("00000"))) + 4;
        m_gap = std::max(4, m_tileW / 14);
        setFixedSize(deck::cardCount * m_tileW + (deck::cardCount + 1) * m_gap,
                     m_picture.height() + 2 * fm.height() + 16);
    }

    QString value(int card) const {
        const QString family = deck::familyOf(card);
        const auto f = m_stakes.constFind(family);
        if (f == m_stakes.cend()) return QStringLiteral("0");
        return QString::number(f->value(card, 0));
    }
    static QString picture(int card) {
        return deck::pictureName(deck::familyOf(card), deck::positionOf(card));
    }
    void setStakes(const CardStakes& stakes) {
        m_stakes = stakes;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font());
        const QFontMetrics fm(font());
        for (int card = 1; card <= deck::cardCount; ++card) {
            const int x = m_gap + (card - 1) * (m_tileW + m_gap);
            const QRect pic(x + (m_tileW - m_picture.width()) / 2, 4, m_picture.width(), m_picture.height());
            p.drawPixmap(pic, pictures::scaled(deck::picturePath(picture(card)), m_picture));
            p.setPen(Qt::white);
            const QRect letter(x, pic.bottom() + 2, m_tileW, fm.height());
            p.drawText(letter, Qt::AlignCenter, deck::letter(deck::positionOf(card)));
            const QRect box(x + 2, letter.bottom() + 3, m_tileW - 4, fm.height() + 2);
            p.setBrush(QColor(0, 0, 0, 60));
            p.drawRoundedRect(box, 3, 3);
            const QString v = value(card);
            p.setPen(v == QStringLiteral("0") ? QColor(0xd8, 0xd8, 0xd8) : QColor(0xff, 0xe0, 0x60));
            p.drawText(box, Qt::AlignCenter, v);
        }
    }

private:
    QSize m_picture;
    int m_tileW = 40;
    int m_gap = 6;
    CardStakes m_stakes;
};

CardStripView::CardStripView(QSize window, const QFont& font, QWidget* parent)
    : QScrollArea(parent)
    , m_strip(new Strip(window, font, nullptr)) {
    setObjectName(QStringLiteral("cardStrip"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                       "QScrollBar:horizontal { height: 8px; background: rgba(255,255,255,40); margin: 0; "
                       "border-radius: 4px; }"
                       "QScrollBar::handle { background: #e2b254; border-radius: 4px; min-width: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    setWidget(m_strip);
    setAlignment(Qt::AlignCenter);
    // As wide as the panel allows, up to its share of the window.
    setMaximumWidth(int(std::lround(0.6 * window.width())));
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(std::max(int(std::lround(0.2 * window.height())), m_strip->height() + 12));
}

void CardStripView::setStakes(const CardStakes& stakes) {
    m_strip->setStakes(stakes);
}

QString CardStripView::tileValue(int card) const {
    return m_strip->value(card);
}

QString CardStripView::tilePicture(int card) const {
    return Strip::picture(card);
}

} // namespace vl
