/*
 * Gives row widgets to the items in view and hides those that left it. Layout and scrolling both
 * end in updateEditorGeometries, which walks down from the top item, and m_shown carries its
 * result to the next pass.
 */
#include "UI/MainWindow/DeviceTree/DeviceTreeView.h"

#include <algorithm>

#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"

namespace {

// A pressed row stays shown wherever it went, so its release still reaches it.
bool isPressed(const QWidget* row)
{
    const auto* label = qobject_cast<const UI_DeviceTreeLabel*>(row);
    return label && label->IsPressed();
}

}  // namespace

DeviceTreeView::DeviceTreeView(QWidget* parent) : QTreeWidget(parent)
{
}

DeviceTreeView::~DeviceTreeView() = default;

void DeviceTreeView::setRowMaker(std::function<void(QTreeWidgetItem*)> makeRow)
{
    m_makeRow = std::move(makeRow);
}

void DeviceTreeView::updateEditorGeometries()
{
    const QRect area = viewport()->rect();
    // QPointer turns null when a row widget is deleted between passes, so the loop below can skip
    // it.
    QVector<QPointer<QWidget>> shown;
    for (QTreeWidgetItem* item = itemAt(QPoint(0, 0)); item; item = itemBelow(item)) {
        const QRect rect = visualItemRect(item);
        // QRect::bottom() is top + height - 1: in a viewport 300 high it is 299, and a row
        // starting at 300 is already out of view.
        if (!rect.isValid() || rect.top() >= area.bottom() + 1)
            break;
        QWidget* row = itemWidget(item, 0);
        if (!row && m_makeRow) {
            m_makeRow(item);
            row = itemWidget(item, 0);
        }
        if (!row)
            continue;
        if (row->geometry() != rect)
            row->setGeometry(rect);
        if (row->isHidden())
            row->show();
        shown << row;
    }
    for (const QPointer<QWidget>& row : m_shown) {
        if (!row || row->isHidden() || shown.contains(row))
            continue;
        // Kept in the list so that a later pass can hide it after the release.
        if (isPressed(row))
            shown << row;
        else
            row->hide();
    }
    m_shown = shown;
}

void DeviceTreeView::scrollContentsBy(int dx, int dy)
{
    QTreeWidget::scrollContentsBy(dx, dy);
    updateEditorGeometries();  // rows that came into view
}
