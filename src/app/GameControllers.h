#pragma once

namespace vl {

struct AppContext;

// Registers the game controllers permanently, each unless one of its
// type is there, in an order where each finds the ones it looks up.
void registerGameControllers(AppContext& ctx);

} // namespace vl
