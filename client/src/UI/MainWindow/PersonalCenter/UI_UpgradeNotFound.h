#pragma once

// Tells the user that no newer client version is offered: the personal centre's version
// check shows it for every answer that offers none, a failed request included. GUI thread.

#include <QWidget>

namespace Ui {
class UI_UpgradeNotFound;
}

class UI_UpgradeNotFound final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_UpgradeNotFound)

public:
    explicit UI_UpgradeNotFound(QWidget* parent = nullptr);
    ~UI_UpgradeNotFound() override;

private:
    Ui::UI_UpgradeNotFound* ui = nullptr;
};
