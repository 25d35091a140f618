/*
 * Joins the split view, the playback bar and the players of one selected device: user actions go
 * out as signals per play id, and the players' answers come back through the page's public calls.
 * The selected id, m_sIotId, is the shared state that decides which play ids an action reaches and
 * which answers count. A selection or seek posts a marker to the page's own event queue, and until
 * it is delivered, late answers to what went before are dropped. For full screen the page leaves
 * its stack, becomes a window and later returns to its slot.
 */
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackStackWidget.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QWindow>

#include <glog/logging.h>

#include "Common/DayLightUtils.h"
#include "Common/IotModel.h"
#include "Common/MediaRecords.h"
#include "Common/SharedConstants.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UI/MainWindow/DisplayWidget/Playback/DaySegments.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackBar.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_SplitPlayback.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_VodEmpty.h"
#include "UI/MainWindow/DisplayWidget/live/UI_FullScreenTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"
#include "ui_UI_PlaybackStackWidget.h"

namespace {

constexpr int kSnapshotSaved = 0;
const Qt::WindowFlags kFullScreenFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
const QString kNvr = QStringLiteral("NVR");

IotModel* devices()
{
    return IotModel::getInstance();
}

}  // namespace

UI_PlaybackStackWidget::UI_PlaybackStackWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::UI_PlaybackStackWidget)
{
    ui->setupUi(this);
    // These three are windows without a parent, so the destructor has to delete them and they are
    // placed in screen coordinates.
    m_pFullScreenTips = new UI_FullScreenTips;
    m_pLiveReminder = new UI_LiveReminder;
    m_pVodEmpty = new UI_VodEmpty;
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_PLAYBACK_PAGE);
    ui->widget_SplitPlayback->setAttribute(Qt::WA_StyledBackground);
    ui->widget_SplitPlayback->setStyleSheet(STYLE_PLAYBACK_SPLIT);
    connectParts();
}

UI_PlaybackStackWidget::~UI_PlaybackStackWidget()
{
    delete m_pFullScreenTips;
    delete m_pLiveReminder;
    delete m_pVodEmpty;
    delete ui;
}

UI_SplitPlayback* UI_PlaybackStackWidget::splitView() const
{
    return ui->widget_SplitPlayback;
}

UI_PlaybackBar* UI_PlaybackStackWidget::playbackBar() const
{
    return ui->widget_PlaybackBar;
}

