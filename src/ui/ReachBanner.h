#pragma once

#include <QWidget>

namespace vl {

template <typename T> class Observable;

// Across the top of the window while the server cannot be reached: one line
// that says so, until the server answers again.
class ReachBanner : public QWidget {
    Q_OBJECT
public:
    ReachBanner(Observable<bool>& unreachable, QWidget* window);

    QString text() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    Observable<bool>& m_unreachable;
};

} // namespace vl
