#pragma once

// The banner that tells how to leave full screen. The live and the playback page each own
// one: shown when the page enters full screen, it hides itself 5000 ms after the last
// showTips; Escape on it asks the page to leave full screen. GUI thread.

#include <QWidget>

class QKeyEvent;
class QTimer;

namespace Ui {
class UI_FullScreenTips;
}

class UI_FullScreenTips final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_FullScreenTips)

public:
    static constexpr int kShowMs = 5000;

    explicit UI_FullScreenTips(QWidget* parent = nullptr);
    ~UI_FullScreenTips() override;

    // (Re)starts the hide timer, then shows the banner.
    void showTips();
    // Stops the hide timer and hides the banner.
    void hideTips();

signals:
    // false: Escape was pressed on the banner.
    void sig_FullScreen(bool bfull);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::UI_FullScreenTips* ui = nullptr;
    QTimer* m_pHideTimer = nullptr;
};
