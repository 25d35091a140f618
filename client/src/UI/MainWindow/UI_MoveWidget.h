#pragma once

// Base of the frameless dialogs that the user drags by their top strip (40 px).
// GUI thread.

#include <QPoint>
#include <QWidget>

class QMouseEvent;

class UI_MoveWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_MoveWidget)

public:
    explicit UI_MoveWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~UI_MoveWidget() override;

    // Height of the strip at the top that starts a drag.
    static constexpr int kDragStripHeight = 40;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_bDragging = false;
    QPoint m_pressOffset;
};
