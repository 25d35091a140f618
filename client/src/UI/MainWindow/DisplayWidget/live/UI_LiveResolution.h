#pragma once

// The pop-up of the live tool bar's stream button: one button for the high-definition
// stream and one for the smooth one. A choice emits sig_ChangeResolution and closes the
// pop-up; a click elsewhere closes it too. The tool bar places and shows it. GUI thread.

#include <QWidget>

#include "Common/MediaRecords.h"

namespace Ui {
class UI_LiveResolution;
}

class UI_LiveResolution final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_LiveResolution)

public:
    explicit UI_LiveResolution(QWidget* parent = nullptr);
    ~UI_LiveResolution() override;

    // The wider of the two buttons as laid out.
    int buttonWidth() const;

signals:
    void sig_ChangeResolution(ResolutionType type);

private:
    void choose(ResolutionType type);

    Ui::UI_LiveResolution* ui = nullptr;
};
