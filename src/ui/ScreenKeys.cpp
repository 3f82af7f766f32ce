#include "ScreenKeys.h"

#include "Fractions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace vl {

namespace {

const QColor hintInk(0xff, 0xe0, 0x8a);
const QColor hintPlate(0, 0, 0, 175);

QFont hintFont(int pixelSize) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(8, pixelSize));
    f.setBold(true);
    return f;
}

QKeyCombination normalised(const QKeyEvent* e) {
    Qt::Key key = Qt::Key(e->key());
    if (key == Qt::Key_Enter) key = Qt::Key_Return; // the keypad's Enter is Enter
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    return QKeyCombination(mods, key);
}

// Keys that count even while a text field has the focus.
bool fieldKey(QKeyCombination key) {
    const int k = key.key();
    return (k >= Qt::Key_F1 && k <= Qt::Key_F35) || k == Qt::Key_Escape ||
           (key.keyboardModifiers() & Qt::ControlModifier);
}

constexpr const char* kAtTop = "keyHintAtTop";

// The small caption that rides on a button.
class KeyHint : public QWidget {
public:
    KeyHint(QAbstractButton* button, QString key)
        : QWidget(button)
        , m_key(std::move(key)) {
        setObjectName(QStringLiteral("keyHint"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        button->installEventFilter(this);
        place();
        show();
    }
    QString key() const { return m_key; }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::DynamicPropertyChange) place();
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        keyhint::paint(p, QRectF(rect()), m_key, Qt::AlignRight | (m_top ? Qt::AlignTop : Qt::AlignBottom),
                       m_pixels);
    }

private:
    void place() {
        auto* button = parentWidget();
        m_pixels = std::clamp(button->height() * 3 / 10, 8, 13);
        const QFontMetrics m(hintFont(m_pixels));
        const QSize s(m.horizontalAdvance(m_key) + m_pixels * 2 / 3 + 2, m.height() + 2);
        m_top = button->property(kAtTop).toBool();
        setGeometry(QRect(QPoint(button->width() - s.width(), m_top ? 0 : button->height() - s.height()), s));
        raise();
    }
    QString m_key;
    int m_pixels = 10;
    bool m_top = false;
};

// Dims the screen and lists its keys; any key or a click closes it and gives
// the focus back.
class KeyMap : public QWidget {
public:
    KeyMap(QWidget* screen, QString title, QList<KeyRow> rows)
        : QWidget(screen)
        , m_title(std::move(title))
        , m_rows(std::move(rows))
        , m_before(QApplication::focusWidget()) {
        setObjectName(QStringLiteral("keyMap"));
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(screen->rect());
        show();
        raise();
        setFocus();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        e->accept();
        close();
    }
    void mousePressEvent(QMouseEvent*) override { close(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0, 0, 0, 150));
        const Fractions f(size());
        const QFont body = f.boldFont(0.012);
        const QFont head = f.boldFont(0.016);
        const QFontMetrics bm(body);
        const int line = bm.height() * 3 / 2;
        int keysW = 0, actionW = 0;
        for (const KeyRow& r : m_rows) {
            keysW = std::max(keysW, bm.horizontalAdvance(r.keys));
            actionW = std::max(actionW, bm.horizontalAdvance(r.action));
        }
        const int pad = f.x(0.015);
        const int gap = f.x(0.02);
        const int w = keysW + gap + actionW + 2 * pad;
        const int h = QFontMetrics(head).height() * 2 + line * int(m_rows.size() + 1) + 2 * pad;
        const QRect panel((width() - w) / 2, (height() - h) / 2, w, h);
        p.setPen(QPen(QColor(0xe2, 0xb2, 0x54), 2));
        p.setBrush(QColor(0x1c, 0x06, 0x12, 240));
        p.drawRoundedRect(panel, 10, 10);
        int y = panel.top() + pad;
        p.setFont(head);
        p.setPen(QColor(0xe2, 0xb2, 0x54));
        const int headH = QFontMetrics(head).height();
        p.drawText(QRect(panel.left(), y, w, headH), Qt::AlignCenter, m_title);
        y += headH * 2;
        p.setFont(body);
        for (const KeyRow& r : m_rows) {
            p.setPen(hintInk);
            p.drawText(QRect(panel.left() + pad, y, keysW, line), Qt::AlignLeft | Qt::AlignVCenter, r.keys);
            p.setPen(Qt::white);
            p.drawText(QRect(panel.left() + pad + keysW + gap, y, actionW, line),
                       Qt::AlignLeft | Qt::AlignVCenter, r.action);
            y += line;
        }
        p.setPen(QColor(0xc8, 0xb8, 0xc0));
        p.drawText(QRect(panel.left(), y, w, line), Qt::AlignCenter,
                   QStringLiteral("Any key closes this map"));
    }
    void closeEvent(QCloseEvent*) override {
        if (m_before) m_before->setFocus();
        deleteLater();
    }

