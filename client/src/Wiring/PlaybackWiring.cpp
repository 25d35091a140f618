// Recorded playback: the playback page's requests (relayed by the main window) reach the
// recorded-playback controller at once, its results come back to the window queued.
#include "BL/BL_VodPlayControl.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "Wiring/Composition.h"
#include "Wiring/WireTable.h"
#include "Wiring/Wiring.h"

namespace Wiring {

namespace {

// Queries and playback starts have separate signals for cloud and SD recordings, while stop, seek,
// speed, mute, pause, snapshot and recording share one signal each. For those the signal alone
// does not tell the controller which source is meant.
void wirePlaybackRequests(WireTable& wiring, UI_MainDlg* w, BL_VodPlayControl* vod)
{
    constexpr WireKind A = WireKind::Auto;
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_QueryCloudMonthRecord, vod, &BL_VodPlayControl::slot_QueryCloudMonthRecord,
                A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_QueryCloudRecord, vod, &BL_VodPlayControl::slot_QueryCloudRecord, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_PlayCloudVod, vod, &BL_VodPlayControl::slot_PlayCloudVod, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_QuerySDMonthRecord, vod, &BL_VodPlayControl::slot_QuerySDMonthRecord, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_QuerySDRecord, vod, &BL_VodPlayControl::slot_QuerySDRecord, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_PlaySDVod, vod, &BL_VodPlayControl::slot_PlaySDVod, A);
    // On a shared thread requests take effect in the order the window emits them: sig_StopVod
    // followed by sig_PlaySDVod means slot_StopVod has returned before slot_PlaySDVod starts.
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_StopVod, vod, &BL_VodPlayControl::slot_StopVod, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_VodSeekTo, vod, &BL_VodPlayControl::slot_VodSeekTo, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_VodSetSpeed, vod, &BL_VodPlayControl::slot_VodSetSpeed, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_VodMute, vod, &BL_VodPlayControl::slot_VodMute, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_VodPause, vod, &BL_VodPlayControl::slot_VodPause, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_VodSnapShot, vod, &BL_VodPlayControl::slot_VodSnapShot, A);
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_VodRecorder, vod, &BL_VodPlayControl::slot_VodRecorder, A);
    // Only the recorded-playback controller is wired to this signal, while sig_DestroyLivePlayers
    // has two receivers.
    OMBREL_WIRE(wiring, w, &UI_MainDlg::sig_DestroyVodPlayers, vod, &BL_VodPlayControl::slot_DestroyVodPlayers, A);
}

// Queued results can be older than the window's last request. If the controller emits
// sig_CurVodPosition and the window emits sig_VodSeekTo before its event loop delivers it,
// slot_CurVodPosition still brings the position from before the seek.
void wirePlaybackResults(WireTable& wiring, BL_VodPlayControl* vod, UI_MainDlg* w)
{
    constexpr WireKind Q = WireKind::Queued;
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_CloudMonthRecord, w, &UI_MainDlg::slot_CloudMonthRecord, Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_SDMonthRecord, w, &UI_MainDlg::slot_SDMonthRecord, Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_RefreshCloudRecord, w, &UI_MainDlg::slot_RefreshCloudRecord, Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_RefreshSDRecords, w, &UI_MainDlg::slot_RefreshSDRecords, Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_AutoSeekToNextCloudRecord, w,
                &UI_MainDlg::slot_AutoSeekToNextCloudRecord, Q);
    // Qt does not merge queued calls: ten position signals emitted while the GUI thread is busy
    // become ten slot calls afterwards, in order, so the slot should stay cheap.
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_CurVodPosition, w, &UI_MainDlg::slot_CurVodPosition, Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_VodSnapShotStatus, w, &UI_MainDlg::slot_VodSnapShotStatus, Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_VodRecordStatus, w, &UI_MainDlg::slot_VodRecordStatus, Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_VodMuteStatus, w, &UI_MainDlg::slot_VodMuteStatus, Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_VodPlayStatus, w, &UI_MainDlg::slot_VodPlayStatus, Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_VodPlayCompletion, w, &UI_MainDlg::slot_VodPlayCompletion, Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_VodPlayError, w, &UI_MainDlg::slot_VodPlayError, Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_VodFirstFrameArrived, w, &UI_MainDlg::slot_VodFirstFrameArrived,
                Q);
    OMBREL_WIRE(wiring, vod, &BL_VodPlayControl::sig_VodEmpty, w, &UI_MainDlg::slot_VodEmpty, Q);
}

}  // namespace

// The two calls take the same pair of objects in opposite roles, sender first. Their order does
// not matter, because they have no signal in common.
void WirePlayback(WireTable& wiring, const Composition& c)
{
    wirePlaybackRequests(wiring, c.mainDlg, c.vodPlay);
    wirePlaybackResults(wiring, c.vodPlay, c.mainDlg);
}

}  // namespace Wiring
