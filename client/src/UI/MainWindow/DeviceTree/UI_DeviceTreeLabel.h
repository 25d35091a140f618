#pragma once

// One row of the device tree: a device, or a channel (lens) under its recorder (dual-lens
// camera), with its icon, name, online state and "From Friend" mark. A left release hands
// over the row's devices: Qt delivers the release to the row that got the press wherever
// the cursor is, so pressing here and releasing over a page is the drag gesture. A left
// double click opens the device, or folds its channels when it has some shown.
//
// GUI thread only. The signals leave synchronously from the mouse handlers, and their
// receivers may rebuild the tree: the row is then retired and freed later, never inside
// its own handler.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class UI_DeviceTreeLabel;
}

class UI_DeviceTreeLabel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_DeviceTreeLabel)

public:
    // bNvr asks for the recorder icons; a dual-lens camera keeps the camera icons anyway.
    // bHaveChild: channel rows are shown below, so a double click folds them.
    UI_DeviceTreeLabel(QString sIotId, QString sName, int nStatus, int nOwned, bool bNvr, bool bHaveChild,
                       QWidget* parent = nullptr);
    ~UI_DeviceTreeLabel() override;

    QString GetsIotId() const { return m_sIotId; }
    QString GetNickName() const { return m_sNickName; }
    // The status shown: the one built with, or the last 1 or 3 that SetStatus showed.
    int GetStatus() const { return m_nStatus; }
    QStringList GetDragList() const { return m_List; }
    bool IsValid() const { return m_bValid; }
    bool HasChild() const { return m_bHaveChild; }
    bool IsNvr() const { return m_bNvr; }
    bool IsHighlighted() const { return m_bHighlight; }
    // Between a left press and its release.
    bool IsPressed() const { return m_bPressed; }

    void SetDragList(const QStringList& list);
    // An invalid row (a channel missing from its recorder) refuses release and double click.
    void SetValid(bool bValid);
    // 1 online look, 3 offline look; other values change nothing.
    void SetStatus(int nStatus);
    void SetHighlight(bool bHighlight);

    // Shows the same device with new values exactly as a row built from them would; the
    // panel's update in place. The highlight stays as it was.
    void Rebuild(const QString& sName, int nStatus, int nOwned, bool bNvr, bool bHaveChild);
    // The row has left the tree: a release or double click that still reaches it (the press
    // began before it left) does nothing.
    void Retire() { m_bRetired = true; }

    // The row's rules for the style sheet of the view that holds the rows: one sheet for
    // all rows keeps a long list quick to build.
    static QString StyleSheet();

signals:
    void sig_DragList(QPoint pos, QStringList list);
    void sig_DoubleClicked(QString sIotId);
    void sig_FoldTreeItem(QString sIotId);
    void sig_ShowDevInfoCard(QString sIotId);

protected:
    // Presses and moves stop here, so the view neither moves its current row nor scrolls
    // while a row is dragged out of it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showState(bool bOnline);
    void setLook(QWidget* widget, const char* property, bool value);

    Ui::UI_DeviceTreeLabel* ui = nullptr;
    QString m_sIotId;
    QString m_sNickName;
    QStringList m_List;
    int m_nStatus = 1;
    bool m_bHaveChild = false;
    bool m_bValid = true;
    bool m_bNvr = false;
    bool m_bHighlight = false;
    bool m_bRetired = false;
    bool m_bPressed = false;
};
