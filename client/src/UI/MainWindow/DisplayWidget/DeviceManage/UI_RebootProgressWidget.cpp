/*
 * Runs the progress display for one reboot at a time, driven by a repeating timer. StartReboot
 * resets the device's mark in the model and the count; each tick then advances the count, and from
 * 45 on every fifth tick reads the mark or asks for fresh properties. Success, failure and
 * time-out all end in finish, which leaves the result visible for a few ticks before the window
 * hides. StopReboot skips that delay.
 */
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_RebootProgressWidget.h"

#include <QCloseEvent>
#include <QTimer>

#include <glog/logging.h>

#include "Common/IotModel.h"
#include "Common/Translate.h"
#include "ui_UI_RebootProgressWidget.h"

namespace {

const char kTipStyle[] = "font-size: 14px; color: rgba(255,255,255,0.65);";
const char kWindowStyle[] = "background: #1F1F1F;";
constexpr int kTimeOutCount = 120;
constexpr int kFirstCheck = 40;  // checks come after this count, at every fifth
constexpr int kCheckEvery = 5;
// Shown as 100%, since finish halves the count for the gauge.
constexpr int kDoneCount = 200;
constexpr int kDoneHideTicks = 2;
constexpr int kFailedHideTicks = 3;
// Written at the start of each run, so a kRebootOver left by an earlier one does not end the new
// run at its first check.
constexpr int kRebooting = 0;
constexpr int kRebootOver = 1;

}  // namespace

UI_RebootProgressWidget::UI_RebootProgressWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::UI_RebootProgressWidget)
{
    ui->setupUi(this);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    ui->TipLabel->setText(trKey("Rebooting Tip"));
    ui->TipLabel->setStyleSheet(QString::fromLatin1(kTipStyle));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kWindowStyle));

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &UI_RebootProgressWidget::UpdateProgress);
    // One hide timer for every ending: a new start stops it, so an ending's delayed hide
    // never hides the run after it.
    m_pHideTimer = new QTimer(this);
    m_pHideTimer->setSingleShot(true);
    connect(m_pHideTimer, &QTimer::timeout, this, &QWidget::hide);
}

UI_RebootProgressWidget::~UI_RebootProgressWidget()
{
    delete ui;
}

void UI_RebootProgressWidget::StartReboot(const QString& sIotId)
{
    m_pHideTimer->stop();
    m_sIotId = sIotId;
    m_nCount = 1;
    // Starting a running timer restarts it, so a new reboot simply takes the place of the current
    // one.
    m_pTimer->start(m_nTickMs);
    ui->TipLabel->setText(trKey("Rebooting Tip"));
    ui->ProgressCircleWidget->SetValue(1);
    // Only the mark: writing back a whole copy of the record would undo a properties
    // answer stored in the meantime.
    IotModel::getInstance()->SetRebootStatus(sIotId, kRebooting);
    show();
    raise();
    activateWindow();
}

void UI_RebootProgressWidget::UpdateProgress()
{
    ++m_nCount;
    // The count starts at 1, so 121 is reached on the 120th tick.
    if (m_nCount > kTimeOutCount) {
        LOG(ERROR) << "Reboot Error, More than " << kTimeOutCount << "s. m_sIotId:" << m_sIotId.toStdString();
        finish(0, "Reboot Time Out", kFailedHideTicks);
        return;
    }
    // Checks fall on 45, 50 and so on up to 115. The mark is read before the next request, so an
    // answer is noticed at a later check.
    if (m_nCount > kFirstCheck && m_nCount < kTimeOutCount && m_nCount % kCheckEvery == 0) {
        if (IotModel::getInstance()->GetDeviceProperty(m_sIotId, false).nRebootStatus == kRebootOver) {
            LOG(INFO) << "Reboot Over. m_sIotId:" << m_sIotId.toStdString();
            finish(kDoneCount, nullptr, kDoneHideTicks);
            return;
        }
        emit sig_ReqIotPro(m_sIotId);
    }
    // Half the count, so a run climbs to 60% at most and success makes it jump to 100%.
    ui->ProgressCircleWidget->SetValue(m_nCount / 2);
}

void UI_RebootProgressWidget::setRebootFailed(const QString& sIotId)
{
    // A report for another device, or one that comes after the run has ended, must not change the
    // result shown.
    if (!m_pTimer->isActive() || sIotId != m_sIotId)
        return;
    LOG(WARNING) << "Reboot failed. m_sIotId:" << m_sIotId.toStdString();
    finish(0, "Reboot Failed", kFailedHideTicks);
}

void UI_RebootProgressWidget::finish(int nCount, const char* sTipKey, int nHideTicks)
{
    m_pTimer->stop();
    m_nCount = nCount;
    if (sTipKey != nullptr)
        ui->TipLabel->setText(trKey(sTipKey));
    ui->ProgressCircleWidget->SetValue(m_nCount / 2);
    // The delay is counted in ticks, so it scales with the tick length.
    m_pHideTimer->start(nHideTicks * m_nTickMs);
}

void UI_RebootProgressWidget::StopReboot()
{
    m_pTimer->stop();
    m_pHideTimer->stop();
    hide();
}

bool UI_RebootProgressWidget::IsRunning() const
{
    // Already false while an ended run's result is still on screen.
    return m_pTimer->isActive();
}

void UI_RebootProgressWidget::closeEvent(QCloseEvent* event)
{
    // Close requests are refused, so the window goes away only through hide().
    event->ignore();
}
