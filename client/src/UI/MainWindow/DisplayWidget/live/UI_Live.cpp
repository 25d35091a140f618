#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"

#include <QDateTime>
#include <QTimeZone>
#include <QGridLayout>
#include <QMouseEvent>
#include <QTimer>

#include <glog/logging.h>

#include "Common/CRenderYuv420p.h"
#include "Common/IotModel.h"
#include "Common/RenderViewMgr.h"
#include "Common/SharedConstants.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveFlowBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveLoading.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveTips.h"
#include "ui_UI_Live.h"

namespace {

constexpr int kLoadingHeight = 45;
constexpr int kFlowBarBottomGap = 10;

RenderViewMgr* views()
{
    return RenderViewMgr::getInstance();
}

IotModel* devices()
{
    return IotModel::getInstance();
}

}  // namespace

UI_Live::UI_Live(QWidget* parent) : QWidget(parent), ui(new Ui::UI_Live)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_LIVE_FRAME);
    setFocusPolicy(Qt::NoFocus);

    m_pLayout = new QGridLayout(this);
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(1, 1, 1, 1);

    m_pTips = new UI_LiveTips(this);
    m_pTips->setTipsType(UI_LiveTips::kIdle);
    m_pTips->move(2, 2);
    m_pTips->setFixedSize(width() - 4, height() - 4);
    m_pTips->show();

    m_pViewTimer = new QTimer(this);
    m_pViewTimer->setObjectName(QStringLiteral("m_pViewTimer"));
    m_pViewTimer->setInterval(kViewTickMs);
    m_pRearmTimer = new QTimer(this);
    m_pRearmTimer->setObjectName(QStringLiteral("m_pRearmTimer"));
    m_pRearmTimer->setSingleShot(true);
    m_pRearmTimer->setInterval(kRearmMs);

    connect(m_pViewTimer, &QTimer::timeout, this, &UI_Live::onViewTimer);
    connect(m_pRearmTimer, &QTimer::timeout, this, &UI_Live::onRearm);
    connect(m_pTips, &UI_LiveTips::sig_Retry, this, &UI_Live::slot_Retry);
    connectPressAndRelease();
    connect(this, &UI_Live::sig_MouseDoubleClick, this, &UI_Live::slot_MouseDoubleClick, Qt::DirectConnection);
    // The children's style already read this window's sheet; polished now, a later change
    // of the frame (the grid focuses window 0 before it is shown) is applied at once
    // rather than lost to the rules read then.
    ensurePolished();
}

UI_Live::~UI_Live()
{
    // The view belongs to RenderViewMgr: hand it back rather than let it die with the window.
    detachView();
    delete ui;
}

// ---- binding and stopping -------------------------------------------------------------

void UI_Live::SelIot(const QString& sIotId, bool bNotify)
{
    if (sIotId.isEmpty()) {
        LOG(ERROR) << "SelIot param sIotId is empty, please check the data source.";
        return;
    }
    if (devices()->GetOneClickMasking(sIotId) == 1) {
        showShutteredDevice(sIotId);
        return;
    }
    StopPlay();
    LOG(INFO) << "UI_Live::SelIot Start index:" << m_nIndex << " sIotId:" << sIotId.toStdString();
    m_sLastIotId = sIotId;
    m_pTips->setIotId(sIotId);
    m_pViewTimer->start(kViewTickMs);
    // The controller binds whatever view the manager holds when the request arrives, so
    // the new view is in place first.
    attachNewView();
    emit sig_LiveStartPlay(m_nIndex, sIotId, m_nResolutionType == 1 ? 1 : 0);
    makeOverlays();
    LOG(INFO) << "UI_Live::SelIot " << sIotId.toStdString() << ", curView: " << m_nIndex;
    if (bNotify)
        emit sig_SelIotSuccess(m_nIndex, sIotId);
}

