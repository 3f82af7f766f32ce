#include "SlotTime.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace vl::server::slots {
namespace {

constexpr std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                 "jul", "aug", "sep", "oct", "nov", "dec"};

bool digits(const std::string& s, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

} // namespace

std::int64_t slotStart(std::int64_t unixSeconds) {
    const auto r = unixSeconds % kSlotSeconds;
    return unixSeconds - (r < 0 ? r + kSlotSeconds : r);
}

std::tm localTime(std::int64_t unixSeconds) {
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    return tm;
}

std::string slotId(std::int64_t unixSeconds, int game) {
    const std::tm tm = localTime(unixSeconds);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min / 5 + 1, game);
    return buf;
}

std::string localIso(std::int64_t unixSeconds) {
    const std::tm tm = localTime(unixSeconds);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::optional<DayRange> parseDay(const std::string& text, char separator) {
    if (text.size() != 11 || text[2] != separator || text[6] != separator || !digits(text, 0, 2) ||
        !digits(text, 7, 4))
        return std::nullopt;
    std::string month = text.substr(3, 3);
    for (auto& c : month)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int mon = -1;
    for (int i = 0; i < 12; ++i)
        if (month == kMonths[i]) mon = i;
    if (mon < 0) return std::nullopt;

    std::tm tm{};
    tm.tm_mday = std::stoi(text.substr(0, 2));
    tm.tm_mon = mon;
    tm.tm_year = std::stoi(text.substr(7, 4)) - 1900;
    tm.tm_isdst = -1;
    std::tm first = tm;
    const std::time_t begin = std::mktime(&first);
    // mktime normalises 31-Feb into March; a changed day means the date does not exist.
    if (begin == static_cast<std::time_t>(-1) || first.tm_mday != tm.tm_mday || first.tm_mon != mon)
        return std::nullopt;
    std::tm next = tm;
    next.tm_mday += 1;
    next.tm_isdst = -1;
    const std::time_t end = std::mktime(&next);
    return DayRange{static_cast<std::int64_t>(begin), static_cast<std::int64_t>(end)};
}

} // namespace vl::server::slots
