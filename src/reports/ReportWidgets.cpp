#include "ReportWidgets.h"

#include "ReportDates.h"
#include "ui/Bindings.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {

ReportPanel::ReportPanel(QSize window, double heightFraction, double widthFraction, Look look,
                         QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_size(int(std::lround(widthFraction * window.width())),
             int(std::lround(heightFraction * window.height())))
    , m_look(look)
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget) {
    setFixedSize(m_size);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_content->setObjectName(QStringLiteral("reportContent"));
    m_scroll->setWidget(m_content);
    auto* outer = new QVBoxLayout(this);
    const int margin = look.borderWidth + 6;
    outer->setContentsMargins(margin, margin, margin, margin);
    outer->addWidget(m_scroll);
}

void ReportPanel::setMainButton(QPushButton* button) {
    m_main = button;
}

void ReportPanel::keyPressEvent(QKeyEvent* e) {
    // Reaches here when no focused button or field took the key.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_main && m_main->isEnabled()) {
        m_main->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ReportPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal half = m_look.borderWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, m_look.top);
    g.setColorAt(1, m_look.bottom);
    p.setBrush(g);
    p.setPen(QPen(m_look.border, m_look.borderWidth));
    p.drawRoundedRect(box, 12, 12);
}

namespace reportui {

static QString px(int n) {
    return QString::number(std::max(1, n)) + QStringLiteral("px");
}

static QPushButton* button(const QString& label, const QFont& font, const QString& style, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(label.toLower());
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(true); // Enter on a focused button presses it
    b->setStyleSheet(style.arg(px(font.pixelSize()), px(font.pixelSize() / 2), px(font.pixelSize())));
    return b;
}

QPushButton* redButton(const QString& label, const QFont& font, QWidget* parent) {
    return button(label, font,
                  QStringLiteral("QPushButton { background: #c81e2c; color: white; border: 1px solid #7a0f18;"
                                 " border-radius: 6px; padding: %2 %1; font: bold %3 'DejaVu Sans'; }"
                                 "QPushButton:hover { background: #e02a38; }"
                                 "QPushButton:pressed { background: #9a1420; }"),
                  parent);
}

QPushButton* whiteButton(const QString& label, const QFont& font, QWidget* parent) {
    return button(label, font,
                  QStringLiteral("QPushButton { background: white; color: black; border: 1px solid #c9b48a;"
                                 " border-radius: 10px; padding: %2 %1; font: bold %3 'DejaVu Sans'; }"
                                 "QPushButton:hover { background: #fff4d6; }"
                                 "QPushButton:pressed { background: #ead9b0; }"),
                  parent);
}

QLabel* text(const QString& value, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(value, parent);
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return l;
}

QHBoxLayout* redButtonRow(const std::vector<Action>& actions, const QFont& font, int spacing, int width,
                          QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addStretch();
    for (const auto& action : actions) {
        QPushButton* b = redButton(QString::fromLatin1(action.label), font, parent);
        if (width > 0) b->setFixedWidth(width);
        QObject::connect(b, &QPushButton::clicked, b, action.run);
        row->addWidget(b);
    }
    row->addStretch();
    return row;
}

} // namespace reportui

DateBox::DateBox(const QString& label, Observable<QString>& text, Behaviour behaviour, const QFont& font,
                 QSize box, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_behaviour(std::move(behaviour))
    , m_box(new QWidget(this))
    , m_value(new QLabel(m_box)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* caption = new QLabel(label, this);
    caption->setFont(font);
    caption->setObjectName(QStringLiteral("dateLabel"));
    row->addWidget(caption);
    row->addWidget(m_box);

    m_box->setObjectName(QStringLiteral("dateBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setStyleSheet(
        QStringLiteral("#dateBox { background: white; border: 1px solid #5a4a3a;"
                       " border-radius: 3px; } QLabel { color: black; background: transparent; }"));
    m_box->setMinimumSize(box);
    m_box->setCursor(Qt::PointingHandCursor);
    auto* inside = new QHBoxLayout(m_box);
    inside->setContentsMargins(6, 0, 4, 0);
    m_value->setFont(font);
    auto* arrow = new QLabel(QStringLiteral("\u25BE"), m_box);
    arrow->setFont(font);
    inside->addWidget(m_value, 1);
    inside->addWidget(arrow);
    m_box->installEventFilter(this);
    for (QLabel* l : {m_value, arrow})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);

    watch(
        this, [this] { m_value->setText(m_text.get()); }, m_text);
    m_value->setText(m_text.get());
}

QString DateBox::shownText() const {
    return m_value->text();
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box && event->type() == QEvent::MouseButtonPress) {
        openPicker();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DateBox::openPicker() {
    if (m_behaviour.clicked) m_behaviour.clicked();
    if (m_popup) m_popup->close();
    const QDate today = m_behaviour.today();
    const auto range = reportdates::pickerRange(m_behaviour.parse(m_text.get()), today);
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("datePicker"));
    auto* calendar = new QCalendarWidget(popup);
    calendar->setMinimumDate(range.earliest);
    calendar->setMaximumDate(range.latest);
    calendar->setSelectedDate(range.initial);
    calendar->setGridVisible(true);
    calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(calendar);
    auto pick = [this, popup](QDate d) {
        popup->close();
        m_behaviour.picked(d);
    };
    connect(calendar, &QCalendarWidget::clicked, popup, pick);
    connect(calendar, &QCalendarWidget::activated, popup, pick);
    m_popup = popup;
    m_calendar = calendar;
    popup->adjustSize();
    popup->move(m_box->mapToGlobal(QPoint(0, m_box->height())));
    popup->show();
}

ReceivedMarker::ReceivedMarker(Observable<bool>& value, const QFont& font, QWidget* parent)
    : QWidget(parent)
    , m_value(value) {
    setObjectName(QStringLiteral("received"));
    setFont(font);
    watch(
        this, [this] { update(); }, m_value);
}

QSize ReceivedMarker::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.height() + 6 + fm.horizontalAdvance(QStringLiteral("Recieved")) + 4, fm.height() + 4};
}

QRect ReceivedMarker::circleRect() const {
    const int d = QFontMetrics(font()).height() - 2;
    return {2, (height() - d) / 2, d, d};
}

void ReceivedMarker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect c = circleRect();
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(m_value.get() ? QColor(0x1e, 0x5a, 0xd8) : QColor(Qt::white));
    p.drawEllipse(c);
    p.setPen(QColor(0xff, 0xbf, 0x00)); // amber
    p.setFont(font());
    p.drawText(QRect(c.right() + 6, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Recieved"));
}

void ReceivedMarker::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton &&
        circleRect().adjusted(-3, -3, 3, 3).contains(e->position().toPoint()))
        m_value.set(!m_value.get());
}

} // namespace vl
