/*
 * Keeps one window in step with a player it does not control: it borrows a video view, covers it
 * with notices and asks for pauses, stops and refreshes by signal. SelIot starts a binding, the
 * first frame takes the loading overlay away and starts the viewing timer, and StopPlay ends the
 * binding. Clearing, an empty day and a play error all go through StopPlay before their tip page
 * comes up. The bound id in m_sLastIotId filters several of the reports that name a device. The
 * two overlays made by SelIot are null before its first call, so their users test them.
 */
#include "UI/MainWindow/DisplayWidget/Playback/UI_Playback.h"

#include <QDateTime>
#include <QGridLayout>
#include <QMouseEvent>
#include <QTimer>

#include <glog/logging.h>

#include "Common/CRenderYuv420p.h"
#include "Common/IotModel.h"
#include "Common/RenderViewMgr.h"
#include "Common/SharedConstants.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_FlowTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveFlowBar.h"
#include "ui_UI_Playback.h"

namespace {

constexpr int kFlowTipsWidth = 360;
constexpr int kFlowTipsHeight = 140;
// The recording-duration overlay sits this far above the window's bottom edge.
constexpr int kFlowBarFromBottom = 36;
constexpr int kTipsInset = 2;

// The two device states that setUpdateIotStatus acts on; other values are ignored.
constexpr int kOnline = 1;
constexpr int kOffline = 3;

// Turns a storage status into a tip page number for SetTipsType. Statuses 2 to 5 become 11 to 14,
// -1 is a missing right, and a value without a case reads as no card.
int sdTipsType(int nStorageStatus)
{
    switch (nStorageStatus) {
    case 0: return UI_PlaybackTips::kNoSdCard;
    case 2: return 11;
    case 3: return 12;
    case 4: return 13;
    case 5: return 14;
    case -1: return UI_PlaybackTips::kNoLocalPlaybackRight;
    default: return UI_PlaybackTips::kNoSdCard;
    }
}

// Old overlays go with the event loop: the new selection may have started from a click on
// one of their own buttons.
void retire(QWidget* widget)
{
    if (!widget)
        return;
    // Hidden at once because the deletion waits for the event loop. Disconnecting cuts the
    // overlay's own signals, so a retired one no longer reaches this window. The caller has to
    // replace its pointer straight afterwards.
    widget->hide();
    widget->disconnect();
    widget->deleteLater();
}

}  // namespace

UI_Playback::UI_Playback(QWidget* parent) : QWidget(parent), ui(new Ui::UI_Playback)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_PLAYBACK_WINDOW);
    // The layout holds just the video view. The tip page and overlays lie on top of it and are
    // placed by hand in placeParts.
    m_GLayout = new QGridLayout(this);
    m_GLayout->setSpacing(0);
    m_GLayout->setContentsMargins(1, 1, 1, 1);
    m_pPlaybackTips = new UI_PlaybackTips(this);
    m_pPlaybackTips->setObjectName(QStringLiteral("m_pPlaybackTips"));
    m_pViewTimer = new QTimer(this);
    m_pViewTimer->setObjectName(QStringLiteral("m_pViewTimer"));
    m_pViewTimer->setInterval(kViewTickMs);
    placeParts();
    connect(m_pViewTimer, &QTimer::timeout, this, &UI_Playback::OnViewTick);
    connect(m_pPlaybackTips, &UI_PlaybackTips::sig_VodEmptyTips, this, &UI_Playback::sig_VodEmptyTips);
    connect(m_pPlaybackTips, &UI_PlaybackTips::sig_Refresh, this, &UI_Playback::sig_Refresh);
}

UI_Playback::~UI_Playback()
{
    // The view is the manager's: hand it back rather than delete it with the window.
    if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetPlaybackView(m_index)) {
        // Qt deletes children with their parent, so a view still sitting here must be detached
        // first. A view with another parent, or none after StopPlay, is left alone.
        if (view->parentWidget() == this)
            view->setParent(nullptr);
    }
    delete ui;
}

QString UI_Playback::logHead() const
{
    return QStringLiteral(" [%1]").arg(m_index);
}