// A device with its lens shuttered gets the shutter page and no stream. A window that held
// another device lets it go first, so nothing of it streams on under the page.
void UI_Live::showShutteredDevice(const QString& sIotId)
{
    if (!m_sLastIotId.isEmpty() && m_sLastIotId != sIotId) {
        StopPlay();
        if (m_pFlowBar) {
            m_pFlowBar->stopTiming();
            m_pFlowBar->hide();
        }
        emit sig_LiveStopPlay(m_nIndex);
    }
    showTips(UI_LiveTips::kMasked);
    tellToolBar(sIotId);
    m_sLastIotId = sIotId;
    m_pTips->setIotId(sIotId);
}

void UI_Live::StopPlay()
{
    if (m_pLoading)
        m_pLoading->hide();
    if (m_sLastIotId.isEmpty()) {
        LOG(INFO) << "m_sLastIotId is empty, not be Living. m_sLastIotId:";
        return;
    }
    tellToolBar(QString());
    if (devices()->GetOneClickMasking(m_sLastIotId) != 1) {
        m_nViewSeconds = 0;
        m_pViewTimer->stop();
        m_sLastIotId.clear();
        LOG(INFO) << "UI_Live::StopPlay index:" << m_nIndex;
    } else {
        LOG(INFO) << "Live is Masking, can't stop play again. m_sLastIotId:" << m_sLastIotId.toStdString();
        m_sLastIotId.clear();
    }
    // Normally out already when the shutter closed; a view left in (the shutter flag
    // changed without the window being told) goes back as well.
    detachView();
}

void UI_Live::resetLive()
{
    StopPlay();
    showTips(UI_LiveTips::kIdle);
    m_pTips->setIotId(QString());
}

void UI_Live::stopFocusPlay()
{
    LOG(INFO) << "UI_Live::stopFocusPlay index:" << m_nIndex << " sIotId:" << m_sLastIotId.toStdString();
    StopPlay();
    showTips(UI_LiveTips::kIdle);
    m_pTips->setIotId(QString());
    tellToolBar(m_sLastIotId);
}

// ---- the view and the overlays --------------------------------------------------------

void UI_Live::attachNewView()
{
    views()->ResetLiveView(m_nIndex);
    if (CRenderYuv420p* view = views()->GetLiveView(m_nIndex))
        m_pLayout->addWidget(view, 0, 0);
}

void UI_Live::detachView()
{
    CRenderYuv420p* view = views()->GetLiveView(m_nIndex);
    if (!view || view->parentWidget() != this)
        return;
    m_pLayout->removeWidget(view);
    view->setParent(nullptr);
}

// A fresh recording overlay (hidden) and loading strip (shown) for a new start; the state
// page goes. Each is raised when shown: the view entered the layout after them.
void UI_Live::makeOverlays()
{
    delete m_pFlowBar;
    m_pFlowBar = new UI_LiveFlowBar(this);
    placeFlowBar();
    m_pFlowBar->hide();

    m_pTips->hide();

    delete m_pLoading;
    m_pLoading = new UI_LiveLoading(this);
    placeLoading();
    m_pLoading->show();
    m_pLoading->raise();
}

void UI_Live::placeFlowBar()
{
    m_pFlowBar->move(width() / 2 - m_pFlowBar->width() / 2, height() - m_pFlowBar->height() - kFlowBarBottomGap);
}

void UI_Live::placeLoading()
{
    m_pLoading->resize(width(), kLoadingHeight);
    m_pLoading->move(0, height() / 2 - 20);
}

// Shown within the window, whether or not the window itself is on screen: hidden windows
// of the grid keep playing and keep their states.
bool UI_Live::loadingShown() const
{
    return m_pLoading && !m_pLoading->isHidden();
}

void UI_Live::showTips(int type)
{
    m_pTips->setTipsType(type);
    m_pTips->show();
    m_pTips->raise();
}

void UI_Live::showRecordTime(bool bShow)
{
    if (!m_pFlowBar)
        return;
    if (bShow) {
        m_pFlowBar->startTiming();
        placeFlowBar();
        m_pFlowBar->show();
        m_pFlowBar->raise();
    } else {
        m_pFlowBar->stopTiming();
        m_pFlowBar->hide();
    }
}

