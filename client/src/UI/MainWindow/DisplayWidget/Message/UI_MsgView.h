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
    // stays for an empty, failing or non-web address); either fills the tile's width. The
    // title and time are plain text.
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
    // Shows the placeholder or the thumbnail, scaled to fit the tile.
    void showPicture(const QPixmap& picture, bool bPlaceholder);
    // Scales the picture shown to the tile as it is now.
    void fitPicture();
    // The placeholder picture, at its own size or scaled to `size`.
    static QPixmap placeholder(QSize size = QSize());

    Ui::UI_MsgView* ui = nullptr;
    QString m_sEventId;
    // The placeholder or the thumbnail at its own size, kept so the tile can scale it again
    // once the page has laid it out: a cached picture arrives before the tile has its size.
    QPixmap m_picture;
    bool m_bPlaceholder = true;
    QSize m_shownSize;
    // Counts SetMsgInfo calls; only the latest call's picture is shown.
    quint64 m_nLoad = 0;
};
