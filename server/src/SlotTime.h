#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace vl::server::slots {

constexpr std::int64_t kSlotSeconds = 300;

// Start of the five-minute slot holding t (unix seconds). Local five-minute boundaries coincide
// with these for every zone whose offset is a whole number of five minutes.
std::int64_t slotStart(std::int64_t unixSeconds);
// yyyyMMdd + HH + slot 01..12 + game digit, on the local clock.
std::string slotId(std::int64_t unixSeconds, int game);

std::tm localTime(std::int64_t unixSeconds);
// "yyyy-MM-ddTHH:mm:ss", local.
std::string localIso(std::int64_t unixSeconds);

struct DayRange {
    std::int64_t begin; // first second of the local day
    std::int64_t end;   // first second of the next local day
};
// "dd-MMM-yyyy" with separator '-', "dd MMM yyyy" with ' '; English month abbreviations.
std::optional<DayRange> parseDay(const std::string& text, char separator);

} // namespace vl::server::slots
