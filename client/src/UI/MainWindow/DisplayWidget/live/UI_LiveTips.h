#pragma once

// The state page that covers a live window whenever it shows no picture: the idle page
// (brand word and window number), four trouble pages with one button (device offline,
// play failed, viewer limit, paused after the viewing limit) and the lens-shutter page.
// It keeps the device id that the window's retry plays. GUI thread.

#include <QString>
#include <QWidget>

class QTimer;

namespace Ui {
class UI_LiveTips;
}

class UI_LiveTips final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LiveTips)

public:
    // LiveTipsType, the argument of setTipsType.
    enum TipsType {
        kIdle = 0,
        kOffline = 1,
        kPlayError = 2,
        kOverLimit = 3,
        kPaused = 4,
        kMasked = 5,
    };
    // The retry button ignores clicks for this long after one.
    static constexpr int kRetryBlockMs = 2000;

    explicit UI_LiveTips(QWidget* parent = nullptr);
    ~UI_LiveTips() override;

    // Switches the page and sets its texts; a value outside the table changes nothing.
    void setTipsType(int type);
    // The offline page's explanation; set before setTipsType(kOffline), which keeps it.
    void setOfflineTime(const QString& time);
    // The idle page: the brand word and the window number (index + 1).
    void setIndex(int index);
    void setIotId(const QString& sIotId);
    QString getIotId() const;

signals:
    void sig_Retry();

private:
    void onRetryClicked();

    Ui::UI_LiveTips* ui = nullptr;
    QString m_sIotId;
    // Single shot: unblocks the retry button 2000 ms after a click.
    QTimer* m_pRetryTimer = nullptr;
};
