#include "ServerClient.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace vl {

ServerClient::ServerClient(QUrl baseUrl, QObject* parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_nam(new QNetworkAccessManager(this)) {
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ServerClient::~ServerClient() = default;

QUrl ServerClient::endpoint(const QString& path) const {
    // The endpoint path is appended to the base URL as it stands.
    QString base = m_baseUrl.toString(QUrl::FullyEncoded);
    return QUrl(base + path, QUrl::StrictMode);
}

static QNetworkRequest makeRequest(const QUrl& url, const CallHeaders& h, bool withBody) {
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (withBody) req.setRawHeader("Content-Type", "application/json");
    if (h.accept) req.setRawHeader("Accept", "application/json");
    if (h.bearerToken) req.setRawHeader("authorization", "Bearer " + h.bearerToken->toUtf8());
    return req;
}

QCoro::Task<HttpResult> ServerClient::post(const QString& path, const OrderedJson& body,
                                           const CallHeaders& headers) {
    const QByteArray bytes = QByteArray::fromStdString(body.dump());
    return finish(m_nam->post(makeRequest(endpoint(path), headers, true), bytes));
}

QCoro::Task<HttpResult> ServerClient::get(const QString& path, const CallHeaders& headers) {
    return finish(m_nam->get(makeRequest(endpoint(path), headers, false)));
}

QCoro::Task<HttpResult> ServerClient::probe() {
    QNetworkRequest req(m_baseUrl);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return finish(m_nam->get(req));
}

QCoro::Task<HttpResult> ServerClient::finish(QNetworkReply* raw) {
    // The manager deletes its replies when it goes away (shutdown, tests),
    // which also finishes them: never touch one that is gone.
    const QPointer<QNetworkReply> reply(raw);
    co_await raw;
    if (!reply) throw NetworkError("the request was cancelled");
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw NetworkError(("no answer from the server: " + reply->errorString()).toStdString());
    co_return HttpResult{status.toInt(), reply->readAll()};
}

void ServerClient::dropConnections() {
    m_nam->clearConnectionCache();
}

bool isValidBaseUrl(const QUrl& url) {
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty() &&
           url.query().isEmpty() && url.fragment().isEmpty();
}

} // namespace vl
