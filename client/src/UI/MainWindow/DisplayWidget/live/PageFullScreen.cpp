/*
 * Moves one page between its QStackedWidget and a frameless top-level window. enter records the
 * flags and the stack index, takes the page out, and sizes it to the chosen screen; leave undoes
 * this in reverse. The two share m_bFullScreen, which limits the recording to the first enter, and
 * m_nStackSlot, which is -1 when there is no slot to return to.
 */
#include "UI/MainWindow/DisplayWidget/live/PageFullScreen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QWindow>

#include "UI/MainWindow/DisplayWidget/live/UI_FullScreenTips.h"

namespace {

const Qt::WindowFlags kFullScreenFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

}  // namespace

// Until full screen is first entered the saved flags are those of a child widget: the page
// is made before its stack takes it in.
PageFullScreen::PageFullScreen(QWidget* pPage) : m_pPage(pPage), m_nWindowFlags(Qt::Widget) {}

QScreen* PageFullScreen::ScreenFor(const QPoint& cursor, const QWidget* pPage)
{
    if (QScreen* under = QGuiApplication::screenAt(cursor))
        return under;
    if (QScreen* own = pPage ? pPage->screen() : nullptr)
        return own;
    return QGuiApplication::primaryScreen();
}

void PageFullScreen::enter(UI_FullScreenTips* pHint)
{
    QScreen* target = ScreenFor(QCursor::pos(), m_pPage);
    // On a repeated call the flags in force are already the full-screen ones; saving them would
    // make leave restore those.
    if (!m_bFullScreen) {
        m_nWindowFlags = m_pPage->windowFlags();
        auto* stack = qobject_cast<QStackedWidget*>(m_pPage->parentWidget());
        if (stack && stack->indexOf(m_pPage) >= 0) {
            m_nStackSlot = stack->indexOf(m_pPage);
            // removeWidget leaves the stack as the page's parent, which is how leave finds the
            // stack again. The index has to be read before this.
            stack->removeWidget(m_pPage);
        }
    }
    m_pPage->setWindowFlags(kFullScreenFlags);
    m_bFullScreen = true;
    if (!target)
        return;
    m_pPage->setGeometry(target->geometry());
    using SetHasBorder = void (*)(QWindow*, bool);
    // The lookup gives null on a platform without this function, and the call is then skipped.
    if (auto setHasBorder = reinterpret_cast<SetHasBorder>(
            QGuiApplication::platformFunction(QByteArrayLiteral("WindowsSetHasBorderInFullScreen"))))
        setHasBorder(m_pPage->windowHandle(), true);
    m_pPage->showFullScreen();
    const QRect page = m_pPage->geometry();
    // move takes the top-left corner: for a page at x 1920 and 1920 wide, a hint 400 wide goes to
    // 1920 + 960 - 200 = 2680.
    pHint->move(page.x() + page.width() / 2 - pHint->width() / 2, page.y() + page.height() / 2 - pHint->height() / 2);
    pHint->showTips();
}

void PageFullScreen::leave(UI_FullScreenTips* pHint)
{
    if (pHint)
        pHint->hideTips();
    m_pPage->setWindowFlags(m_nWindowFlags);
    m_bFullScreen = false;
    auto* stack = qobject_cast<QStackedWidget*>(m_pPage->parentWidget());
    // A page still in the stack is not inserted a second time, so leave also works without an
    // earlier enter.
    if (stack && stack->indexOf(m_pPage) < 0 && m_nStackSlot >= 0)
        stack->insertWidget(m_nStackSlot, m_pPage);
    m_nStackSlot = -1;
    if (stack && stack->indexOf(m_pPage) >= 0) {
        stack->setCurrentWidget(m_pPage);
        m_pPage->setGeometry(stack->contentsRect());
    }
    m_pPage->showNormal();
}
