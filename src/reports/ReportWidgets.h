#pragma once

#include "platform/Observable.h"

#include <QCalendarWidget>
#include <QDate>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>
class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace vl {

// The frame of every report dialog: a rounded panel of a fixed share of the
// window, whose content scrolls when taller.
class ReportPanel : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor top;
        QColor bottom;
        QColor border;
        int borderWidth = 3;
    };
    ReportPanel(QSize window, double heightFraction, double widthFraction, Look look, QWidget* parent);

    // The scrolling page the dialog's parts go on.
    QWidget* content() const { return m_content; }
    QSize sizeHint() const override { return m_size; }
    QSize window() const { return m_window; }
    // The button Enter runs when no focused button or field takes it.
    void setMainButton(QPushButton* button);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QSize m_window;
    QSize m_size;
    Look m_look;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QPointer<QPushButton> m_main;
};

namespace reportui {

// The red buttons of the reports, white bold label.
QPushButton* redButton(const QString& label, const QFont& font, QWidget* parent);
// The lookups' buttons: a white box with curved corners, bold black label.
QPushButton* whiteButton(const QString& label, const QFont& font, QWidget* parent);
QLabel* text(const QString& value, const QFont& font, const QColor& colour, QWidget* parent);

struct Action {
    const char* label;
    std::function<void()> run;
};
// The centred row of red buttons under a report's table; width 0 keeps each button's own.
QHBoxLayout* redButtonRow(const std::vector<Action>& actions, const QFont& font, int spacing, int width,
                          QWidget* parent);

} // namespace reportui

// A date box: its label, then a bordered box with the date and a drop-down
// arrow. A click opens the date picker on the day shown, reaching back a
// year from it and forward a year from today; a picked day is handed on, a
// dismissed picker changes nothing.
class DateBox : public QWidget {
    Q_OBJECT
public:
    struct Behaviour {
        std::function<std::optional<QDate>(const QString&)> parse;
        std::function<QDate()> today;
        std::function<void(QDate)> picked;
        std::function<void()> clicked; // before the picker opens
    };
    DateBox(const QString& label, Observable<QString>& text, Behaviour behaviour, const QFont& font,
            QSize box, QWidget* parent);

    void openPicker();
    // The open picker, if any.
    QCalendarWidget* picker() const { return m_calendar; }
    QString shownText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Observable<QString>& m_text;
    Behaviour m_behaviour;
    QWidget* m_box;
    QLabel* m_value;
    QPointer<QWidget> m_popup;
    QPointer<QCalendarWidget> m_calendar;
};

// The "Recieved" marker: a small circle, blue when set, then the word in
// amber. A click on the circle flips it.
class ReceivedMarker : public QWidget {
    Q_OBJECT
public:
    ReceivedMarker(Observable<bool>& value, const QFont& font, QWidget* parent);
    QSize sizeHint() const override;
    QRect circleRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Observable<bool>& m_value;
};

} // namespace vl
