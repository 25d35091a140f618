#include "PlaybackSession.h"

#include "DeviceManageSession.h"
#include "IotModel.h"

namespace playbacktest {

const devicestest::Account kPlayback{"playback@example.com", "Play#back-2024", "playback"};
const devicestest::Account kOther{"pbother@example.com", "Pb#other-2024", "playback-b"};

bool startSession(std::string* error)
{
    static bool started = false;
    started = started || devicestest::startSession(PLAYBACK_SCENARIO, error);
    return started;
}

testsupport::TestCloud& cloud()
{
    return devicestest::cloud();
}

bool refresh(const devicestest::Account& account, std::string* error)
{
    // The device-management programs' refresh serves any account of any scenario.
    return devicemanagetest::refreshAccount(account, error);
}

QVector<DeviceTree_t> deviceList()
{
    return MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList());
}

QTimeZone zoneOf(const QString& sIotId)
{
    return IotModel::getInstance()->GetDeviceTimeZone(sIotId);
}

}  // namespace playbacktest
