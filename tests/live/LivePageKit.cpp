/*
 * Sets up a live page in a real window for tests and records what the page emits. Building a
 * PageRig writes the deployment file on first use, refills the device model with a fixed set of
 * devices, and only then creates the page and shows it as the current one of a stack. The model is
 * a single shared instance, so each new rig resets the devices for everything that uses it. A
 * Trail attached to the page turns its signals into text lines, which a test takes and compares
 * after driving the page through the rig.
 */
#include "LivePageKit.h"

#include <QFile>
#include <QMetaMethod>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Common/IotModel.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveBar.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveStackWidget.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"
#include "deployment/Deployment.h"

namespace pagekit {

// These six strings are written into the deployment file below. A test that builds a device type
// or model from them stays in step with that file without repeating its contents.
const char* const kExcludedType = "N8R4";
const char* const kMaskingOnlyType = "C1F1";
const char* const kIntercomFragment = "QM";
const char* const kMaskingFragment = "PX";
const char* const kPtzFragment = "FX";
const char* const kLensModel = "a1DuoPanTiltA";

// Device ids, which addDevice also uses as nicknames.
const QString kFull = QStringLiteral("pageFull");
const QString kOther = QStringLiteral("pageOther");
const QString kPlain = QStringLiteral("pagePlain");
const QString kShared = QStringLiteral("pageShared");
const QString kMasked = QStringLiteral("pageMasked");
const QString kTalking = QStringLiteral("pageTalking");

void useInstallation()
{
    // Static, because the environment goes on naming a file in this folder; a local one would
    // delete it on return.
    static QTemporaryDir folder;
    static bool bWritten = false;
    if (bWritten)
        return;
    const QString path = folder.filePath(QStringLiteral("deployment.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The arguments fill the places by number, not by order of declaration: kLensModel is %1 in
    // the dual_lens part and kExcludedType is %2. Adding a constant means keeping both sides in
    // step.
    file.write(QStringLiteral(R"({"dual_lens": {"model_a": ["%1", "a1DuoFixedA"], "model_b": ["a1DuoPanTiltB", "a1DuoFixedB"]},
 "live": {"device_types": {"excluded": ["N8R1", "N8R2", "%2", "N8R8", "H1B1", "H1B2", "D2L1", "D2L2"],
  "masking_extra": ["%3"],
  "fragments": {"intercom": ["%4", "NV"], "masking": ["LN", "%5", "ZW", "Q9"], "ptz": ["%6", "BL", "ZS"]}}}})")
                   .arg(kLensModel, kExcludedType, kMaskingOnlyType, kIntercomFragment, kMaskingFragment, kPtzFragment)
                   .toUtf8());
    // Closing flushes the text. The file must be complete and its path in the environment before
    // reload, which is given no path itself.
    file.close();
    qputenv("OMBREL_DEPLOYMENT", path.toUtf8());
    deployment::reload();
    bWritten = true;
}

// The device is added first; its property, share permission and lens state are then attached under
// the same id.
void addDevice(const Device& d)
{
    IotModel* model = IotModel::getInstance();
    Iot_DeviceInfo info;
    info.sIotId = d.sIotId;
    info.sCategoryKey = QStringLiteral("Camera");
    info.sNickName = d.sIotId;
    info.nStatus = 1;
    info.nOwned = d.nOwned;
    info.sParentIotId = d.sParent;
    info.sProductKey = d.sProductKey;
    info.nChannelNum = d.nChannel;
    model->AddDevice(info);
    // Without this the device is in the model but no property is set for it, as with kPlain.
    if (d.bProperty) {
        Iot_DeviceProperty prop;
        prop.sDeviceType = d.sDeviceType;
        prop.nHasPtzStatus = d.nPtz;
        prop.nHasOneClickMasking = d.nMasking;
        prop.nOneKeyAlarm = d.nAlarm;
        prop.nSupportTalkBack = d.nTalkBack;
        prop.bInterCom = d.bInterCom;
        model->SetDeviceProperty(d.sIotId, prop);
    }
    // Share permissions are set only for a device that is not owned; for an owned one the three
    // permission fields of Device have no effect.
    if (d.nOwned == 0) {
        SharePermission_t perm;
        perm.nVoice = d.nVoice;
        perm.nVideoControl = d.nVideoControl;
        perm.nShelter = d.nShelter;
        model->SetSharePermission(d.sIotId, perm);
    }
    model->SetOneClickMasking(d.sIotId, d.nLensShut);
}

// Clears the list before adding, so changes an earlier test made to the devices do not carry over.
// kFull and kOther take Device's defaults throughout, and each of the other four differs from them
// in one field.
void fillDeviceModel()
{
    useInstallation();
    IotModel::getInstance()->ClearDeviceList();
    addDevice({kFull});
    addDevice({kOther});
    Device plain{kPlain};
    plain.bProperty = false;
    addDevice(plain);
    Device shared{kShared};
    shared.nOwned = 0;
    addDevice(shared);
    Device masked{kMasked};
    masked.nLensShut = 1;
    addDevice(masked);
    Device talking{kTalking};
    talking.bInterCom = true;
    addDevice(talking);
}

// ---- the trail ---------------------------------------------------------------------------

namespace {

// An empty string becomes a dash, so a signal with an empty id reads "sig_Photo -" and is not
// mistaken for one without arguments.
QString show(const QString& s)
{
    return s.isEmpty() ? QStringLiteral("-") : s;
}

// A plain character pointer would pick this overload, since pointer to bool is preferred to a
// conversion to QString. Text passed to line has to be a QString already.
QString show(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString show(int n)
{
    return QString::number(n);
}

template <typename... Args>
QString line(const char* name, Args... args)
{
    // The braces keep the arguments in order: 2, pageFull and 0 under sig_LiveStartPlay give
    // "sig_LiveStartPlay 2,pageFull,0".
    QStringList parts{show(args)...};
    return parts.isEmpty() ? QString::fromLatin1(name) : QString::fromLatin1(name) + ' ' + parts.join(',');
}

}  // namespace

Trail::Trail(UI_LiveStackWidget& page)
{
    using P = UI_LiveStackWidget;
    // The page is both sender and context, so the connections end with it. The lambdas hold this
    // Trail's address, so it must stay where it is and live for as long as the page can still
    // emit.
    auto* ctx = &page;
    QObject::connect(ctx, &P::sig_LiveStartPlay, ctx, [this](int n, QString id, int t) {
        lines << line("sig_LiveStartPlay", n, id, t);
    });
    QObject::connect(ctx, &P::sig_LiveStopPlay, ctx, [this](int n) { lines << line("sig_LiveStopPlay", n); });
    QObject::connect(ctx, &P::sig_Photo, ctx, [this](QString id) { lines << line("sig_Photo", id); });
    QObject::connect(ctx, &P::sig_Record, ctx, [this](QString id) { lines << line("sig_Record", id); });
    QObject::connect(ctx, &P::sig_InterCom, ctx, [this](QString id) { lines << line("sig_InterCom", id); });
    QObject::connect(ctx, &P::sig_SoundOff, ctx, [this](QString id) { lines << line("sig_SoundOff", id); });
    QObject::connect(ctx, &P::sig_AdjustPTZWidth, ctx, [this](bool b) { lines << line("sig_AdjustPTZWidth", b); });
    QObject::connect(ctx, &P::sig_OneClickMasking, ctx,
                     [this](QString id) { lines << line("sig_OneClickMasking", id); });
    QObject::connect(ctx, &P::sig_OneKeyAlarm, ctx,
                     [this](QString id, int op) { lines << line("sig_OneKeyAlarm", id, op); });
    QObject::connect(ctx, &P::sig_ChangeResolution, ctx,
                     [this](int t) { lines << line("sig_ChangeResolution", t); });
    QObject::connect(ctx, &P::sig_FullScreen, ctx, [this](bool b) { lines << line("sig_FullScreen", b); });
    QObject::connect(ctx, &P::sig_PTZCalibrate, ctx, [this](QString id) { lines << line("sig_PTZCalibrate", id); });
    QObject::connect(ctx, &P::sig_PTZControl, ctx, [this](bool b, QString id, int a, int s) {
        lines << line("sig_PTZControl", b, id, a, s);
    });
    QObject::connect(ctx, &P::sig_SelLiveView, ctx, [this](QString id) { lines << line("sig_SelLiveView", id); });
    QObject::connect(ctx, &P::sig_GetSingleIotInfo, ctx,
                     [this](QString id) { lines << line("sig_GetSingleIotInfo", id); });
    QObject::connect(ctx, &P::sig_SendLiveFocusIot, ctx,
                     [this](QString id) { lines << line("sig_SendLiveFocusIot", id); });
}

// Swapping hands over the lines and leaves the trail empty, so the next call returns only what was
// emitted in between.
QStringList Trail::take()
{
    QStringList taken;
    taken.swap(lines);
    return taken;
}

// ---- the rig -------------------------------------------------------------------------------

PageRig::PageRig()
{
    // Comes before the page is created, so the page never sees the devices of an earlier rig.
    fillDeviceModel();
    auto* layout = new QVBoxLayout(&m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pStack = new QStackedWidget;
    layout->addWidget(m_pStack);
    // An empty page takes index 0, which would otherwise make the live page current by itself; the
    // switch below is therefore needed.
    m_pStack->addWidget(new QWidget);
    m_pPage = new UI_LiveStackWidget;
    m_pPage->setObjectName(QStringLiteral("swidget_Live"));
    m_pStack->addWidget(m_pPage);
    m_pStack->setCurrentWidget(m_pPage);
    m_window.resize(1028, 673);
    m_window.move(40, 30);
    m_window.show();
    uikit::settle(20);
}

PageRig::~PageRig()
{
    // A page still out of its slot is no child of the window and would outlive it.
    if (m_pPage->isWindow())
        delete m_pPage;
}

UI_SplitDisplay& PageRig::grid()
{
    return *m_pPage->splitDisplay();
}

UI_LiveBar& PageRig::bar()
{
    return *m_pPage->liveBar();
}

// Searched for under the bar, so a button elsewhere on the page is not found.
UI_PushButton* PageRig::button(const char* name)
{
    return uikit::child<UI_PushButton>(&bar(), QString::fromLatin1(name));
}

int PageRig::focusedIndex()
{
    return grid().getFocusIndex();
}

// Starts the device and reports its first frame by hand, so the window counts as playing without a
// video stream. The index is read after PlayIot, so it names the window that has the focus once
// that call is done.
int PageRig::playFocused(const QString& sIotId)
{
    m_pPage->PlayIot(sIotId);
    const int index = focusedIndex();
    m_pPage->setLiveFirstFrameArrived(index);
    return index;
}

}  // namespace pagekit
