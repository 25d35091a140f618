// The live page in the gallery (live/): the tool bar for no device, a device with every
// capability, a shared one without rights, a shut lens, while recording and while talking;
// and the stream chooser over the bar. The page with the PTZ panel open plays a camera, so
// it is among the playing screens.

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "Common/IotModel.h"
#include "Gallery.h"
#include "LivePageKit.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveResolution.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveStackWidget.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

using namespace pagekit;

namespace {

const QString kNoRights = QStringLiteral("galleryNoRights");

// The page's devices, in the process-wide model the bar reads.
void devices()
{
    IotModel::getInstance()->ClearDeviceList();
    addDevice({kFull});
    Device masked{kMasked};
    masked.nLensShut = 1;
    addDevice(masked);
    Device shared{kNoRights};
    shared.nOwned = 0;
    shared.nVoice = shared.nVideoControl = shared.nShelter = 0;
    addDevice(shared);
}

// The page at its form size with the device in its focused window, after `then`.
class Page {
public:
    explicit Page(const QString& sIotId)
    {
        devices();
        page.resize(1028, 673);
        page.show();
        if (!sIotId.isEmpty()) {
            page.PlayIot(sIotId);
            page.setLiveFirstFrameArrived(page.splitDisplay()->getFocusIndex());
        }
    }
    UI_PushButton* button(const char* name)
    {
        return uikit::child<UI_PushButton>(page.liveBar(), QString::fromLatin1(name));
    }
    UI_LiveStackWidget page;
};

// The tool bar as it shows under the live windows.
QImage barOf(Page& p)
{
    const QImage whole = gallery::shot(p.page, 100);
    return whole.copy(p.page.liveBar()->geometry());
}

QImage bar(const QString& sIotId, const std::function<void(Page&)>& then = nullptr)
{
    Page p(sIotId);
    if (then)
        then(p);
    return barOf(p);
}

const int registered = gallery::add({
    {"live", "bar_no_device", [] { return bar(QString()); }, false},
    {"live", "bar_all_capabilities", [] { return bar(kFull); }, false},
    {"live", "bar_shared_without_rights", [] { return bar(kNoRights); }, false},
    {"live", "bar_lens_shut", [] { return bar(kMasked); }, false},
    {"live", "bar_recording",
     [] { return bar(kFull, [](Page& p) { uikit::click(p.button("pushButton_Record")); }); }, false},
    {"live", "bar_talking_sound_on",
     [] {
         return bar(kFull, [](Page& p) {
             p.page.setLiveInterComStatus(kFull, 1);
             p.page.setLiveMuteStatus(kFull, false);
             p.page.setLiveStreamTypeStatus(kFull, 1);
         });
     },
     false},
    {"live", "stream_chooser",
     [] {
         Page p(kFull);
         gallery::shot(p.page);
         p.button("pushButton_Resolution")->click();
         p.page.liveBar()->liveResolution()->raise();
         uikit::settle(150);
         const QRect bar = p.page.liveBar()->geometry();
         return uikit::grabScreen(
             QRect(p.page.mapToGlobal(bar.topLeft() - QPoint(0, 100)), QSize(bar.width(), bar.height() + 100)));
     }},
});

}  // namespace
