#pragma once

#include "PattaTokenIdController.h"

#include <QScrollArea>

namespace vl {

// The twelve cards in a strip that scrolls sideways: each card's picture,
// its letter (J, Q, K) and the points staked on it.
class CardStripView : public QScrollArea {
    Q_OBJECT
public:
    CardStripView(QSize window, const QFont& font, QWidget* parent);

    void setStakes(const CardStakes& stakes);
    QString tileValue(int card) const;
    QString tilePicture(int card) const;

private:
    class Strip;
    Strip* m_strip;
};

} // namespace vl
