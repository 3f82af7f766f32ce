// The agent record as every answer brings it: read, or fail with ReadError;
// a record that reads holds only numbers the client may cut to integers.
#include "core/LoginModel.h"
#include "platform/Limits.h"

#include <QByteArray>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const vl::Json answer = vl::json::parse(body);
        const vl::LoginModel m = vl::LoginModel::fromJsonKey(answer, "agent");
        for (double v : {m.coinBalance, m.derirAmountWon, m.pattaAmountWon})
            if (!(std::abs(v) <= vl::limits::maxWholeNumber)) __builtin_trap();
        (void)qint64(std::trunc(m.coinBalance));
        (void)m.toJson().dump();
    } catch (const vl::ReadError&) {
    }
    return 0;
}
