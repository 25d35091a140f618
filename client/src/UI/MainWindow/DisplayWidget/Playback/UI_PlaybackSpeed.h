#pragma once

// The playback tool bar's speed chooser: a column of speed buttons that pops up above the
// bar's speed button. The cloud plays eight speeds (1/8 x to 16 x), the SD card four (1 x
// to 8 x). Made once, without parent, by the bar; hidden when it loses the focus or the
// user clicks elsewhere. GUI thread.

#include <QWidget>

class QFocusEvent;
class QPushButton;

namespace Ui {
class UI_PlaybackSpeed;
}

class UI_PlaybackSpeed final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_PlaybackSpeed)

public:
    explicit UI_PlaybackSpeed(QWidget* parent = nullptr);
    ~UI_PlaybackSpeed() override;

    // Cloud: all eight buttons. SD card: 8 x, 4 x, 2 x and 1 x only.
    void SetSpeedMode(bool bCloud);
    // Emits the speed as the mode plays it: the cloud any of its eight speeds (another
    // value as 1), the SD card 1/8 to 1 x as 1, 2, 4, 8 and 16 as 8, nothing for others.
    void MapSpeedForMode(bool bCloud, double speed);

signals:
    void sig_ChangeSpeed(double speed);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    Ui::UI_PlaybackSpeed* ui = nullptr;
};
