/*
 * Fills one card from the device model, or from a list node where the model has no record, and
 * runs the reboot question for the device shown. Both SetDevInfo overloads end in fill, which
 * takes over the id through showDevice, writes the texts and passes the state to applyStatus.
 * Status pushes join at applyStatus and rely on the recorder flag the last fill left behind. A
 * confirmed pop-up comes back through a slot and leaves as a signal with the current id.
 */
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_DevInfoCard.h"

#include <QLabel>
#include <QPixmap>

#include <glog/logging.h>

#include "Common/DeviceTree.h"
#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_RebootPopupWindow.h"
#include "ui_UI_DevInfoCard.h"

namespace {

const QString kNvr = QStringLiteral("NVR");
const char kCardStyle[] = "background: #1C1C1E;border:none solid #2D2D2E;border-radius: 2px;";
const char kPageStyle[] = "background: #1C1C1E;border:none;";
const char kBlankStyle[] = "background: #000000;border:none";
const char kNameStyle[] = "font-size: 14px;color: #FFFFFF;border:none";
const char kTypeStyle[] = "font-size: 12px;color: rgba(255,255,255,0.65);border:none";
const char kFirstStateStyle[] =
    "background: #0CD1661A;border: 0.5px solid #0CD16680;border-radius: 1px;font-size: 12px; color: #0CD166;";
const char kKeyPart[] = "<font style = 'font-weight: 400;font-size: 14px;color: rgba(255,255,255,0.65)'>%1: </font>";
const char kValuePart[] = "<font style = 'font-weight: 400;font-size: 14px;color: #FFFFFF;'>%1</font>";
constexpr int kRebootStyle = 70;
constexpr int kOnline = 1;
constexpr int kOffline = 3;
constexpr qint64 kDay = 86400;
constexpr qint64 kHour = 3600;
constexpr qint64 kMinute = 60;

// The images are drawn at twice their size, for dense screens: shown at half.
QPixmap stateIcon(const QString& sFile)
{
    QPixmap pixmap(sFile);
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

// The nickname wins; without one the name is put together as "photo-uuid", which is a lone "-"
// when those are empty too.
QString displayName(const QString& sNickName, const QString& sPhotoName, const QString& sPhotoUUID)
{
    return sNickName.isEmpty() ? sPhotoName + QLatin1Char('-') + sPhotoUUID : sNickName;
}

QString runTimeText(qint64 t)
{
    // Each remainder feeds the next unit and leftover seconds are dropped: 93784 gives 1 day, then
    // 7384 / 3600 = 2 hours, then 184 / 60 = 3 minutes.
    return QString::number(t / kDay) + trKey("Day") + QString::number(t % kDay / kHour) + trKey("Hour") +
           QString::number(t % kDay % kHour / kMinute) + trKey("Minute");
}

// A dual-lens camera is listed in the recorder category, its lenses as its channels; the
// lenses carry the dual-lens product keys.
bool isDualLens(const IotModel& model, const Iot_DeviceInfo& info)
{
    const auto lens = [&](const QString& id) { return model.IsDualLensModelA(id) || model.IsDualLensModelB(id); };
    // The device's own id or its first channel is enough to decide. The isEmpty test has to come
    // first, as first() needs an element.
    return lens(info.sIotId) || (!info.vecSubDev.isEmpty() && lens(info.vecSubDev.first().sIotId));
}

}  // namespace

// The pop-up gets no parent, so it is a window of its own and the destructor has to delete it.
UI_DevInfoCard::UI_DevInfoCard(QWidget* parent)
    : QWidget(parent), ui(new Ui::UI_DevInfoCard), m_pRebootPopup(new UI_RebootPopupWindow(nullptr))
{
    ui->setupUi(this);
    ui->stackedWidget->setCurrentIndex(0);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kCardStyle));
    ui->page->setStyleSheet(QString::fromLatin1(kPageStyle));
    ui->page_Space->setStyleSheet(QString::fromLatin1(kBlankStyle));
    ui->DevNameLabel->setStyleSheet(QString::fromLatin1(kNameStyle));
    ui->DevTypeLabel->setStyleSheet(QString::fromLatin1(kTypeStyle));
    // Holds only until the first valid SetDevState: m_nState starts at -1, so that call always
    // counts as a change and replaces this style.
    ui->DevStateLabel->setStyleSheet(QString::fromLatin1(kFirstStateStyle));
    ui->RebootButton->setButtonStyle(kRebootStyle);

    connect(ui->RebootButton, &QPushButton::clicked, this, &UI_DevInfoCard::slot_ShowRebootPopupWindows);
    connect(m_pRebootPopup, &UI_RebootPopupWindow::sig_ClickButton, this,
            &UI_DevInfoCard::slot_HandlePupupWindowButtonEvent);
}

