/*
 * Places two playback windows side by side and decides which of them a selected device uses.
 * setIot clears both, runs the refusal checks, binds one or two lens ids and then asks for the
 * month's records and for playback through signals. Results come back either by play id, where 0
 * and 1 pick the window, or by device id, where both windows get the call along with the id. User
 * actions in the windows leave as signals of this widget.
 */
#include "UI/MainWindow/DisplayWidget/Playback/UI_SplitPlayback.h"

#include <QDateTime>
#include <QGridLayout>

#include <glog/logging.h>

#include "Common/IotModel.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_Playback.h"
#include "ui_UI_SplitPlayback.h"

namespace {

constexpr int kOnline = 1;
constexpr int kStorageUsable = 1;
// Passed to ShowSDTips and ShowCloudTips in the place of a status value, to select the tip for a
// missing share right.
constexpr int kNoRight = -1;
constexpr int kServiceOff = 0;

}  // namespace

UI_SplitPlayback::UI_SplitPlayback(QWidget* parent) : QWidget(parent), ui(new Ui::UI_SplitPlayback)
{
    ui->setupUi(this);
    // Created without a parent; adding them to this widget's layout below reparents them, so they
    // are deleted with it.
    m_pPlayback0 = new UI_Playback;
    m_pPlayback0->setObjectName(QStringLiteral("m_pPlayback0"));
    m_pPlayback1 = new UI_Playback;
    m_pPlayback1->setObjectName(QStringLiteral("m_pPlayback1"));
    m_pLayout = new QGridLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
    m_pLayout->addWidget(m_pPlayback0, 0, 0);
    m_pLayout->addWidget(m_pPlayback1, 0, 1);
    m_pPlayback0->show();
    m_pPlayback1->hide();
    m_pPlayback0->setIndex(0);
    m_pPlayback1->setIndex(1);
    m_bOneWid = true;

    // These three signals are taken from window 0 alone. Seek, button state and the empty-page
    // explanation therefore have one source even when two lenses play.
    connect(m_pPlayback0, &UI_Playback::sig_SeekTo, this, &UI_SplitPlayback::sig_SeekTo);
    connect(m_pPlayback0, &UI_Playback::sig_UpdateBtnStates, this, [this] { emit sig_UpdateBtnStates(m_sIotId); });
    connect(m_pPlayback0, &UI_Playback::sig_VodEmptyTips, this, &UI_SplitPlayback::sig_VodEmptyTips);
    // Each window's double click is bound to the opposite window, since that is the one to hide or
    // bring back.
    connect(m_pPlayback0, &UI_Playback::sig_PlaybackDoubleClicked, this,
            [this](int index, bool bOneWid) { onDoubleClicked(m_pPlayback1, index, bOneWid); });
    connect(m_pPlayback1, &UI_Playback::sig_PlaybackDoubleClicked, this,
            [this](int index, bool bOneWid) { onDoubleClicked(m_pPlayback0, index, bOneWid); });
    for (UI_Playback* window : {m_pPlayback0, m_pPlayback1}) {
        // A pause is just passed on. A resume also continues both windows, whichever was clicked,
        // but leaves out window 1 while it is hidden.
        connect(window, &UI_Playback::sig_VodPause, this, [this](bool bPause) {
            emit sig_VodPause(bPause);
            if (bPause)
                return;
            m_pPlayback0->ContinuePlay();
            if (!m_pPlayback1->isHidden())
                m_pPlayback1->ContinuePlay();
        });
        connect(window, &UI_Playback::sig_Refresh, this, [this] {
            emit sig_Refresh();
            m_pPlayback0->ContinuePlay();
            m_pPlayback1->ContinuePlay();
        });
        connect(window, &UI_Playback::sig_StopPlay, this, &UI_SplitPlayback::sig_StopPlay);
    }
}

UI_SplitPlayback::~UI_SplitPlayback()
{
    delete ui;
}

// Maps a play id to its window and gives null for anything but 0 and 1, so callers must test the
// result.
UI_Playback* UI_SplitPlayback::window(int nPlayId) const
{
    return nPlayId == 0 ? m_pPlayback0 : nPlayId == 1 ? m_pPlayback1 : nullptr;
}

