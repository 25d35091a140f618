#include "UI/MainWindow/UI_MoveWidget.h"

#include <QDebug>
#include <QMouseEvent>

UI_MoveWidget::UI_MoveWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

UI_MoveWidget::~UI_MoveWidget() = default;

void UI_MoveWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (event->pos().y() < kDragStripHeight) {
        // A full-screen dialog cannot be moved; it comes back to its normal size first,
        // so the offset is taken from the geometry the user will then drag.
        if (isFullScreen()) {
            qDebug() << "showNormal";
            showNormal();
        }
        m_bDragging = true;
        m_pressOffset = event->globalPos() - frameGeometry().topLeft();
    }
    event->accept();
}

void UI_MoveWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bDragging || event->buttons() == Qt::NoButton)
        return;
    move(event->globalPos() - m_pressOffset);
    event->accept();
}

void UI_MoveWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_bDragging = false;
    event->accept();
}