void UI_Playback::SelIot(const QString& sIotId)
{
    // Refused before anything is touched, so an earlier binding stays as it was.
    if (sIotId.isEmpty()) {
        LOG(ERROR) << logHead().toStdString() << "SelIot param sIotId is empty, please check the data source.";
        return;
    }
    m_pPlaybackTips->hide();
    LOG(INFO) << "Playback SelIot index[" << m_index << "] m_sLastIotId:" << m_sLastIotId.toStdString();

    RenderViewMgr* views = RenderViewMgr::getInstance();
    // The reset comes before the lookup, so the pointer put into the layout is the one valid after
    // it.
    views->ResetPlaybackView(m_index);
    if (CRenderYuv420p* view = views->GetPlaybackView(m_index)) {
        // Adding the view to the layout also makes it a child of this window, which is what the
        // destructor tests and StopPlay undoes. It needs its own show() because StopPlay hides it.
        m_GLayout->addWidget(view, 0, 0);
        view->show();
    }
    m_sLastIotId = sIotId;

    retire(m_pFlowBar);
    m_pFlowBar = new UI_LiveFlowBar(this);
    m_pFlowBar->setObjectName(QStringLiteral("m_pFlowBar"));
    m_pFlowBar->hide();

    retire(m_FlowTips);
    m_FlowTips = new UI_FlowTips(this);
    m_FlowTips->setObjectName(QStringLiteral("m_FlowTips"));
    m_FlowTips->resize(kFlowTipsWidth, kFlowTipsHeight);
    // The overlay is the context object of both connections, so the lambdas, which use this
    // window, end together with the overlay they belong to.
    connect(m_FlowTips, &UI_FlowTips::sig_ContinuePlay, m_FlowTips, [this] { emit sig_VodPause(false); });
    connect(m_FlowTips, &UI_FlowTips::sig_RefreshVod, m_FlowTips, [this] { emit sig_Refresh(); });
    // No resize need follow a new selection, so the overlays just made are placed here.
    placeParts();
    m_FlowTips->show();
    m_FlowTips->raise();
}

void UI_Playback::StopPlay()
{
    LOG(WARNING) << "[" << m_index << "] call StopPlay.";
    // Makes a repeated stop harmless: the id is cleared at the end, so a second call emits no
    // second sig_StopPlay.
    if (m_sLastIotId.isEmpty()) {
        LOG(INFO) << "[" << m_index << "] callend m_sLastIotId is empty, not be Playback.";
        return;
    }
    hideFlowTips();
    if (m_pFlowBar)
        m_pFlowBar->hide();
    m_pViewTimer->stop();
    // Sent while the id is still bound and the view still in place, so a directly connected slot
    // can read boundIotId().
    emit sig_StopPlay(m_index);

    LOG(WARNING) << "[" << m_index << "] callend StopPlay. m_GLayout->removeWidget m_sLastIotId"
                 << m_sLastIotId.toStdString();
    if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetPlaybackView(m_index)) {
        // Taking a widget out of a layout changes neither its visibility nor its parent, so both
        // are undone separately. Without the last step the view would be deleted with this window.
        m_GLayout->removeWidget(view);
        view->hide();
        view->setParent(nullptr);
    }
    m_sLastIotId.clear();
}

void UI_Playback::ClearPlaybackCache()
{
    LOG(WARNING) << logHead().toStdString() << "ClearPlaybackCache.";
    StopPlay();
    // StopPlay returns early when no device is bound, so the overlay is hidden here for that case
    // too.
    hideFlowTips();
    showTipsType(UI_PlaybackTips::kChooseDevice);
}

void UI_Playback::setVodEmpty()
{
    LOG(WARNING) << logHead().toStdString() << "setVodEmpty.";
    StopPlay();
    hideFlowTips();
    showTipsType(UI_PlaybackTips::kEmpty);
}

void UI_Playback::setVodPlayError(int nPlayId, int code, int subCode, const QString& message)
{
    LOG(WARNING) << logHead().toStdString() << "setVodPlayError nPlayId:" << nPlayId << " code:" << code
                 << " subcode:" << subCode << " msg:" << message.toStdString();
    // Leaves the window without a device, so later status or completion reports for the failed id
    // are ignored until the next SelIot.
    StopPlay();
    hideFlowTips();
    showTipsType(UI_PlaybackTips::kPlayError);
    if (m_pFlowBar) {
        // StopPlay merely hides the duration overlay; its timing is ended here.
        m_pFlowBar->stopTiming();
        m_pFlowBar->hide();
    }
}

void UI_Playback::setVodFirstFrameArrived()
{
    hideFlowTips();
    // Starting a running timer begins its current second anew; the count of seconds already viewed
    // is not touched.
    m_pViewTimer->start(kViewTickMs);
    emit sig_UpdateBtnStates();
}

