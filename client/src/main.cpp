#include <cstdio>
#include <functional>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFont>
#include <QProcess>
#include <QTextCodec>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <glog/logging.h>

#include "Common/AppPaths.h"
#include "Common/ConfigMgr.h"
#include "Common/LanguageStyle.h"
#include "Common/TestHook.h"
#include "WindowManage.h"
#include "crashdump/CrashHandler.h"
#include "osapi/DesktopResolution.h"
#include "osapi/ProcessExit.h"
#include "osapi/SingleInstance.h"
#include "osapi/TerminationRequest.h"

// The images, translations and country tables are compiled into the look and shell
// libraries, whose registering objects the linker leaves out unless something names
// them: the program names them itself.
static void RegisterResourceBundles()
{
    Q_INIT_RESOURCE(look_resources);
    Q_INIT_RESOURCE(area);
}

namespace {

// The event-loop result of a language change: start a fresh copy, then end.
constexpr int kRestartCode = 9528;
const char* const kInstanceKey = "Zavin_Hub";

// High-DPI scaling only for desktops beyond full HD; it must be chosen before the
// application object exists.
void ChooseHighDpiScaling()
{
    const QSize desktop = osapi::desktopResolution();
    qDebug() << "width:" << desktop.width() << " height:" << desktop.height();
    if (desktop.width() > 1920 || desktop.height() > 1080) {
        qDebug() << "Setup success!";
        QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
        QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    }
}

void InstallApplicationFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(font);
}

// A folder that cannot be created leaves the process without a dump handler.
void InstallCrashHandler()
{
    const QString sDumpFolder = AppPaths::DumpFolder();
    QDir().mkpath(sDumpFolder);
    crashdump::CrashHandler::instance()->setDumpPath(QDir::toNativeSeparators(sDumpFolder).toStdString());
}

void StartLogging()
{
    const QString sLogFolder = AppPaths::LogFolder();
    QDir().mkpath(sLogFolder);
    FLAGS_log_dir = sLogFolder.toUtf8().toStdString();
    google::SetLogFilenameExtension(".log");
    google::InitGoogleLogging("Zavin_Hub");
    // The file objects were made by the extension call, before the program name was
    // known; name their "latest file" links after the program too.
    for (google::LogSeverity severity = google::GLOG_INFO; severity < google::NUM_SEVERITIES; ++severity)
        google::SetLogSymlink(severity, "Zavin_Hub");
    FLAGS_minloglevel = google::GLOG_WARNING;
    FLAGS_alsologtostderr = true;
    FLAGS_logbuflevel = google::GLOG_INFO;
    FLAGS_logbufsecs = 0;

    LOG(INFO) << "This is an info message.";
    LOG(WARNING) << "This is a warning message.";
    LOG(ERROR) << "This is an error message.";
    LOG(INFO) << "log Dir" << FLAGS_log_dir;
    LOG(INFO) << "============== QUARN Security Client Start！==============";
    LOG(INFO) << "============== QUARN 安防客户端已启动！==============";
}

void ScheduleTestAction(TestHook::Action action)
{
    if (action == TestHook::Action::Quit)
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    else if (action == TestHook::Action::Restart)
        QTimer::singleShot(0, [] { QCoreApplication::exit(kRestartCode); });
    else if (action == TestHook::Action::ReportResources)
        QTimer::singleShot(0, [] {
            TestHook::ReportResources();
            QCoreApplication::exit(0);
        });
    else if (action == TestHook::Action::Windows)
        QTimer::singleShot(0, [] {
            for (const QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible())
                    std::fprintf(stderr, "window: %s\n", qPrintable(window->objectName()));
        });
    else if (TestHook::IsCrash(action))
        TestHook::Crash(action);
}

}  // namespace

int main(int argc, char* argv[])
{
    const TestHook::Action testAction = TestHook::TakeAction();

    ChooseHighDpiScaling();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QApplication app(argc, argv);
    RegisterResourceBundles();
    InstallApplicationFont();
    // Until the composition root exists a termination request only ends the event loop.
    std::function<void()> onTermination = [] { QCoreApplication::exit(0); };
    osapi::onTerminationRequest([&onTermination] { onTermination(); });

    // Checked before any folder, log or window of this copy exists.
    osapi::SingleInstance instance(kInstanceKey, AppPaths::InstanceLockFolder().toStdString());
    if (!instance.tryAcquire())
        osapi::terminateProcess(1);

    InstallCrashHandler();
    StartLogging();

    ConfigMgr::getInstance()->LoadConfig();
    const int nLanguage = LanguageStyleFromCode(ConfigMgr::getInstance()->GetCurLanguage());

    int nResult = 0;
    {
        WindowManage windowManage(nLanguage);
        onTermination = [&windowManage] { windowManage.Exit(0, WindowManage::ExitEnd::EventLoop); };
        ScheduleTestAction(testAction);
        nResult = app.exec();
        onTermination = [] {};
        // Pool jobs may still use the singletons, which the static destructors remove.
        QThreadPool::globalInstance()->waitForDone();
    }

    // The new copy checks the key at once, so it is given up first.
    instance.release();
    if (nResult == kRestartCode)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
    return 0;
}
