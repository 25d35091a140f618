#pragma once

// The modal box of the live page that says either that the chosen device already plays in
// a live window (mode 0) or that no free live window is left (mode 1); the user closes it.
// GUI thread.

#include <QWidget>

namespace Ui {
class UI_LivePlayExistTips;
}

class UI_LivePlayExistTips final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LivePlayExistTips)

public:
    enum Mode { kAlreadyPlaying = 0, kNoFreeWindow = 1 };

    explicit UI_LivePlayExistTips(QWidget* parent = nullptr);
    ~UI_LivePlayExistTips() override;

    // Sets the texts of mode 0 or 1; any other value changes nothing. Does not show the box.
    void setTipsMode(int nMode);

private:
    Ui::UI_LivePlayExistTips* ui = nullptr;
};
