#pragma once

#include <QScrollArea>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vl {

class AddNumbersController;
class NumberMakerForm;

// The jodi/combine maker panel: the mode choice, "VALUE A", "VALUE B" (jodi
// only), "POINTS", "Calculate", "Close", the totals line and the "Self" box
// (combine only). Scrolls when the window is too small for it.
class DialogWidget : public QScrollArea {
    Q_OBJECT
public:
    // `button` runs the screen's maker action (1 Calculate, 2 Close).
    DialogWidget(NumberMakerForm& form, AddNumbersController& slip, std::function<void(int)> button,
                 QWidget* parent);

    void setWindowSize(QSize window);

    QLineEdit* valueA() const { return m_valueA; }
    QLineEdit* valueB() const { return m_valueB; }
    QLineEdit* points() const { return m_points; }
    QLabel* totals() const { return m_totals; }
    QCheckBox* self() const { return m_self; }

private:
    void refresh();

    NumberMakerForm& m_form;
    QRadioButton* m_combine;
    QRadioButton* m_jodi;
    QLineEdit* m_valueA;
    QLineEdit* m_valueB;
    QWidget* m_valueBBox;
    QLineEdit* m_points;
    QPushButton* m_calculate;
    QPushButton* m_close;
    QLabel* m_totals;
    QCheckBox* m_self;
};

} // namespace vl
