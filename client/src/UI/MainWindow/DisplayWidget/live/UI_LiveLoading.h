#pragma once

// The "Loading..." strip a live window shows across its middle from the start request
// until the first picture. The window sizes, places, shows and deletes it. GUI thread.

#include <QWidget>

namespace Ui {
class UI_LiveLoading;
}

class UI_LiveLoading final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LiveLoading)

public:
    explicit UI_LiveLoading(QWidget* parent = nullptr);
    ~UI_LiveLoading() override;

private:
    Ui::UI_LiveLoading* ui = nullptr;
};
