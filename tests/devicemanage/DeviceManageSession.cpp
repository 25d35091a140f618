#include "DeviceManageSession.h"

#include <fstream>

#include <QLabel>
#include <QSignalSpy>
#include <QTextDocument>

#include "BL_IotManage.h"
#include "IotModel.h"
#include "ParvexMgr.h"

namespace devicemanagetest {

const devicestest::Account kEve{"eve@example.com", "Eve#pass-2024", "acc-eve"};
const devicestest::Account kIda{"ida@example.com", "Ida#pass-2024", "acc-ida"};
const devicestest::Account kKim{"kim@example.com", "Kim#pass-2024", "acc-kim"};
const devicestest::Account kMia{"mia@example.com", "Mia#pass-2024", "acc-mia"};
const devicestest::Account kSue{"sue@example.com", "Sue#pass-2024", "acc-sue"};
const devicestest::Account kZed{"zed@example.com", "Zed#pass-2024", "acc-zed"};

namespace {

// Short waits, so a refresh takes well under a second. The cap (30 s) is twice what the
// list of a thousand devices takes to come in from the test cloud, in every build; a few
// of their property requests time out in the queue, so that refresh always runs to it.
const IotRefreshTiming kFast{20, 1500, 150};

const devicestest::Account* g_signedIn = nullptr;

}  // namespace

bool startSession(std::string* error)
{
    static bool started = false;
    started = started || devicestest::startSession(DEVICEMANAGE_SCENARIO, error);
    return started;
}

BL_IotManage& deviceController()
{
    // Never freed: completions of its requests may still arrive while the program ends.
    static BL_IotManage* controller = new BL_IotManage(ParvexMgr::getInstance()->getClient(), kFast);
    return *controller;
}

bool refreshAccount(const devicestest::Account& account, std::string* error)
{
    if (g_signedIn != &account) {
        IotModel::getInstance()->ClearAccount();
        if (!devicestest::signIn(account, error))
            return false;
        g_signedIn = &account;
    }
    BL_IotManage& controller = deviceController();
    QSignalSpy announced(&controller, &BL_IotManage::sig_UpdateDeviceList);
    QSignalSpy permissions(&controller, &BL_IotManage::sig_IotPermissionChanged);
    controller.UpdateDeviceList();
    if (!devicestest::waitUntil([&] { return !announced.isEmpty(); }, 60000)) {
        *error = "no device list announced";
        return false;
    }
    // The share permissions are asked for at the end of the refresh and may come after it.
    int nShared = 0;
    for (const Iot_DeviceInfo& d : IotModel::getInstance()->GetDeviceList()) {
        nShared += d.nOwned == 0;
        for (const Iot_DeviceInfo& sub : d.vecSubDev)
            nShared += sub.nOwned == 0;
    }
    if (!devicestest::waitUntil([&] { return permissions.size() >= nShared; }, 10000)) {
        *error = "the share permissions did not come";
        return false;
    }
    // The cloud-service answers come after the announcement under load.
    if (!devicestest::waitUntilAnswered(controller)) {
        *error = "the refresh's queries were not answered";
        return false;
    }
    return true;
}

Json::Value scenario()
{
    Json::Value value;
    std::ifstream in(DEVICEMANAGE_SCENARIO);
    in >> value;
    return value;
}

QVector<DeviceTree_t> deviceList()
{
    return MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList());
}

QString renderedText(const QWidget* label)
{
    QTextDocument document;
    document.setHtml(static_cast<const QLabel*>(label)->text());
    return document.toPlainText();
}

}  // namespace devicemanagetest
