#pragma once

// The login side of the composition root: the login window's requests reach the sign-in
// and customer-service controllers at once (automatic connections, everything lives on
// the GUI thread), and the controllers' answers come back to the window queued, except
// the last-account decision, which runs inside the controller's emit. The rows that end
// in the composition root itself (the authorisation code, the cloud sign-in, a declined
// upgrade, the main window's sign-out) are its own. Every connection is made through the
// recording helper, once, never broken. GUI thread.

class BL_ConfigInfo;
class BL_Login;
class UI_MainLogin;
class WireTable;

void ConnectLoginWindow(WireTable& wiring, UI_MainLogin* pLoginWindow, BL_Login* pLogin, BL_ConfigInfo* pConfigInfo);
