#include "Wiring/LoginWiring.h"

#include <QObject>

#include <glog/logging.h>

#include "BL/BL_ConfigInfo.h"
#include "BL/BL_Login.h"
#include "UI/Login/UI_MainLogin.h"

void ConnectLoginWindow(UI_MainLogin* pLoginWindow, BL_Login* pLogin, BL_ConfigInfo* pConfigInfo)
{
    qRegisterMetaType<AreaInfo_t>("AreaInfo_t");
    qRegisterMetaType<LoggedInfo_t>("LoggedInfo_t");
    qRegisterMetaType<CustomerConfigInfo_t>("CustomerConfigInfo_t");

    QObject::connect(pLoginWindow, &UI_MainLogin::LoginSignal, pLogin, &BL_Login::slot_Login);
    QObject::connect(pLogin, &BL_Login::sig_Logging, pLoginWindow, &UI_MainLogin::slot_Logging,
                     Qt::QueuedConnection);
    QObject::connect(pLogin, &BL_Login::sig_PwdWrong, pLoginWindow, &UI_MainLogin::slot_PwdWrong,
                     Qt::QueuedConnection);
    QObject::connect(pLogin, &BL_Login::sig_Unregistered, pLoginWindow, &UI_MainLogin::slot_Unregistered,
                     Qt::QueuedConnection);
    QObject::connect(pLogin, &BL_Login::sig_beStopServering, pLoginWindow, &UI_MainLogin::slot_beStopServering,
                     Qt::QueuedConnection);
    QObject::connect(pLogin, &BL_Login::sig_LoginErrorResp, pLoginWindow, &UI_MainLogin::slot_LoginErrorResp,
                     Qt::QueuedConnection);

    QObject::connect(pLoginWindow, &UI_MainLogin::sig_SendAgain, pLogin, &BL_Login::slot_RequestVeriCode);
    QObject::connect(pLoginWindow, &UI_MainLogin::sig_EnterCode, pLogin, &BL_Login::slot_ConfirmVeriCode);
    QObject::connect(pLogin, &BL_Login::sig_RequestVerifyCodeSuccess, pLoginWindow,
                     &UI_MainLogin::slot_showVerification, Qt::QueuedConnection);
    QObject::connect(pLogin, &BL_Login::sig_RequestCodeTooOften, pLoginWindow,
                     &UI_MainLogin::slot_RequestCodeTooOften, Qt::QueuedConnection);
    QObject::connect(pLogin, &BL_Login::sig_RequestCodeOvermuch, pLoginWindow,
                     &UI_MainLogin::slot_RequestCodeOvermuch, Qt::QueuedConnection);
    QObject::connect(pLogin, &BL_Login::sig_EnterVerifyCodeError, pLoginWindow, &UI_MainLogin::slot_CodeWrong,
                     Qt::QueuedConnection);
    QObject::connect(pLogin, &BL_Login::sig_VerifyCodeExpired, pLoginWindow, &UI_MainLogin::slot_CodeExpried,
                     Qt::QueuedConnection);

    QObject::connect(pLogin, &BL_Login::sig_StopServeInfo, pLoginWindow, &UI_MainLogin::slot_StopServeInfo,
                     Qt::QueuedConnection);
    QObject::connect(pLogin, &BL_Login::sig_VersionUpgradeInfo, pLoginWindow, &UI_MainLogin::slot_VersionUpgradeInfo,
                     Qt::QueuedConnection);
    QObject::connect(pLoginWindow, &UI_MainLogin::sig_CancelUpgrade, pLoginWindow,
                     [] { LOG(INFO) << "sig_CancelUpgrade, continue load deviceTree"; });
    QObject::connect(pLoginWindow, &UI_MainLogin::sig_Known, pLogin, &BL_Login::slot_JudgeLoginLast);
    QObject::connect(pLogin, &BL_Login::sig_LoginNext, pLoginWindow, &UI_MainLogin::slot_LoginNext);
    QObject::connect(pLogin, &BL_Login::sig_LoginLast, pLoginWindow, &UI_MainLogin::slot_LoginLast);

    QObject::connect(pLoginWindow, &UI_MainLogin::sig_GetCustomerConfig, pConfigInfo,
                     &BL_ConfigInfo::slot_GetCustomerConfig);
    QObject::connect(pConfigInfo, &BL_ConfigInfo::sig_GetCustomerConfigReponse, pLoginWindow,
                     &UI_MainLogin::slot_GetCustomerConfigReponse, Qt::QueuedConnection);
}
