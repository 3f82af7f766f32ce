#pragma once

#include "Json.h"
#include "Observable.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace vl {

class Clock;
class Ticker;

// No answer at all (refused, unreachable, dropped): the call failed before
// the server could say anything.
class NetworkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The request may have reached the server, but no answer came (the
// connection closed or broke after it was sent): its outcome is unknown.
class NoAnswer : public NetworkError {
public:
    using NetworkError::NetworkError;
};

// The session the call belonged to has ended (logout, or a newer login is
// shown): it was not sent, or its answer is dropped.
class SessionEnded : public NetworkError {
public:
    using NetworkError::NetworkError;
};

struct HttpResult {
    int status = 0;
    QByteArray body;

    bool ok() const { return status == 200; }
    // The body as JSON, read once when the answer arrived; ReadError when
    // it is not JSON or nests too deep.
    const Json& json() const;
    // The same value, moved out for keeping (a list that is shown).
    Json takeJson();

    struct Parsed {
        Json value;
        std::string error;
    };
    std::shared_ptr<Parsed> parsed;
};

// Headers of one call; every call says which ones it wants.
struct CallHeaders {
    bool accept = true;                 // "Accept": "application/json"
    std::optional<QString> bearerToken; // "authorization": "Bearer <token>"
};

// Whether a call ends with the agent's session. Only the login and the
// start-up probe stand outside it.
enum class CallScope { Session, Open };

// The betting server conventions in one place. Completes on the thread that
// owns it (the UI thread). Never logs bodies, headers or tokens.
//
// Every session call belongs to the session open when it was made. Ending
// the session (logout) or opening a newer one (a login shown) aborts its
// calls still out: one that has not left never leaves, and an answer that
// comes anyway fails with SessionEnded instead of reaching its caller.
// Between a logout and the next login no session call is sent.
class ServerClient : public QObject {
    Q_OBJECT
public:
    explicit ServerClient(QUrl baseUrl, QObject* parent = nullptr);
    ~ServerClient() override;

    const QUrl& baseUrl() const { return m_baseUrl; }
    QUrl endpoint(const QString& path) const;

    // The request leaves at once; the task completes with the answer, read
    // and parsed off the window's thread. Body and headers must be named
    // locals of the caller: g++ 12 destroys temporaries of a co_await
    // expression twice, so those overloads are deleted and the mistake does
    // not compile.
    QCoro::Task<HttpResult> post(const QString& path, const OrderedJson& body, const CallHeaders& headers,
                                 CallScope scope = CallScope::Session);
    QCoro::Task<HttpResult> get(const QString& path, const CallHeaders& headers,
                                CallScope scope = CallScope::Session);
    QCoro::Task<HttpResult> post(const QString&, OrderedJson&&, const CallHeaders&,
                                 CallScope = CallScope::Session) = delete;
    QCoro::Task<HttpResult> post(const QString&, const OrderedJson&, CallHeaders&&,
                                 CallScope = CallScope::Session) = delete;
    QCoro::Task<HttpResult> post(const QString&, OrderedJson&&, CallHeaders&&,
                                 CallScope = CallScope::Session) = delete;
    QCoro::Task<HttpResult> get(const QString&, CallHeaders&&, CallScope = CallScope::Session) = delete;

    // As post, but the answer is left unread (no `parsed`): the caller reads
    // the body itself off the window's thread, e.g. a long list one element
    // at a time, instead of holding the whole value tree of it.
    QCoro::Task<HttpResult> postRaw(const QString& path, const OrderedJson& body, const CallHeaders& headers);
    QCoro::Task<HttpResult> postRaw(const QString&, OrderedJson&&, const CallHeaders&) = delete;
    QCoro::Task<HttpResult> postRaw(const QString&, const OrderedJson&, CallHeaders&&) = delete;
    QCoro::Task<HttpResult> postRaw(const QString&, OrderedJson&&, CallHeaders&&) = delete;

    // A call that moves money (placement, take update, transfer, receive,
    // reject, withdraw) leaves once: on a connection of its own, with a body
    // that cannot be read a second time, so the HTTP layer can never send it
    // again after a dropped connection. A connection lost after sending
    // fails with NoAnswer.
    QCoro::Task<HttpResult> postOnce(const QString& path, const OrderedJson& body,
                                     const CallHeaders& headers);
    QCoro::Task<HttpResult> postOnce(const QString&, OrderedJson&&, const CallHeaders&) = delete;
    QCoro::Task<HttpResult> postOnce(const QString&, const OrderedJson&, CallHeaders&&) = delete;
    QCoro::Task<HttpResult> postOnce(const QString&, OrderedJson&&, CallHeaders&&) = delete;

    // The start-up probe: GET of the base URL without headers.
    QCoro::Task<HttpResult> probe();

    // The session now open; a flow that spans several calls or pauses keeps
    // it and stops once isCurrent() says no.
    quint64 session() const { return m_session; }
    bool isCurrent(quint64 session) const { return m_open && session == m_session; }
    // A login is shown: calls of earlier sessions end.
    void beginSession();
    // Logout: the session's calls end and none is sent until the next login.
    void endSession();

    // Drops idle keep-alive connections (tests stop their servers quickly).
    void dropConnections();

    // A call failed because the server could not be reached (refused,
    // reset, unreachable); false again at the next answer of any call.
    Observable<bool> unreachable{false};
    // While unreachable, the start-up probe is sent every probeMs.
    static constexpr int probeMs = 5000;
    void probeWhileUnreachable(Clock& clock);

private:
    enum class Reading { Tree, Raw };
    QCoro::Task<HttpResult> send(QNetworkReply* reply, CallScope scope, Reading reading = Reading::Tree);
    QNetworkReply* start(const QUrl& url, const CallHeaders* headers, const QByteArray* body);
    QNetworkRequest request(const QUrl& url, const CallHeaders* headers, bool hasBody) const;
    QCoro::Task<> probeOnce();
    void abortSessionCalls();

    QUrl m_baseUrl;
    QNetworkAccessManager* m_nam;
    quint64 m_session = 0;
    bool m_open = true; // before the first login, as a test harness has it
    bool m_closing = false;
    QList<QPointer<QNetworkReply>> m_sessionCalls;
    Ticker* m_probeTimer = nullptr;
    bool m_probing = false;
};

// Checks a base URL given by the user: http or https with a host.
bool isValidBaseUrl(const QUrl& url);

} // namespace vl
