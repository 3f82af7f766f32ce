#pragma once

#include "Json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace vl {

// No answer at all (refused, unreachable, dropped): the call failed before
// the server could say anything.
class NetworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpResult {
    int status = 0;
    QByteArray body;

    bool ok() const { return status == 200; }
    Json json() const { return json::parse(body); }
};

// Headers of one call; every call says which ones it wants.
struct CallHeaders {
    bool accept = true;                 // "Accept": "application/json"
    std::optional<QString> bearerToken; // "authorization": "Bearer <token>"
};

// The betting server conventions in one place. Completes on the thread that
// owns it (the UI thread). Never logs bodies, headers or tokens.
class ServerClient : public QObject {
    Q_OBJECT
public:
    explicit ServerClient(QUrl baseUrl, QObject* parent = nullptr);
    ~ServerClient() override;

    const QUrl& baseUrl() const { return m_baseUrl; }
    QUrl endpoint(const QString& path) const;

    // The request leaves at once; the task completes with the answer.
    // Body and headers must be named locals of the caller: g++ 12 destroys
    // temporaries of a co_await expression twice, so those overloads are
    // deleted and the mistake does not compile.
    QCoro::Task<HttpResult> post(const QString& path, const OrderedJson& body, const CallHeaders& headers);
    QCoro::Task<HttpResult> get(const QString& path, const CallHeaders& headers);
    QCoro::Task<HttpResult> post(const QString&, OrderedJson&&, const CallHeaders&) = delete;
    QCoro::Task<HttpResult> post(const QString&, const OrderedJson&, CallHeaders&&) = delete;
    QCoro::Task<HttpResult> post(const QString&, OrderedJson&&, CallHeaders&&) = delete;
    QCoro::Task<HttpResult> get(const QString&, CallHeaders&&) = delete;

    // The start-up probe: GET of the base URL without headers.
    QCoro::Task<HttpResult> probe();

    // Drops idle keep-alive connections (tests stop their servers quickly).
    void dropConnections();

private:
    QCoro::Task<HttpResult> finish(QNetworkReply* reply);

    QUrl m_baseUrl;
    QNetworkAccessManager* m_nam;
};

// Checks a base URL given by the user: http or https with a host.
bool isValidBaseUrl(const QUrl& url);

} // namespace vl
