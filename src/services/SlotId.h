#pragma once

#include <QString>

namespace vl {

class Clock;

// Id of the five-minute draw slot that the local time falls in, followed by
// the game digit: yyyyMMdd, hour, slot 01..12, suffix (0 numbers, 1 cards).
QString generateUniqueId(const Clock& clock, int suffix);

} // namespace vl