void UI_PlaybackStackWidget::connectParts()
{
    UI_SplitPlayback* split = ui->widget_SplitPlayback;
    UI_PlaybackBar* bar = ui->widget_PlaybackBar;

    // A pause that starts in the split view is shown on the bar and then sent to the players. One
    // that starts on the bar takes the opposite way below and tells the split view.
    connect(split, &UI_SplitPlayback::sig_VodPause, this, [this, bar](bool bPause) {
        bar->setPauseState(bPause);
        forEachPlayId([&](int nPlayId) { emit sig_VodPause(nPlayId, bPause); });
    });
    connect(split, &UI_SplitPlayback::sig_StopPlay, this, &UI_PlaybackStackWidget::sig_StopVod);
    connect(split, &UI_SplitPlayback::sig_QueryMonthRecord, this, &UI_PlaybackStackWidget::sig_QueryMonthRecord);
    connect(split, &UI_SplitPlayback::sig_PlayVod, this, &UI_PlaybackStackWidget::sig_PlayVod);
    connect(split, &UI_SplitPlayback::sig_UpdateBtnStates, bar, &UI_PlaybackBar::UpdateBtnStates);
    connect(split, &UI_SplitPlayback::sig_VodEmptyTips, this, &UI_PlaybackStackWidget::showVodEmptyTips);
    connect(split, &UI_SplitPlayback::sig_Refresh, this, [this] { SelectIot(m_sIotId); });
    connect(split, &UI_SplitPlayback::sig_SeekTo, this, &UI_PlaybackStackWidget::slot_SeekTo);

    connect(bar, &UI_PlaybackBar::sig_SeekTo, this, &UI_PlaybackStackWidget::slot_SeekTo);
    connect(bar, &UI_PlaybackBar::sig_OverRange, this, &UI_PlaybackStackWidget::slot_OverRange);
    connect(bar, &UI_PlaybackBar::sig_VodPause, this, [this, split](bool bPause) {
        split->setPauseTime(bPause);
        forEachPlayId([&](int nPlayId) { emit sig_VodPause(nPlayId, bPause); });
    });
    connect(bar, &UI_PlaybackBar::sig_VodSetSpeed, this, [this](double speed) {
        forEachPlayId([&](int nPlayId) { emit sig_VodSetSpeed(nPlayId, static_cast<float>(speed)); });
    });
    connect(bar, &UI_PlaybackBar::sig_VodMute, this,
            [this](bool bMute) { forEachPlayId([&](int nPlayId) { emit sig_VodMute(nPlayId, bMute); }); });
    connect(bar, &UI_PlaybackBar::sig_VodSnapShot, this,
            [this] { forEachPlayId([&](int nPlayId) { emit sig_VodSnapShot(nPlayId); }); });
    connect(bar, &UI_PlaybackBar::sig_VodRecorder, this, [this, split](bool bRecord) {
        forEachPlayId([&](int nPlayId) { emit sig_VodRecorder(nPlayId, bRecord); });
        split->setRecordStatus(bRecord);
    });
    connect(bar, &UI_PlaybackBar::sig_SwitchCloud, this, &UI_PlaybackStackWidget::slot_SwitchCloud);
    connect(bar, &UI_PlaybackBar::sig_Refresh, this, [this] { SelectIot(m_sIotId); });
    connect(bar, &UI_PlaybackBar::sig_FullScreen, this, &UI_PlaybackStackWidget::setFullScreen);
    connect(bar, &UI_PlaybackBar::sig_QueryMonthRecord, this, &UI_PlaybackStackWidget::sig_QueryMonthRecord);

    connect(m_pFullScreenTips, &UI_FullScreenTips::sig_FullScreen, this, [this](bool) { ExitFullScreen(); });
}

// ---- selection ------------------------------------------------------------------------

void UI_PlaybackStackWidget::SelectIot(const QString& sIotId)
{
    // Shared by a newly chosen device, a refresh and a change between cloud and SD card. The speed
    // is left alone here; PlayIot resets it beforehand, so only a refresh or a change of source
    // goes on at the chosen speed.
    UI_PlaybackBar* bar = ui->widget_PlaybackBar;
    m_sIotId = sIotId;
    const QDate date = bar->GetDate();
    const bool bCloud = bar->isCloud();
    // Cleared before setIot, so that nothing setIot sets off can be wiped again.
    bar->ClearTimeLine();
    bar->ResetCalendar(bCloud);
    ui->widget_SplitPlayback->setIot(sIotId, date, bCloud);
    postMarker(false);
}

void UI_PlaybackStackWidget::PlayIot(const QString& sIotId)
{
    ui->widget_PlaybackBar->ResetSpeed();
    SelectIot(sIotId);
}

void UI_PlaybackStackWidget::DropDeviceList(const QStringList& list)
{
    if (list.isEmpty()) {
        LOG(ERROR) << "invalid list size";
        return;
    }
    const QPoint cursor = QCursor::pos();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // The comparisons are strict and in screen coordinates: a page at x 100 with a width of 800
    // takes a cursor x from 101 to 899. A drop elsewhere leaves the current playback as it is.
    if (!(topLeft.x() < cursor.x() && cursor.x() < topLeft.x() + width() && topLeft.y() < cursor.y() &&
          cursor.y() < topLeft.y() + height())) {
        LOG(INFO) << "Drag List not in playback area.";
        return;
    }
    // A recorder itself has nothing to play; its channels do.
    const Iot_DeviceInfo dropped = devices()->GetDeviceInfo(list.first());
    // Both conditions count: a device of this category that names a parent is accepted.
    if (dropped.sCategoryKey == kNvr && dropped.sParentIotId.isEmpty()) {
        LOG(ERROR) << "NVR parent dragging in playback is not supported.";
        return;
    }
    UI_PlaybackBar* bar = ui->widget_PlaybackBar;
    bar->ResetSpeed();
    // Only the first id of the list is played; further ones are ignored.
    m_sIotId = list.first();
    const QDate date = bar->GetDate();
    const bool bCloud = bar->isCloud();
    bar->ClearTimeLine();
    // As for a device chosen in the tree: the calendar must not keep the old device's marks.
    bar->ResetCalendar(bCloud);
    ui->widget_SplitPlayback->setIot(m_sIotId, date, bCloud);
    postMarker(false);
}

