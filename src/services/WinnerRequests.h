#pragma once

#include "core/Game.h"
#include "core/LoginModel.h"
#include "platform/Json.h"

#include <QCoroTask>
#include <optional>
#include <vector>

namespace vl {

class ServerClient;

// "/getLastWinners" for one game (five asked for): the objects of the
// answer's "result" when the status is 200, nothing for any other status.
// Throws when the call or the answer fails.
QCoro::Task<std::vector<Json>> fetchLastWinners(ServerClient& server, Game game);

// "/bet/getCoinDetails" with the game's own body (the games order its keys
// differently): the agent record when "status" is true, none when false.
// Throws when the call or the answer fails.
QCoro::Task<std::optional<LoginModel>> fetchCoinDetails(ServerClient& server, OrderedJson body,
                                                        QString bearerToken);

} // namespace vl
