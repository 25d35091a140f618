#pragma once

// Page 2 of the main window: one device's alarm messages of one day as picture tiles, 15 a
// page, with a date button and its calendar, a filter (all, read, unread), select all, mark
// as read, delete after a confirmation, a page switcher and the message detail. It reads the day's messages from EventMsgModel and asks
// for queries, marks and deletions only through its signals, which the main window relays
// (read and delete by direct connections: the page reads the model again right after the
// emit). GUI thread.

#include <mutex>

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>
#include <QWidget>

#include "Common/EventMsgRecords.h"

class CalendarV2;
class QGridLayout;
class QTimer;
class UI_DeleteMsgWidget;
class UI_MsgTips;
class UI_MsgVideo;
class UI_MsgView;

namespace Ui {
class UI_MsgStackWidget;
}

class UI_MsgStackWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_MsgStackWidget)

public:
    explicit UI_MsgStackWidget(QWidget* parent = nullptr);
    ~UI_MsgStackWidget() override;

    // A device was chosen: asks for its messages of the day on the date button. The tiles
    // shown stay until the answer.
    void QueryEventMsg(QString sIotId);
    // The first answer of a day query is in the model: shows page 1 of it. Taken only for
    // the device of the page's latest query, and none after ResetPage.
    void RefreshEventMsgPage(QString sIotId);
    // The page is shown again: page 1 of the device kept.
    void RefreshCurPage();
    // Sign-out and closing: back to the no-device state, the pop-ups closed.
    void ResetPage();
    // Fills page `page` of the current list, clamped to 1 and the last page, and writes the
    // page filled into the switcher. Old tiles leave the grid hidden and are freed later, so
    // a fill that runs inside an event of a tile (a focus change ending the page field's
    // editing) never deletes the widget that receives it. A fill started inside another one
    // only logs.
    void ChangePage(int page);

    // Clip results, handed to the detail.
    void setMsgVodCompletion(int nPlayId, QString sIotId);
    void setMsgVodEmpty(int nPlayId, QString sIotId);
    void setMsgVodFirstFrameArrived(int nPlayId);
    void setMsgVodPlayError(int nPlayId, int code, int subCode, QString message);
    void setMsgVodPlayStatus(QString sIotId, int nPlayStatus);

signals:
    void sig_QueryEventMsg(QString sIotId, QDate date);
    // sIotId is the message key (device id "+" day) the tiles were filled from.
    void sig_ReadMsg(QString sIotId, QString sEventId);
    void sig_DeleteMsg(QString sIotId, QString sEventId);
    // Relays of the detail's requests; the clip always plays on play id 0.
    void sig_MsgPlayVod(QString sIotId, QDate date, bool bCloud, QString sDevTime);
    void sig_MsgVodMute(int nPlayId, bool bMute);
    void sig_MsgVodPause(int nPlayId, bool bPause);
    void sig_MsgVodStop(int nPlayId);

public slots:
    void slot_ChooseAll();
    void slot_CheckState();
    void slot_ReadMsg();
    void slot_DeleteMsg();
    void slot_MsgPlayVod(QString sIotId, QDate date, bool bCloud, QString sDevTime);
    void slot_ConfirmDeleteMsg();
    void slot_ChangeShowMsgType();
    void slot_ShowCalender();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setToolBarShown(bool bShown);
    QDate shownDate() const;
    void emitQuery(const QString& sIotId);
    void openMessage(const QString& sKey, const QString& sIotId, const EventMsgInfo_t& msg);
    void showTips(int nType);
    void placeTips();
    void FillMsgView(UI_MsgView* tile, const EventMsgInfo_t& msg, const QString& sShowName);
    void LayoutMsgViews();
    void ClearMsgViews();

    Ui::UI_MsgStackWidget* ui = nullptr;
    QString m_sIotId;
    int m_nShowType = 0;
    QList<UI_MsgView*> m_list;
    // The message key the tiles on show were filled from: marks and deletions go to it,
    // whatever the date button says by then.
    QString m_sShownKey;
    // The device of the latest query the page sent; its first answer is the only one taken.
    QString m_sQueriedIotId;
    // (message key, event id) of the messages the confirmation waits for.
    QVector<QPair<QString, QString>> m_vecDeleteMsg;
    std::mutex m_mutex;
    UI_MsgTips* m_pMsgTips = nullptr;
    UI_MsgVideo* m_pMsgVideo = nullptr;
    UI_DeleteMsgWidget* m_pDeleteMsgWidget = nullptr;
    CalendarV2* m_CalendarV2 = nullptr;
    QGridLayout* m_pGridLayout = nullptr;
    // Set while the page takes the focus from the page field after a typed number.
    bool m_bTakingFocus = false;
    // Unblocks the refresh button 500 ms after a click.
    QTimer* m_pFreshTimer = nullptr;
};
