#pragma once

// The live page's share of the main window: the page in the window's stack (index 0),
// its connections to the window, and the page operations that the window's algorithms
// call. The live page's result slots of the window are defined with this share.
// GUI thread.

#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;
class UI_LiveStackWidget;
class UI_MainDlg;
class WireTable;
struct DeviceTree_t;

class MainDlgLiveShare final {
public:
    explicit MainDlgLiveShare(UI_MainDlg* pWindow);
    MainDlgLiveShare(const MainDlgLiveShare&) = delete;
    MainDlgLiveShare& operator=(const MainDlgLiveShare&) = delete;

    // The stack's page; the stack takes it over.
    QWidget* page() const;
    UI_LiveStackWidget* livePage() const { return m_pPage; }
    void connectPage(WireTable& wiring);

    void InterruptRecord();
    void InterruptIntercom();
    void StopAllPlay();
    void PlayIot(const QString& sIotId);
    void DropDeviceList(const QStringList& list);
    void setFullScreen(bool bFull);
    void setMaximized(bool bMax);
    void setVideoAutoPause(bool bOn);
    void ResetRememberPlay();
    void ContinuePlay(const QVector<DeviceTree_t>& list);
    void RetryAllPlay();
    void RefreshIotStatus();
    void setUpdateIotStatus(const QString& sIotId, int nStatus, qlonglong nTime);
    void setRemainConnNumStatus(const QString& sIotId, int nRemainConnNum, qlonglong nTime);

private:
    UI_MainDlg* const m_pWindow;
    UI_LiveStackWidget* m_pPage = nullptr;
};
