#pragma once

#include "platform/Json.h"

// Whole numbers read from answers: amounts and points the client adds up.
namespace vl::json {

// A JSON integer within limits::maxWholeNumber, else ReadError.
qint64 requireWholeNumber(const Json& v, const char* what);

// sum + add when the result stays within limits::maxWholeNumber, else
// ReadError. Both arguments must already be within it.
qint64 addWhole(qint64 sum, qint64 add, const char* what);

} // namespace vl::json
