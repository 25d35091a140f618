#pragma once

// One of the 25 live windows of the grid. It binds a device to its window index, asks for
// the device's stream with a start request, shows the video view of its index and covers
// it with the state page of its state (idle, offline, failed, viewer limit, paused, lens
// shuttered), the loading strip until the first picture and the recording time while a
// local recording runs. It draws the focus frame, turns left-button presses, releases and
// double-clicks into focus, drag and maximise requests for the grid, and stops a play
// after 1200 s while the viewing limit is on. Requests leave as signals; results come back
// as calls from the grid. It handles no keys and takes no keyboard focus.
//
// GUI thread only, like the views it borrows from RenderViewMgr: it puts the view of its
// index into its layout after each reset and, when the play stops, takes it out again and
// clears its parent; it never keeps a view across a reset and never deletes one.

#include <QString>
#include <QWidget>

class QGridLayout;
class QMouseEvent;
class QResizeEvent;
class QTimer;
class UI_LiveFlowBar;
class UI_LiveLoading;
class UI_LiveTips;

namespace Ui {
class UI_Live;
}

class UI_Live final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_Live)

public:
    static constexpr int kViewTickMs = 1000;
    // The viewing limit stops a play at the tick after this many.
    static constexpr int kViewLimitTicks = 1200;
    // Presses and releases count again this long after the restoring double-click.
    static constexpr int kRearmMs = 300;

    explicit UI_Live(QWidget* parent = nullptr);
    ~UI_Live() override;

    // Binds the device and starts its play; bNotify: the grid remembers it.
    void SelIot(const QString& sIotId, bool bNotify);
    // Stops the play locally; sends no stop request.
    void StopPlay();
    // StopPlay and the idle page, silently.
    void resetLive();
    // StopPlay and the idle page; tells the tool bar (focused) that nothing is shown.
    void stopFocusPlay();

    void setIndex(int index);
    int getIndex() const;
    bool isFocus() const;
    void setLiveFocus(bool bFocus);
    // 0 high definition, 1 smooth; a bound window restarts with a new type.
    void setResolutionType(int ResolutionType);
    int getResolutionType() const;
    void showRecordTime(bool bShow);
    // The device bound to the window; empty when it is free.
    QString getLastIotId() const;
    // The device a retry plays (kept by the state page).
    QString getTipsIotId() const;
    bool isMaximized() const;
    // Ends the maximised state at once, for a re-layout by the grid: presses and releases
    // count again, and nothing is emitted.
    void endMaximize();

    void setLiveFirstFrameArrived();
    void setLivePlayError(int code, int subCode, const QString& message);
    void setVideoAutoPause(bool bOn);
    void setOneClickMaskingStatus(const QString& sIotId, int nOneClickMasking, qlonglong nTime);
    void setRemainConnNumStatus(const QString& sIotId, int nRemainConnNum, qlonglong nTime);
    void setUpdateIotStatus(int nStatus, qlonglong nTime);

signals:
    void sig_SelIotSuccess(int index, QString sIotId);
    void sig_FocusChange(QString sIotId, bool bPlayError, int index);
    void sig_UpdateBtnState(QString sIotId);
    void sig_UpdateResolution(QString sIotId, int ResolutionType);
    void sig_DragLive(QPoint pos, int index);
    void sig_LiveDoubleClicked(int index, bool bMaximized);
    void sig_LiveStartPlay(int index, QString sIotId, int nStreamType);
    void sig_LiveStopPlay(int index);
    // The left-button events, relayed to the window's own slots (directly: the event is
    // valid only during the call) so that presses and releases can be switched off while
    // the window is maximised.
    void sig_MousePress(QMouseEvent* event);
    void sig_MouseRelease(QMouseEvent* event);
    void sig_MouseDoubleClick(QMouseEvent* event);

public slots:
    void slot_Retry();
    void slot_MousePress(QMouseEvent* event);
    void slot_MouseRelease(QMouseEvent* event);
    void slot_MouseDoubleClick(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showShutteredDevice(const QString& sIotId);
    void showTips(int type);
    void attachNewView();
    void detachView();
    void makeOverlays();
    void placeFlowBar();
    void placeLoading();
    bool loadingShown() const;
    void onViewTimer();
    void connectPressAndRelease();
    void disconnectPressAndRelease();
    void onRearm();
    // Only the focused window tells the tool bar which device to act on.
    void tellToolBar(const QString& sIotId);

    Ui::UI_Live* ui = nullptr;
    int m_nIndex = 0;
    QString m_sLastIotId;
    QGridLayout* m_pLayout = nullptr;
    UI_LiveTips* m_pTips = nullptr;
    UI_LiveFlowBar* m_pFlowBar = nullptr;
    UI_LiveLoading* m_pLoading = nullptr;
    bool m_bFocus = false;
    // The grid sets it for every position it lays out; a window restored beyond the
    // remembered count plays smooth until then.
    int m_nResolutionType = 1;
    bool m_bMaximized = false;
    QTimer* m_pViewTimer = nullptr;
    int m_nViewSeconds = 0;
    bool m_bVideoAutoPause = false;
    // Single shot: re-arms presses and releases after a restoring double-click.
    QTimer* m_pRearmTimer = nullptr;
};
