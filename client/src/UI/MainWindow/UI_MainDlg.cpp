/*
 * Builds the main window from a menu bar, the device tree and a stack of four pages, and
 * coordinates them. Requests from the parts leave as the window's signals, and results come back
 * through slots that drop them unless takesResults() holds. m_nDisplayStyle names the current page
 * and decides which page gets a device list, a status or a dropped device. Page changes go through
 * switchPage(), and logout and closing both return to the live page before they reset the pages.
 */
#include "UI/MainWindow/UI_MainDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>

#include <glog/logging.h>

#include "Common/ConfigMgr.h"
#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/Shares/MainDlgDeviceManageShare.h"
#include "UI/MainWindow/Shares/MainDlgLiveShare.h"
#include "UI/MainWindow/Shares/MainDlgMessageShare.h"
#include "UI/MainWindow/Shares/MainDlgPersonalShare.h"
#include "UI/MainWindow/Shares/MainDlgPlaybackShare.h"
#include "UI/MainWindow/Shares/MainDlgTreeShare.h"
#include "UI/MainWindow/UI_ForceLogout.h"
#include "UI/MainWindow/UI_MenuBar.h"
#include "osapi/ProcessExit.h"

namespace {

// Marks the window's own state changes for changeEvent.
class OwnStateChange final {
public:
    // The previous value is kept and not simply cleared at the end, so a guard inside another
    // guard leaves the flag set until the outer one ends.
    explicit OwnStateChange(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~OwnStateChange() { m_flag = m_previous; }
    OwnStateChange(const OwnStateChange&) = delete;
    OwnStateChange& operator=(const OwnStateChange&) = delete;

private:
    bool& m_flag;
    const bool m_previous;
};

}  // namespace

// The order matters. buildForm() creates the parts that startUp() and the connections use, and the
// top bar is connected before the tree so that the window handles a page change before the tree
// does.
UI_MainDlg::UI_MainDlg(QWidget* parent) : QWidget(parent)
{
    buildForm();
    startUp();
    connectTopBar();
    m_pPersonal->connectPopup(m_wiring);
    m_pTree->connectTree(m_wiring);
    m_pLive->connectPage(m_wiring);
    m_pPlayback->connectPage(m_wiring);
    m_pMessage->connectPage(m_wiring);
    m_pDeviceManage->connectPage(m_wiring);
    connectForceLogout();
}

UI_MainDlg::~UI_MainDlg()
{
    // The notice has no parent, so Qt does not delete it together with the window's children.
    delete m_pForceLogout;
}

// ---- form and start-up ---------------------------------------------------------------

void UI_MainDlg::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("UI_MainDlg"));
    resize(1600, 900);
    setMinimumSize(1440, 900);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    m_pMenuBar = new UI_MenuBar;
    m_pMenuBar->setObjectName(QStringLiteral("widget_MenuBar"));
    m_pMenuBar->setMinimumHeight(51);
    grid->addWidget(m_pMenuBar, 0, 0);

    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(18);
    row->setContentsMargins(18, 18, 18, 18);
    grid->addLayout(row, 1, 0);

    // The share gets the menu bar's pointer, so the bar has to exist before this line; the same
    // holds for the personal centre's share below.
    m_pTree = std::make_unique<MainDlgTreeShare>(this, m_pMenuBar);
    row->addWidget(m_pTree->widget());

    m_pStack = new QStackedWidget;
    m_pStack->setObjectName(QStringLiteral("stackedWidget"));
    row->addWidget(m_pStack);
    m_pLive = std::make_unique<MainDlgLiveShare>(this);
    m_pPlayback = std::make_unique<MainDlgPlaybackShare>(this);
    m_pMessage = std::make_unique<MainDlgMessageShare>(this);
    m_pDeviceManage = std::make_unique<MainDlgDeviceManageShare>(this);
    // The stack index of a page is its DisplayWidgetStyle.
    m_pStack->addWidget(m_pLive->page());
    m_pStack->addWidget(m_pPlayback->page());
    m_pStack->addWidget(m_pMessage->page());
    m_pStack->addWidget(m_pDeviceManage->page());

    m_pPersonal = std::make_unique<MainDlgPersonalShare>(this, m_pMenuBar);
}

