#pragma once

// The page that covers a playback window while it has no video to show: before a device is
// chosen, when the device cannot be played (no service, storage or right, unsupported,
// offline), when the day has no recording, on a play error, when too many viewers are
// connected and at the end of a recording. It shows a title, an explanation and, for what
// the user can retry, one button, and raises two signals; its owner shows and hides it and
// decides what the signals do. The playback windows and the message clip player each own
// one. GUI thread.

#include <QWidget>

namespace Ui {
class UI_PlaybackTips;
}

class UI_PlaybackTips final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_PlaybackTips)

public:
    // PlaybackTipsType values with a name of their own here; the rest are in the table of
    // UI_PlaybackTips.cpp.
    enum PlaybackTipsType {
        kChooseDevice = 0,
        kNoPlaybackRight = 1,
        kCloudServiceOff = 2,
        kNotSupported = 3,
        kPlayError = 4,
        kOverLimit = 5,
        kPaused = 6,
        kEnded = 7,
        kEmpty = 8,
        kNoLocalPlaybackRight = 9,
        kNoSdCard = 10,
        kNoHdd = 15,
        kHddError = 16,
    };

    explicit UI_PlaybackTips(QWidget* parent = nullptr);
    ~UI_PlaybackTips() override;

    // The loading page with that type's texts and button, or the empty page for kEmpty; an
    // unknown type keeps the texts and hides the button.
    void SetTipsType(int type);
    // The offline page with the device's last status time.
    void SetOffline(const QString& sTime);

signals:
    // The why button of the empty page.
    void sig_VodEmptyTips();
    // The retry, refresh or play-again button.
    void sig_Refresh();

private:
    Ui::UI_PlaybackTips* ui = nullptr;
};
