#include "WholeNumbers.h"

#include "Limits.h"

namespace vl::json {

namespace {
constexpr auto limit = qint64(limits::maxWholeNumber);
}

qint64 requireWholeNumber(const Json& v, const char* what) {
    const qint64 n = requireInteger(v, what);
    if (n > limit || n < -limit) throw ReadError(std::string(what) + " is out of range");
    return n;
}

qint64 addWhole(qint64 sum, qint64 add, const char* what) {
    // Each is at most 2^53 - 1 in size, so the sum itself cannot overflow.
    const qint64 total = sum + add;
    if (total > limit || total < -limit) throw ReadError(std::string(what) + " add up out of range");
    return total;
}

} // namespace vl::json