void UI_Live::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_pTips->setFixedSize(width() - 4, height() - 4);
    if (m_pFlowBar)
        placeFlowBar();
    if (m_pLoading)
        placeLoading();
}

// ---- simple state ---------------------------------------------------------------------

void UI_Live::setIndex(int index)
{
    m_nIndex = index;
    m_pTips->setIndex(index);
}

int UI_Live::getIndex() const
{
    return m_nIndex;
}

bool UI_Live::isFocus() const
{
    return m_bFocus;
}

QString UI_Live::getLastIotId() const
{
    return m_sLastIotId;
}

QString UI_Live::getTipsIotId() const
{
    return m_pTips->getIotId();
}

bool UI_Live::isMaximized() const
{
    return m_bMaximized;
}

int UI_Live::getResolutionType() const
{
    return m_nResolutionType;
}

void UI_Live::tellToolBar(const QString& sIotId)
{
    if (m_bFocus)
        emit sig_UpdateBtnState(sIotId);
}

void UI_Live::setLiveFocus(bool bFocus)
{
    m_bFocus = bFocus;
    if (!bFocus) {
        setStyleSheet(STYLE_LIVE_FRAME);
        return;
    }
    setStyleSheet(STYLE_LIVE_FRAME_FOCUSED);
    // The tool bar stays inactive until the first picture.
    emit sig_UpdateBtnState(loadingShown() ? QString() : m_sLastIotId);
}

void UI_Live::setResolutionType(int ResolutionType)
{
    LOG(INFO) << "ResolutionType :" << ResolutionType;
    if (ResolutionType == m_nResolutionType)
        return;
    m_nResolutionType = ResolutionType;
    if (!m_sLastIotId.isEmpty()) {
        LOG(INFO) << " Change the Resolution.";
        SelIot(getTipsIotId(), true);
    }
}

void UI_Live::setVideoAutoPause(bool bOn)
{
    m_bVideoAutoPause = bOn;
    if (bOn)
        m_nViewSeconds = 0;
}

// ---- results --------------------------------------------------------------------------

void UI_Live::setLiveFirstFrameArrived()
{
    if (m_pLoading)
        m_pLoading->hide();
    if (m_bFocus) {
        emit sig_UpdateBtnState(m_sLastIotId);
        emit sig_UpdateResolution(m_sLastIotId, m_nResolutionType);
    }
}

void UI_Live::setLivePlayError(int code, int subCode, const QString& message)
{
    if (m_sLastIotId.isEmpty())
        return;
    LOG(INFO) << "setLivePlayError code:" << code << " subCode" << subCode << " message" << message.toStdString();
    StopPlay();
    showTips(UI_LiveTips::kPlayError);
    tellToolBar(m_sLastIotId);
}

void UI_Live::setOneClickMaskingStatus(const QString& sIotId, int nOneClickMasking, qlonglong nTime)
{
    Q_UNUSED(nTime)
    if (nOneClickMasking == 1) {
        if (m_pLoading)
            m_pLoading->hide();
        m_nViewSeconds = 0;
        m_pViewTimer->stop();
        tellToolBar(m_sLastIotId);
        LOG(INFO) << "UI_Live::StopPlay OneClickMask index:" << m_nIndex;
        detachView();
        showTips(UI_LiveTips::kMasked);
    } else if (nOneClickMasking == 0) {
        m_sLastIotId.clear();
        SelIot(sIotId, true);
    }
}

void UI_Live::setRemainConnNumStatus(const QString& sIotId, int nRemainConnNum, qlonglong nTime)
{
    Q_UNUSED(nTime)
    LOG(INFO) << "setRemainConnNumStatus sIotId:" << sIotId.toStdString() << " nRemainConnNum:" << nRemainConnNum;
    if (nRemainConnNum != 0)
        return;
    // The stream goes as at the viewing limit: a freed window must not keep it running
    // unseen while the device is dropped into another one.
    if (!m_sLastIotId.isEmpty())
        emit sig_LiveStopPlay(m_nIndex);
    StopPlay();
    showTips(UI_LiveTips::kOverLimit);
    tellToolBar(m_sLastIotId);
}

