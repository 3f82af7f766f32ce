#include "TransferRecords.h"

#include "platform/Limits.h"

namespace vl::transfers {

std::vector<Json> readList(Json&& answer) {
    if (!answer.is_array()) throw ReadError("answer is not a list of transfers");
    for (const Json& record : answer)
        if (!record.is_object()) throw ReadError("a transfer is not a JSON object");
    // Moved, not copied: a long list costs one pass.
    return std::move(answer.get_ref<Json::array_t&>());
}

qint64 receivedSum(const Json& answer) {
    const Json* deleted = json::find(answer, "deletedTransferables");
    if (!deleted || deleted->is_null()) return 0;
    if (!deleted->is_array()) throw ReadError("\"deletedTransferables\" is not a list");
    // Both bounds hold at every step, so the sum never overflows.
    const auto limit = qint64(limits::maxWholeNumber);
    qint64 sum = 0;
    for (const Json& record : *deleted) {
        const Json* amount = json::find(record, "amount");
        const qint64 a = json::requireInteger(amount ? *amount : Json(), "\"amount\"");
        if (a > limit || a < -limit || sum + a > limit || sum + a < -limit)
            throw ReadError("received amounts are out of range");
        sum += a;
    }
    return sum;
}

} // namespace vl::transfers
