#include "TransferRecords.h"

#include "platform/WholeNumbers.h"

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
    qint64 sum = 0;
    for (const Json& record : *deleted) {
        const Json* amount = json::find(record, "amount");
        sum = json::addWhole(sum, json::requireWholeNumber(amount ? *amount : Json(), "\"amount\""),
                             "received amounts");
    }
    return sum;
}

} // namespace vl::transfers
