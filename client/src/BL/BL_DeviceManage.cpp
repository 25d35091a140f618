#include "BL_DeviceManage.h"

#include <mutex>

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>

#include <glog/logging.h>

#include "IotModel.h"
#include "ParvexMgr.h"
#include "parvex/IParvex.h"

namespace {

const char kServiceInvokePath[] = "/thing/service/invoke";
const char kServiceInvokeApiVer[] = "1.0.5";
constexpr int kCodeSuccess = 200;

}  // namespace

// The completions hold this, not the controller: a failure that arrives after the
// controller is gone finds no owner and reports nothing.
struct BL_DeviceManage::Guard {
    std::mutex mutex;  // guards owner
    BL_DeviceManage* owner = nullptr;

    // Called on a thread of the cloud API client: the signal leaves from the owner's
    // thread. The queued call is posted under the lock, so the owner cannot go in between;
    // posted calls of an owner that is deleted are dropped with it.
    void reportFailure(const QString& sIotId)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (owner == nullptr)
            return;
        BL_DeviceManage* target = owner;
        QMetaObject::invokeMethod(target, [target, sIotId] { emit target->sig_RebootFailed(sIotId); },
                                  Qt::QueuedConnection);
    }
};

BL_DeviceManage::BL_DeviceManage(QObject* parent)
    : QObject(parent), m_guard(std::make_shared<Guard>())
{
    m_guard->owner = this;
}

BL_DeviceManage::~BL_DeviceManage()
{
    std::lock_guard<std::mutex> lock(m_guard->mutex);
    m_guard->owner = nullptr;
}

bool BL_DeviceManage::slot_RebootDevice(QString sIotId)
{
    if (!IotModel::getInstance()->MayManageDevice(sIotId)) {
        LOG(WARNING) << "Reboot refused: the device " << sIotId.toStdString()
                     << " is shared without the device-management right";
        emit sig_RebootFailed(sIotId);
        return false;
    }
    const QJsonObject params{{"iotId", sIotId}, {"identifier", "Reboot"}, {"args", QJsonObject()}};
    IParvex* client = ParvexMgr::getInstance()->getClient();
    const IotRequest request = makeGatewayRequest(client, kServiceInvokePath, kServiceInvokeApiVer, params);
    const std::shared_ptr<Guard> guard = m_guard;
    client->post(
        request,
        [guard, sIotId](const IotRequest*, const IotException* failure) {
            LOG(INFO) << "Reboot failed, code=" << failure->code << " message=" << failure->message;
            guard->reportFailure(sIotId);
        },
        [guard, sIotId](const IotRequest*, const IotResponse* response) {
            if (response->code != kCodeSuccess) {
                LOG(INFO) << "Reboot failed, code=" << response->code
                          << " message=" << response->message;
                guard->reportFailure(sIotId);
                return;
            }
            const QJsonDocument data = QJsonDocument::fromJson(QByteArray::fromStdString(response->data));
            LOG(INFO) << "Reboot resp: " << data.toJson(QJsonDocument::Compact).toStdString();
        });
    return true;
}