// Brings playback in line with a new device tree. The selected id is looked for at the top level
// and one level below, where a hidden child counts as gone. If it is found, the device is selected
// anew. Otherwise playback stops but m_sIotId stays, so a later list that has the device again
// selects it again.
void UI_PlaybackStackWidget::RefreshVod(const QVector<DeviceTree_t>& list)
{
    LOG(INFO) << "RefreshVod m_sIotId:" << m_sIotId.toStdString();
    if (m_sIotId.isEmpty())
        return;
    if (list.isEmpty()) {
        StopAllVod();
        return;
    }
    bool bPresent = false;
    for (const DeviceTree_t& node : list) {
        if (node.sIotId == m_sIotId) {
            bPresent = true;
            break;
        }
        for (const DeviceTree_t& child : node.vecChildren) {
            if (child.sIotId == m_sIotId && !child.bHide) {
                bPresent = true;
                break;
            }
        }
        if (bPresent)
            break;
    }
    if (bPresent)
        SelectIot(m_sIotId);
    else
        StopAllVod();
}

void UI_PlaybackStackWidget::StopAllVod()
{
    ui->widget_SplitPlayback->StopAllVod();
    postMarker(false);
}

void UI_PlaybackStackWidget::ResetPage()
{
    if (m_bFullScreen)
        ExitFullScreen();
    m_pVodEmpty->hide();
    m_pLiveReminder->hide();
    UI_PlaybackBar* bar = ui->widget_PlaybackBar;
    ui->widget_SplitPlayback->ResetPage();
    bar->ResetBar();
    bar->ResetCalendar(bar->isCloud());
    // From here on RefreshVod returns at once and isOfSelection accepts nothing. The marker that
    // follows drops results of the old device that are still queued.
    m_sIotId.clear();
    postMarker(false);
}

// The argument is not used: SelectIot reads the mode from the bar, so the bar must have changed
// its mode before it emits sig_SwitchCloud.
void UI_PlaybackStackWidget::slot_SwitchCloud(bool)
{
    SelectIot(m_sIotId);
}

void UI_PlaybackStackWidget::InterruptRecord()
{
    ui->widget_PlaybackBar->InterruptRecord();
}

void UI_PlaybackStackWidget::setVideoAutoPause(bool bOn)
{
    ui->widget_SplitPlayback->setVideoAutoPause(bOn);
}

// ---- stale results ----------------------------------------------------------------------

void UI_PlaybackStackWidget::postMarker(bool bSeek)
{
    // Without this the first position of a new selection would be skipped if it fell in the second
    // shown last.
    if (!bSeek)
        m_nLastPosSec.reset();
    // The count goes up now and down when the queued call runs. Qt delivers calls queued to one
    // object in the order they were posted, so an answer queued before the marker meets a count
    // above zero and is dropped. Two selections in a row make the count 2; the first marker lowers
    // it to 1, so answers to the first selection are still dropped until the second marker has
    // run. A count is needed for this, a flag would be cleared too early.
    ++(bSeek ? m_nSeekMarkers : m_nSelectionMarkers);
    QMetaObject::invokeMethod(
        this, [this, bSeek] { --(bSeek ? m_nSeekMarkers : m_nSelectionMarkers); }, Qt::QueuedConnection);
}

// Seek markers do not count here: a seek makes only queued positions stale, while lists, errors
// and play states still belong to the selected device.
bool UI_PlaybackStackWidget::dropsResults(const char* sWhat) const
{
    if (m_nSelectionMarkers == 0)
        return false;
    LOG(INFO) << "Drop " << sWhat << " of an earlier selection.";
    return true;
}

