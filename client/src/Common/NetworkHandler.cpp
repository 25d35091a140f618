/*
 * Runs each HTTP request as one entry in m_pending, pairing its reply with a time-out timer, and
 * ends it through whichever event comes first: finish, error, time-out or excess size. Every one
 * of these roads calls take, which removes the entry; the later ones find nothing, and that is
 * what keeps a completion from running twice. Most roads then meet in handleResponse, which turns
 * the reply into a body and a success flag. The table has no lock, so it relies on all calls
 * staying on the handler's thread.
 */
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

#include "BL/utils/httpsrequest.h"
#include "deployment/Deployment.h"

namespace {

// Shared by every handler, whatever thread it lives on.
std::atomic<long> g_nextRequestId{0};

// Built anew for each request, so a changed bundle setting applies from the next one. The bundle's
// certificates replace the default roots rather than adding to them; if none can be read from it,
// the defaults stay.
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

// The timers have no parent, so they must be deleted here, while the replies go with the manager
// that owns them. Completions still outstanding are dropped, not called.
NetworkHandler::~NetworkHandler()
{
    // The tables are emptied first, so a signal a reply may still send while the manager
    // deletes it finds nothing to deliver.
    for (const Pending& pending : qAsConst(m_pending))
        delete pending.timer;
    m_pending.clear();
    delete m_manager;
    m_manager = nullptr;
}

void NetworkHandler::startRequest(int method, const QUrl& url, const QString& token,
                                  const QString& pcv, const QByteArray& body, int timeoutMs,
                                  Completion callback)
{
    // fetch_add returns the value before the addition, so the first request gets 1, and no two
    // handlers share a number.
    const long id = g_nextRequestId.fetch_add(1) + 1;

    QNetworkRequest request(url);
    request.setSslConfiguration(tlsConfiguration());
    // Redirects are not followed, so the token and identity headers go only to the host named in
    // url.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!token.isEmpty())
        request.setRawHeader("token", token.toUtf8());
    if (!pcv.isEmpty()) {
        // Inside this block the name id means the server identity and hides the request number
        // declared above.
        const AccountServerIdentity id = accountServerIdentity();
        request.setRawHeader("pcv", pcv.toUtf8());
        request.setRawHeader("AppId", QByteArray::fromStdString(id.appId));
        request.setRawHeader("ProjectId", QByteArray::fromStdString(id.projectId));
        request.setRawHeader("AppSecret", QByteArray::fromStdString(id.appSecret));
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
    // The entry is stored before the signals are connected, so every handler below can find it.
    m_pending.insert(id, Pending{reply, timer});

    // A failed reply sends both errorOccurred and finished; the first to arrive takes the entry
    // and the second does nothing.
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
    // total is -1 while the length is unknown, so the count received is checked as well. An
    // announced length over the limit ends the transfer early.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, id, callback](qint64 received, qint64 total) {
        if (received > kMaxAnswerBytes || total > kMaxAnswerBytes)
            onTooLarge(id, callback);
    });
    connect(timer, &QTimer::timeout, this, [this, id, callback]() { onTimeout(id, callback); });
    // The time runs from here over the whole request, including any wait inside the manager, and
    // progress does not extend it.
    timer->start(timeoutMs);
}

void NetworkHandler::abortAll()
{
    // An abort delivers at once through the reply's own signals, which take the request
    // out of the table, so walk a copy of the ids.
    const QList<long> ids = m_pending.keys();
    for (long id : ids) {
        // Each id is looked up again because a completion run by an earlier abort may have changed
        // the table. Requests started by such a completion are not in the copy and carry on.
        const auto pending = m_pending.constFind(id);
        if (pending != m_pending.constEnd() && pending->reply)
            pending->reply->abort();
    }
}

bool NetworkHandler::take(long requestId, QNetworkReply** reply)
{
    const auto pending = m_pending.find(requestId);
    if (pending == m_pending.end())
        return false;
    pending->timer->stop();
    // Deletion is deferred because this may be running inside the timer's own timeout signal.
    pending->timer->deleteLater();
    *reply = pending->reply;
    m_pending.erase(pending);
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
    // An aborted reply now reports an error and completes as failed; one that had already finished
    // is delivered with its own result.
    handleResponse(reply, requestId, callback);
}

void NetworkHandler::onTooLarge(long requestId, const Completion& callback)
{
    QNetworkReply* reply = nullptr;
    if (!take(requestId, &reply))
        return;
    // The reply may have all its data already: it fails whatever its own state says.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    const QByteArray why = "answer larger than " + QByteArray::number(kMaxAnswerBytes) + " bytes";
    LOG(ERROR) << "startRequest " << why.toStdString() << ".";
    if (callback)
        callback(why, false);
}

void NetworkHandler::handleResponse(QNetworkReply* reply, long requestId,
                                    std::function<void(QByteArray, bool)> callback)
{
    QByteArray body;
    bool ok = true;
    // Qt also reports HTTP statuses such as 404 as errors, so the completion then gets the error
    // text, not the body the server sent.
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
    // Already taken on the handler's own roads; a direct call forgets the request here.
    QNetworkReply* pending = nullptr;
    take(requestId, &pending);
    // Called last, when the request is already forgotten, so a completion can start another
    // request or read pendingCount without meeting this one.
    if (callback)
        callback(body, ok);
}
