#pragma once

// The empty state of the alarm-message page: a picture and a line, either asking for a
// device (kind 0) or saying that the day holds no message (kind 1). GUI thread.

#include <QWidget>

namespace Ui {
class UI_MsgTips;
}

class UI_MsgTips : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_MsgTips)

public:
    static constexpr int kChooseDevice = 0;
    static constexpr int kEmpty = 1;

    explicit UI_MsgTips(QWidget* parent = nullptr);
    ~UI_MsgTips() override;

    // 0 "choose a device", 1 "no messages"; any other kind changes nothing.
    void SetTipsType(int nType);
    int TipsType() const { return m_nType; }

private:
    Ui::UI_MsgTips* ui = nullptr;
    int m_nType = kChooseDevice;
};
