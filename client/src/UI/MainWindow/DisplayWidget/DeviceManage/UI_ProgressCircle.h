#pragma once

// The circular percentage gauge of the reboot progress: a faint ring, an accent arc for
// the value and the percentage as a label in the middle. GUI thread.

#include <QWidget>

class QLabel;

class UI_ProgressCircle : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_ProgressCircle)

public:
    explicit UI_ProgressCircle(QWidget* parent = nullptr);
    ~UI_ProgressCircle() override;

    // Clamped to 0-100; the label reads "<value>%".
    void SetValue(int value);
    int Value() const { return m_nValue; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_pPercentLabel = nullptr;
    int m_nValue = 1;
};
