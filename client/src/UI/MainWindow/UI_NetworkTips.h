#pragma once

// The notice that the internet is unreachable: one instance for the process, shown and
// hidden by the composition root as the network monitor reports. GUI thread.

#include <QWidget>

namespace Ui {
class UI_NetworkTips;
}

class UI_NetworkTips : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_NetworkTips)

public:
    explicit UI_NetworkTips(QWidget* parent = nullptr);
    ~UI_NetworkTips() override;

private:
    Ui::UI_NetworkTips* ui = nullptr;
};
