#pragma once

// The placeholder the device tree shows when it has no rows. GUI thread only.

#include <QWidget>

namespace Ui {
class UI_DeviceTreeEmpty;
}

class UI_DeviceTreeEmpty final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_DeviceTreeEmpty)

public:
    explicit UI_DeviceTreeEmpty(QWidget* parent = nullptr);
    ~UI_DeviceTreeEmpty() override;

    // Sets both texts again, in the language now installed.
    void UpdateText();

private:
    Ui::UI_DeviceTreeEmpty* ui = nullptr;
};
