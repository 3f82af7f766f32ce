// The transfer answers: the list and the sum of received amounts.
#include "menu/TransferRecords.h"
#include "platform/Limits.h"

#include <QByteArray>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const vl::Json answer = vl::json::parse(body);
        const qint64 sum = vl::transfers::receivedSum(answer);
        if (std::llabs(sum) > qint64(vl::limits::maxWholeNumber)) __builtin_trap();
    } catch (const vl::ReadError&) {
    }
    try {
        // The list is read one record at a time, never as a whole tree; its
        // rows must agree with the tree's elements.
        const vl::TextTable rows = vl::transfers::readList(body, "transferedFrom");
        const vl::Json tree = vl::json::parse(body);
        if (!tree.is_array() || rows.size() != tree.size() ||
            rows.columnCount() != vl::transfers::ColumnCount)
            __builtin_trap();
    } catch (const vl::ReadError&) {
    }
    return 0;
}