void UI_MainDlg::startUp()
{
    // Without a system frame there is no native title bar or border; the mouse handlers further
    // down supply resizing, dragging and maximising by double click.
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(trKey("Title%1").replace(QStringLiteral("%1"), QString()));
    m_pForceLogout = new UI_ForceLogout;
    m_pStack->setCurrentIndex(DISPLAY_LIVE);

    // The stored setting gives both pages their starting value; later changes arrive through
    // OnCheckState().
    const bool bAutoPause = ConfigMgr::getInstance()->GetVideoAutoPause();
    m_pLive->setVideoAutoPause(bAutoPause);
    m_pPlayback->setVideoAutoPause(bAutoPause);

    m_pStack->setStyleSheet(STYLE_NO_BORDER);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_MAINDLG_FRAME);
}

void UI_MainDlg::connectTopBar()
{
    OMBREL_WIRE(m_wiring, m_pMenuBar, &UI_MenuBar::sig_Minimized, this, &UI_MainDlg::showMinimized, WireKind::Auto);
    OMBREL_WIRE(m_wiring, m_pMenuBar, &UI_MenuBar::sig_Maximized, this, &UI_MainDlg::slot_Maximized, WireKind::Auto);
    OMBREL_WIRE(m_wiring, m_pMenuBar, &UI_MenuBar::sig_Close, this, &UI_MainDlg::slot_CloseWindow, WireKind::Auto);
    OMBREL_WIRE(m_wiring, m_pMenuBar, &UI_MenuBar::sig_GetUserInfo, this, &UI_MainDlg::OnGetUserInfo, WireKind::Auto);
    OMBREL_WIRE(m_wiring, m_pMenuBar, &UI_MenuBar::sig_JudgeToken, this, &UI_MainDlg::sig_JudgeToken, WireKind::Auto);
    // The tree adds its own receiver of the page signal after this one (connectTree).
    OMBREL_WIRE(m_wiring, m_pMenuBar, &UI_MenuBar::sig_ChangeDisplay, this, &UI_MainDlg::slot_ChangeDisplay,
                WireKind::Auto);
    OMBREL_WIRE(m_wiring, m_pMenuBar, &UI_MenuBar::sig_ContactUs, this, &UI_MainDlg::sig_ContactUs, WireKind::Auto);
    OMBREL_WIRE(m_wiring, m_pMenuBar, &UI_MenuBar::sig_ChangeUserNickName, this, &UI_MainDlg::sig_ChangeUserNickName,
                WireKind::Auto);
    OMBREL_WIRE(m_wiring, m_pMenuBar, &UI_MenuBar::sig_ChangeUserPhoto, this, &UI_MainDlg::sig_ChangeUserPhoto,
                WireKind::Auto);
}

void UI_MainDlg::connectForceLogout()
{
    OMBREL_WIRE(m_wiring, m_pForceLogout, &UI_ForceLogout::sig_Logout, this, &UI_MainDlg::slot_Logout, WireKind::Auto);
}

void UI_MainDlg::SetExitRoad(std::function<void(int)> exitRoad)
{
    m_exitRoad = std::move(exitRoad);
}

void UI_MainDlg::endProcess()
{
    // A road set through SetExitRoad() takes precedence and gets exit code 0. Without one, the
    // process is terminated directly.
    if (m_exitRoad)
        m_exitRoad(0);
    else
        osapi::terminateProcess(0);
}

bool UI_MainDlg::takesResults() const
{
    // In full screen the window itself is hidden while its page is shown, so visibility alone
    // would drop the results of that page. A minimised window still counts as visible for Qt.
    // After a logout both conditions are false.
    return isVisible() || m_bFullScreen;
}

