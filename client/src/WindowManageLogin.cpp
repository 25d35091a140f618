// The login window's share of the composition root. The login window is not built yet:
// nothing is shown for a failed sign-in, the continue-play flag stays 0 and nothing
// returns after a logout.
#include "WindowManage.h"

void WindowManage::createLoginWindow() {}

void WindowManage::destroyLoginWindow() {}

void WindowManage::loginSucceeded() {}

void WindowManage::loginFailed() {}

int WindowManage::isContinuePlay() const
{
    return 0;
}

void WindowManage::setContinuePlay(int) {}

void WindowManage::setServiceUserId(const QString&) {}

void WindowManage::showLoginAfterLogout() {}

void WindowManage::contactUs() {}