bool UI_PlaybackStackWidget::isDualLens() const
{
    return devices()->IsDualLensModelA(m_sIotId) || devices()->IsDualLensModelB(m_sIotId);
}

// Empty when the model lists no lens. The callers reject an empty id first, so this case matches
// nothing.
QString UI_PlaybackStackWidget::firstLensId() const
{
    const QStringList lenses = devices()->GetLensIotIds(m_sIotId);
    return lenses.isEmpty() ? QString() : lenses.first();
}

// Accepts the selected id, one of its lens ids and, for a dual-lens device, its parent's id. An
// empty id on either side matches nothing; otherwise a page without a device would take an empty
// id for its own.
bool UI_PlaybackStackWidget::isOfSelection(const QString& sIotId) const
{
    if (sIotId.isEmpty() || m_sIotId.isEmpty())
        return false;
    if (sIotId == m_sIotId || devices()->GetLensIotIds(m_sIotId).contains(sIotId))
        return true;
    // The SD end of a lens names its camera.
    return isDualLens() && sIotId == devices()->GetDeviceInfo(m_sIotId).sParentIotId;
}

void UI_PlaybackStackWidget::setMonthRecord(const QString& sIotId, const QString& sMonth,
                                            const QString& sRecordFlags, bool bCloud)
{
    if (dropsResults("month flags"))
        return;
    // Month flags are matched against the selected id itself, unlike the day lists below, which go
    // by the first lens.
    if (sIotId != m_sIotId) {
        LOG(INFO) << "Month flags of another device: " << sIotId.toStdString();
        return;
    }
    ui->widget_PlaybackBar->calendar()->SetMonthRecord(sIotId, sMonth, sRecordFlags, bCloud);
}

// The bar has a single time line, so for a device with several lenses only the first one's list is
// shown.
void UI_PlaybackStackWidget::RefreshCloudRecords(const QString& sIotId)
{
    if (dropsResults("a cloud list") || sIotId.isEmpty() || sIotId != firstLensId())
        return;
    ui->widget_PlaybackBar->RefreshCloudRecords(sIotId);
}

void UI_PlaybackStackWidget::RefreshSDRecords(const QString& sIotId)
{
    if (dropsResults("an SD list") || sIotId.isEmpty() || sIotId != firstLensId())
        return;
    ui->widget_PlaybackBar->RefreshSDRecords(sIotId);
}

void UI_PlaybackStackWidget::setVodEmpty(int nPlayId, const QString& sIotId)
{
    if (dropsResults("an empty day"))
        return;
    ui->widget_SplitPlayback->setVodEmpty(nPlayId, sIotId);
}

// At a first frame every play id of the device is muted and gets the speed of the speed button
// again. The speed comes back through the bar's sig_VodSetSpeed, which is sent on to the same play
// ids. It is mapped to the mode on the way: a button showing 16 x goes out as 8 for the SD card.
void UI_PlaybackStackWidget::setVodFirstFrameArrived(int nPlayId)
{
    if (dropsResults("a first frame"))
        return;
    ui->widget_SplitPlayback->setVodFirstFrameArrived(nPlayId);
    forEachPlayId([&](int nId) { emit sig_VodMute(nId, true); });
    ui->widget_PlaybackBar->RestoreSpeed(ui->widget_PlaybackBar->isCloud());
}

void UI_PlaybackStackWidget::setVodMuteStatus(const QString& sIotId, bool bMute)
{
    if (dropsResults("a mute state"))
        return;
    ui->widget_PlaybackBar->setMuteStatus(sIotId, bMute);
}

void UI_PlaybackStackWidget::setVodPlayCompletion(const QString& sIotId)
{
    if (dropsResults("an end"))
        return;
    UI_PlaybackBar* bar = ui->widget_PlaybackBar;
    // Only an end that belongs to the selection stops a local recording; an end of another device
    // leaves it running. The stop goes through the bar, whose sig_VodRecorder(false) reaches the
    // players and the split view.
    if (isOfSelection(sIotId))
        bar->InterruptRecord();
    bar->setPlayCompletion(sIotId);
    ui->widget_SplitPlayback->setVodPlayCompletion(sIotId);
}

