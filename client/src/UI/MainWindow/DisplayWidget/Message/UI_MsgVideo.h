#pragma once

// The message detail: the event's full picture with the device, the alarm type and the time,
// and a player for the recording around the event. Its play button decides from the device
// model whether the clip can come from the cloud or from the device's own storage (a
// recorder channel: the recorder's disk) and asks for it, or explains on the player why it
// cannot play. Requests leave as signals the page relays; the clip controller's results
// come back through the result operations and are applied only from the detail's own play
// request until it closes or shows another message. Made once, without parent, by the page;
// application-modal while shown. GUI thread.

#include <QDate>
#include <QString>

#include "Common/EventMsgRecords.h"
#include "UI/MainWindow/UI_MoveWidget.h"

class UI_VodEmpty;

namespace Ui {
class UI_MsgVideo;
}

class UI_MsgVideo final : public UI_MoveWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_MsgVideo)

public:
    explicit UI_MsgVideo(QWidget* parent = nullptr);
    ~UI_MsgVideo() override;

    void ShowMsgDetail(QString sIotId, EventMsgInfo_t stMsgInfo);
    // As the close button: sound off and the clip stopped, then hidden.
    void CloseDetail();
    // Sign-out: closed if shown, the explanation hidden, no clip result applied any more.
    void Reset();

    void setMsgVodCompletion(int nPlayId, QString sIotId);
    void setMsgVodEmpty(int nPlayId, QString sIotId);
    void setMsgVodFirstFrameArrived(int nPlayId);
    void setMsgVodPlayError(int nPlayId, int code, int subCode, QString message);
    void setMsgVodPlayStatus(QString sIotId, int nPlayStatus);

    void judgeCloud();
    void judgeSD();

signals:
    // date: the event's day in the device's zone; eventTimeUTC0: the event's time as received.
    void sig_MsgPlayVod(QString sIotId, QDate date, bool bCloud, QString eventTimeUTC0);
    void sig_MsgVodMute(int nPlayId, bool bMute);
    void sig_MsgVodPause(int nPlayId, bool bPause);
    void sig_MsgVodStop(int nPlayId);

private:
    void onPlay();
    void onMute();
    void StartEventPlay();
    void requestClip(bool bCloud);
    void ShowCloudFailure();
    void ShowSDFailure();
    void showPlayer();
    void showVodEmpty();
    // The play button in its play state, as a stopped player leaves it.
    void setPlayState();
    bool isShared() const;
    // Whether a clip result for that device belongs to the play request on show.
    bool takesResult(const QString& sIotId) const;

    Ui::UI_MsgVideo* ui = nullptr;
    QString m_sIotId;
    EventMsgInfo_t m_stMsgInfo;
    bool m_bMute = true;
    int m_nPlayStatus = 0;
    bool m_bPause = true;
    UI_VodEmpty* m_VodEmpty = nullptr;
    bool m_bCanSD = true;
    bool m_bCanCloud = true;
    // A clip was asked for since the message was shown; results are applied only then.
    bool m_bRequested = false;
};
