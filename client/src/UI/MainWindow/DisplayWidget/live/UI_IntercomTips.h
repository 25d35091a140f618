#pragma once

// The floating banner that says why a two-way talk failed, chosen by the intercom error
// code. Every showTips schedules a hide of its own 5000 ms later, and an earlier one still
// fires: two errors 3 s apart leave the second text up for 2 s. GUI thread.

#include <QSize>
#include <QWidget>

namespace Ui {
class UI_IntercomTips;
}

class UI_IntercomTips final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_IntercomTips)

public:
    static constexpr int kShowMs = 5000;
    // Object name of each call's one-shot hide timer (a child until it has fired).
    static constexpr const char* kHideTimerName = "m_hideTimer";

    explicit UI_IntercomTips(QWidget* parent = nullptr);
    ~UI_IntercomTips() override;

    // Shows the text of the code; a code without a text keeps the last one and is logged.
    void showTips(int errorCode, const QString& sErrorMsg);

private:
    void scheduleHide();
    void fitText();

    Ui::UI_IntercomTips* ui = nullptr;
    QSize m_formSize;
};
