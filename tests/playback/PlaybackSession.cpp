/*
 * Brings the playback test programs to a known start and reads back what they show. The calls have
 * an order: the session starts first, then a refresh signs an account in and fills the IotModel
 * singleton, and only then do the device list and zones hold the scenario's data. Session, cloud
 * and refresh are passed on to the device test helpers.
 */
#include "PlaybackSession.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>

#include "DeviceManageSession.h"
#include "IotModel.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_FlowTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_Playback.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackTips.h"

namespace playbacktest {

const devicestest::Account kPlayback{"playback@example.com", "Play#back-2024", "playback"};
const devicestest::Account kOther{"pbother@example.com", "Pb#other-2024", "playback-b"};

bool startSession(std::string* error)
{
    static bool started = false;
    // A failed start leaves the flag false, so the next call tries again; after a success the
    // short circuit leaves error untouched.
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

bool startWithPlaybackAccount(std::string* error)
{
    return startSession(error) && refresh(kPlayback, error);
}

QVector<DeviceTree_t> deviceList()
{
    return MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList());
}

QTimeZone zoneOf(const QString& sIotId)
{
    return IotModel::getInstance()->GetDeviceTimeZone(sIotId);
}

void deliver()
{
    // Handling one event can post another, so one round could leave results behind.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Deferred deletions wait for control to return to the event loop, so they are asked for by
    // type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString shown(UI_Playback* window)
{
    auto* tips = window->findChild<UI_PlaybackTips*>("m_pPlaybackTips");
    // isHidden reads the widget's own flag, so the answer holds even when its window is not on
    // screen.
    if (tips && !tips->isHidden()) {
        const QString page = tips->findChild<QStackedWidget*>("stackedWidget")->currentWidget()->objectName();
        if (page == "page_VodEmpty")
            return "tips empty";
        if (page == "page_Offline")
            return "tips offline " + tips->findChild<QLabel*>("label_offtime")->text();
        return "tips " + tips->findChild<QLabel*>("label_Text")->text();
    }
    // A replaced overlay lingers, hidden, until the event loop deletes it.
    for (UI_FlowTips* flow : window->findChildren<UI_FlowTips*>("m_FlowTips"))
        if (!flow->isHidden())
            return QStringLiteral("overlay %1").arg(flow->GetUserStyle());
    return window->boundIotId().isEmpty() ? "nothing" : "video";
}

}  // namespace playbacktest
