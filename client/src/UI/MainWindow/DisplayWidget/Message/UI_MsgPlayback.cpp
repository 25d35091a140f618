/*
 * Keeps three layers in one area: the tip page at the bottom, the video view in the grid, and the
 * loading overlay raised on top. StartPlay exchanges the view and makes a new overlay; the first
 * frame hides the overlay. The end, empty and error results run StopPlay, forget the device and
 * then set their tip. That order matters, because StopPlay returns early once the device id is
 * empty.
 */
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgPlayback.h"

#include <QGridLayout>

#include <glog/logging.h>

#include "Common/CRenderYuv420p.h"
#include "Common/RenderViewMgr.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_FlowTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackTips.h"
#include "ui_UI_MsgPlayback.h"

namespace {

const char kAreaStyle[] = "background-color:rgb(55,55,55);border:1px;";
constexpr int kFlowTipsHeight = 80;
constexpr int kOfflinePage = -1;

}  // namespace

UI_MsgPlayback::UI_MsgPlayback(QWidget* parent) : QWidget(parent), ui(new Ui::UI_MsgPlayback)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kAreaStyle));
    m_pLayout = new QGridLayout(this);
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(1, 1, 1, 1);

    m_pPlaybackTips = new UI_PlaybackTips(this);
    // The tip page is not in the grid, so it is placed by hand with a 2 pixel margin: an area of
    // 640 x 360 gives it 636 x 356.
    m_pPlaybackTips->move(2, 2);
    m_pPlaybackTips->setFixedSize(width() - 4, height() - 4);
    showTips(UI_PlaybackTips::kChooseDevice);
    connect(m_pPlaybackTips, &UI_PlaybackTips::sig_Refresh, this, &UI_MsgPlayback::sig_Refresh);
    connect(m_pPlaybackTips, &UI_PlaybackTips::sig_VodEmptyTips, this, &UI_MsgPlayback::sig_VodEmptyTips);
}

UI_MsgPlayback::~UI_MsgPlayback()
{
    // The view is the manager's: out before Qt deletes this area's children.
    releaseView();
    delete ui;
}

void UI_MsgPlayback::releaseView()
{
    CRenderYuv420p* view = RenderViewMgr::getInstance()->GetMsgView(m_nPlayId);
    // A view that sits elsewhere or was already released is left alone, so a second release does
    // no harm.
    if (view == nullptr || view->parentWidget() != this)
        return;
    m_pLayout->removeWidget(view);
    // Without this the area would still be the view's parent and would delete it along with its
    // own children.
    view->setParent(nullptr);
}

void UI_MsgPlayback::StartPlay(QString sIotId)
{
    if (sIotId.isEmpty()) {
        LOG(ERROR) << "sIotId is empty, please check the data source.";
        return;
    }
    releaseView();
    // The view is asked for again after the reset, so no pointer from before it is used.
    RenderViewMgr::getInstance()->ResetMsgView(m_nPlayId);
    if (CRenderYuv420p* view = RenderViewMgr::getInstance()->GetMsgView(m_nPlayId))
        m_pLayout->addWidget(view, 0, 0);
    m_sLastIotId = sIotId;

    // Each start gets a new overlay; on the first one the pointer is null and the delete does
    // nothing.
    delete m_pFlowTips;
    m_pFlowTips = new UI_FlowTips(this);
    placeFlowTips();
    m_pFlowTips->show();
    m_pFlowTips->raise();
}

void UI_MsgPlayback::StopPlay()
{
    if (m_sLastIotId.isEmpty()) {
        LOG(INFO) << "m_sLastIotId is empty, not be Playback.";
        return;
    }
    if (m_pFlowTips)
        m_pFlowTips->hide();
    // The device id stays set here, so StopPlay can run again; the second release finds no view in
    // the area.
    releaseView();
}

void UI_MsgPlayback::ShowCloudTips(int nState)
{
    if (nState == -1)
        showTips(UI_PlaybackTips::kNoPlaybackRight);
    else if (nState == 0)
        showTips(UI_PlaybackTips::kCloudServiceOff);
    else
        m_pPlaybackTips->show();
}

void UI_MsgPlayback::ShowSDTips(int nState)
{
    // States 2 to 5 become tip types 11 to 14; 0, 1 and other unlisted values end at the no-card
    // page.
    switch (nState) {
    case -1: showTips(UI_PlaybackTips::kNoLocalPlaybackRight); break;
    case 2: showTips(11); break;
    case 3: showTips(12); break;
    case 4: showTips(13); break;
    case 5: showTips(14); break;
    default: showTips(UI_PlaybackTips::kNoSdCard); break;
    }
}

void UI_MsgPlayback::ShowOfflineTips(QString sTime)
{
    m_nTipsType = kOfflinePage;
    m_pPlaybackTips->SetOffline(sTime);
    m_pPlaybackTips->show();
}

void UI_MsgPlayback::ShowNotSupportTips()
{
    showTips(UI_PlaybackTips::kNotSupported);
}

void UI_MsgPlayback::setVodCompletion()
{
    StopPlay();
    // Clearing the id before StopPlay would make it return early and leave the view over the tip.
    m_sLastIotId.clear();
    showTips(UI_PlaybackTips::kEnded);
}

void UI_MsgPlayback::setVodEmpty()
{
    StopPlay();
    m_sLastIotId.clear();
    // Hides the overlay even if StopPlay returned early on an empty id.
    if (m_pFlowTips)
        m_pFlowTips->hide();
    showTips(UI_PlaybackTips::kEmpty);
}

void UI_MsgPlayback::setVodFirstFrameArrived()
{
    // The view and the device id stay, so a later StopPlay still takes the view out.
    if (m_pFlowTips)
        m_pFlowTips->hide();
}

void UI_MsgPlayback::setVodPlayError()
{
    StopPlay();
    m_sLastIotId.clear();
    if (m_pFlowTips)
        m_pFlowTips->hide();
    showTips(UI_PlaybackTips::kPlayError);
}

void UI_MsgPlayback::showTips(int nType)
{
    m_nTipsType = nType;
    m_pPlaybackTips->SetTipsType(nType);
    m_pPlaybackTips->show();
}

void UI_MsgPlayback::placeFlowTips()
{
    if (m_pFlowTips == nullptr)
        return;
    // The overlay's top edge lies at half height: in an area of 640 x 360 it is 640 x 80 at y =
    // 180.
    m_pFlowTips->resize(width(), kFlowTipsHeight);
    m_pFlowTips->move(0, height() / 2);
}

void UI_MsgPlayback::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid resizes just the view; the tip page and the overlay have to follow here.
    m_pPlaybackTips->setFixedSize(width() - 4, height() - 4);
    placeFlowTips();
}
