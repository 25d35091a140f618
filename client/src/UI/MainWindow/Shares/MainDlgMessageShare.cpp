// The alarm-message page is not built yet: an empty widget keeps its stack index, its
// button stays disabled, the page makes no connection, its operations do nothing and the
// window drops its results.
#include "UI/MainWindow/Shares/MainDlgMessageShare.h"

#include <QWidget>

#include "UI/MainWindow/UI_MainDlg.h"

MainDlgMessageShare::MainDlgMessageShare(UI_MainDlg* pWindow) : m_pWindow(pWindow), m_pPage(new QWidget) {}

bool MainDlgMessageShare::isBuilt() const
{
    return false;
}

void MainDlgMessageShare::connectPage(WireTable&) {}
void MainDlgMessageShare::RefreshCurPage() {}
void MainDlgMessageShare::QueryEventMsg(const QString&) {}
void MainDlgMessageShare::ResetPage() {}

// ---- the window's message results and handler -------------------------------------------

void UI_MainDlg::slot_RefreshEventMsgPage(QString) {}
void UI_MainDlg::slot_MsgVodPlayStatus(QString, int) {}
void UI_MainDlg::slot_MsgVodEmpty(int, QString) {}
void UI_MainDlg::slot_MsgVodPlayError(int, int, int, QString) {}
void UI_MainDlg::slot_MsgVodFirstFrameArrived(int) {}
void UI_MainDlg::slot_MsgVodCompletion(int, QString) {}
void UI_MainDlg::OnMsgPlayVod(QString, QDate, bool, QString) {}
