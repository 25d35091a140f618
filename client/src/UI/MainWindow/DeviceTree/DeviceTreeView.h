#pragma once

// The view of the device tree: a tree widget whose row widgets exist and show only where
// the user sees them. Qt's item views show every row widget whose row is laid out, on
// screen or not, and find each one's place by a walk over the rows; with a thousand rows
// every layout, scroll and repaint would pay for all of them, and making a thousand row
// widgets for a list nobody scrolls through would cost the first look at it most of a
// second. Here the rows on screen are asked for when they come into view, kept from then
// on, placed, and every other one is hidden. GUI thread only.

#include <functional>

#include <QPointer>
#include <QTreeWidget>
#include <QVector>

class DeviceTreeView final : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY(DeviceTreeView)

public:
    explicit DeviceTreeView(QWidget* parent = nullptr);
    ~DeviceTreeView() override;

    // Called for an item that comes into view without a row widget: gives it one with
    // setItemWidget.
    void setRowMaker(std::function<void(QTreeWidgetItem*)> makeRow);

protected:
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::function<void(QTreeWidgetItem*)> m_makeRow;
    QVector<QPointer<QWidget>> m_shown;  // the rows the last pass showed
};
