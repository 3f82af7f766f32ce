#include "WinnerRequests.h"

#include "platform/ServerClient.h"

namespace vl {

QCoro::Task<std::vector<Json>> fetchLastWinners(ServerClient& server, int betType) {
    OrderedJson body;
    body["betType"] = betType;
    body["count"] = 5;
    const CallHeaders headers;
    const QString path = QStringLiteral("/getLastWinners");
    const HttpResult answer = co_await server.post(path, body, headers);
    std::vector<Json> winners;
    if (answer.status != 200) co_return winners;
    const Json j = answer.json();
    const Json* result = json::find(j, "result");
    if (!result || !result->is_array()) throw ReadError("\"result\" is not a list");
    for (const Json& item : *result) {
        if (!item.is_object()) throw ReadError("a result is not an object");
        winners.push_back(item);
    }
    co_return winners;
}

QCoro::Task<std::optional<LoginModel>> fetchCoinDetails(ServerClient& server, OrderedJson body,
                                                        QString bearerToken) {
    const CallHeaders headers{true, bearerToken};
    const QString path = QStringLiteral("/bet/getCoinDetails");
    const HttpResult answer = co_await server.post(path, body, headers);
    const Json j = answer.json();
    if (!json::requireBool(j, "status")) co_return std::nullopt;
    co_return LoginModel::fromJsonKey(j, "agent");
}

} // namespace vl
