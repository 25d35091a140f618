/*
 * Lays out the login window's exchanges as rows of requests and answers: the sign-in itself, the
 * verification code, the notices around it and the customer configuration. ConnectLoginWindow
 * first registers the argument types, then makes each row through WireTable, which connects and
 * records it in one step. It keeps no state of its own.
 */
#include "Wiring/LoginWiring.h"

#include <QObject>

#include "BL/BL_ConfigInfo.h"
#include "BL/BL_Login.h"
#include "UI/Login/UI_MainLogin.h"
#include "Wiring/WireTable.h"

// WindowManage::wireLoginWindow calls this after createLoginWindow has filled the pointer. The
// connections belong to these very objects, so a login window made later would start with none.
void ConnectLoginWindow(WireTable& wiring, UI_MainLogin* pLoginWindow, BL_Login* pLogin, BL_ConfigInfo* pConfigInfo)
{
    // A queued call copies its arguments into an event through Qt's meta-type system, so these
    // types are registered before the rows are made. Registering a type again is harmless.
    qRegisterMetaType<AreaInfo_t>("AreaInfo_t");
    qRegisterMetaType<LoggedInfo_t>("LoggedInfo_t");
    qRegisterMetaType<CustomerConfigInfo_t>("CustomerConfigInfo_t");
    constexpr WireKind A = WireKind::Auto;
    constexpr WireKind Q = WireKind::Queued;

    OMBREL_WIRE(wiring, pLoginWindow, &UI_MainLogin::LoginSignal, pLogin, &BL_Login::slot_Login, A);
    // Queued, so even an answer emitted while slot_Login is still running reaches the window only
    // after its LoginSignal emit has returned.
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_Logging, pLoginWindow, &UI_MainLogin::slot_Logging, Q);
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_PwdWrong, pLoginWindow, &UI_MainLogin::slot_PwdWrong, Q);
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_Unregistered, pLoginWindow, &UI_MainLogin::slot_Unregistered, Q);
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_beStopServering, pLoginWindow, &UI_MainLogin::slot_beStopServering, Q);
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_LoginErrorResp, pLoginWindow, &UI_MainLogin::slot_LoginErrorResp, Q);

    OMBREL_WIRE(wiring, pLoginWindow, &UI_MainLogin::sig_SendAgain, pLogin, &BL_Login::slot_RequestVeriCode, A);
    OMBREL_WIRE(wiring, pLoginWindow, &UI_MainLogin::sig_EnterCode, pLogin, &BL_Login::slot_ConfirmVeriCode, A);
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_RequestVerifyCodeSuccess, pLoginWindow,
                &UI_MainLogin::slot_showVerification, Q);
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_RequestCodeTooOften, pLoginWindow,
                &UI_MainLogin::slot_RequestCodeTooOften, Q);
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_RequestCodeOvermuch, pLoginWindow,
                &UI_MainLogin::slot_RequestCodeOvermuch, Q);
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_EnterVerifyCodeError, pLoginWindow, &UI_MainLogin::slot_CodeWrong, Q);
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_VerifyCodeExpired, pLoginWindow, &UI_MainLogin::slot_CodeExpried, Q);

    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_StopServeInfo, pLoginWindow, &UI_MainLogin::slot_StopServeInfo, Q);
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_VersionUpgradeInfo, pLoginWindow,
                &UI_MainLogin::slot_VersionUpgradeInfo, Q);
    OMBREL_WIRE(wiring, pLoginWindow, &UI_MainLogin::sig_Known, pLogin, &BL_Login::slot_JudgeLoginLast, A);
    // These two answers are Auto, unlike the others: on the shared thread the window's slot has
    // finished when the controller's emit returns. Queued would let the controller's next
    // statements run before the window had reacted.
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_LoginNext, pLoginWindow, &UI_MainLogin::slot_LoginNext, A);
    OMBREL_WIRE(wiring, pLogin, &BL_Login::sig_LoginLast, pLoginWindow, &UI_MainLogin::slot_LoginLast, A);

    OMBREL_WIRE(wiring, pLoginWindow, &UI_MainLogin::sig_GetCustomerConfig, pConfigInfo,
                &BL_ConfigInfo::slot_GetCustomerConfig, A);
    OMBREL_WIRE(wiring, pConfigInfo, &BL_ConfigInfo::sig_GetCustomerConfigReponse, pLoginWindow,
                &UI_MainLogin::slot_GetCustomerConfigReponse, Q);
}