UI_DevInfoCard::~UI_DevInfoCard()
{
    delete m_pRebootPopup;
    delete ui;
}

void UI_DevInfoCard::SetDevInfo(const QString& sIotId)
{
    fill(sIotId, nullptr);
}

void UI_DevInfoCard::SetDevInfo(const DeviceTree_t& node)
{
    fill(node.sIotId, &node);
}

void UI_DevInfoCard::showDevice(const QString& sIotId)
{
    // A confirmation asked for one device never reboots another.
    if (sIotId != m_sIotId)
        CloseRebootPopup();
    m_sIotId = sIotId;
}

void UI_DevInfoCard::fill(const QString& sIotId, const DeviceTree_t* pNode)
{
    // Forgetting the id also makes later status pushes and reboot answers do nothing, since both
    // test for an empty id.
    if (sIotId.isEmpty()) {
        showDevice(QString());
        hide();
        return;
    }
    showDevice(sIotId);
    // Brings the card back from ShowBlank. Nothing here calls show(), so a hidden card stays
    // hidden until its owner shows it.
    ui->stackedWidget->setCurrentIndex(0);

    const IotModel& model = *IotModel::getInstance();
    const Iot_DeviceInfo info = model.GetDeviceInfo(sIotId);
    // The record counts as found only if it carries the id asked for; the tests below rest on this
    // and not on its fields being filled.
    const bool bKnown = info.sIotId == sIotId;
    QString sName = displayName(info.sNickName, info.sPhotoName, info.sPhotoUUID);
    QString sCategory = info.sCategoryKey;
    QString sDeviceName = info.sDeviceName;
    int nStatus = info.nStatus;
    bool bMayManage = bKnown && model.MayManageDevice(sIotId);
    bool bDualLens = bKnown && info.sCategoryKey == kNvr && isDualLens(model, info);
    // The node is used only when the model has no record. bDualLens stays false here, so a node of
    // the NVR category is treated as a recorder.
    if (!bKnown && pNode != nullptr) {
        sName = displayName(pNode->sNickName, pNode->sPhotoName, pNode->sPhotoUUID);
        sCategory = pNode->sCategoryKey;
        sDeviceName = pNode->sDeviceName;
        nStatus = pNode->nStatus;
        bMayManage = true;  // the page lists only the account's own devices
    }
    LOG(INFO) << "UI_DevInfoCard NickName:" << info.sNickName.toStdString();
    ui->DevNameLabel->setText(sName);

    const Iot_DeviceProperty prop = model.GetPropertyById(sIotId);
    ui->DevTypeLabel->setText(prop.sDeviceType);
    // Has to be set before applyStatus below, which picks the recorder or camera state from it.
    m_bRecorder = sCategory == kNvr && !bDualLens;
    setInfoLine(ui->IpaddrLabel, "Ip Addr", prop.sIPAddress);
    // Everything in the NVR category, dual-lens cameras included, shows its device name here;
    // other devices show the uid from their properties.
    setInfoLine(ui->UuidLabel, "Uuid", sCategory == kNvr ? sDeviceName : prop.sDeviceUid);
    setInfoLine(ui->MacLabel, "Mac Addr", prop.sMacAddress);
    setInfoLine(ui->RunningTimeLabel, "Run Time", runTimeText(prop.nRunTime));

    // Visibility depends on the device's reboot property and the right to manage it. Whether a
    // visible button can be pressed depends on the status, in applyStatus.
    ui->RebootButton->setVisible(prop.nReboot != 0 && bMayManage);
    applyStatus(nStatus);
}