// ---- operations of the composition root -------------------------------------------------

void UI_MainDlg::ClearDeviceTree()
{
    m_pTree->ClearDeviceTree();
}

void UI_MainDlg::ResetRememberPlay()
{
    m_pLive->ResetRememberPlay();
}

// The tree gets the list whatever page is open. Of the pages, only the current one is told: the
// live page refreshes without the list, playback and device management receive it, and the message
// page is left out.
void UI_MainDlg::UpdateDeviceList(const QVector<DeviceTree_t>& list)
{
    m_pTree->UpdateDeviceTree(list);
    switch (m_nDisplayStyle) {
    case DISPLAY_LIVE:
        m_pLive->RefreshIotStatus();
        break;
    case DISPLAY_PLAYBACK:
        m_pPlayback->RefreshVod(list);
        break;
    case DISPLAY_DEVICE_MANAGE:
        m_pDeviceManage->SetDeviceListAndRefresh(list);
        break;
    default:
        break;
    }
}

void UI_MainDlg::ContinuePlay(const QVector<DeviceTree_t>& list)
{
    m_pLive->ContinuePlay(list);
}

void UI_MainDlg::InterruptRecord()
{
    m_pLive->InterruptRecord();
}

void UI_MainDlg::RetryLivePlay()
{
    m_pLive->RetryAllPlay();
}

void UI_MainDlg::SetUserInfo(AccountInfo_t info)
{
    m_pMenuBar->SetUserInfo(info);
}

// Both copies have to go: the ids kept here, which switchPage() would mark again, and the marks in
// the tree. Logout does not call this.
void UI_MainDlg::ForgetRememberedDevices()
{
    m_sLiveFocusIotId.clear();
    m_sPlaybackIotId.clear();
    m_sMsgIotId.clear();
    m_sDevManageIotId.clear();
    m_pTree->UpdateLiveFocusIot(QString());
    m_pTree->UpdateCurPlaybackIot(QString());
    m_pTree->UpdateCurMsgIot(QString());
    m_pTree->UpdateCurDeviceIot(QString());
}

// ---- page switching ---------------------------------------------------------------------

void UI_MainDlg::slot_ChangeDisplay(DisplayWidgetStyle style)
{
    // A value outside the four pages is ignored, as widgets ignore codes outside their table.
    if (style == m_nDisplayStyle || style < DISPLAY_LIVE || style > DISPLAY_DEVICE_MANAGE)
        return;
    // Asking for the current page has already returned above, so its players and recordings are
    // not disturbed.
    switchPage(style);
}

// Does the change in order: interrupt recordings and talk, show the new page and move the tree's
// mark, then stop playback if its page is being left. It does not check for an unchanged page; the
// callers do.
void UI_MainDlg::switchPage(int page)
{
    // A running local recording or talk never survives a page change.
    m_pLive->InterruptRecord();
    m_pLive->InterruptIntercom();
    m_pPlayback->InterruptRecord();

    switch (page) {
    case DISPLAY_LIVE:
        m_pStack->setCurrentIndex(DISPLAY_LIVE);
        m_pTree->UpdateCurPlaybackIot(QString());
        // The marks are swapped, not added: the playback mark is removed and the remembered live
        // device is marked again.
        m_pTree->UpdateLiveFocusIot(m_sLiveFocusIotId);
        emit sig_Refresh();
        break;
    case DISPLAY_PLAYBACK:
        m_pStack->setCurrentIndex(DISPLAY_PLAYBACK);
        // Leaving for another page silences the device in focus on the live page without stopping
        // its player.
        emit sig_LiveMutePure(m_sLiveFocusIotId, true);
        m_pTree->UpdateLiveFocusIot(QString());
        m_pTree->UpdateCurPlaybackIot(m_sPlaybackIotId);
        emit sig_Refresh();
        break;
    case DISPLAY_MESSAGE:
        m_pStack->setCurrentIndex(DISPLAY_MESSAGE);
        emit sig_LiveMutePure(m_sLiveFocusIotId, true);
        m_pMessage->RefreshCurPage();
        m_pTree->UpdateLiveFocusIot(QString());
        m_pTree->UpdateCurMsgIot(m_sMsgIotId);
        emit sig_Refresh();
        break;
    case DISPLAY_DEVICE_MANAGE:
        m_pStack->setCurrentIndex(DISPLAY_DEVICE_MANAGE);
        emit sig_LiveMutePure(m_sLiveFocusIotId, true);
        m_pTree->UpdateLiveFocusIot(QString());
        // Unlike the playback and message pages, this page does not bring its last device back;
        // the remembered id is emptied on entry.
        m_sDevManageIotId.clear();
        emit sig_Refresh();
        break;
    }

    // Recorded playback stops when the user leaves its page; live players only go mute.
    if (m_nDisplayStyle == DISPLAY_PLAYBACK)
        m_pPlayback->StopAllVod();
    // Set last, because the check above needs the page being left. Moved to the top, it would stop
    // playback on entering the playback page and not on leaving it.
    m_nDisplayStyle = page;
}

