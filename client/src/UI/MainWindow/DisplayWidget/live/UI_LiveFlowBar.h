#pragma once

// The small overlay a live or playback window shows over its picture while a local
// recording runs: a red dot and the time recorded so far, counted once a second by the
// overlay itself. The host window places, shows and hides it. GUI thread.

#include <QWidget>

class QTimer;

namespace Ui {
class UI_LiveFlowBar;
}

class UI_LiveFlowBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LiveFlowBar)

public:
    static constexpr int kTickMs = 1000;

    explicit UI_LiveFlowBar(QWidget* parent = nullptr);
    ~UI_LiveFlowBar() override;

    // From 00:00, one tick a second.
    void startTiming();
    // Stops counting; the text and the count stay.
    void stopTiming();
    // true stops counting; false counts on from the current value after a full second.
    void pauseTiming(bool bPause);

    // "mm:ss" below an hour, "hh:mm:ss" from then on.
    static QString formatSeconds(int nSeconds);

private:
    void onTick();

    Ui::UI_LiveFlowBar* ui = nullptr;
    int m_nSeconds = 0;
    QTimer* m_pTimer = nullptr;
};
