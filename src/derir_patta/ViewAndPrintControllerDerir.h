#pragma once

#include "CardEntry.h"
#include "app/Controller.h"
#include "platform/Observable.h"

namespace vl {

// Copies of the last placed card slip for View and Print; replaced whole,
// never edited, and kept while the screen is closed.
class ViewAndPrintControllerDerir : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    Observable<CardSlip> viewList;
    Observable<CardSlip> printList;

    void addToViewList(CardSlip entries) { viewList.set(std::move(entries)); }
    void addToPrintList(CardSlip entries) { printList.set(std::move(entries)); }
};

} // namespace vl
