#pragma once

// The player area of the message detail: the clip's video view (borrowed from
// RenderViewMgr, message view 0), the tip page under it and the loading overlay above it.
// Stopping takes the view out, which uncovers the tip page with the tip set last. The view
// is never deleted here: it goes back to the manager before the area's children go. GUI
// thread.

#include <QString>
#include <QWidget>

class QGridLayout;
class UI_FlowTips;
class UI_PlaybackTips;

namespace Ui {
class UI_MsgPlayback;
}

class UI_MsgPlayback : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_MsgPlayback)

public:
    explicit UI_MsgPlayback(QWidget* parent = nullptr);
    ~UI_MsgPlayback() override;

    // A fresh message view in the area and the loading overlay over it.
    void StartPlay(QString sIotId);
    // Takes the view out; nothing when no clip was started.
    void StopPlay();

    // Tip pages; none of them touches the view.
    void ShowCloudTips(int nState);
    void ShowSDTips(int nState);
    void ShowOfflineTips(QString sTime);
    void ShowNotSupportTips();

    // Clip results.
    void setVodCompletion();
    void setVodEmpty();
    void setVodFirstFrameArrived();
    void setVodPlayError();

    // The tip type shown last (UI_PlaybackTips), -1 for the offline page.
    int TipsType() const { return m_nTipsType; }

signals:
    // The tip page's retry, refresh or play-again button.
    void sig_Refresh();
    // The why button of the tip page's no-recording page.
    void sig_VodEmptyTips();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTips(int nType);
    void placeFlowTips();
    // Hands the view back to the manager: out of the layout, no parent.
    void releaseView();

    Ui::UI_MsgPlayback* ui = nullptr;
    QString m_sLastIotId;
    int m_nPlayId = 0;
    int m_nTipsType = 0;
    QGridLayout* m_pLayout = nullptr;
    UI_PlaybackTips* m_pPlaybackTips = nullptr;
    UI_FlowTips* m_pFlowTips = nullptr;
};