void UI_SplitPlayback::setIot(const QString& sIotId, const QDate& date, bool bCloud)
{
    if (sIotId.isEmpty()) {
        LOG(INFO) << "m_sIotId is empty, can't Playback";
        return;
    }
    // The empty id goes out before the checks, so the button state of the previous device does not
    // outlast a selection that is refused.
    emit sig_UpdateBtnStates(QString());
    // Clearing has to come before passesChecks, which puts its refusal tip on window 0.
    m_pPlayback0->ClearPlaybackCache();
    m_pPlayback1->ClearPlaybackCache();
    m_pPlayback1->hide();
    if (!passesChecks(sIotId, bCloud))
        return;

    IotModel* model = IotModel::getInstance();
    const QStringList lenses = model->GetLensIotIds(sIotId);
    const bool bDual = model->IsDualLensModelA(sIotId) || model->IsDualLensModelB(sIotId);
    LOG(INFO) << "UI_SplitPlayback::setIot list.size:" << lenses.size();
    // A lens without its pair has nothing the controller would play: it takes the
    // wrong-count branch rather than loading for ever.
    if (lenses.size() == 1 && !bDual) {
        m_pPlayback0->SelIot(lenses[0]);
        m_pPlayback0->show();
        m_pPlayback1->hide();
        m_bOneWid = true;
    } else if (lenses.size() == 2) {
        // The order of the list fixes the play ids: the first lens gets window 0 and the second
        // window 1, the same numbers that results use later.
        m_pPlayback0->SelIot(lenses[0]);
        m_pPlayback1->SelIot(lenses[1]);
        m_pPlayback0->show();
        m_pPlayback1->show();
        m_bOneWid = false;
    } else {
        // Reached with no lens, with more than two, or with a single one of a dual-lens model.
        // Neither request is sent and m_sIotId keeps its value.
        LOG(ERROR) << "UI_SplitPlayback::setIot wrong list.size:" << lenses.size();
        return;
    }
    // Set before the requests go out. The month is sent as year and month without a separator, so
    // 5 March 2024 becomes "202403".
    m_sIotId = sIotId;
    emit sig_QueryMonthRecord(sIotId, date.toString(QStringLiteral("yyyyMM")), bCloud);
    emit sig_PlayVod(sIotId, date, bCloud);
    LOG(INFO) << "UI_PlaybackStackWidget::setIot" << " bCloud:" << bCloud << " sIotId:" << sIotId.toStdString()
              << " date:" << date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// Returns false at the first failed check, after showing its tip on window 0, so the order decides
// what the user reads: for local playback an offline device shows the offline tip even if the
// playback right is missing too. Device state is tested before share rights. Cloud playback skips
// the online and storage tests.
bool UI_SplitPlayback::passesChecks(const QString& sIotId, bool bCloud)
{
    IotModel* model = IotModel::getInstance();
    const Iot_DeviceInfo info = model->GetDeviceInfo(sIotId);
    const Iot_DeviceProperty propParent = model->GetDeviceProperty(sIotId, true);
    const SharePermission_t permParent = model->GetSharePermission(sIotId, true);
    const Iot_DeviceProperty propOwn = model->GetDeviceProperty(sIotId, false);
    const SharePermission_t permOwn = model->GetSharePermission(sIotId, false);
    const bool bNvr = model->IsNvrSubDevice(sIotId);
    const bool bDual = model->IsDualLensModelA(sIotId) || model->IsDualLensModelB(sIotId);

    if (bCloud) {
        // A dual-lens camera's service is its own record's: the lens shows the same tip
        // as any device without the service.
        const Iot_DeviceProperty& service = bDual ? propParent : propOwn;
        if (service.nCloudServiceStatus == kServiceOff) {
            m_pPlayback0->ShowCloudTips(kServiceOff);
            return false;
        }
    } else {
        if (!info.bSDVod) {
            m_pPlayback0->ShowNotSupportTips();
            return false;
        }
        if (info.nStatus != kOnline) {
            // The status time is in milliseconds since the epoch and is shown in the device's own
            // time zone: 0 at UTC+8 reads 1970-01-01 08:00.
            const QTimeZone zone = model->GetDeviceTimeZone(sIotId);
            m_pPlayback0->ShowOffline(
                QDateTime::fromMSecsSinceEpoch(info.nStatusTime, zone).toString(QStringLiteral("yyyy-MM-dd hh:mm")));
            return false;
        }
        if (bNvr) {
            // The two states count differently: a disk state passes at 0, while a storage status
            // passes at 1.
            if (propParent.nDiskState != 0) {
                m_pPlayback0->ShowHddTips(propParent.nDiskState);
                return false;
            }
        } else {
            const int nStorage = bDual ? propParent.nStorageStatus : propOwn.nStorageStatus;
            if (nStorage != kStorageUsable) {
                m_pPlayback0->ShowSDTips(nStorage);
                return false;
            }
        }
    }
    // Share rights matter just for devices the user does not own. An NVR sub-device is judged by
    // its own permission, other devices by the one read with the true flag, and a right is refused
    // when it is exactly 0.
    if (info.nOwned == 0) {
        const SharePermission_t& perm = bNvr ? permOwn : permParent;
        if (!bCloud && perm.nPlayback == 0) {
            m_pPlayback0->ShowSDTips(kNoRight);
            LOG(INFO) << "The shared device dost not support SD playback. sIotId:" << sIotId.toStdString();
            return false;
        }
        if (bCloud && perm.nCloudStorage == 0) {
            m_pPlayback0->ShowCloudTips(kNoRight);
            LOG(INFO) << "The shared device dost not support Cloud playback. sIotId:" << sIotId.toStdString();
            return false;
        }
    }
    return true;
}

// Unlike StopAllVod, this forgets the device. Window 0 is shown explicitly because a double click
// on window 1 may have hidden it.
void UI_SplitPlayback::ResetPage()
{
    m_sIotId.clear();
    m_pPlayback0->ClearPlaybackCache();
    m_pPlayback1->ClearPlaybackCache();
    m_pPlayback0->show();
    m_pPlayback1->hide();
    m_bOneWid = true;
}

// Keeps m_sIotId, so the device stays known after both windows are cleared.
void UI_SplitPlayback::StopAllVod()
{
    emit sig_UpdateBtnStates(QString());
    m_pPlayback0->ClearPlaybackCache();
    m_pPlayback1->ClearPlaybackCache();
    m_pPlayback1->hide();
}

void UI_SplitPlayback::setRecordStatus(bool bRecord)
{
    m_pPlayback0->setRecordStatus(bRecord);
    m_pPlayback1->setRecordStatus(bRecord);
}

void UI_SplitPlayback::setVideoAutoPause(bool bOn)
{
    m_pPlayback0->setVideoAutoPause(bOn);
    m_pPlayback1->setVideoAutoPause(bOn);
}

void UI_SplitPlayback::setPauseTime(bool bPause)
{
    m_pPlayback0->setPauseTime(bPause);
    m_pPlayback1->setPauseTime(bPause);
}

void UI_SplitPlayback::setSeekOverRange(bool bOver)
{
    m_pPlayback0->setSeekOverRange(bOver);
    m_pPlayback1->setSeekOverRange(bOver);
}

void UI_SplitPlayback::setRemainConnNumStatus(const QString& sIotId, int nRemainConnNum, qlonglong)
{
    // A count above zero means viewers can still connect and changes nothing; at zero or below,
    // the windows on view are told.
    if (nRemainConnNum > 0)
        return;
    for (UI_Playback* window : {m_pPlayback0, m_pPlayback1}) {
        if (!window->isHidden())
            window->setRemainConnNumStatus(sIotId);
    }
}

void UI_SplitPlayback::setUpdateIotStatus(const QString& sIotId, int nStatus, qlonglong nTime)
{
    m_pPlayback0->setUpdateIotStatus(sIotId, nStatus, nTime);
    m_pPlayback1->setUpdateIotStatus(sIotId, nStatus, nTime);
}

void UI_SplitPlayback::setVodEmpty(int nPlayId, const QString& sIotId)
{
    UI_Playback* target = window(nPlayId);
    if (!target)
        return;
    // The id must match the window's bound device, so a late result for an earlier device is
    // ignored. An empty id is refused separately, as it would equal a bound id that is empty too.
    if (sIotId.isEmpty() || sIotId != target->boundIotId()) {
        LOG(INFO) << "setVodEmpty of another device, nPlayId:" << nPlayId << " sIotId:" << sIotId.toStdString()
                  << " bound:" << target->boundIotId().toStdString();
        return;
    }
    target->setVodEmpty();
    // Window 1 gives up its place when its lens has no recording, while window 0 stays and shows
    // the empty page.
    if (nPlayId == 1)
        m_pPlayback1->hide();
}

void UI_SplitPlayback::setVodFirstFrameArrived(int nPlayId)
{
    if (UI_Playback* target = window(nPlayId))
        target->setVodFirstFrameArrived();
}

void UI_SplitPlayback::setVodPlayCompletion(const QString& sIotId)
{
    m_pPlayback0->setVodPlayCompletion(sIotId);
    m_pPlayback1->setVodPlayCompletion(sIotId);
}

// An error in window 0 also resets the button state with an empty id; an error in window 1 leaves
// the buttons as they are. Other play ids are ignored.
void UI_SplitPlayback::setVodPlayError(int nPlayId, int code, int subCode, const QString& message)
{
    if (nPlayId == 0) {
        m_pPlayback0->setVodPlayError(0, code, subCode, message);
        emit sig_UpdateBtnStates(QString());
    } else if (nPlayId == 1) {
        m_pPlayback1->setVodPlayError(1, code, subCode, message);
    }
}

void UI_SplitPlayback::setVodPlayStatus(const QString& sIotId, int nPlayStatus)
{
    m_pPlayback0->setVodPlayStatus(sIotId, nPlayStatus);
    m_pPlayback1->setVodPlayStatus(sIotId, nPlayStatus);
}

// Does nothing with a single lens. With two, true hides the other window and false brings it back.
// m_bOneWid is not changed here: it tells how many lenses are bound, not how many windows are
// visible, so the next double click still gets past the test.
void UI_SplitPlayback::onDoubleClicked(UI_Playback* other, int index, bool bOneWid)
{
    if (m_bOneWid)
        return;
    LOG(INFO) << "INDEX:" << index << " forward:" << bOneWid;
    other->setVisible(!bOneWid);
}
