/*
 * Carries the message page's requests out of the main window and the answers back in. The page's
 * signals are wired straight to signals of the window, except the play request, which first goes
 * through OnMsgPlayVod to be split into cloud and SD card playback. Results come back through the
 * window's slots below, which hand them to the page only while takesResults() holds.
 */
#include "UI/MainWindow/Shares/MainDlgMessageShare.h"

#include <glog/logging.h>

#include "UI/MainWindow/DisplayWidget/Message/UI_MsgStackWidget.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "Wiring/WireTable.h"

// The page is created without a parent; it becomes a child of the stack when buildForm adds it
// there, which is why this class has no destructor that deletes it.
MainDlgMessageShare::MainDlgMessageShare(UI_MainDlg* pWindow) : m_pWindow(pWindow), m_pPage(new UI_MsgStackWidget)
{
    m_pPage->setObjectName(QStringLiteral("swidget_Message"));
}

QWidget* MainDlgMessageShare::page() const
{
    return m_pPage;
}

void MainDlgMessageShare::connectPage(WireTable& wiring)
{
    OMBREL_WIRE(wiring, m_pPage, &UI_MsgStackWidget::sig_QueryEventMsg, m_pWindow, &UI_MainDlg::sig_QueryEventMsg,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_MsgStackWidget::sig_ReadMsg, m_pWindow, &UI_MainDlg::sig_ReadMsg, WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_MsgStackWidget::sig_DeleteMsg, m_pWindow, &UI_MainDlg::sig_DeleteMsg,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_MsgStackWidget::sig_MsgPlayVod, m_pWindow, &UI_MainDlg::OnMsgPlayVod,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_MsgStackWidget::sig_MsgVodMute, m_pWindow, &UI_MainDlg::sig_MsgVodMute,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_MsgStackWidget::sig_MsgVodPause, m_pWindow, &UI_MainDlg::sig_MsgVodPause,
                WireKind::Auto);
    OMBREL_WIRE(wiring, m_pPage, &UI_MsgStackWidget::sig_MsgVodStop, m_pWindow, &UI_MainDlg::sig_MsgVodStop,
                WireKind::Auto);
}

void MainDlgMessageShare::RefreshCurPage()
{
    m_pPage->RefreshCurPage();
}

void MainDlgMessageShare::QueryEventMsg(const QString& sIotId)
{
    m_pPage->QueryEventMsg(sIotId);
}

void MainDlgMessageShare::ResetPage()
{
    m_pPage->ResetPage();
}

// ---- the window's message results and handler -------------------------------------------

void UI_MainDlg::slot_RefreshEventMsgPage(QString sIotId)
{
    // A result that arrives while the window is hidden is dropped, not kept for later. Full screen
    // is the exception: the window is hidden then too, but m_bFullScreen keeps takesResults()
    // true. The other result slots here follow the same rule.
    if (takesResults())
        m_pMessage->msgPage()->RefreshEventMsgPage(sIotId);
}

void UI_MainDlg::slot_MsgVodPlayStatus(QString sIotId, int nPlayStatus)
{
    if (takesResults())
        m_pMessage->msgPage()->setMsgVodPlayStatus(sIotId, nPlayStatus);
}

void UI_MainDlg::slot_MsgVodEmpty(int nPlayId, QString sIotId)
{
    if (takesResults())
        m_pMessage->msgPage()->setMsgVodEmpty(nPlayId, sIotId);
}

void UI_MainDlg::slot_MsgVodPlayError(int nPlayId, int code, int subCode, QString message)
{
    if (takesResults())
        m_pMessage->msgPage()->setMsgVodPlayError(nPlayId, code, subCode, message);
}

void UI_MainDlg::slot_MsgVodFirstFrameArrived(int nPlayId)
{
    if (takesResults())
        m_pMessage->msgPage()->setMsgVodFirstFrameArrived(nPlayId);
}

void UI_MainDlg::slot_MsgVodCompletion(int nPlayId, QString sIotId)
{
    if (takesResults())
        m_pMessage->msgPage()->setMsgVodCompletion(nPlayId, sIotId);
}

void UI_MainDlg::OnMsgPlayVod(QString sIotId, QDate date, bool bCloud, QString sDevTime)
{
    // The source decides which signal leaves; the device, date and time pass through unchanged.
    // The cloud branch returns early, so the log line below is written for SD card playback alone.
    if (bCloud) {
        emit sig_MsgPlayCloudVod(sIotId, date, sDevTime);
        return;
    }
    emit sig_MsgPlaySDVod(sIotId, date, sDevTime);
    LOG(INFO) << "sIot id = " << sIotId.toStdString();
}
