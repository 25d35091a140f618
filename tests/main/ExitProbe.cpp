// The client's composition in a process of its own, for the exits test: the program's data
// folder and logging, the composition root against the test cloud that OMBREL_DEPLOYMENT
// names, a sign-in at the login window and a local recording of live window 0 started by
// the window's requests, then the way out that OMBREL_EXIT_ROAD names: close, altf4,
// restart, sigterm, signout, login-close (before any sign-in), upgrade-exit, and through the
// personal centre settings-switch (the language) and centre-upgrade-exit (the version check).
//
// The log is buffered for 30 s, so only an exit that flushes it leaves its last lines. An
// orderly end prints "loop ended with <code>" after the root has gone; every end is 0.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

#include <glog/logging.h>

#include "BL/BL_LivePlayControl.h"
#include "Common/AppPaths.h"
#include "Common/ConfigMgr.h"
#include "MainTestSupport.h"
#include "QtWait.h"
#include "UI/Login/UI_MainLogin.h"
#include "UI/Login/UI_UpgradeNotice.h"
#include "UI/MainWindow/UI_ForceLogout.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UiKit.h"
#include "osapi/TerminationRequest.h"

namespace {

void startLogging()
{
    const QString folder = AppPaths::LogFolder();
    QDir().mkpath(folder);
    FLAGS_log_dir = folder.toStdString();
    FLAGS_minloglevel = google::GLOG_INFO;
    FLAGS_logbuflevel = google::GLOG_INFO;
    FLAGS_logbufsecs = 30;
    google::InitGoogleLogging("main_exit_probe");
}

bool fail(const char* what)
{
    std::fprintf(stderr, "probe: %s\n", what);
    QCoreApplication::exit(3);
    return false;
}

bool signIn(WindowManage& root)
{
    if (!maintest::signInAtLoginWindow(root, maintest::kAnn))
        return fail("the sign-in did not go through");
    return true;
}

// Live window 0 plays the first camera and records it for a while.
bool record(WindowManage& root)
{
    UI_MainDlg* window = root.parts().mainDlg;
    bool bPlaying = false;
    const QMetaObject::Connection watch = QObject::connect(
        root.parts().livePlay, &BL_LivePlayControl::sig_LivePlayStatus, window,
        [&bPlaying](const QString&, int nStatus) { bPlaying = bPlaying || nStatus == 2; }, Qt::QueuedConnection);
    emit window->sig_LiveStartPlay(0, QStringLiteral("cam01"), 1);
    const bool bStarted = testsupport::waitUntil([&bPlaying] { return bPlaying; }, 20000);
    QObject::disconnect(watch);
    if (!bStarted)
        return fail("the live window does not play");
    emit window->sig_Record(QStringLiteral("cam01"));
    uikit::settle(6000);  // longer than the shortest recording kept (4 s)
    return true;
}

// Once the account record is in, a token check meets "taken over elsewhere" and the user
// confirms the notice. (A record that comes after the sign-out is dropped.)
bool signOut(WindowManage& root)
{
    QThreadPool::globalInstance()->waitForDone();
    emit root.parts().mainDlg->sig_JudgeToken();
    if (!testsupport::waitUntil([] { return maintest::visibleForceLogout() != nullptr; }, 15000))
        return fail("no forced-logout notice");
    uikit::click(uikit::child<QPushButton>(maintest::visibleForceLogout(), "ConfirmButton"));
    if (!root.parts().mainLogin->isVisible())
        return fail("the login window is not back");
    return true;
}

void takeRoad(WindowManage& root, const std::string& road)
{
    UI_MainDlg* window = root.parts().mainDlg;
    UI_MainLogin* login = root.parts().mainLogin;
    if (road == "login-close") {
        uikit::click(uikit::child<QPushButton>(login, "pushButton_close"));
        return;
    }
    if (!signIn(root) || !record(root))
        return;
    LOG(INFO) << "probe: signed in and recording, taking the road " << road;
    if (road == "close") {
        uikit::click(uikit::child<QPushButton>(window, "pushButton_close"));
    } else if (road == "altf4") {
        uikit::pressKey(window, Qt::Key_F4, Qt::AltModifier);
    } else if (road == "restart") {
        emit window->sig_ChangeLanguage(LANGUAGE_ENGLISH);
    } else if (road == "sigterm") {
        std::raise(SIGTERM);
    } else if (road == "signout") {
        if (!signOut(root))
            return;
        LOG(INFO) << "probe: signed out";
        std::raise(SIGTERM);
    } else if (road == "settings-switch") {
        // English in the personal centre's settings, confirmed.
        uikit::click(uikit::child<QPushButton>(window, "pushButton_menu"));
        uikit::click(uikit::child<QPushButton>(uikit::shownWindow("UI_PersonalCenter"), "pushButton_SystemSetting"));
        uikit::child<QComboBox>(uikit::shownWindow("UI_SystemSetting"), "comboBox_Language")->setCurrentIndex(1);
        uikit::click(uikit::child<QPushButton>(uikit::shownWindow("UI_ChangeLanguageTips"), "pushButton_Yes"));
    } else if (road == "centre-upgrade-exit") {
        // The personal centre's check meets a required upgrade, which the user declines.
        uikit::click(uikit::child<QPushButton>(window, "pushButton_menu"));
        uikit::click(uikit::child<QPushButton>(uikit::shownWindow("UI_PersonalCenter"), "pushButton_Upgrade"));
        uikit::click(uikit::child<QPushButton>(uikit::shownWindow("UI_UpgradeNotice"), "pushButton_Cancel"));
    } else if (road == "upgrade-exit") {
        login->slot_VersionUpgradeInfo(true, true, "99.0.0", "Required", "https://dl.example.com/x");
        uikit::click(uikit::child<QPushButton>(uikit::shownWindow("UI_UpgradeNotice"), "pushButton_Cancel"));
    } else {
        fail("no such road");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* road = std::getenv("OMBREL_EXIT_ROAD");
    if (road == nullptr)
        return 2;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ombrel"));
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
    uikit::ensureClientResources();
    startLogging();
    ConfigMgr::getInstance()->LoadConfig();

    int code = 0;
    {
        WindowManage root(LANGUAGE_CHINESE, maintest::quickTiming());
        osapi::onTerminationRequest([&root] { root.Exit(0, WindowManage::ExitEnd::EventLoop); });
        QTimer::singleShot(0, [&root, road] { takeRoad(root, road); });
        code = app.exec();
        QThreadPool::globalInstance()->waitForDone();
    }
    LOG(INFO) << "probe: the root is gone after the loop ended with " << code << ".";
    std::printf("loop ended with %d\n", code);
    return 0;
}
