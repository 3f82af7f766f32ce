#pragma once

#include <QPointer>
#include <QWidget>

namespace vl {

class ObservableBase;
template <typename T> class Observable;

// Over a button whose call is out: the button looks held down, with a
// ring of dots that says it waits. Clicks pass through to the button, whose
// flow ignores them meanwhile.
class BusySign : public QWidget {
    Q_OBJECT
public:
    // A sign that covers `target` (a sibling) wherever it goes, shown while
    // `busy` is true.
    static BusySign* over(QWidget* target, Observable<bool>& busy);
    // A sign placed by its screen (a button painted in the background),
    // shown while `busy` is true.
    BusySign(QWidget* parent, Observable<bool>& busy);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    Observable<bool>& m_busy;
    QPointer<QWidget> m_target;
};

} // namespace vl
