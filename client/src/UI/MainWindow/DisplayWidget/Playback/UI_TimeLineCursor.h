#pragma once

// The time line's draggable cursor: a thin picture whose centre line lies 5 px right of
// its left edge. It only reports the left button: press and release (sig_CursorbMoving)
// and moves with the button held (sig_CursorMove); the time line reads where the mouse
// was from lastGlobalX. GUI thread.

#include <QLabel>

class QMouseEvent;
class QPaintEvent;

namespace Ui {
class UI_TimeLineCursor;
}

class UI_TimeLineCursor final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY(UI_TimeLineCursor)

public:
    explicit UI_TimeLineCursor(QWidget* parent = nullptr);
    ~UI_TimeLineCursor() override;

    // Global x of the mouse at the last reported event.
    int lastGlobalX() const { return m_nGlobalX; }

signals:
    void sig_CursorMove();
    void sig_CursorbMoving(bool bMoving);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::UI_TimeLineCursor* ui = nullptr;
    int m_nGlobalX = 0;
};
