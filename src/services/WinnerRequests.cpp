#include "WinnerRequests.h"

#include "GameAnswers.h"
#include "platform/ServerClient.h"

namespace vl {

QCoro::Task<std::vector<Json>> fetchLastWinners(ServerClient& server, Game game) {
    OrderedJson body;
    body["betType"] = wireNumber(game);
    body["count"] = 5;
    const CallHeaders headers;
    const QString path = QStringLiteral("/getLastWinners");
    const HttpResult answer = co_await server.post(path, body, headers);
    if (answer.status != 200) co_return std::vector<Json>{};
    co_return answers::readLastWinners(answer.json());
}

QCoro::Task<std::optional<LoginModel>> fetchCoinDetails(ServerClient& server, OrderedJson body,
                                                        QString bearerToken) {
    const CallHeaders headers{true, bearerToken};
    const QString path = QStringLiteral("/bet/getCoinDetails");
    const HttpResult answer = co_await server.post(path, body, headers);
    co_return answers::readCoinDetails(answer.json());
}

} // namespace vl
