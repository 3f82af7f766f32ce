#include "ServerClient.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace vl {

ServerClient::ServerClient(QUrl baseUrl, QObject* parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_nam(new QNetworkAccessManager(this))
{
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ServerClient::~ServerClient() = default;

QUrl ServerClient::endpoint(const QString& path) const
{
    // The endpoint path is appended to the base URL as it stands.
    QString base = m_baseUrl.toString(QUrl::FullyEncoded);
    return QUrl(base + path, QUrl::StrictMode);
}

static QNetworkRequest makeRequest(const QUrl& url, const CallHeaders& h, bool withBody)
{
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (withBody)
        req.setRawHeader("Content-Type", "application/json");
    if (h.accept)
        req.setRawHeader("Accept", "application/json");
    if (h.bearerToken)
        req.setRawHeader("authorization", "Bearer " + h.bearerToken->toUtf8());
    return req;
}

QCoro::Task<HttpResult> ServerClient::post(QString path, OrderedJson body, CallHeaders headers)
{
    const QByteArray bytes = QByteArray::fromStdString(body.dump());
    QNetworkReply* reply = m_nam->post(makeRequest(endpoint(path), headers, true), bytes);
    co_return co_await finish(reply);
}

QCoro::Task<HttpResult> ServerClient::get(QString path, CallHeaders headers)
{
    QNetworkReply* reply = m_nam->get(makeRequest(endpoint(path), headers, false));
    co_return co_await finish(reply);
}

QCoro::Task<HttpResult> ServerClient::probe()
{
    QNetworkRequest req(m_baseUrl);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    co_return co_await finish(m_nam->get(req));
}

QCoro::Task<HttpResult> ServerClient::finish(QNetworkReply* raw)
{
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(raw, [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw NetworkError(("no answer from the server: " + reply->errorString()).toStdString());
    co_return HttpResult{status.toInt(), reply->readAll()};
}

void ServerClient::dropConnections()
{
    m_nam->clearConnectionCache();
}

bool isValidBaseUrl(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty()
        && url.query().isEmpty() && url.fragment().isEmpty();
}

} // namespace vl