void UI_Playback::setVodPlayCompletion(const QString& sIotId)
{
    if (sIotId == m_sLastIotId && m_FlowTips) {
        m_FlowTips->SetUserStyle(UI_FlowTips::_FlowVodEnd);
        m_FlowTips->show();
        m_FlowTips->raise();
    }
    LOG(INFO) << "m_index:" << m_index << " sIotId:" << sIotId.toStdString();
}

void UI_Playback::setSeekOverRange(bool bOver)
{
    if (!m_FlowTips)
        return;
    if (bOver) {
        m_FlowTips->SetUserStyle(UI_FlowTips::_FlowSeekOverRange);
        m_FlowTips->show();
        m_FlowTips->raise();
        LOG(INFO) << "m_FlowTips->SetUserStyle(_FlowSeekOverRange)";
    } else if (m_FlowTips->isVisible()) {
        // Hides the overlay whatever its style, so a loading or end notice also goes once a seek
        // lands inside the range.
        m_FlowTips->hide();
        LOG(INFO) << "Hide FlowSeekOverRange Tips";
    }
}

void UI_Playback::setRemainConnNumStatus(const QString& sIotId)
{
    LOG(INFO) << logHead().toStdString() << "Platback RemainConn sIotId:" << sIotId.toStdString()
              << " last:" << m_sLastIotId.toStdString();
    // The device stays bound under the tip page, so a later online report for it can still ask for
    // a refresh.
    if (sIotId == m_sLastIotId)
        showTipsType(UI_PlaybackTips::kOverLimit);
}

void UI_Playback::setUpdateIotStatus(const QString& sIotId, int nStatus, qlonglong nTime)
{
    // The empty test is needed because an unbound window has an empty id itself, which would
    // otherwise match.
    if (sIotId.isEmpty() || sIotId != m_sLastIotId) {
        LOG(INFO) << "[" << m_index << "]cur wid is playing or sIotId is empty. setUpdateIotStatus sIotId:"
                  << sIotId.toStdString();
        return;
    }
    if (nStatus == kOnline) {
        LOG(INFO) << "UI_Playback::setUpdateIotStatus sIotId:" << sIotId.toStdString() << " [" << m_index << "]"
                  << " nStatus:" << nStatus << " slot_Retry.";
        // A visible tip page means nothing is being watched. Without this test a repeated online
        // report would restart a running playback.
        if (m_pPlaybackTips->isVisible())
            emit sig_Refresh();
    } else if (nStatus == kOffline) {
        // In the device's own zone, as its offline page reads when it is chosen.
        const QTimeZone zone = IotModel::getInstance()->GetDeviceTimeZone(sIotId);
        const QString sTime = QDateTime::fromMSecsSinceEpoch(nTime, zone).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        // The binding is kept: when the device comes back, its online report finds this page
        // visible and triggers the refresh.
        ShowOffline(sTime);
        LOG(INFO) << "UI_Playback::setUpdateIotStatus sIotId:" << sIotId.toStdString() << " [" << m_index << "]"
                  << " nStatus:" << nStatus << " offlineTime:" << sTime.toStdString();
    }
}

void UI_Playback::setVodPlayStatus(const QString&, int) {}

void UI_Playback::setPauseTime(bool bPause)
{
    if (bPause) {
        // Paused time does not count towards the viewing limit. After 300 counted seconds and a
        // pause, counting goes on from 300.
        m_pViewTimer->stop();
    } else {
        m_pViewTimer->start(kViewTickMs);
        // Resuming takes away the pause notice alone; a loading, end or seek notice stays up.
        if (m_FlowTips && m_FlowTips->GetUserStyle() == UI_FlowTips::_FlowVodPause && m_FlowTips->isVisible()) {
            m_FlowTips->hide();
            LOG(INFO) << logHead().toStdString() << "setPauseTime m_FlowTips->setHidden(true).";
        }
    }
    if (m_pFlowBar)
        m_pFlowBar->pauseTiming(bPause);
}

void UI_Playback::ContinuePlay()
{
    if (m_FlowTips) {
        m_FlowTips->hide();
        LOG(INFO) << logHead().toStdString() << "m_FlowTips->setHidden(true)";
    }
    m_pViewTimer->start(kViewTickMs);
    if (m_pFlowBar)
        m_pFlowBar->hide();
}

