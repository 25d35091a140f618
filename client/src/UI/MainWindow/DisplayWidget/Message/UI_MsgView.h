#pragma once

// One tile of the alarm-message page: the event's thumbnail, a title line (device name and
// alarm type) and a line with the event time, an unread dot and a check button. A click on
// the tile opens the message; the check button selects it. GUI thread.

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace Ui {
class UI_MsgView;
}

class UI_MsgView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_MsgView)

public:
    explicit UI_MsgView(QWidget* parent = nullptr);
    ~UI_MsgView() override;

    // Shows the placeholder picture until the thumbnail has come from the image cache (it
    // stays for an empty, failing or non-web address). The title and time are plain text.
    void SetMsgInfo(QString sPicUrl, QString sTitle, QString sTime, bool bRead, QString sEventId);
    bool IsChecked() const;
    // Emits nothing.
    void SetChecked(bool bChecked);
    void SetReadLabelHidden(bool bHide);
    QString GetEventId() const;

signals:
    // The check button was clicked; the new state is already shown.
    void sig_CheckState();
    // The tile was clicked (any button, outside the check button).
    void sig_showMsg(QString sEventId);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The loaded thumbnail scaled to the tile as it is now.
    void showPicture();

    Ui::UI_MsgView* ui = nullptr;
    QString m_sEventId;
    // The thumbnail at its own size, kept so the tile can scale it again once the page has
    // laid it out: a cached picture arrives before the tile has its size.
    QPixmap m_picture;
    // Counts SetMsgInfo calls; only the latest call's picture is shown.
    quint64 m_nLoad = 0;
};
