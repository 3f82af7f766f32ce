#include "ViewAndPrintController.h"

#include <algorithm>

namespace vl {

void ViewAndPrintController::sortForTicket(NumberSlip& entries) {
    // By character code, whatever the locale.
    std::stable_sort(entries.begin(), entries.end(), [](const NumberEntry& a, const NumberEntry& b) {
        return QString::compare(a.number, b.number, Qt::CaseSensitive) < 0;
    });
}

NumberSlip ViewAndPrintController::sortPrintList() {
    NumberSlip sorted = printList.get();
    sortForTicket(sorted);
    printList.set(sorted);
    return sorted;
}

} // namespace vl