void UI_PlaybackStackWidget::setVodPlayError(int nPlayId, int code, int subCode, const QString& message)
{
    if (dropsResults("a play error"))
        return;
    ui->widget_SplitPlayback->setVodPlayError(nPlayId, code, subCode, message);
}

void UI_PlaybackStackWidget::setVodPlayStatus(const QString& sIotId, int nPlayStatus)
{
    if (dropsResults("a play state"))
        return;
    ui->widget_SplitPlayback->setVodPlayStatus(sIotId, nPlayStatus);
}

// No marker check here or in setUpdateIotStatus: a device's connections and status do not depend
// on the selected day or source, so they pass while a marker is pending.
void UI_PlaybackStackWidget::setRemainConnNumStatus(const QString& sIotId, int nRemainConnNum, qlonglong nTime)
{
    ui->widget_SplitPlayback->setRemainConnNumStatus(sIotId, nRemainConnNum, nTime);
}

void UI_PlaybackStackWidget::setUpdateIotStatus(const QString& sIotId, int nStatus, qlonglong nTime)
{
    ui->widget_SplitPlayback->setUpdateIotStatus(sIotId, nStatus, nTime);
}

// ---- positions and seeks -------------------------------------------------------------------

void UI_PlaybackStackWidget::UpdateCurVodPosition(qlonglong timestampInMs)
{
    // Positions wait for seek markers too: one queued before a seek would pull the time line back
    // to the old place.
    if (m_nSelectionMarkers > 0 || m_nSeekMarkers > 0)
        return;
    // Positions are shown by whole seconds: 90200 and 90900 both give 90, so the second one is
    // skipped, while 91000 gives 91 and passes.
    const qint64 nSec = timestampInMs / 1000;
    if (m_nLastPosSec && *m_nLastPosSec == nSec)
        return;
    m_nLastPosSec = nSec;

    UI_PlaybackBar* bar = ui->widget_PlaybackBar;
    const QTimeZone zone = devices()->GetDeviceTimeZone(m_sIotId);
    const Iot_DeviceProperty prop = devices()->GetDeviceProperty(m_sIotId, true);
    const QDateTime t = QDateTime::fromSecsSinceEpoch(nSec, zone);
    QDateTime shown = t;
    // The window of the shown day's year: a day near the year end still takes its own.
    const auto window = DaySegments::DayLightWindow(prop, bar->GetDate().year(), zone);
    // nDSTOffset is in minutes, so 60 adds 3600 seconds. Only the displayed time moves;
    // timestampInMs goes to the bar unshifted, as the real instant.
    if (DayLightUtils::IsInDstWindow(t, window.first, window.second))
        shown = t.addSecs(static_cast<qint64>(prop.nDSTOffset) * 60);
    bar->SetCurVodPosition(shown, timestampInMs);
    // Takes back the state set by slot_OverRange as soon as a position passes the checks above.
    ui->widget_SplitPlayback->setSeekOverRange(false);
}

// The marker is posted after the signals, so positions queued up to that point are dropped. Each
// play id gets the same time, which keeps the two pictures of a dual-lens device together.
void UI_PlaybackStackWidget::slot_SeekTo(qlonglong qtime)
{
    forEachPlayId([&](int nPlayId) { emit sig_VodSeekTo(nPlayId, qtime); });
    postMarker(true);
}

void UI_PlaybackStackWidget::slot_OverRange(bool bOver)
{
    ui->widget_SplitPlayback->setSeekOverRange(bOver);
}

// Play id 0 is served even when no device is selected; 1 is added for a dual-lens device. The
// choice follows the current m_sIotId, so m_sIotId must already name the device an action is meant
// for.
void UI_PlaybackStackWidget::forEachPlayId(const std::function<void(int nPlayId)>& emitFor)
{
    emitFor(0);
    if (isDualLens())
        emitFor(1);
}

