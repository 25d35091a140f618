#pragma once

// Sends single HTTP requests without blocking and hands each answer to a completion on the
// handler's own thread. A handler and everything it creates belong to one thread:
// startRequest must be called there, and every completion runs there, exactly once per
// request (answer, error or time-out), never after the handler is gone.

#include <functional>

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include "PictureLimits.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class NetworkHandler final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(NetworkHandler)

public:
    using Completion = std::function<void(QByteArray, bool)>;

    // The largest answer taken: a user picture at the picture limit is the largest real one.
    // A transfer that outgrows it is aborted and completes as failed.
    static constexpr qint64 kMaxAnswerBytes = picture::kMaxBytes;

    explicit NetworkHandler(QObject* parent = nullptr);
    ~NetworkHandler() override;

    // method 0 GET, 1 POST (body as JSON); an empty token sends no "token" header, an empty
    // pcv none of the identity headers.
    void startRequest(int method, const QUrl& url, const QString& token, const QString& pcv,
                      const QByteArray& body, int timeoutMs, Completion callback);

    // Ends every request not yet delivered: each completes as failed, once. Requests the
    // network manager still holds back (it sends a few per host at a time) never go out.
    void abortAll();

    // Requests started and not yet delivered to their completion.
    int pendingCount() const { return m_pending.size(); }

public slots:
    // Delivers a finished (or aborted) reply to the completion and forgets the request.
    void handleResponse(QNetworkReply* reply, long requestId, std::function<void(QByteArray, bool)> callback);

private:
    // Takes the request out of the tables; false when it was already delivered.
    bool take(long requestId, QNetworkReply** reply);
    void onTimeout(long requestId, const Completion& callback);
    void onTooLarge(long requestId, const Completion& callback);

    // A request not yet delivered: its reply and its time-out timer.
    struct Pending {
        QNetworkReply* reply = nullptr;
        QTimer* timer = nullptr;
    };

    QNetworkAccessManager* m_manager = nullptr;
    QMap<long, Pending> m_pending;
};
