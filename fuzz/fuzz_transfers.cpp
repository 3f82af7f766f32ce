// The transfer answers: the list and the sum of received amounts.
#include "menu/TransferRecords.h"
#include "platform/Limits.h"

#include <QByteArray>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        vl::Json answer = vl::json::parse(body);
        try {
            const qint64 sum = vl::transfers::receivedSum(answer);
            if (std::llabs(sum) > qint64(vl::limits::maxWholeNumber)) __builtin_trap();
        } catch (const vl::ReadError&) {
        }
        const std::vector<vl::Json> rows = vl::transfers::readList(std::move(answer));
        for (const vl::Json& r : rows)
            if (const vl::Json* id = vl::json::find(r, "_id")) (void)vl::json::displayText(*id);
    } catch (const vl::ReadError&) {
    }
    return 0;
}