// ---- tree double click and drop ----------------------------------------------------------

void UI_MainDlg::OnTreeDoubleClick(QString sIotId)
{
    switch (m_nDisplayStyle) {
    case DISPLAY_LIVE:
        // Status 3 is treated as offline: the live page refuses such a device, while the playback
        // and message cases below pass it on without a check.
        if (IotModel::getInstance()->GetDeviceInfo(sIotId).nStatus == 3) {
            LOG(INFO) << "no offline device in live";
            return;
        }
        m_pLive->PlayIot(sIotId);
        break;
    case DISPLAY_PLAYBACK:
        m_pPlayback->PlayIot(sIotId);
        m_pTree->UpdateCurPlaybackIot(sIotId);
        // Remembered so that switchPage() can mark the device again when the user comes back to
        // this page.
        m_sPlaybackIotId = sIotId;
        break;
    case DISPLAY_MESSAGE:
        m_pMessage->QueryEventMsg(sIotId);
        m_pTree->UpdateCurMsgIot(sIotId);
        m_sMsgIotId = sIotId;
        break;
    default:
        // The device card rises through the tree's own card signal.
        break;
    }
}

void UI_MainDlg::OnDragList(QPoint, QStringList list, QStringList fullList)
{
    // The two lists differ in offline devices: the live and device management pages work with the
    // shorter list, the playback page with the full one. The message page takes no drops.
    switch (m_nDisplayStyle) {
    case DISPLAY_LIVE:
        if (list.isEmpty()) {
            LOG(ERROR) << "invalid list size";
            return;
        }
        m_pLive->DropDeviceList(list);
        break;
    case DISPLAY_PLAYBACK:
        // Offline devices included: the playback page tells the user itself.
        m_pPlayback->DropDeviceList(fullList);
        // Dropping a single offline device leaves this list empty although the full list is not.
        // The page has been told by then, and the remembered device and its mark stay as they
        // were.
        if (list.isEmpty()) {
            LOG(ERROR) << "invalid list size";
            return;
        }
        // When several devices are dropped, the first one becomes the remembered device.
        m_sPlaybackIotId = list.first();
        m_pTree->UpdateCurPlaybackIot(m_sPlaybackIotId);
        break;
    case DISPLAY_DEVICE_MANAGE: {
        if (list.isEmpty()) {
            LOG(ERROR) << "invalid list size";
            return;
        }
        m_sDevManageIotId = list.first();
        // For a dropped channel whose parent is a recorder, the recorder's id is remembered and
        // marked; a device without a parent keeps its own id.
        const QString sParent = IotModel::getInstance()->GetDeviceInfo(m_sDevManageIotId).sParentIotId;
        // A recorder channel stands for its recorder on this page.
        if (!sParent.isEmpty())
            m_sDevManageIotId = sParent;
        m_pTree->UpdateCurDeviceIot(m_sDevManageIotId);
        break;
    }
    default:
        break;
    }
}