// ---- result dialogs --------------------------------------------------------------------------

void UI_PlaybackStackWidget::placePopup(QWidget* popup) const
{
    // Centres the popup over the page, raised by kPopupAboveCentre. For a page at (100, 50) of 800
    // x 600 and a popup of 200 x 100, x is 100 + 400 - 100 = 400 and y is 50 + 300 - 50 = 300,
    // less the raise. The popup's present size is used, so it should have its final size before
    // the call.
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    popup->move(topLeft.x() + width() / 2 - popup->width() / 2,
                topLeft.y() + height() / 2 - popup->height() / 2 - kPopupAboveCentre);
}

void UI_PlaybackStackWidget::setVodSnapShotStatus(const QString& sIotId, int nStatus, const QString& sSnapShotFile)
{
    LOG(INFO) << "sig_Photo " << " sIotId:" << sIotId.toStdString() << " nStatus:" << nStatus << " sSnapShotFile"
              << sSnapShotFile.toStdString();
    placePopup(m_pLiveReminder);
    // Any other status counts as a failure, and the file name is then not used.
    if (nStatus == kSnapshotSaved) {
        m_pLiveReminder->setFile(sSnapShotFile, 0);
        m_pLiveReminder->showReminder(UI_LiveReminder::kPhotoSaved);
    } else {
        m_pLiveReminder->showReminder(UI_LiveReminder::kPhotoFailed);
    }
}

void UI_PlaybackStackWidget::setVodRecordStatus(const QString& sIotId, int nStatus, const QString& sRecordFile,
                                                long RecordTime)
{
    LOG(INFO) << "sig_Photo " << " sIotId:" << sIotId.toStdString() << " nStatus:" << nStatus << " sRecordFile"
              << sRecordFile.toStdString();
    placePopup(m_pLiveReminder);
    if (nStatus == kRecordSaved) {
        m_pLiveReminder->setFile(sRecordFile, static_cast<int>(RecordTime));
        m_pLiveReminder->showReminder(UI_LiveReminder::kVideoSaved);
    } else if (nStatus != kRecordTooShort && !sRecordFile.isEmpty() && QFileInfo::exists(sRecordFile)) {
        // Whatever ended the recording, the file it left is the user's: say so and show it.
        m_pLiveReminder->setFile(sRecordFile, static_cast<int>(RecordTime));
        m_pLiveReminder->showReminder(UI_LiveReminder::kRecordInterrupted);
    } else {
        // Also shown when the recording ended for another reason and left no file: the name is
        // empty or nothing exists at that path.
        m_pLiveReminder->showReminder(UI_LiveReminder::kRecordTooShort);
    }
    // A recording can end without a click on the bar. If the bar still records, InterruptRecord
    // sends the stop to every play id, so the other lens ends too. If it does not, nothing is
    // emitted, which is why the split view is told separately.
    ui->widget_PlaybackBar->InterruptRecord();
    ui->widget_SplitPlayback->setRecordStatus(false);
}

void UI_PlaybackStackWidget::showVodEmptyTips()
{
    // The source is asked first: a recorder's channel played from the cloud gets the cloud style,
    // and the recorder's own style only in SD mode.
    int style = UI_VodEmpty::_SDEmpty;
    if (ui->widget_PlaybackBar->isCloud())
        style = UI_VodEmpty::_CloudEmpty;
    else if (devices()->IsNvrSubDevice(m_sIotId))
        style = UI_VodEmpty::_NvrEmpty;
    m_pVodEmpty->SetEmptyStyle(style);
    placePopup(m_pVodEmpty);
    m_pVodEmpty->show();
}

// ---- full screen ---------------------------------------------------------------------------

QScreen* UI_PlaybackStackWidget::FullScreenScreen(const QPoint& cursor, const QWidget* page)
{
    // screenAt gives null when the cursor is on no screen, for instance in the gap beside a
    // smaller monitor. Then the page's own screen is taken, and the primary one if there is no
    // page or it has no screen.
    if (QScreen* under = QGuiApplication::screenAt(cursor))
        return under;
    if (QScreen* own = page ? page->screen() : nullptr)
        return own;
    return QGuiApplication::primaryScreen();
}

