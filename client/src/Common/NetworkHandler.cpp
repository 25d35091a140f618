#include "NetworkHandler.h"

#include <atomic>

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <glog/logging.h>

#include "deployment/Deployment.h"

namespace {

// Shared by every handler, whatever thread it lives on.
std::atomic<long> g_nextRequestId{0};

QSslConfiguration tlsConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const std::string bundle = deployment::current()->stringOr("tls.ca_bundle", "");
    if (!bundle.empty()) {
        const QList<QSslCertificate> cas =
            QSslCertificate::fromPath(QString::fromStdString(bundle), QSsl::Pem);
        if (!cas.isEmpty())
            config.setCaCertificates(cas);
    }
    return config;
}

}  // namespace

NetworkHandler::NetworkHandler(QObject* parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
}

NetworkHandler::~NetworkHandler()
{
    // Replies go with the manager; their completions are not called any more.
    delete m_manager;
    m_manager = nullptr;
    qDeleteAll(m_timers);
    m_timers.clear();
    m_replies.clear();
}

void NetworkHandler::startRequest(int method, const QUrl& url, const QString& token,
                                  const QString& pcv, const QByteArray& body, int timeoutMs,
                                  Completion callback)
{
    const long id = g_nextRequestId.fetch_add(1) + 1;

    QNetworkRequest request(url);
    request.setSslConfiguration(tlsConfiguration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!token.isEmpty())
        request.setRawHeader("token", token.toUtf8());
    if (!pcv.isEmpty()) {
        auto settings = deployment::current();
        request.setRawHeader("pcv", pcv.toUtf8());
        request.setRawHeader("AppId", QByteArray::fromStdString(settings->stringOr("account_server.app_id", "Navlo")));
        request.setRawHeader("ProjectId", QByteArray::fromStdString(
                                              settings->stringOr("account_server.project_id", "Navlo Security")));
        request.setRawHeader("AppSecret", QByteArray::fromStdString(settings->string("account_server.app_secret")));
    }

    QNetworkReply* reply = nullptr;
    if (method == 1) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        reply = m_manager->post(request, body);
    } else {
        reply = m_manager->get(request);
    }
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    m_replies.insert(id, reply);
    m_timers.insert(id, timer);

    connect(reply, &QNetworkReply::finished, this, [this, id, callback]() {
        QNetworkReply* done = nullptr;
        if (take(id, &done))
            handleResponse(done, id, callback);
    });
    connect(reply, &QNetworkReply::errorOccurred, this, [this, id, callback](QNetworkReply::NetworkError code) {
        QNetworkReply* failed = nullptr;
        if (!take(id, &failed))
            return;
        LOG(ERROR) << "startRequest error:" << static_cast<int>(code);
        handleResponse(failed, id, callback);
    });
    connect(timer, &QTimer::timeout, this, [this, id, callback]() { onTimeout(id, callback); });
    timer->start(timeoutMs);
}

bool NetworkHandler::take(long requestId, QNetworkReply** reply)
{
    auto timer = m_timers.find(requestId);
    if (timer == m_timers.end())
        return false;
    timer.value()->stop();
    timer.value()->deleteLater();
    m_timers.erase(timer);
    *reply = m_replies.take(requestId);
    return *reply != nullptr;
}

void NetworkHandler::onTimeout(long requestId, const Completion& callback)
{
    QNetworkReply* reply = nullptr;
    if (!take(requestId, &reply))
        return;
    // Taken out first: the abort's own finished and error signals find nothing to deliver.
    if (reply->isRunning())
        reply->abort();
    LOG(ERROR) << "startRequest timed out.";
    handleResponse(reply, requestId, callback);
}

void NetworkHandler::handleResponse(QNetworkReply* reply, long requestId,
                                    std::function<void(QByteArray, bool)> callback)
{
    QByteArray body;
    bool ok = true;
    if (reply->error() != QNetworkReply::NoError) {
        body = reply->errorString().toUtf8();
        ok = false;
        LOG(ERROR) << "handleResponse Error occurred for request" << requestId << ":"
                   << reply->errorString().toStdString();
    } else {
        body = reply->readAll();
    }
    reply->disconnect(this);
    reply->deleteLater();
    m_replies.remove(requestId);
    if (callback)
        callback(body, ok);
}
