#pragma once

#include <QWidget>

namespace vl {

class Clock;
class Notices;
class Ticker;

// The transient notice floating at the top of the main window: a title and
// one line of text, gone after a few seconds.
class NoticeBanner : public QWidget {
    Q_OBJECT
public:
    NoticeBanner(Notices& notices, Clock& clock, QWidget* window);

    QString title() const { return m_title; }
    QString message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNotice(const QString& title, const QString& message);
    void place();

    QString m_title;
    QString m_message;
    Ticker* m_hide;
};

} // namespace vl
