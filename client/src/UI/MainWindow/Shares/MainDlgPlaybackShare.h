#pragma once

// The playback page's share of the main window: the page in the window's stack (index 1),
// its connections to the window, and the page operations that the window's algorithms
// call. The playback page's result slots and relay handlers of the window are defined
// with this share. GUI thread.

#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;
class UI_MainDlg;
class UI_PlaybackStackWidget;
class WireTable;
struct DeviceTree_t;

class MainDlgPlaybackShare final {
public:
    explicit MainDlgPlaybackShare(UI_MainDlg* pWindow);
    MainDlgPlaybackShare(const MainDlgPlaybackShare&) = delete;
    MainDlgPlaybackShare& operator=(const MainDlgPlaybackShare&) = delete;

    // The stack's page; the stack takes it over.
    QWidget* page() const;
    UI_PlaybackStackWidget* playbackPage() const { return m_pPage; }
    void connectPage(WireTable& wiring);

    void InterruptRecord();
    void StopAllVod();
    // Logout and closing: the window has hidden itself and shows another page; a page in
    // full screen goes back to its slot without showing the window again.
    void ResetPage();
    void PlayIot(const QString& sIotId);
    void DropDeviceList(const QStringList& fullList);
    void setFullScreen(bool bFull);
    void setVideoAutoPause(bool bOn);
    void RefreshVod(const QVector<DeviceTree_t>& list);
    void setUpdateIotStatus(const QString& sIotId, int nStatus, qlonglong nTime);
    void setRemainConnNumStatus(const QString& sIotId, int nRemainConnNum, qlonglong nTime);

private:
    UI_MainDlg* const m_pWindow;
    UI_PlaybackStackWidget* const m_pPage;
};