void UI_DevInfoCard::setInfoLine(QLabel* label, const char* sKey, const QString& sValue)
{
    // Key and value are escaped, so markup in a device's data shows as plain text. Each part is
    // filled before they are joined, so a "%1" inside the key is not taken for the value's place.
    label->setText(QString::fromLatin1(kKeyPart).arg(trKey(sKey).toHtmlEscaped()) +
                   QString::fromLatin1(kValuePart).arg(sValue.toHtmlEscaped()));
}

void UI_DevInfoCard::applyStatus(int nStatus)
{
    ui->RebootButton->setEnabled(nStatus == kOnline);
    // Adds the kind and the state: an online camera is 0 + 0 = 0, an offline recorder 2 + 1 = 3. A
    // status other than 1 counts as offline.
    const int nState = (m_bRecorder ? 2 : 0) + (nStatus == kOnline ? 0 : 1);
    SetDevState(nState);
}

void UI_DevInfoCard::SetStatus(int nStatus)
{
    // Blank cards have an empty id, so a push with an empty id would match them; this test keeps
    // their state untouched.
    if (m_sIotId.isEmpty() || (nStatus != kOnline && nStatus != kOffline))
        return;
    applyStatus(nStatus);
}

void UI_DevInfoCard::ShowBlank()
{
    // Dropping the id also closes a confirmation still open for the device that was here.
    showDevice(QString());
    ui->stackedWidget->setCurrentIndex(1);
}

void UI_DevInfoCard::SetDevState(int type)
{
    // Style sheets are costly to apply: only a change of state touches them.
    if (type < 0 || type > 3 || type == m_nState)
        return;
    // The value survives a blank or another device, so a card refilled with the same state skips
    // the icon and style work.
    m_nState = type;
    const bool bOnline = type == 0 || type == 2;
    const bool bRecorder = type >= 2;
    const QString& sIcon = bRecorder ? (bOnline ? IMG_DEVMANAGE_NVR_ONLINE : IMG_DEVMANAGE_NVR_OFFLINE)
                                     : (bOnline ? IMG_DEVMANAGE_IPC_ONLINE : IMG_DEVMANAGE_IPC_OFFLINE);
    ui->DevStateIconLabel->setPixmap(stateIcon(sIcon));
    ui->DevStateLabel->setText(trKey(bOnline ? "Online" : "Offline"));
    ui->DevStateLabel->setStyleSheet(bOnline ? STYLE_DEVICE_TAG_ONLINE : STYLE_DEVICE_TAG_OFFLINE);
}

void UI_DevInfoCard::CloseRebootPopup()
{
    m_pRebootPopup->close();
}

void UI_DevInfoCard::slot_ShowRebootPopupWindows()
{
    // The pop-up has no parent to be placed by, so it is centred by hand over the top-level window
    // that holds the card.
    const QRect frame = window()->frameGeometry();
    m_pRebootPopup->move(frame.center() - m_pRebootPopup->rect().center());
    m_pRebootPopup->show();
    m_pRebootPopup->raise();
    m_pRebootPopup->activateWindow();
}

void UI_DevInfoCard::slot_HandlePupupWindowButtonEvent(int type)
{
    CloseRebootPopup();
    // Only answer 2 reboots. The id is still the one the question was about, because showDevice
    // closes the pop-up whenever the id changes.
    if (type == 2 && !m_sIotId.isEmpty())
        emit sig_RebootDevice(m_sIotId);
}
