#include "TestHook.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/mman.h>

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QTextStream>

#include "CountryCodeConfig.h"

namespace TestHook {

namespace {

const char* const kVariable = "OMBREL_TEST_HOOK";

}  // namespace

// Outside the anonymous namespace: with every derived class visible the optimiser would
// call the one override directly.
struct PureVirtualBase {
    PureVirtualBase();
    virtual ~PureVirtualBase() = default;
    virtual void run() = 0;
};

static void callRun(PureVirtualBase* object)
{
    object->run();
}

// Called through a volatile pointer, so the optimiser cannot see that the object is
// still a base under construction; knowing that, it would drop the call as undefined
// behaviour instead of reaching the pure virtual slot.
static void (*volatile g_callRun)(PureVirtualBase*) = callRun;

PureVirtualBase::PureVirtualBase()
{
    g_callRun(this);
}

struct PureVirtualDerived : PureVirtualBase {
    void run() override {}
};

Action TakeAction()
{
    const char* value = std::getenv(kVariable);
    Action action = Action::None;
    if (value) {
        if (std::strcmp(value, "quit") == 0)
            action = Action::Quit;
        else if (std::strcmp(value, "restart") == 0)
            action = Action::Restart;
        else if (std::strcmp(value, "crash-signal") == 0)
            action = Action::CrashSignal;
        else if (std::strcmp(value, "crash-exception") == 0)
            action = Action::CrashException;
        else if (std::strcmp(value, "crash-pure-virtual") == 0)
            action = Action::CrashPureVirtual;
        else if (std::strcmp(value, "resources") == 0)
            action = Action::ReportResources;
        else if (std::strcmp(value, "windows") == 0)
            action = Action::Windows;
        unsetenv(kVariable);
    }
    return action;
}

bool IsCrash(Action action)
{
    return action == Action::CrashSignal || action == Action::CrashException
        || action == Action::CrashPureVirtual;
}

void Crash(Action action)
{
    switch (action) {
    case Action::CrashSignal: {
        // A page without access rights: a real memory fault, not a store the compiler or
        // a sanitizer treats as undefined behaviour of its own.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
        break;
    }
    case Action::CrashException:
        throw std::runtime_error("test hook: exception nobody catches");
    case Action::CrashPureVirtual: {
        PureVirtualDerived object;
        break;
    }
    default:
        break;
    }
}

void ReportResources()
{
    const QImage image(QStringLiteral(":/imgnavlo/navloicon/Login/background.png"));
    const QString size =
        image.isNull() ? QStringLiteral("none") : QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    out << "image " << size << "\n";
    out << "text " << QCoreApplication::translate("QObject", "Login Area") << "\n";
    out << "countries " << CountryCodeConfig::getInstance()->GetAreaListForLogin().size() << "\n";
    out.flush();
}

}  // namespace TestHook
