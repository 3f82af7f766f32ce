#pragma once

#include "core/AppContext.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;

namespace vl {

class Navigator;

// Tells a keyboard-wedge scanner from a person. A scanner types the ticket's
// seven digits and Enter with under 50 ms between keys, which no one does by
// hand. Such a burst on the menu, a game screen or the report hub opens that
// game's token lookup and runs it. Keys are never held back: a person's
// typing reaches the field at once, and when a burst ends the digits it left
// in the focused field are taken out again. Inside a token lookup a scan is
// plain typing, which the field accepts in its scanned form.
class ScannerWedge : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 burstGapMs = 50;
    // Fewer digits at scanner speed are taken for a person's quick fingers.
    static constexpr int shortestBurst = 3;

    // Watches every key pressed in window; times keys with the context's clock.
    ScannerWedge(AppContext& ctx, Navigator& nav, QWidget* window, QObject* parent = nullptr);
    ~ScannerWedge() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A whole burst was read (whether or not it opened a lookup).
    void burstRead(const QString& digits);

private:
    bool onKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers);
    void reset();
    void finishBurst();
    // Whether a scan may open a lookup over what is shown; lookups themselves
    // take scans as typing.
    enum class Place { Opens, TypesThrough, Ignores };
    Place place() const;

    AppContext& m_ctx;
    Navigator& m_nav;
    QPointer<QWidget> m_window;

    QString m_digits;
    qint64 m_lastKeyMs = 0;
    // The focused field as it was before the burst's first digit.
    QPointer<QLineEdit> m_field;
    QString m_fieldText;
    int m_fieldCursor = 0;

    // A key event climbing from a widget to its parents is one key press.
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastTarget;
};

} // namespace vl