void UI_MainDlg::OnShowDevInfoCard(QString sIotId)
{
    // A card request from the tree has an effect only on the device management page.
    if (m_nDisplayStyle == DISPLAY_DEVICE_MANAGE)
        m_pDeviceManage->SetDevice(sIotId);
}

// ---- top bar and popups -------------------------------------------------------------------

void UI_MainDlg::OnGetUserInfo()
{
    m_pLive->InterruptRecord();
    emit sig_GetUserInfo();
}

void UI_MainDlg::OnShowPersonalCenter()
{
    m_pLive->InterruptRecord();
    m_pPlayback->InterruptRecord();
    m_pPersonal->Toggle();
}

void UI_MainDlg::OnCheckState(bool bOn)
{
    m_pLive->setVideoAutoPause(bOn);
    m_pPlayback->setVideoAutoPause(bOn);
}

void UI_MainDlg::slot_ShowHeadPortrait(QString photopath)
{
    if (takesResults())
        m_pMenuBar->ShowHeadPortrait(photopath);
}

// ---- results that go to more than one part -----------------------------------------------

void UI_MainDlg::slot_UpdateIotStatus(QString sIotId, int nStatus, qlonglong nTime)
{
    if (!takesResults())
        return;
    LOG(INFO) << "UI_MainDlg::slot_UpdateIotStatus sIotId:" << sIotId.toStdString() << " nStatus:" << nStatus;
    // The tree takes the status whatever page is open, but only the current page is told. The
    // device management page gets it without the time, and the message page does not get it.
    m_pTree->UpdateIotStatus(sIotId, nStatus);
    if (m_nDisplayStyle == DISPLAY_LIVE)
        m_pLive->setUpdateIotStatus(sIotId, nStatus, nTime);
    else if (m_nDisplayStyle == DISPLAY_PLAYBACK)
        m_pPlayback->setUpdateIotStatus(sIotId, nStatus, nTime);
    else if (m_nDisplayStyle == DISPLAY_DEVICE_MANAGE)
        m_pDeviceManage->setUpdateIotStatus(sIotId, nStatus);
}

void UI_MainDlg::slot_IotPermissionChanged(QString sIotId)
{
    if (takesResults())
        m_pTree->UpdateIotPermission(sIotId);
}

void UI_MainDlg::slot_RemainConnNumStatus(QString sIotId, int nRemainConnNum, qlonglong nTime)
{
    if (!takesResults())
        return;
    if (m_nDisplayStyle == DISPLAY_LIVE)
        m_pLive->setRemainConnNumStatus(sIotId, nRemainConnNum, nTime);
    else if (m_nDisplayStyle == DISPLAY_PLAYBACK)
        m_pPlayback->setRemainConnNumStatus(sIotId, nRemainConnNum, nTime);
}

// ---- full screen ----------------------------------------------------------------------------

void UI_MainDlg::OnFullScreen(bool bFull)
{
    LOG(INFO) << "sig_FullScreen bFull" << bFull;
    // The flag is set before the window hides, so takesResults() does not turn false in between
    // when full screen begins.
    m_bFullScreen = bFull;
    setVisible(!bFull);
}

// ---- logout, forced logout and closing --------------------------------------------------------

void UI_MainDlg::returnToLivePage()
{
    m_pMenuBar->SetPageButtonStyle(DISPLAY_LIVE);
    // On the live page already, switchPage() is skipped and with it the interruption of
    // recordings; slot_CloseWindow() therefore interrupts them itself beforehand.
    if (m_nDisplayStyle != DISPLAY_LIVE)
        switchPage(DISPLAY_LIVE);
    m_pPersonal->Close();
}

