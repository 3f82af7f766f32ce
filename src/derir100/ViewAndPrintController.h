#pragma once

#include "NumberEntry.h"
#include "app/Controller.h"
#include "platform/Observable.h"

namespace vl {

// Copies of the last placed number slip: one to put back on the board
// (View), one to print as a ticket (Print).
class ViewAndPrintController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    Observable<NumberSlip> viewList;
    Observable<NumberSlip> printList;

    void addToViewList(const NumberSlip& entries) { viewList.set(entries); }
    void addToPrintList(const NumberSlip& entries) { printList.set(entries); }

    // Sorts the print list by key, character code ascending ("00" .. "99",
    // "A0" .. "B9"), keeps it so, and returns it.
    NumberSlip sortPrintList();

    static void sortForTicket(NumberSlip& entries);
};

} // namespace vl
