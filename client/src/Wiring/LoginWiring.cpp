#include "Wiring/LoginWiring.h"

#include <QObject>

#include "BL/BL_ConfigInfo.h"
#include "BL/BL_Login.h"
#include "UI/Login/UI_MainLogin.h"

void ConnectLoginWindow(UI_MainLogin* pLoginWindow, BL_Login* pLogin, BL_ConfigInfo* /*pConfigInfo*/)
{
    qRegisterMetaType<AreaInfo_t>("AreaInfo_t");
    qRegisterMetaType<LoggedInfo_t>("LoggedInfo_t");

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
    QObject::connect(pLogin, &BL_Login::sig_LoginNext, pLoginWindow, &UI_MainLogin::slot_LoginNext);
    QObject::connect(pLogin, &BL_Login::sig_LoginLast, pLoginWindow, &UI_MainLogin::slot_LoginLast);
}