void UI_Live::setUpdateIotStatus(int nStatus, qlonglong nTime)
{
    if (nStatus == 1) {
        LOG(INFO) << "setUpdateIotStatus nStatus:" << 1 << " slot_Retry.";
        if (!m_pTips->isHidden())
            SelIot(getTipsIotId(), true);
        return;
    }
    const QTimeZone zone = devices()->GetDeviceTimeZone(getTipsIotId());
    const QString sTime =
        QDateTime::fromMSecsSinceEpoch(nTime, zone).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    m_pTips->setOfflineTime(sTime);
    showTips(UI_LiveTips::kOffline);
    LOG(INFO) << "setUpdateIotStatus nStatus:" << nStatus << " Time:" << sTime.toStdString();
}

void UI_Live::slot_Retry()
{
    SelIot(getTipsIotId(), true);
}

void UI_Live::onViewTimer()
{
    if (!m_bVideoAutoPause)
        return;
    if (++m_nViewSeconds <= kViewLimitTicks)
        return;
    LOG(INFO) << " Time Over Limit! Stop Live index:" << m_nIndex;
    emit sig_LiveStopPlay(m_nIndex);
    StopPlay();
    showTips(UI_LiveTips::kPaused);
    tellToolBar(m_sLastIotId);
}

// ---- mouse ----------------------------------------------------------------------------

void UI_Live::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_MousePress(event);
}

void UI_Live::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_MouseRelease(event);
}

void UI_Live::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_MouseDoubleClick(event);
}

void UI_Live::mouseMoveEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
}

void UI_Live::slot_MousePress(QMouseEvent* event)
{
    Q_UNUSED(event)
    LOG(INFO) << "slot_MousePress(QMouseEvent *event)";
    emit sig_FocusChange(m_sLastIotId, false, m_nIndex);
}

void UI_Live::slot_MouseRelease(QMouseEvent* event)
{
    LOG(INFO) << "slot_MouseRelease(QMouseEvent *event)";
    const QPoint p = event->pos();
    const bool bOutside = p.x() < 0 || p.x() > width() || p.y() < 0 || p.y() > height();
    if (bOutside) {
        LOG(INFO) << "out cur UI_Live::mouseReleaseEvent" << " x:" << p.x() << " y:" << p.y() << " w:" << width()
                  << " h:" << height();
        emit sig_DragLive(p, m_nIndex);
    } else {
        LOG(INFO) << "keep in area UI_Live::mouseReleaseEvent" << " x:" << p.x() << " y:" << p.y()
                  << " w:" << width() << " h:" << height();
    }
}

void UI_Live::slot_MouseDoubleClick(QMouseEvent* event)
{
    Q_UNUSED(event)
    LOG(INFO) << "slot_MouseDoubleClick(QMouseEvent *event)";
    if (m_bMaximized) {
        m_bMaximized = false;
        // The press and release of the restoring double-click must not count as a focus
        // change or a drag: they come back a moment later.
        m_pRearmTimer->start();
    } else {
        m_bMaximized = true;
        m_pRearmTimer->stop();
        disconnectPressAndRelease();
    }
    emit sig_LiveDoubleClicked(m_nIndex, m_bMaximized);
}

void UI_Live::endMaximize()
{
    m_bMaximized = false;
    m_pRearmTimer->stop();
    connectPressAndRelease();
}

void UI_Live::onRearm()
{
    if (!m_bMaximized)
        connectPressAndRelease();
}

void UI_Live::connectPressAndRelease()
{
    const auto kind = static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::UniqueConnection);
    connect(this, &UI_Live::sig_MousePress, this, &UI_Live::slot_MousePress, kind);
    connect(this, &UI_Live::sig_MouseRelease, this, &UI_Live::slot_MouseRelease, kind);
}

void UI_Live::disconnectPressAndRelease()
{
    disconnect(this, &UI_Live::sig_MousePress, this, &UI_Live::slot_MousePress);
    disconnect(this, &UI_Live::sig_MouseRelease, this, &UI_Live::slot_MouseRelease);
}
