/*
 * Holds, as data, the signal and slot connections a test can expect between the program's objects,
 * each with its connection kind and, where needed, one more class it depends on. One table covers
 * what the main window connects to its own pages and popups, the other what links the windows, the
 * controllers and the root object. Many user actions cross both: a page's signal is relayed by a
 * signal of UI_MainDlg in the first table, and the second leads that signal on to a controller.
 * The class list and the filter tell which rows apply to the classes that are built. Members are
 * named as plain text, so the compiler doesn't notice a renamed signal or slot, and the row must
 * be changed by hand.
 */
#include "WiringTable.h"

namespace {

// Short names keep each row on one line. An automatic connection in Qt calls the slot at once,
// inside the emit, when the receiver lives in the emitting thread, and queues the call otherwise.
constexpr WireKind A = WireKind::Auto;
// A queued connection in Qt returns from the emit first and runs the slot later from the event
// loop of the receiver's thread, even when both objects share a thread. Changing a row between the
// two kinds therefore changes when the slot runs, and not just how the row reads.
constexpr WireKind Q = WireKind::Queued;

// Cuts a "Class::member" text down to its class, so that rows can be compared with the names in
// builtClasses(). It works on the text alone and doesn't check that the class or the member
// exists.
QString classOf(const char* sMember)
{
    // Latin-1 is enough here, as the tables hold C++ identifiers in plain ASCII.
    const QString member = QString::fromLatin1(sMember);
    // Cuts at the first "::". For "UI_MenuBar::sig_Close" that is index 10, which leaves
    // "UI_MenuBar". A text without "::" gives index -1, and QString::left then returns it whole,
    // so a bare class name stays as it is.
    return member.left(member.indexOf(QLatin1String("::")));
}

}  // namespace

// The class names that isBuilt() accepts. A row counts only when the classes of its signal and its
// slot are both here, so leaving a class out drops each row that names it, on either side, without
// an error. A class that gets its first row in a table below must be added here too.
QStringList builtClasses()
{
    // The order has no meaning, since the list is only searched. The spelling must match the
    // tables exactly, as the search respects case. Each class named in the two tables is present,
    // so at the moment isBuilt() accepts all their rows; UI_NetworkTips is listed although no row
    // names it. QTimer is here because the log clean-up row starts from a timer's signal.
    return {
        "WindowManage", "QTimer", "UI_MainDlg", "UI_MenuBar", "UI_ForceLogout", "UI_NetworkTips", "UI_Equipment",
        "BL_Login", "BL_IotManage", "MelcastMgr", "BL_NetworkMonitor", "BL_EventMsg", "BL_DeviceManage",
        "BL_ConfigInfo", "ITavrinManage", "UI_MainLogin", "BL_LivePlayControl", "UI_PersonalCenter",
        "UI_MsgStackWidget", "UI_DeviceManageStackWidget", "UI_PlaybackStackWidget",
        "BL_VodPlayControl", "BL_MsgPlayControl",
        "UI_LiveStackWidget",
    };
}

// Decides whether a row can be expected at all: its signal's class, its slot's class and the class
// it needs, if it names one, must all be in builtClasses(). The connection kind plays no part.
bool isBuilt(const ExpectedRow& row)
{
    // Built once per call and kept, so the three lookups below search the same list.
    const QStringList built = builtClasses();
    // `sNeeds` is for a connection that hangs on a third class which neither end shows. The row
    // from UI_MenuBar::sig_ShowPersonalCenter to UI_MainDlg::OnShowPersonalCenter names
    // UI_PersonalCenter: without that class in the list the row is dropped, although both of its
    // ends are built. Null means no such condition. The text is compared whole and not cut by
    // classOf(), so it must be a bare class name without a member.
    return built.contains(classOf(row.sSignal)) && built.contains(classOf(row.sSlot))
           && (row.sNeeds == nullptr || built.contains(QString::fromLatin1(row.sNeeds)));
}

