// Live windows playing in the gallery (live/): one window showing a pattern camera of the
// test cloud, the offline page and the recording time over its picture, the grid filled
// with 25 pattern cameras in each of its eight layouts at the live page's size, one
// window maximised over it, and the live page with the PTZ panel open beside its focused
// window. Real plays: the live play controller with zymedia against a
// test cloud started for the program, drawn under the gallery's virtual X server.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSignalSpy>
#include <QTimer>

#include "BL_LivePlayControl.h"
#include "Common/IotModel.h"
#include "Gallery.h"
#include "LivePageKit.h"
#include "LiveRelay.h"
#include "MediaSetup.h"
#include "QtWait.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveFlowBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveStackWidget.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"
#include "deployment/Deployment.h"

namespace {

constexpr int kWindow = 3;  // window number 4, showing cam04

QString camera(int window)
{
    return QStringLiteral("cam%1").arg(window + 1, 2, 10, QLatin1Char('0'));
}

// The controller of every playing screen, its players made once. The test cloud serves
// the media; zymedia keeps its addresses while the screens of other areas see the
// deployment they had.
BL_LivePlayControl& controller()
{
    static BL_LivePlayControl* live = [] {
        const QByteArray before = qgetenv("OMBREL_DEPLOYMENT");
        testsupport::programMediaCloud();
        if (before.isNull())
            qunsetenv("OMBREL_DEPLOYMENT");
        else
            qputenv("OMBREL_DEPLOYMENT", before);
        deployment::reload();
        for (int i = 0; i < UI_SplitDisplay::kLiveCount; ++i)
            IotModel::getInstance()->SetOneClickMasking(camera(i), 0);
        auto* made = new BL_LivePlayControl;
        made->InitLivePlayers();
        return made;
    }();
    return *live;
}

// Counts the first frames that reached the page.
class FirstFrames {
public:
    FirstFrames()
    {
        m_connection = QObject::connect(&controller(), &BL_LivePlayControl::sig_LiveFirstFrameArrived,
                                        [this](int) { ++m_nCount; });
    }
    ~FirstFrames() { QObject::disconnect(m_connection); }
    // Until n first frames came, then a moment for the pictures to be drawn.
    void wait(int n)
    {
        testsupport::waitUntil([&] { return m_nCount >= n; }, 60000);
        testsupport::waitUntil([] { return false; }, 600);
    }

private:
    QMetaObject::Connection m_connection;
    int m_nCount = 0;
};

QImage ofScreen(QWidget& widget)
{
    return gallery::shotOfScreen(widget, QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}

// Window number 4 at 640 x 360 playing cam04, then put into a state over its picture.
QImage playingWindow(const std::function<void(UI_Live&)>& over)
{
    UI_Live live;
    live.resize(640, 360);
    live.setIndex(kWindow);
    liverelay::connect(live, controller());
    live.show();
    FirstFrames frames;
    live.SelIot(camera(kWindow), false);
    frames.wait(1);
    over(live);
    const QImage picture = ofScreen(live);
    live.stopFocusPlay();
    controller().slot_StopPlay(kWindow);
    return picture;
}

void nothing(UI_Live&) {}

void offline(UI_Live& live)
{
    live.setUpdateIotStatus(3, 1700000000000LL);
}

// The recording time after that many seconds.
std::function<void(UI_Live&)> recording(int seconds)
{
    return [seconds](UI_Live& live) {
        live.showRecordTime(true);
        if (auto* bar = live.findChild<UI_LiveFlowBar*>())
            uikit::fire(bar->findChild<QTimer*>(), seconds);
    };
}

// The grid at the live page's size, all 25 windows playing; made by the first grid screen
// and ended by the last.
std::unique_ptr<UI_SplitDisplay>& grid()
{
    static auto* held = new std::unique_ptr<UI_SplitDisplay>;
    return *held;
}

UI_SplitDisplay& playingGrid()
{
    if (!grid()) {
        grid() = std::make_unique<UI_SplitDisplay>();
        grid()->resize(1338, 756);
        liverelay::connect(*grid(), controller());
        grid()->slot_ChangeDisplay(25);
        grid()->show();
        FirstFrames frames;
        for (int i = 0; i < UI_SplitDisplay::kLiveCount; ++i)
            grid()->liveAt(i)->SelIot(camera(i), false);
        frames.wait(UI_SplitDisplay::kLiveCount);
    }
    return *grid();
}

QImage gridIn(int count)
{
    UI_SplitDisplay& shown = playingGrid();
    FirstFrames frames;
    QSignalSpy restarts(&shown, &UI_SplitDisplay::sig_LiveStartPlay);
    shown.slot_ChangeDisplay(count);
    frames.wait(restarts.size());
    return ofScreen(shown);
}

// Window number 5 maximised; the grid's plays end with this screen.
QImage maximised()
{
    UI_SplitDisplay& shown = playingGrid();
    shown.slot_ChangeDisplay(6);
    uikit::doubleClick(shown.liveAt(4));
    testsupport::waitUntil([] { return false; }, 600);
    const QImage picture = ofScreen(shown);
    shown.StopAllPlay();
    grid().reset();
    return picture;
}

// The page widened by the panel's 174 px, its focused window playing cam04 with every
// capability, the PTZ panel opened from the tool bar.
QImage pageWithPtzOpen()
{
    pagekit::addDevice({camera(kWindow)});
    UI_LiveStackWidget page;
    page.resize(1028 + 174, 673);
    liverelay::connect(*page.splitDisplay(), controller());
    page.show();
    FirstFrames frames;
    page.PlayIot(camera(kWindow));
    frames.wait(1);
    uikit::click(uikit::child<UI_PushButton>(page.liveBar(), QStringLiteral("pushButton_PTZ")));
    const QImage picture = ofScreen(page);
    page.StopAllPlay();
    return picture;
}

const int registered = gallery::add({
    {"live", "window_playing_pattern", [] { return playingWindow(nothing); }, false},
    {"live", "window_offline_over_picture", [] { return playingWindow(offline); }},
    {"live", "window_recording_00_07", [] { return playingWindow(recording(7)); }, false},
    {"live", "window_recording_01_00_00", [] { return playingWindow(recording(3600)); }, false},
    {"live", "grid_playing_1", [] { return gridIn(1); }, false},
    {"live", "grid_playing_4", [] { return gridIn(4); }, false},
    {"live", "grid_playing_6", [] { return gridIn(6); }, false},
    {"live", "grid_playing_8", [] { return gridIn(8); }, false},
    {"live", "grid_playing_9", [] { return gridIn(9); }, false},
    {"live", "grid_playing_13", [] { return gridIn(13); }, false},
    {"live", "grid_playing_16", [] { return gridIn(16); }, false},
    {"live", "grid_playing_25", [] { return gridIn(25); }, false},
    {"live", "grid_playing_maximised", maximised, false},
    {"live", "page_ptz_open", pageWithPtzOpen},
});

}  // namespace
