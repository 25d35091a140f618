#pragma once

// The live page's video area: it owns the 25 live windows and shows the first SplitCount
// of them (1, 4, 6, 8, 9, 13, 16 or 25) as a uniform grid, one big window with a strip of
// small ones, or a ring round a big one, high definition in the big cells. It places the
// devices dropped or double-clicked in the device tree, keeps one window focused,
// maximises a window on double-click, swaps two windows dragged onto each other, restores
// the layout remembered from the last sign-in and writes it back after every change. Start
// and stop requests leave as signals; the live play controller's results come back through
// the operations below.
//
// GUI thread, every operation and signal. The windows are its children from construction
// (hidden until placed), so no re-layout moves a video view to another top-level window.
// Layouts are written by one lane on the global thread pool, each from a copy taken here.
// It handles no keys and takes no keyboard focus.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "Common/DeviceTree.h"
#include "Common/RememberPlayConfig.h"
#include "UI/MainWindow/DisplayWidget/live/RememberPlayWriter.h"

class QGridLayout;
class QLayout;
class QMouseEvent;
class UI_Live;

namespace Ui {
class UI_SplitDisplay;
}

class UI_SplitDisplay final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_SplitDisplay)

public:
    static constexpr int kLiveCount = 25;
    static constexpr int kDefaultSplitCount = 6;
    // The layouts, smallest first.
    static const QVector<int>& splitCounts();
    static bool isSplitCount(int count);

    explicit UI_SplitDisplay(QWidget* parent = nullptr);
    ~UI_SplitDisplay() override;

    // Restores the layout remembered at the last sign-in of this account, starting the
    // remembered devices that the list holds and that are online. Reads the file once; a
    // damaged layout counts as none and changes nothing.
    void ContinuePlay(QVector<DeviceTree_t> list);
    // Queues the write of an empty layout of 6 windows; the windows are left alone.
    void ResetRememberPlay();
    // Every window stopped (a stop request each), creation order, layout 6; the focus and
    // the remembered layout stay for the next sign-in.
    void StopAllPlay();
    // After a new device list: each window's device takes its status; a device that is
    // gone or now hidden is stopped there.
    void RefreshIotStatus();
    void RetryAllPlay();
    // Devices dragged from the tree, dropped where the cursor is now.
    void DropDeviceList(QStringList m_DragList);
    // A device double-clicked in the tree: into the focused window.
    void PlayIot(QString sIotId);

    void setLiveFirstFrameArrived(int nPlayId);
    void setLivePlayError(int nPlayId, int code, int subCode, QString message);
    void setLivePlayStatus(QString sIotId, int nPlayStatus);
    void setVideoAutoPause(bool bOn);
    void setOneClickMaskingStatus(QString sIotId, int nOneClickMasking, qlonglong nTime);
    void setRemainConnNumStatus(QString sIotId, int nRemainConnNum, qlonglong nTime);
    void setUpdateIotStatus(QString sIotId, int nStatus, qlonglong nTime);
    void ChangeResolution(int ResolutionType);
    void UpdateOneClickMasking();
    void showRecordTime(bool bShow);
    int getFocusIndex();
    void stopFocusPlay();

    int splitCount() const;
    // The windows in grid-position order, and by window index.
    const QList<UI_Live*>& liveList() const;
    UI_Live* liveAt(int index) const;

signals:
    void sig_FocusChange(QString sIotId, bool bPlayError);
    void sig_UpdateBtnState(QString sIotId);
    void sig_UpdateResolution(QString sIotId, int ResolutionType);
    void sig_LiveStartPlay(int index, QString sIotId, int nStreamType);
    void sig_LiveStopPlay(int index);
    void sig_AlreadyExistLive();
    void sig_PlayOverSplit();
    void sig_InterruptRecord();
    void sig_SelLiveView(QString sIotId);
    void sig_GetSingleIotInfo(QString sIotId);
    void sig_SendLiveFocusIot(QString sIotId);
    void sig_ContinuePlayBtn(int count);

public slots:
    void slot_ChangeDisplay(int count);
    void slot_DragLive(QPoint pos, int index);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void connectLive(UI_Live* live);
    // ---- layouts ----
    void updateLayout();
    QList<UI_Live*> clearLayout();
    void takeLayoutWindows(QLayout* layout, QList<UI_Live*>& taken);
    void hideUnplaced(const QList<UI_Live*>& taken, const QList<UI_Live*>& placed);
    void layoutGrid(int rows, int cols);
    void layoutBigWithStrip(int n, int m);
    void layoutRing(int n, int m);
    void placeWindow(QLayout* layout, int position, int stretch);
    void applyResolutionTypes();
    // ---- reactions to the windows ----
    void onFocusChange(QString sIotId, bool bPlayError, int index);
    void onLiveDoubleClicked(int index, bool forward);
    void onSelIotSuccess(int index, QString sIotId);
    // ---- the remembered layout ----
    void saveRememberPlay();
    bool isUsableRemembered(const RememberPlayInfo_t& info) const;
    // ---- lookups ----
    UI_Live* focusedLive() const;
    UI_Live* liveHolding(const QString& sIotId) const;
    int freeLiveCount() const;
    UI_Live* firstFreeLive() const;

    Ui::UI_SplitDisplay* ui = nullptr;
    QList<UI_Live*> m_liveList;
    QList<UI_Live*> m_createdList;
    QVector<RememberPlayItem_t> m_rememberList;
    QGridLayout* m_pGridLayout = nullptr;
    int m_nSplitCount = kDefaultSplitCount;
    int m_nLiveCount = kLiveCount;
    RememberPlayWriter m_writer;
};