void UI_Playback::setRecordStatus(bool bRecord)
{
    if (!m_pFlowBar)
        return;
    if (bRecord) {
        m_pFlowBar->startTiming();
        // With a window height of 400 the overlay's top is at 364; placeParts repeats this on a
        // resize.
        m_pFlowBar->move(kTipsInset, height() - kFlowBarFromBottom);
        m_pFlowBar->show();
        m_pFlowBar->raise();
    } else {
        m_pFlowBar->stopTiming();
        m_pFlowBar->hide();
    }
}

void UI_Playback::setVideoAutoPause(bool bOn)
{
    m_bVideoAutoPause = bOn;
    // Switching the limit on grants a full span. Switching it off leaves the count alone, and
    // OnViewTick then stops adding to it.
    if (bOn)
        m_nViewCount = 0;
}

void UI_Playback::ShowOffline(const QString& sTime)
{
    m_pPlaybackTips->SetOffline(sTime);
    showTipPage();
}

void UI_Playback::ShowCloudTips(int nStatus)
{
    // Any other status shows the page with the tip it had before.
    if (nStatus == -1)
        m_pPlaybackTips->SetTipsType(UI_PlaybackTips::kNoPlaybackRight);
    else if (nStatus == 0)
        m_pPlaybackTips->SetTipsType(UI_PlaybackTips::kCloudServiceOff);
    showTipPage();
}

void UI_Playback::ShowSDTips(int nStorageStatus)
{
    showTipsType(sdTipsType(nStorageStatus));
}

void UI_Playback::ShowHddTips(int nDiskState)
{
    showTipsType(nDiskState == 2 ? UI_PlaybackTips::kNoHdd : UI_PlaybackTips::kHddError);
}

void UI_Playback::ShowNotSupportTips()
{
    showTipsType(UI_PlaybackTips::kNotSupported);
}

void UI_Playback::OnViewTick()
{
    if (!m_bVideoAutoPause)
        return;
    // Ticks 1 to 1200 return here; the 1201st makes the count 1201 and pauses.
    if (++m_nViewCount <= kViewTickLimit)
        return;
    LOG(INFO) << " Time Over Limit! Stop Playback index:" << m_index;
    // Zeroed so that continuing grants a full new span. The timer stays stopped until a resume,
    // ContinuePlay or a first frame starts it.
    m_nViewCount = 0;
    m_pViewTimer->stop();
    emit sig_VodPause(true);
    // Set up after the signal, so the notice ends on top even if a slot answering the pause
    // changed the overlays.
    if (m_FlowTips) {
        m_FlowTips->SetUserStyle(UI_FlowTips::_FlowVodPause);
        m_FlowTips->show();
        m_FlowTips->raise();
        LOG(INFO) << "m_FlowTips->SetUserStyle(_FlowVodPause)";
    }
}

void UI_Playback::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The flag starts as true, so the first double click reports false and the next one true.
    m_bOneWid = !m_bOneWid;
    emit sig_PlaybackDoubleClicked(m_index, m_bOneWid);
}

void UI_Playback::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

void UI_Playback::showTipsType(int type)
{
    m_pPlaybackTips->SetTipsType(type);
    showTipPage();
}

// Raised: the view entered the layout after the tip page was made.
void UI_Playback::showTipPage()
{
    m_pPlaybackTips->show();
    m_pPlaybackTips->raise();
}

void UI_Playback::hideFlowTips()
{
    if (m_FlowTips)
        m_FlowTips->hide();
}

void UI_Playback::placeParts()
{
    m_pPlaybackTips->move(kTipsInset, kTipsInset);
    // A window narrower or lower than 4 pixels would give a negative size; it is held at 0.
    m_pPlaybackTips->setFixedSize(qMax(0, width() - 2 * kTipsInset), qMax(0, height() - 2 * kTipsInset));
    if (m_pFlowBar)
        m_pFlowBar->move(kTipsInset, height() - kFlowBarFromBottom);
    if (m_FlowTips) {
        m_FlowTips->resize(kFlowTipsWidth, kFlowTipsHeight);
        // Centred by hand: a width of 800 gives x = 400 - 180 = 220. In a window narrower than 360
        // x turns negative and both sides are clipped equally.
        m_FlowTips->move(width() / 2 - kFlowTipsWidth / 2, height() / 2 - kFlowTipsHeight / 2);
    }
}
