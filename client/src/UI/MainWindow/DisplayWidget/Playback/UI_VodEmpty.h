#pragma once

// The modal pop-up that explains why a day, or an alarm event, has no recording to play:
// for the device's own storage, the SD card (a recorder channel: the recorder's hard disk)
// overwritten or faulty, with remedies; for the cloud, that the service is not available.
// Each owner makes one without parent, chooses the text, places and shows it; the close
// and OK buttons hide it. GUI thread.

#include <QWidget>

namespace Ui {
class UI_VodEmpty;
}

class UI_VodEmpty final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_VodEmpty)

public:
    // VodEmptyStyle.
    enum VodEmptyStyle {
        _SDEmpty = 0,
        _CloudEmpty = 1,
        _NvrEmpty = 2,
    };

    explicit UI_VodEmpty(QWidget* parent = nullptr);
    ~UI_VodEmpty() override;

    // The explanation of a VodEmptyStyle; other values keep the current one.
    void SetEmptyStyle(int style);

private:
    Ui::UI_VodEmpty* ui = nullptr;
};
