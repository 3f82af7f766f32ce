#pragma once

#include "platform/Json.h"

#include <vector>

// Readers of the transfer answers. Each throws ReadError for an answer
// that does not have the shape the menu relies on.
namespace vl::transfers {

// "/getAllTransferables": a bare array of transfer objects, moved out.
std::vector<Json> readList(Json&& answer);

// Sum of the "amount"s of "deletedTransferables"; each must be a JSON
// integer, and it and the sum whole numbers within limits::maxWholeNumber.
// A missing or null list sums to 0.
qint64 receivedSum(const Json& answer);

} // namespace vl::transfers
