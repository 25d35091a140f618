#pragma once

// Full screen of a page of the main window's stack (the live and the playback page): the
// page leaves its stack slot as a frameless window on top of everything, on the screen
// under the cursor, with the exit hint centred on it; leaving puts it back into the same
// slot, current, with the flags it had. GUI thread.
//
// The stack lays out its current page whether or not that is a window of its own, so the
// page leaves the slot for the time being rather than be pulled back to the slot's size.
// setWindowFlags hides a widget; both ways end by showing the page again.

#include <QWidget>

class QPoint;
class QScreen;
class UI_FullScreenTips;

class PageFullScreen final {
public:
    explicit PageFullScreen(QWidget* pPage);
    PageFullScreen(const PageFullScreen&) = delete;
    PageFullScreen& operator=(const PageFullScreen&) = delete;

    // The screen full screen takes: the one under the cursor; with none there, the page's
    // own screen, else the primary one.
    static QScreen* ScreenFor(const QPoint& cursor, const QWidget* pPage);

    bool isFullScreen() const { return m_bFullScreen; }
    // Saves the flags in force (a second call keeps the first ones), takes the page out
    // and shows it full screen with the hint over its middle.
    void enter(UI_FullScreenTips* pHint);
    // Hides the hint (when given), restores the saved flags and shows the page in its slot
    // again. Also without full screen: the page then only gets the flags it had.
    void leave(UI_FullScreenTips* pHint);

private:
    QWidget* const m_pPage;
    Qt::WindowFlags m_nWindowFlags;
    bool m_bFullScreen = false;
    int m_nStackSlot = -1;  // the page's index in its stack while full screen
};