private:
    QString m_title;
    QList<KeyRow> m_rows;
    QPointer<QWidget> m_before;
};

} // namespace

ScreenKeys::ScreenKeys(QWidget* screen, QString title)
    : QObject(screen)
    , m_screen(screen)
    , m_title(std::move(title)) {
    screen->installEventFilter(this);
    watchFields(screen);
}

QString ScreenKeys::label(QKeyCombination key) {
    if (key.key() == Qt::Key_Return) return QStringLiteral("Enter");
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

void ScreenKeys::add(QKeyCombination key, const QString& action, QAbstractButton* button) {
    QPointer<QAbstractButton> b(button);
    add(key, action, [b] {
        if (b && b->isVisible() && b->isEnabled()) b->click();
    });
    keyhint::show(button, label(key));
}

void ScreenKeys::add(QKeyCombination key, const QString& action, std::function<void()> run) {
    bind(key, std::move(run));
    addRow(label(key), action);
}

void ScreenKeys::bind(QKeyCombination key, std::function<void()> run) {
    m_bindings.append({key, QChar(), std::move(run)});
}

void ScreenKeys::bindText(QChar ch, std::function<void()> run) {
    m_bindings.append({QKeyCombination(), ch, std::move(run)});
}

void ScreenKeys::addRow(QString keys, QString action) {
    m_rows.append({std::move(keys), std::move(action)});
}

void ScreenKeys::setEntry(QLineEdit* entry) {
    m_entry = entry;
    entry->installEventFilter(this);
}

void ScreenKeys::watchFields(QWidget* root) {
    for (QLineEdit* field : root->findChildren<QLineEdit*>())
        field->installEventFilter(this);
}

QWidget* ScreenKeys::showMap() {
    return new KeyMap(m_screen, m_title, m_rows);
}

void ScreenKeys::watchDialog(QWidget* root, std::function<void()> close, std::function<void()> main) {
    watchFields(root);
    m_dialogs.append({root, std::move(close), std::move(main)});
}

bool ScreenKeys::dialogKey(QKeyCombination key) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || key.keyboardModifiers() != Qt::NoModifier) return false;
    for (const Dialog& d : std::as_const(m_dialogs)) {
        if (!d.root || !d.root->isVisible() || !d.root->isAncestorOf(focus)) continue;
        if (key.key() == Qt::Key_Escape && d.close) {
            d.close();
            return true;
        }
        if (key.key() == Qt::Key_Return && d.main) {
            d.main();
            return true;
        }
    }
    return false;
}

bool ScreenKeys::typingInField() const {
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focus) && focus != m_entry;
}

bool ScreenKeys::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* e = static_cast<QKeyEvent*>(event);
    const QKeyCombination key = normalised(e);
    if (dialogKey(key)) return true;
    if (typingInField() && !fieldKey(key)) return false;
    // Shift makes "?" on most layouts; the character decides there.
    const QChar typed = e->text().size() == 1 ? e->text().front() : QChar();
    for (const Binding& b : m_bindings) {
        const bool hit = b.text.isNull()
                             ? b.key == key
                             : (typed == b.text && !(key.keyboardModifiers() & Qt::ControlModifier));
        if (!hit) continue;
        b.run();
        return true;
    }
    return false;
}

namespace keyhint {

void show(QAbstractButton* button, const QString& key) {
    button->setProperty("key", key);
    new KeyHint(button, key);
}

void atTop(QAbstractButton* button) {
    button->setProperty(kAtTop, true);
}

void paint(QPainter& p, const QRectF& control, const QString& key, Qt::Alignment corner, int pixelSize) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = hintFont(pixelSize);
    const QFontMetricsF m(font);
    const QSizeF s(m.horizontalAdvance(key) + font.pixelSize() * 2.0 / 3, m.height());
    const double x = corner & Qt::AlignLeft ? control.left() : control.right() - s.width();
    const double y = corner & Qt::AlignTop ? control.top() : control.bottom() - s.height();
    const QRectF plate(QPointF(x, y), s);
    p.setPen(Qt::NoPen);
    p.setBrush(hintPlate);
    p.drawRoundedRect(plate, s.height() / 3, s.height() / 3);
    p.setFont(font);
    p.setPen(hintInk);
    p.drawText(plate, Qt::AlignCenter, key);
    p.restore();
}

} // namespace keyhint

} // namespace vl
