#pragma once

#include "services/NumberCells.h"

#include <QWidget>

namespace vl {

// The hundred numbers in five rows of twenty and the A/B row below them:
// each cell its label (white or red) over its value in a white-bordered box.
class NumberGridView : public QWidget {
    Q_OBJECT
public:
    NumberGridView(const QFont& labelFont, QWidget* parent);

    void setPoints(const numbercells::Points& points);
    QString cellValue(int cell) const { return numbercells::valueText(m_points.cells.at(size_t(cell - 1))); }
    QString letterValue(int index) const {
        return numbercells::valueText(m_points.letters.at(size_t(index)));
    }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int rowHeight() const;
    numbercells::Points m_points;
};

} // namespace vl