void UI_PlaybackStackWidget::setFullScreen(bool bFull)
{
    LOG(INFO) << "setFullScreen:" << bFull;
    if (bFull) {
        // A second call must not save the full-screen flags as the ones to go back to.
        if (!m_bFullScreen) {
            m_nWindowFlags = windowFlags();
            leaveStackSlot();
        }
        QScreen* target = FullScreenScreen(QCursor::pos(), this);
        // Qt::Window makes the page a top-level window although it keeps its parent. Changing the
        // flags also hides it; showFullScreen brings it back.
        setWindowFlags(kFullScreenFlags);
        m_bFullScreen = true;
        if (target) {
            // Moved to the target screen first, so that full screen opens there and not on the
            // screen the page came from.
            setGeometry(target->geometry());
            using SetHasBorder = void (*)(QWindow*, bool);
            // Only the Windows platform plugin offers this function; elsewhere the pointer is null
            // and the step is skipped. With the border, other windows such as the tips can appear
            // above a full-screen window drawn with OpenGL.
            if (auto setHasBorder = reinterpret_cast<SetHasBorder>(
                    QGuiApplication::platformFunction(QByteArrayLiteral("WindowsSetHasBorderInFullScreen")))) {
                setHasBorder(windowHandle(), true);
            }
            showFullScreen();
            // For a top-level window geometry() is in screen coordinates, which is what the
            // parentless tips window needs.
            const QRect page = geometry();
            m_pFullScreenTips->move(page.x() + page.width() / 2 - m_pFullScreenTips->width() / 2,
                                    page.y() + page.height() / 2 - m_pFullScreenTips->height() / 2);
            m_pFullScreenTips->showTips();
        }
        ui->widget_PlaybackBar->setFullScreenState(true);
    } else {
        m_pFullScreenTips->hideTips();
        leaveFullScreenWindow();
    }
    emit sig_FullScreen(bFull);
}

// A stack lays out its current page whether or not it is a window of its own: the full-
// screen page leaves its slot, or the main window's stack would pull it back to the slot's
// size.
void UI_PlaybackStackWidget::leaveStackSlot()
{
    auto* stack = qobject_cast<QStackedWidget*>(parentWidget());
    if (!stack || stack->indexOf(this) < 0)
        return;
    // The index must be read first, as indexOf gives -1 after the removal. removeWidget leaves the
    // stack as the page's parent, so leaveFullScreenWindow can find it again through
    // parentWidget().
    m_nStackSlot = stack->indexOf(this);
    stack->removeWidget(this);
}

void UI_PlaybackStackWidget::leaveFullScreenWindow()
{
    // The flags come first: once the page is a child again, setGeometry takes coordinates within
    // the stack, as contentsRect gives them. A page taken from slot 2 is inserted at 2 and made
    // current, because the stack may have turned to another page meanwhile. A page that is still
    // in the stack is not inserted twice.
    setWindowFlags(m_nWindowFlags);
    m_bFullScreen = false;
    auto* stack = qobject_cast<QStackedWidget*>(parentWidget());
    if (stack && stack->indexOf(this) < 0 && m_nStackSlot >= 0)
        stack->insertWidget(m_nStackSlot, this);
    if (stack && stack->indexOf(this) >= 0) {
        stack->setCurrentWidget(this);
        setGeometry(stack->contentsRect());
    }
    // Needed even without a stack, since changing the window flags hides the page.
    showNormal();
}

// The way out for Escape, the tips window and ResetPage. None of these goes through the bar's
// button, so the bar is told here.
void UI_PlaybackStackWidget::ExitFullScreen()
{
    m_pFullScreenTips->hideTips();
    leaveFullScreenWindow();
    emit sig_FullScreen(false);
    ui->widget_PlaybackBar->setFullScreenState(false);
}

void UI_PlaybackStackWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    LOG(INFO) << "Qt::Key_Escape sig_FullScreen(false).";
    ExitFullScreen();
}