void UI_MainDlg::resetPages()
{
    m_pLive->StopAllPlay();
    // Puts the stack back to m_nDisplayStyle, so this function may run only after
    // returnToLivePage().
    m_pPlayback->ResetPage();
    m_pMessage->ResetPage();
    m_pDeviceManage->ClearDeviceList();
}

void UI_MainDlg::slot_Logout()
{
    if (m_bClosing)
        return;
    // Hiding the window and clearing the full-screen flag come first, so results that arrive
    // during the cleanup are dropped and do not refill pages being emptied.
    hide();
    m_bFullScreen = false;
    returnToLivePage();
    // switchPage() does not change the tree's own page, which otherwise follows the menu bar's
    // signal, so it is set here.
    m_pTree->ChangeDisplay(DISPLAY_LIVE);
    m_pTree->ClearDeviceTree();
    IotModel::getInstance()->ClearDeviceList();
    resetPages();
    m_pMenuBar->ResetUserInfo();
    // The remembered device ids stay: the same account finds its choices again.
    emit sig_Logout();
}

void UI_MainDlg::slot_ForceLogout()
{
    if (m_bClosing)
        return;
    // Nothing is cleared yet. The user confirms the notice first, and its sig_Logout then leads to
    // slot_Logout().
    m_pForceLogout->ShowForceLogout();
    m_pMenuBar->HideEditUserInfo();
}

void UI_MainDlg::slot_CloseWindow()
{
    if (m_bClosing)
        return;
    // Set before anything else: it stops a second close or a logout that the event processing
    // below could deliver, and it lets closeEvent() accept the close at the end.
    m_bClosing = true;
    if (m_nDisplayStyle == DISPLAY_LIVE)
        m_pLive->InterruptRecord();
    else if (m_nDisplayStyle == DISPLAY_PLAYBACK)
        m_pPlayback->InterruptRecord();
    // The search covers timers at any depth below the window, so none of them fires while the
    // pending events are processed.
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    QCoreApplication::processEvents();

    returnToLivePage();
    m_pTree->ClearDeviceTree();
    resetPages();
    m_pMenuBar->ResetUserInfo();
    // Reaches closeEvent() with m_bClosing set, so the close is accepted; the process ends only
    // after that.
    close();
    endProcess();
}

void UI_MainDlg::closeEvent(QCloseEvent* event)
{
    if (m_bClosing) {
        event->accept();
        return;
    }
    // Alt+F4 through the window manager: the process ends without the steps of closing.
    event->ignore();
    endProcess();
}

// ---- minimise, maximise, restore --------------------------------------------------------------

void UI_MainDlg::slot_Minimized()
{
    showMinimized();
}

void UI_MainDlg::slot_Maximized(bool bMax)
{
    m_pLive->setMaximized(bMax);
    {
        // Qt delivers the state change while showNormal() runs. Without the guard, changeEvent()
        // would take it for a restore from outside and send a second refresh; the guard ends
        // before the one refresh below.
        OwnStateChange own(m_bOwnStateChange);
        if (bMax)
            showMaximized();
        else
            showNormal();
    }
    emit sig_Refresh();
}

// For changes that do not come from the bar's own button, such as a double click, so the button
// has to be brought into line as well.
void UI_MainDlg::showMaximizedState(bool bMax)
{
    slot_Maximized(bMax);
    m_pMenuBar->SetMaxButtonState(bMax);
}

void UI_MainDlg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only changes made from outside this class go further, for example through the task bar.
    if (event->type() != QEvent::WindowStateChange || m_bOwnStateChange)
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    const Qt::WindowStates now = windowState();
    const bool bFromMinimized = (before & Qt::WindowMinimized) && !(now & Qt::WindowMinimized);
    // Minimising a maximised window does not count as leaving the maximised state: the new state
    // has the minimised flag, so both conditions are false. Coming back from minimised to
    // maximised sets only bFromMinimized. Going from maximised to normal sets only bFromMaximized.
    const bool bFromMaximized = (before & Qt::WindowMaximized) && !(now & (Qt::WindowMaximized | Qt::WindowMinimized));
    if (bFromMinimized || bFromMaximized) {
        if (bFromMaximized) {
            m_pMenuBar->SetMaxButtonState(false);
            m_pLive->setMaximized(false);
        }
        emit sig_Refresh();
    }
}

