#pragma once

namespace vl {

// The two games. On the wire a game is its number: "betType", the last digit
// of a slot id, the game of a take.
enum class Game { Zozuv100 = 0, DuzirOviri = 1 };

constexpr int wireNumber(Game game) {
    return static_cast<int>(game);
}

} // namespace vl