// In the window's connection order: top bar, popups, tree, live, playback, messages,
// device management, forced logout. Where one signal has two receivers, the order is the
// order they run in.
QVector<ExpectedRow> pageSideRows()
{
    // Each row here is automatic, and all but one end at UI_MainDlg. Where the second member is
    // itself a signal, the window only relays: UI_MenuBar::sig_ContactUs goes to
    // UI_MainDlg::sig_ContactUs, which the other table leads to WindowManage. Two signals have two
    // receivers, so their rows must keep their order: sig_ChangeDisplay reaches the window before
    // the device tree, and sig_VodSetSpeed is relayed before OnVodSetSpeedMute runs. The personal
    // centre's logout and the forced-logout popup's both end in UI_MainDlg::slot_Logout, so the
    // two share one way out.
    return {
        {"UI_MenuBar::sig_Minimized", "UI_MainDlg::showMinimized", A, nullptr},
        {"UI_MenuBar::sig_Maximized", "UI_MainDlg::slot_Maximized", A, nullptr},
        {"UI_MenuBar::sig_Close", "UI_MainDlg::slot_CloseWindow", A, nullptr},
        {"UI_MenuBar::sig_GetUserInfo", "UI_MainDlg::OnGetUserInfo", A, nullptr},
        {"UI_MenuBar::sig_JudgeToken", "UI_MainDlg::sig_JudgeToken", A, nullptr},
        {"UI_MenuBar::sig_ChangeDisplay", "UI_MainDlg::slot_ChangeDisplay", A, nullptr},
        {"UI_MenuBar::sig_ContactUs", "UI_MainDlg::sig_ContactUs", A, nullptr},
        {"UI_MenuBar::sig_ChangeUserNickName", "UI_MainDlg::sig_ChangeUserNickName", A, nullptr},
        {"UI_MenuBar::sig_ChangeUserPhoto", "UI_MainDlg::sig_ChangeUserPhoto", A, nullptr},

        {"UI_MenuBar::sig_ShowPersonalCenter", "UI_MainDlg::OnShowPersonalCenter", A, "UI_PersonalCenter"},
        {"UI_PersonalCenter::sig_ChangeLanguage", "UI_MainDlg::sig_ChangeLanguage", A, nullptr},
        {"UI_PersonalCenter::sig_CheckState", "UI_MainDlg::OnCheckState", A, nullptr},
        {"UI_PersonalCenter::sig_Logout", "UI_MainDlg::slot_Logout", A, nullptr},
        {"UI_PersonalCenter::sig_ForceExit", "UI_MainDlg::endProcess", A, nullptr},

        {"UI_MenuBar::sig_ChangeDisplay", "UI_Equipment::slot_ChangeDisplay", A, nullptr},
        {"UI_Equipment::sig_TreeDoubleClick", "UI_MainDlg::OnTreeDoubleClick", A, nullptr},
        {"UI_Equipment::sig_Refresh", "UI_MainDlg::sig_Refresh", A, nullptr},
        {"UI_Equipment::sig_ShowDevInfoCard", "UI_MainDlg::OnShowDevInfoCard", A, nullptr},
        {"UI_Equipment::sig_DragList", "UI_MainDlg::OnDragList", A, nullptr},

        {"UI_LiveStackWidget::sig_LiveStartPlay", "UI_MainDlg::sig_LiveStartPlay", A, nullptr},
        {"UI_LiveStackWidget::sig_LiveStopPlay", "UI_MainDlg::sig_LiveStopPlay", A, nullptr},
        {"UI_LiveStackWidget::sig_Photo", "UI_MainDlg::sig_Photo", A, nullptr},
        {"UI_LiveStackWidget::sig_Record", "UI_MainDlg::sig_Record", A, nullptr},
        {"UI_LiveStackWidget::sig_InterCom", "UI_MainDlg::sig_InterCom", A, nullptr},
        {"UI_LiveStackWidget::sig_SoundOff", "UI_MainDlg::sig_SoundOff", A, nullptr},
        {"UI_LiveStackWidget::sig_OneClickMasking", "UI_MainDlg::sig_OneClickMasking", A, nullptr},
        {"UI_LiveStackWidget::sig_OneKeyAlarm", "UI_MainDlg::sig_OneKeyAlarm", A, nullptr},
        {"UI_LiveStackWidget::sig_PTZCalibrate", "UI_MainDlg::sig_PTZCalibrate", A, nullptr},
        {"UI_LiveStackWidget::sig_PTZControl", "UI_MainDlg::sig_PTZControl", A, nullptr},
        {"UI_LiveStackWidget::sig_SelLiveView", "UI_MainDlg::sig_SelLiveView", A, nullptr},
        {"UI_LiveStackWidget::sig_GetSingleIotInfo", "UI_MainDlg::sig_GetSingleIotInfo", A, nullptr},
        {"UI_LiveStackWidget::sig_ChangeResolution", "UI_MainDlg::sig_ChangeResolution", A, nullptr},
        {"UI_LiveStackWidget::sig_AdjustPTZWidth", "UI_MainDlg::OnAdjustPTZWidth", A, nullptr},
        {"UI_LiveStackWidget::sig_FullScreen", "UI_MainDlg::OnFullScreen", A, nullptr},
        {"UI_LiveStackWidget::sig_SendLiveFocusIot", "UI_MainDlg::OnSendLiveFocusIot", A, nullptr},

        {"UI_PlaybackStackWidget::sig_QueryMonthRecord", "UI_MainDlg::OnQueryMonthRecord", A, nullptr},
        {"UI_PlaybackStackWidget::sig_PlayVod", "UI_MainDlg::OnPlayVod", A, nullptr},
        {"UI_PlaybackStackWidget::sig_StopVod", "UI_MainDlg::sig_StopVod", A, nullptr},
        {"UI_PlaybackStackWidget::sig_VodSeekTo", "UI_MainDlg::OnVodSeekTo", A, nullptr},
        {"UI_PlaybackStackWidget::sig_VodSetSpeed", "UI_MainDlg::sig_VodSetSpeed", A, nullptr},
        {"UI_PlaybackStackWidget::sig_VodSetSpeed", "UI_MainDlg::OnVodSetSpeedMute", A, nullptr},
        {"UI_PlaybackStackWidget::sig_VodPause", "UI_MainDlg::sig_VodPause", A, nullptr},
        {"UI_PlaybackStackWidget::sig_VodMute", "UI_MainDlg::sig_VodMute", A, nullptr},
        {"UI_PlaybackStackWidget::sig_VodSnapShot", "UI_MainDlg::sig_VodSnapShot", A, nullptr},
        {"UI_PlaybackStackWidget::sig_VodRecorder", "UI_MainDlg::sig_VodRecorder", A, nullptr},
        {"UI_PlaybackStackWidget::sig_FullScreen", "UI_MainDlg::OnFullScreen", A, nullptr},

        {"UI_MsgStackWidget::sig_QueryEventMsg", "UI_MainDlg::sig_QueryEventMsg", A, nullptr},
        {"UI_MsgStackWidget::sig_ReadMsg", "UI_MainDlg::sig_ReadMsg", A, nullptr},
        {"UI_MsgStackWidget::sig_DeleteMsg", "UI_MainDlg::sig_DeleteMsg", A, nullptr},
        {"UI_MsgStackWidget::sig_MsgPlayVod", "UI_MainDlg::OnMsgPlayVod", A, nullptr},
        {"UI_MsgStackWidget::sig_MsgVodMute", "UI_MainDlg::sig_MsgVodMute", A, nullptr},
        {"UI_MsgStackWidget::sig_MsgVodPause", "UI_MainDlg::sig_MsgVodPause", A, nullptr},
        {"UI_MsgStackWidget::sig_MsgVodStop", "UI_MainDlg::sig_MsgVodStop", A, nullptr},

        {"UI_DeviceManageStackWidget::sig_RebootDevice", "UI_MainDlg::sig_RebootDevice", A, nullptr},
        {"UI_DeviceManageStackWidget::sig_ReqIotPro", "UI_MainDlg::sig_ReqIotPro", A, nullptr},

        {"UI_ForceLogout::sig_Logout", "UI_MainDlg::slot_Logout", A, nullptr},
    };
}