// ---- mouse: resize border, drag band, double click ---------------------------------------------

Qt::Edges UI_MainDlg::HitTest(const QRect& frame, const QPoint& cursor, int border)
{
    // Right and bottom lie one past the last pixel, as the window system counts them.
    const int right = frame.x() + frame.width();
    // With a frame at x 100, a width of 1600 and a border of 5, right is 1700: x below 105 gives
    // the left edge and x above 1695 the right one. The vertical edges of the frame are tested on
    // their own, so a corner returns two edges and the inside returns none.
    const int bottom = frame.y() + frame.height();
    Qt::Edges edges;
    if (cursor.y() < frame.top() + border)
        edges |= Qt::TopEdge;
    else if (cursor.y() > bottom - border)
        edges |= Qt::BottomEdge;
    if (cursor.x() < frame.left() + border)
        edges |= Qt::LeftEdge;
    else if (cursor.x() > right - border)
        edges |= Qt::RightEdge;
    return edges;
}

void UI_MainDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A maximised window has no resize border, so a press at its edge can only start a drag.
    const Qt::Edges edges = isMaximized() ? Qt::Edges() : HitTest(frameGeometry(), event->globalPos());
    // When the platform refuses the system resize, the press is treated as a normal one and may
    // still start a drag.
    if (edges && windowHandle() && windowHandle()->startSystemResize(edges)) {
        m_bDragging = false;
        return;
    }
    m_bDragging = event->pos().y() < kDragBandHeight;
    if (m_bDragging) {
        // Both start positions are kept, so each move is computed from the press and not from the
        // previous move.
        m_pressPos = event->globalPos();
        m_windowPos = pos();
    }
}

void UI_MainDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging)
        return;
    m_movePos = event->globalPos();
    // A press without movement must not count as a drag; otherwise a simple click on the band
    // could restore a maximised window.
    if (m_movePos == m_pressPos)
        return;
    if (isMaximized()) {
        m_pMenuBar->SetMaxButtonState(false);
        // The live page learns of the restore as from the other restore roads.
        m_pLive->setMaximized(false);
        // The button and the live page have been told above, so changeEvent() must not repeat it
        // for this restore.
        OwnStateChange own(m_bOwnStateChange);
        showNormal();
        return;
    }
    // A press at (500, 20) on a window at (100, 50) and a move to (530, 60) put the window at
    // (130, 90).
    move(m_windowPos + (m_movePos - m_pressPos));
}

void UI_MainDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
}

void UI_MainDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->pos().y() > kDragBandHeight)
        return;
    // Turns the current state round: a maximised window is restored, another one is maximised.
    showMaximizedState(!isMaximized());
}

// ---- keyboard ----------------------------------------------------------------------------------

void UI_MainDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F11:
        LOG(INFO) << "Qt::Key_F11 sig_FullScreen(true).";
        // A second F11 does nothing here; the end of full screen comes from the page through
        // OnFullScreen(false).
        if (m_bFullScreen)
            return;
        if (m_nDisplayStyle == DISPLAY_LIVE)
            m_pLive->setFullScreen(true);
        else if (m_nDisplayStyle == DISPLAY_PLAYBACK)
            m_pPlayback->setFullScreen(true);
        else
            return;
        // The window hides only after a page has taken over the screen; on the message and device
        // management pages the key has returned above. The flag then keeps results flowing to the
        // page.
        hide();
        m_bFullScreen = true;
        return;
    case Qt::Key_F4:
        // Ends the process at once, without the steps of slot_CloseWindow(). F4 without Alt goes
        // on to the base class.
        if (event->modifiers() & Qt::AltModifier) {
            endProcess();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        event->ignore();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}
