#pragma once

// The floating notice that the camera cannot turn further, shown by the live page when
// the camera reports its PTZ limit; it hides itself 3000 ms after the last showTips.
// GUI thread.

#include <QWidget>

class QKeyEvent;
class QTimer;

namespace Ui {
class UI_PTZTips;
}

class UI_PTZTips final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_PTZTips)

public:
    static constexpr int kShowMs = 3000;

    explicit UI_PTZTips(QWidget* parent = nullptr);
    ~UI_PTZTips() override;

    // (Re)starts the hide timer, then shows the notice.
    void showTips();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::UI_PTZTips* ui = nullptr;
    QTimer* m_pHideTimer = nullptr;
};