// The kind follows the direction. Signals from the windows, the timer, ITavrinManage and
// MelcastMgr are automatic. Signals from the BL_ controllers are queued, so that a window or the
// root handles them in its own event loop and not inside the controller's call. Three signals of
// BL_Login are the exception and stay automatic: sig_LoginNext, sig_LoginLast and sig_ForceLogout.
// A new row from a controller should be queued unless its receiver has to run before the emit
// returns.
QVector<ExpectedRow> controllerSideRows()
{
    // The groups follow the program's features, so the two directions of one feature stand
    // together: first the window's requests to the controller, then, in most groups, the
    // controller's reports back. UI_MainDlg::sig_DestroyLivePlayers stands in two groups, as it
    // has two receivers: BL_LivePlayControl under live view and, further down, BL_MsgPlayControl
    // under message clips. One emit thus ends the live players and the clip players, while
    // recorded playback has its own sig_DestroyVodPlayers. No row here names a further class it
    // needs, so for these isBuilt() looks at the two ends alone.
    return {
        // Log clean-up.
        {"QTimer::timeout", "WindowManage::onTimerLogCleanup", A, nullptr},

        // Login side.
        {"UI_MainLogin::LoginSignal", "BL_Login::slot_Login", A, nullptr},
        {"BL_Login::sig_AuthCode", "WindowManage::slot_AuthCode", Q, nullptr},
        {"ITavrinManage::sig_LoginCB", "WindowManage::slot_IotLoginCB", A, nullptr},
        {"BL_Login::sig_Logging", "UI_MainLogin::slot_Logging", Q, nullptr},
        {"BL_Login::sig_PwdWrong", "UI_MainLogin::slot_PwdWrong", Q, nullptr},
        {"BL_Login::sig_Unregistered", "UI_MainLogin::slot_Unregistered", Q, nullptr},
        {"BL_Login::sig_beStopServering", "UI_MainLogin::slot_beStopServering", Q, nullptr},
        {"UI_MainLogin::sig_SendAgain", "BL_Login::slot_RequestVeriCode", A, nullptr},
        {"UI_MainLogin::sig_EnterCode", "BL_Login::slot_ConfirmVeriCode", A, nullptr},
        {"BL_Login::sig_RequestVerifyCodeSuccess", "UI_MainLogin::slot_showVerification", Q, nullptr},
        {"BL_Login::sig_RequestCodeTooOften", "UI_MainLogin::slot_RequestCodeTooOften", Q, nullptr},
        {"BL_Login::sig_RequestCodeOvermuch", "UI_MainLogin::slot_RequestCodeOvermuch", Q, nullptr},
        {"BL_Login::sig_LoginErrorResp", "UI_MainLogin::slot_LoginErrorResp", Q, nullptr},
        {"BL_Login::sig_EnterVerifyCodeError", "UI_MainLogin::slot_CodeWrong", Q, nullptr},
        {"BL_Login::sig_VerifyCodeExpired", "UI_MainLogin::slot_CodeExpried", Q, nullptr},
        {"BL_Login::sig_StopServeInfo", "UI_MainLogin::slot_StopServeInfo", Q, nullptr},
        {"BL_Login::sig_VersionUpgradeInfo", "UI_MainLogin::slot_VersionUpgradeInfo", Q, nullptr},
        {"BL_Login::sig_LoginNext", "UI_MainLogin::slot_LoginNext", A, nullptr},
        {"BL_Login::sig_LoginLast", "UI_MainLogin::slot_LoginLast", A, nullptr},
        {"BL_Login::sig_NoVersionUpgrade", "WindowManage::onNoVersionUpgrade", Q, nullptr},
        {"BL_Login::sig_GetUserInfoSuccess", "WindowManage::onGetUserInfoSuccess", Q, nullptr},
        {"BL_Login::sig_ShowHeadPortrait", "UI_MainDlg::slot_ShowHeadPortrait", Q, nullptr},
        {"UI_MainLogin::sig_CancelUpgrade", "WindowManage::onCancelUpgrade", A, nullptr},
        {"UI_MainLogin::sig_Known", "BL_Login::slot_JudgeLoginLast", A, nullptr},
        {"UI_MainDlg::sig_Logout", "WindowManage::onLogout", A, nullptr},
        {"UI_MainLogin::sig_GetCustomerConfig", "BL_ConfigInfo::slot_GetCustomerConfig", A, nullptr},
        {"BL_ConfigInfo::sig_GetCustomerConfigReponse", "UI_MainLogin::slot_GetCustomerConfigReponse", Q, nullptr},

        // Main window, account and device list.
        {"UI_MainDlg::sig_ChangeLanguage", "WindowManage::slot_ChangeLanguage", A, nullptr},
        {"UI_MainDlg::sig_ContactUs", "WindowManage::slot_ContactUs", A, nullptr},
        {"UI_MainDlg::sig_GetUserInfo", "BL_Login::slot_GetUserInfo", A, nullptr},
        {"BL_IotManage::sig_UpdateDeviceList", "WindowManage::slot_UpdateDeviceList", Q, nullptr},
        {"BL_IotManage::sig_UpdateIotStatus", "UI_MainDlg::slot_UpdateIotStatus", Q, nullptr},
        {"BL_IotManage::sig_IotPermissionChanged", "UI_MainDlg::slot_IotPermissionChanged", Q, nullptr},
        {"UI_MainDlg::sig_Refresh", "WindowManage::slot_RefreshDeviceTree", A, nullptr},
        {"UI_MainDlg::sig_ChangeUserNickName", "BL_Login::slot_ChangeUserNickname", A, nullptr},
        {"UI_MainDlg::sig_ChangeUserPhoto", "BL_Login::slot_ChangeUserPhoto", A, nullptr},
        {"UI_MainDlg::sig_RebootDevice", "BL_DeviceManage::slot_RebootDevice", A, nullptr},
        {"UI_MainDlg::sig_ReqIotPro", "BL_IotManage::slot_ReqIotPro", A, nullptr},
        {"BL_DeviceManage::sig_RebootFailed", "UI_MainDlg::slot_RebootFailed", Q, nullptr},
        // The root takes a forced logout only while signed in, then hands it to the window.
        {"BL_Login::sig_ForceLogout", "WindowManage::onForceLogout", A, nullptr},
        {"UI_MainDlg::sig_JudgeToken", "BL_Login::slot_JudgeToken", A, nullptr},

        // Live view.
        {"UI_MainDlg::sig_LiveStartPlay", "BL_LivePlayControl::slot_StartPlay", A, nullptr},
        {"UI_MainDlg::sig_LiveStopPlay", "BL_LivePlayControl::slot_StopPlay", A, nullptr},
        {"UI_MainDlg::sig_Photo", "BL_LivePlayControl::slot_LiveSnapShot", A, nullptr},
        {"UI_MainDlg::sig_Record", "BL_LivePlayControl::slot_LiveRecorder", A, nullptr},
        {"UI_MainDlg::sig_SoundOff", "BL_LivePlayControl::slot_LiveMute", A, nullptr},
        {"UI_MainDlg::sig_LiveMutePure", "BL_LivePlayControl::slot_LiveMutePure", A, nullptr},
        {"UI_MainDlg::sig_InterCom", "BL_LivePlayControl::slot_LiveInterCom", A, nullptr},
        {"UI_MainDlg::sig_SelLiveView", "BL_LivePlayControl::slot_SelLiveView", A, nullptr},
        {"UI_MainDlg::sig_OneClickMasking", "BL_LivePlayControl::slot_OneClickMasking", A, nullptr},
        {"UI_MainDlg::sig_OneKeyAlarm", "BL_LivePlayControl::slot_OneKeyAlarm", A, nullptr},
        {"UI_MainDlg::sig_PTZControl", "BL_LivePlayControl::slot_PTZControl", A, nullptr},
        {"UI_MainDlg::sig_PTZCalibrate", "BL_LivePlayControl::slot_PTZCalibrate", A, nullptr},
        {"UI_MainDlg::sig_DestroyLivePlayers", "BL_LivePlayControl::slot_DestroyLivePlayers", A, nullptr},
        {"BL_LivePlayControl::sig_LivePlayStatus", "UI_MainDlg::slot_LivePlayStatus", Q, nullptr},
        {"BL_LivePlayControl::sig_LivePlayError", "UI_MainDlg::slot_LivePlayError", Q, nullptr},
        {"BL_LivePlayControl::sig_LiveSnapShotStatus", "UI_MainDlg::slot_LivePhotoStatus", Q, nullptr},
        {"BL_LivePlayControl::sig_LiveRecordStatus", "UI_MainDlg::slot_LiveRecordStatus", Q, nullptr},
        {"BL_LivePlayControl::sig_LiveMuteStatus", "UI_MainDlg::slot_LiveMuteStatus", Q, nullptr},
        {"BL_LivePlayControl::sig_LiveInterComStatus", "UI_MainDlg::slot_LiveInterComStatus", Q, nullptr},
        {"BL_LivePlayControl::sig_LiveInterComError", "UI_MainDlg::slot_LiveInterComError", Q, nullptr},
        {"BL_LivePlayControl::sig_LiveStreamTypeStatus", "UI_MainDlg::slot_LiveStreamTypeStatus", Q, nullptr},
        {"BL_LivePlayControl::sig_PTZ_Status", "UI_MainDlg::slot_PTZStatus", Q, nullptr},
        {"BL_LivePlayControl::sig_Ptz_Speed_Status", "UI_MainDlg::slot_PtzSpeedStatus", Q, nullptr},
        {"BL_LivePlayControl::sig_OneClickMaskingStatus", "UI_MainDlg::slot_OneClickMaskingStatus", Q, nullptr},
        {"BL_LivePlayControl::sig_RemainConnNumStatus", "UI_MainDlg::slot_RemainConnNumStatus", Q, nullptr},
        {"BL_LivePlayControl::sig_LiveReConn", "UI_MainDlg::slot_LiveReConn", Q, nullptr},
        {"BL_LivePlayControl::sig_LiveFirstFrameArrived", "UI_MainDlg::slot_LiveFirstFrameArrived", Q, nullptr},
        {"BL_LivePlayControl::sig_refreshLiveBar", "UI_MainDlg::slot_GetSingleIotInfoReady", Q, nullptr},
        {"MelcastMgr::sig_UpdateDeviceState", "BL_IotManage::slot_UpdateDeviceState", A, nullptr},
        {"MelcastMgr::sig_BindNotify", "BL_IotManage::slot_BindNotify", A, nullptr},
        {"MelcastMgr::sig_PTZ_Status", "BL_LivePlayControl::slot_PTZ_Status", A, nullptr},
        {"MelcastMgr::sig_PtzSpeed", "BL_LivePlayControl::slot_PtzSpeed_Status", A, nullptr},
        {"MelcastMgr::sig_OneClickMasking", "BL_LivePlayControl::slot_OneClickMaskingStatus", A, nullptr},
        {"MelcastMgr::sig_RemainConnNum", "BL_LivePlayControl::slot_RemainConnNum", A, nullptr},

        // Recorded playback.
        {"UI_MainDlg::sig_QueryCloudMonthRecord", "BL_VodPlayControl::slot_QueryCloudMonthRecord", A, nullptr},
        {"UI_MainDlg::sig_QueryCloudRecord", "BL_VodPlayControl::slot_QueryCloudRecord", A, nullptr},
        {"UI_MainDlg::sig_PlayCloudVod", "BL_VodPlayControl::slot_PlayCloudVod", A, nullptr},
        {"UI_MainDlg::sig_QuerySDMonthRecord", "BL_VodPlayControl::slot_QuerySDMonthRecord", A, nullptr},
        {"UI_MainDlg::sig_QuerySDRecord", "BL_VodPlayControl::slot_QuerySDRecord", A, nullptr},
        {"UI_MainDlg::sig_PlaySDVod", "BL_VodPlayControl::slot_PlaySDVod", A, nullptr},
        {"UI_MainDlg::sig_StopVod", "BL_VodPlayControl::slot_StopVod", A, nullptr},
        {"UI_MainDlg::sig_VodSeekTo", "BL_VodPlayControl::slot_VodSeekTo", A, nullptr},
        {"UI_MainDlg::sig_VodSetSpeed", "BL_VodPlayControl::slot_VodSetSpeed", A, nullptr},
        {"UI_MainDlg::sig_VodMute", "BL_VodPlayControl::slot_VodMute", A, nullptr},
        {"UI_MainDlg::sig_VodPause", "BL_VodPlayControl::slot_VodPause", A, nullptr},
        {"UI_MainDlg::sig_VodSnapShot", "BL_VodPlayControl::slot_VodSnapShot", A, nullptr},
        {"UI_MainDlg::sig_VodRecorder", "BL_VodPlayControl::slot_VodRecorder", A, nullptr},
        {"UI_MainDlg::sig_DestroyVodPlayers", "BL_VodPlayControl::slot_DestroyVodPlayers", A, nullptr},
        {"BL_VodPlayControl::sig_CloudMonthRecord", "UI_MainDlg::slot_CloudMonthRecord", Q, nullptr},
        {"BL_VodPlayControl::sig_SDMonthRecord", "UI_MainDlg::slot_SDMonthRecord", Q, nullptr},
        {"BL_VodPlayControl::sig_RefreshCloudRecord", "UI_MainDlg::slot_RefreshCloudRecord", Q, nullptr},
        {"BL_VodPlayControl::sig_RefreshSDRecords", "UI_MainDlg::slot_RefreshSDRecords", Q, nullptr},
        {"BL_VodPlayControl::sig_AutoSeekToNextCloudRecord", "UI_MainDlg::slot_AutoSeekToNextCloudRecord", Q, nullptr},
        {"BL_VodPlayControl::sig_CurVodPosition", "UI_MainDlg::slot_CurVodPosition", Q, nullptr},
        {"BL_VodPlayControl::sig_VodSnapShotStatus", "UI_MainDlg::slot_VodSnapShotStatus", Q, nullptr},
        {"BL_VodPlayControl::sig_VodRecordStatus", "UI_MainDlg::slot_VodRecordStatus", Q, nullptr},
        {"BL_VodPlayControl::sig_VodMuteStatus", "UI_MainDlg::slot_VodMuteStatus", Q, nullptr},
        {"BL_VodPlayControl::sig_VodPlayStatus", "UI_MainDlg::slot_VodPlayStatus", Q, nullptr},
        {"BL_VodPlayControl::sig_VodPlayCompletion", "UI_MainDlg::slot_VodPlayCompletion", Q, nullptr},
        {"BL_VodPlayControl::sig_VodPlayError", "UI_MainDlg::slot_VodPlayError", Q, nullptr},
        {"BL_VodPlayControl::sig_VodFirstFrameArrived", "UI_MainDlg::slot_VodFirstFrameArrived", Q, nullptr},
        {"BL_VodPlayControl::sig_VodEmpty", "UI_MainDlg::slot_VodEmpty", Q, nullptr},

        // Alarm messages and message clips.
        {"UI_MainDlg::sig_QueryEventMsg", "BL_EventMsg::slot_QueryEventMsg", A, nullptr},
        {"UI_MainDlg::sig_ReadMsg", "BL_EventMsg::slot_ReadEventMsg", A, nullptr},
        {"UI_MainDlg::sig_DeleteMsg", "BL_EventMsg::slot_DeleteEventMsg", A, nullptr},
        {"BL_EventMsg::sig_RefreshEventMsgPage", "UI_MainDlg::slot_RefreshEventMsgPage", Q, nullptr},
        {"UI_MainDlg::sig_MsgPlayCloudVod", "BL_MsgPlayControl::slot_PlayCloudVod", A, nullptr},
        {"UI_MainDlg::sig_MsgPlaySDVod", "BL_MsgPlayControl::slot_PlaySDVod", A, nullptr},
        {"UI_MainDlg::sig_MsgVodMute", "BL_MsgPlayControl::slot_MsgVodMute", A, nullptr},
        {"UI_MainDlg::sig_MsgVodPause", "BL_MsgPlayControl::slot_MsgVodPause", A, nullptr},
        {"UI_MainDlg::sig_MsgVodStop", "BL_MsgPlayControl::slot_MsgVodStop", A, nullptr},
        {"UI_MainDlg::sig_DestroyLivePlayers", "BL_MsgPlayControl::slot_DestroyMsgVodPlayers", A, nullptr},
        {"BL_MsgPlayControl::sig_MsgVodPlayStatus", "UI_MainDlg::slot_MsgVodPlayStatus", Q, nullptr},
        {"BL_MsgPlayControl::sig_MsgVodEmpty", "UI_MainDlg::slot_MsgVodEmpty", Q, nullptr},
        {"BL_MsgPlayControl::sig_MsgVodPlayError", "UI_MainDlg::slot_MsgVodPlayError", Q, nullptr},
        {"BL_MsgPlayControl::sig_MsgVodFirstFrameArrived", "UI_MainDlg::slot_MsgVodFirstFrameArrived", Q, nullptr},
        {"BL_MsgPlayControl::sig_MsgVodCompletion", "UI_MainDlg::slot_MsgVodCompletion", Q, nullptr},

        // The network monitor.
        {"BL_NetworkMonitor::sig_NetworkStatusChanged", "WindowManage::slot_NetworkStatusChanged", Q, nullptr},
    };
}
