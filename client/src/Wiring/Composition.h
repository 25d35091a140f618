/*
 * Hands the wiring functions plain pointers to the objects they connect, with forward declarations
 * only, so each wiring source includes the headers of the classes it uses.
 */
#pragma once

// Everything the composition root makes, as the wiring functions see it.

class BL_ConfigInfo;
class BL_DeviceManage;
class BL_EventMsg;
class BL_IotManage;
class BL_LivePlayControl;
class BL_Login;
class BL_MsgPlayControl;
class BL_NetworkMonitor;
class BL_VodPlayControl;
class ITavrinManage;
class MelcastMgr;
class QTimer;
class UI_MainDlg;
class UI_MainLogin;
class UI_NetworkTips;
class WindowManage;

// The struct deletes nothing, and a copy points at the same objects. A pointer must be filled
// before the wiring function that uses it runs: a connection keeps the object it was given and
// does not follow later changes here.
struct Composition {
    WindowManage* root = nullptr;
    BL_Login* login = nullptr;
    BL_IotManage* iotManage = nullptr;
    MelcastMgr* melcast = nullptr;
    BL_NetworkMonitor* networkMonitor = nullptr;
    BL_LivePlayControl* livePlay = nullptr;
    BL_VodPlayControl* vodPlay = nullptr;
    BL_MsgPlayControl* msgPlay = nullptr;
    BL_EventMsg* eventMsg = nullptr;
    BL_DeviceManage* deviceManage = nullptr;
    BL_ConfigInfo* configInfo = nullptr;
    ITavrinManage* tavrin = nullptr;
    UI_MainLogin* mainLogin = nullptr;
    UI_MainDlg* mainDlg = nullptr;
    UI_NetworkTips* networkTips = nullptr;
    QTimer* logCleanupTimer = nullptr;
};
