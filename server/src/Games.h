#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vl::server::games {

constexpr int kNumberGame = 0; // Zozuv 100
constexpr int kCardGame = 1;   // Duzir Oviri
constexpr std::int64_t kMaxStake = 5000;

const char* name(int game);
// CHERRY 1-3, HEART 4-6, SPADE 7-9, DIAMOND 10-12; nullptr outside 1..12.
const char* familyOf(int card);
// "00".."99", "A0".."A9", "B0".."B9".
bool isNumberCell(const std::string& cell);
// What a stake on this cell pays for the draw result: number ×90, A/B digit ×9, card ×10.
std::int64_t winning(int game, const std::string& cell, std::int64_t points, int result);
// Random result within the game's range.
int drawRandom(int game);
bool resultInRange(int game, int result);

} // namespace vl::server::games
