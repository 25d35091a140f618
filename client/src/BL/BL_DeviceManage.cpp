#include "BL_DeviceManage.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <glog/logging.h>

#include "IotModel.h"
#include "ParvexMgr.h"
#include "parvex/IParvex.h"

namespace {

const char kServiceInvokePath[] = "/thing/service/invoke";
const char kServiceInvokeApiVer[] = "1.0.5";
constexpr int kCodeSuccess = 200;

// A shared device (or a channel of a shared recorder) may be managed only with the right
// its owner granted.
bool mayManage(const QString& sIotId)
{
    IotModel* devices = IotModel::getInstance();
    const Iot_DeviceInfo info = devices->GetDeviceInfo(sIotId);
    const bool bShared = info.nOwned == 0
        || (!info.sParentIotId.isEmpty() && devices->GetDeviceInfo(info.sParentIotId).nOwned == 0);
    return !bShared || devices->GetSharePermission(sIotId, true).nDevManage == 1;
}

}  // namespace

BL_DeviceManage::BL_DeviceManage(QObject* parent)
    : QObject(parent)
{
}

bool BL_DeviceManage::slot_RebootDevice(QString sIotId)
{
    if (!mayManage(sIotId)) {
        LOG(WARNING) << "Reboot refused: the device " << sIotId.toStdString()
                     << " is shared without the device-management right";
        return false;
    }
    const QJsonObject params{{"iotId", sIotId}, {"identifier", "Reboot"}, {"args", QJsonObject()}};
    IParvex* client = ParvexMgr::getInstance()->getClient();
    const IotRequest request = makeGatewayRequest(client, kServiceInvokePath, kServiceInvokeApiVer, params);
    client->post(
        request,
        [](const IotRequest*, const IotException* failure) {
            LOG(INFO) << "Reboot failed, code=" << failure->code << " message=" << failure->message;
        },
        [](const IotRequest*, const IotResponse* response) {
            if (response->code != kCodeSuccess) {
                LOG(INFO) << "Reboot failed, code=" << response->code
                          << " message=" << response->message;
                return;
            }
            const QJsonDocument data = QJsonDocument::fromJson(QByteArray::fromStdString(response->data));
            LOG(INFO) << "Reboot resp: " << data.toJson(QJsonDocument::Compact).toStdString();
        });
    return true;
}
