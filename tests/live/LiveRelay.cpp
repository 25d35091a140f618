/*
 * Joins live windows to the play controller through Qt signals and slots. A request runs the
 * controller's slot inside the window's emit and has finished when the emit returns. A result is
 * queued instead and reaches the window only when its thread's event loop runs. The overload for
 * one window filters results by window index, while the grid takes them unfiltered. None of the
 * connections is marked unique, so calling an overload twice for the same pair delivers each
 * signal twice.
 */
#include "LiveRelay.h"

#include "BL_LivePlayControl.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"

namespace liverelay {

void connect(UI_Live& live, BL_LivePlayControl& controller)
{
    QObject::connect(&live, &UI_Live::sig_LiveStartPlay, &controller, &BL_LivePlayControl::slot_StartPlay,
                     Qt::DirectConnection);
    QObject::connect(&live, &UI_Live::sig_LiveStopPlay, &controller, &BL_LivePlayControl::slot_StopPlay,
                     Qt::DirectConnection);
    // The window is also the connection's context object: Qt drops the connection when the window
    // is destroyed, so the captured reference is not used after that.
    QObject::connect(
        &controller, &BL_LivePlayControl::sig_LiveFirstFrameArrived, &live,
        [&live](int index) {
            // Compared on delivery, not on emit: the index the window has at that moment decides.
            if (index == live.getIndex())
                live.setLiveFirstFrameArrived();
        },
        Qt::QueuedConnection);
    QObject::connect(
        &controller, &BL_LivePlayControl::sig_LivePlayError, &live,
        [&live](int index, int code, int subCode, const QString& message) {
            if (index == live.getIndex())
                live.setLivePlayError(code, subCode, message);
        },
        Qt::QueuedConnection);
}

void connect(UI_SplitDisplay& grid, BL_LivePlayControl& controller)
{
    QObject::connect(&grid, &UI_SplitDisplay::sig_LiveStartPlay, &controller, &BL_LivePlayControl::slot_StartPlay,
                     Qt::DirectConnection);
    QObject::connect(&grid, &UI_SplitDisplay::sig_LiveStopPlay, &controller, &BL_LivePlayControl::slot_StopPlay,
                     Qt::DirectConnection);
    QObject::connect(&grid, &UI_SplitDisplay::sig_SelLiveView, &controller, &BL_LivePlayControl::slot_SelLiveView,
                     Qt::DirectConnection);
    QObject::connect(&controller, &BL_LivePlayControl::sig_LiveFirstFrameArrived, &grid,
                     &UI_SplitDisplay::setLiveFirstFrameArrived, Qt::QueuedConnection);
    QObject::connect(&controller, &BL_LivePlayControl::sig_LivePlayError, &grid, &UI_SplitDisplay::setLivePlayError,
                     Qt::QueuedConnection);
    QObject::connect(&controller, &BL_LivePlayControl::sig_OneClickMaskingStatus, &grid,
                     &UI_SplitDisplay::setOneClickMaskingStatus, Qt::QueuedConnection);
    QObject::connect(&controller, &BL_LivePlayControl::sig_RemainConnNumStatus, &grid,
                     &UI_SplitDisplay::setRemainConnNumStatus, Qt::QueuedConnection);
}

}  // namespace liverelay
