#include "Games.h"

#include "Crypto.h"

#include <cctype>

namespace vl::server::games {

const char* name(int game) {
    return game == kNumberGame ? "Zozuv 100" : "Duzir Oviri";
}

const char* familyOf(int card) {
    static const char* const families[] = {"CHERRY", "HEART", "SPADE", "DIAMOND"};
    return card >= 1 && card <= 12 ? families[(card - 1) / 3] : nullptr;
}

bool isNumberCell(const std::string& cell) {
    if (cell.size() != 2 || !std::isdigit(static_cast<unsigned char>(cell[1]))) return false;
    return std::isdigit(static_cast<unsigned char>(cell[0])) || cell[0] == 'A' || cell[0] == 'B';
}

std::int64_t winning(int game, const std::string& cell, std::int64_t points, int result) {
    if (game == kCardGame) return std::stoi(cell) == result ? points * 10 : 0;
    const int digit = cell[1] - '0';
    if (cell[0] == 'A') return digit == result / 10 ? points * 9 : 0;
    if (cell[0] == 'B') return digit == result % 10 ? points * 9 : 0;
    return std::stoi(cell) == result ? points * 90 : 0;
}

int drawRandom(int game) {
    return game == kNumberGame ? static_cast<int>(crypto::uniform(100))
                               : static_cast<int>(crypto::uniform(12)) + 1;
}

bool resultInRange(int game, int result) {
    return game == kNumberGame ? result >= 0 && result <= 99 : result >= 1 && result <= 12;
}

} // namespace vl::server::games
