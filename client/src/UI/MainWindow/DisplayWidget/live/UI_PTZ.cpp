/*
 * Turns presses on the pad and arrow keys into start and stop commands, sent as sig_PTZControl.
 * Mouse and keys share the kDirections table but hold a move differently: a button repeats its
 * start through m_pMoveTimer, a key sends one start and sets m_bKeyPressed. isMoving reads these
 * two, and endRunningMove relies on it to send a stop before the camera changes, the panel hides
 * or a held key loses the focus. Commands carry the m_sIotId of the moment they are emitted, so a
 * stop has to go out before that id is replaced.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_PTZ.h"

#include <initializer_list>

#include <QFocusEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <glog/logging.h>

#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_PTZ.h"

namespace {

struct Direction {
    int nAction;
    Qt::Key key;
    const char* sName;       // as the mouse log lines name it
    const char* sKeyName;    // as the key log lines name it
    // Held by address and read in setPadImage, so the table does not depend on the style strings
    // being constructed before it at program start.
    const QString* padStyle; // the pad image while the direction is held
};

const Direction kDirections[] = {
    {UI_PTZ::kActionLeft, Qt::Key_Left, "LEFT", "Key_Left", &STYLE_PTZ_PAD_LEFT},
    {UI_PTZ::kActionRight, Qt::Key_Right, "RIGHT", "Key_Right", &STYLE_PTZ_PAD_RIGHT},
    {UI_PTZ::kActionUp, Qt::Key_Up, "UP", "Key_Up", &STYLE_PTZ_PAD_UP},
    {UI_PTZ::kActionDown, Qt::Key_Down, "DOWN", "Key_Down", &STYLE_PTZ_PAD_DOWN},
};

// Null for a key that is no arrow; keyPressEvent and keyReleaseEvent use that to leave the key
// alone.
const Direction* directionOfKey(int nKey)
{
    for (const Direction& d : kDirections)
        if (d.key == nKey)
            return &d;
    return nullptr;
}

// kActionNone has no row and gives null, which setPadImage turns into the resting pad.
const Direction* directionOfAction(int nAction)
{
    for (const Direction& d : kDirections)
        if (d.nAction == nAction)
            return &d;
    return nullptr;
}

}  // namespace

UI_PTZ::UI_PTZ(QWidget* parent, IotModel* pModel) : QWidget(parent), ui(new Ui::UI_PTZ), m_pModel(pModel)
{
    ui->setupUi(this);

    ui->label_Title->setText(trKey("PTZ Title"));
    ui->label_Reset->setText(trKey("PTZ Default"));
    ui->pushButton_Reset->setText(trKey("PTZ Reset"));
    ui->label_Speed->setText(trKey("PTZ Speed"));

    setAttribute(Qt::WA_StyledBackground);
    ui->widget_PTZ->setAttribute(Qt::WA_StyledBackground);
    ui->label_Title->setStyleSheet(STYLE_PTZ_TITLE);
    ui->label_Reset->setStyleSheet(STYLE_PTZ_CAPTION);
    ui->label_Speed->setStyleSheet(STYLE_PTZ_CAPTION);
    ui->label_line3->setStyleSheet(STYLE_BORDER_ONLY);
    ui->widget_PTZ->setStyleSheet(STYLE_PTZ_PAD_DEFAULT);
    for (QPushButton* button : {ui->pushBtn_Left, ui->pushBtn_Right, ui->pushBtn_Up, ui->pushBtn_Down}) {
        button->setAttribute(Qt::WA_StyledBackground);
        button->setStyleSheet(STYLE_PTZ_DIRECTION_BUTTON);
    }
    ui->pushButton_Reset->setStyleSheet(STYLE_PTZ_RESET_BUTTON);
    ui->widget_Speed->setStyleSheet(STYLE_PTZ_SPEED_FRAME);
    setPtzSpeed(kSpeedHigh);

    m_pMoveTimer = new QTimer(this);
    m_pMoveTimer->setObjectName(QStringLiteral("m_pMoveTimer"));
    connect(m_pMoveTimer, &QTimer::timeout, this, &UI_PTZ::onTimePtzMove);

    connectDirection(ui->pushBtn_Left, kActionLeft);
    connectDirection(ui->pushBtn_Right, kActionRight);
    connectDirection(ui->pushBtn_Up, kActionUp);
    connectDirection(ui->pushBtn_Down, kActionDown);

    const std::pair<QPushButton*, int> speeds[] = {
        {ui->pushButton_High, kSpeedHigh}, {ui->pushButton_Mid, kSpeedMid}, {ui->pushButton_Low, kSpeedLow}};
    for (const auto& [button, nSpeed] : speeds) {
        connect(button, &QPushButton::clicked, this, [this, nSpeed = nSpeed] {
            setPtzSpeed(nSpeed);
            // Brings the keyboard focus back to the panel in case the button took it, so the arrow
            // keys go on working after a choice of speed.
            setFocus(Qt::OtherFocusReason);
        });
    }
    connect(ui->pushButton_Reset, &QPushButton::clicked, this, [this] { emit sig_PTZCalibrate(m_sIotId); });
    connect(ui->pushButton_close, &QPushButton::clicked, this, [this] { emit sig_ClosePTZ(); });

    // The arrow keys reach the panel only while it holds the keyboard focus.
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
}

UI_PTZ::~UI_PTZ()
{
    delete ui;
}

void UI_PTZ::connectDirection(QPushButton* button, int nAction)
{
    // Used without a null check: the action must have a row in kDirections, as the four passed by
    // the constructor do.
    const char* sName = directionOfAction(nAction)->sName;
    connect(button, &QPushButton::pressed, this, [this, nAction, sName] {
        LOG(INFO) << "Action PTZ_" << sName << " pressed.";
        startMouseMove(nAction);
    });
    connect(button, &QPushButton::released, this, [this, sName] {
        LOG(INFO) << "Action PTZ_" << sName << " released.";
        stopPtzMove();
    });
}

// The first start goes out at once and the timer adds the repeats: a button held for 2.5 s sends
// starts at 0, 1000 and 2000 ms, then a stop at its release.
void UI_PTZ::startMouseMove(int nAction)
{
    setPadImage(nAction);
    // Kept for onTimePtzMove, which has no argument to tell it the direction. The key path sends
    // no repeats and leaves this field alone.
    m_nDirection = nAction;
    emit sig_PTZControl(true, m_sIotId, m_nDirection, m_nSpeed);
    m_pMoveTimer->start(kRepeatMs);
}

void UI_PTZ::onTimePtzMove()
{
    // The speed is read anew at each tick, so one pushed by the camera during the hold goes out
    // with the next repeat.
    emit sig_PTZControl(true, m_sIotId, m_nDirection, m_nSpeed);
}

void UI_PTZ::keyPressEvent(QKeyEvent* event)
{
    const Direction* direction = directionOfKey(event->key());
    // A held key repeats as release-and-press pairs on X11: only the first press counts,
    // so a held arrow sends one start and, at its real release, one stop.
    if (!direction || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    LOG(INFO) << "keyPressEvent " << direction->sKeyName << ":" << event->key();
    // A second arrow pressed while one is held sends no start, so the first direction goes on.
    if (m_bKeyPressed) {
        QWidget::keyPressEvent(event);
        return;
    }
    emit sig_PTZControl(true, m_sIotId, direction->nAction, m_nSpeed);
    setPadImage(direction->nAction);
    m_bKeyPressed = true;
    // The base class ignores the key event, which lets the parent widget see the arrow although
    // the panel has acted on it.
    QWidget::keyPressEvent(event);
}

void UI_PTZ::keyReleaseEvent(QKeyEvent* event)
{
    const Direction* direction = directionOfKey(event->key());
    if (direction && !event->isAutoRepeat()) {
        LOG(INFO) << "keyReleaseEvent " << direction->sKeyName << ":" << event->key();
        stopPtzMove();
        m_bKeyPressed = false;
    }
    // The release travels on to the parent in every case.
    event->ignore();
}

void UI_PTZ::hideEvent(QHideEvent* event)
{
    // Covers both kinds of move. focusOutEvent looks at the held key alone, because a held button
    // still gets its own release.
    endRunningMove();
    QWidget::hideEvent(event);
}

void UI_PTZ::focusOutEvent(QFocusEvent* event)
{
    // The release of a held arrow would now reach another widget: end the move here.
    if (m_bKeyPressed)
        endRunningMove();
    QWidget::focusOutEvent(event);
}

bool UI_PTZ::isMoving() const
{
    return m_pMoveTimer->isActive() || m_bKeyPressed;
}

// Unlike stopPtzMove it sends nothing when no move runs, so callers need no check of their own.
void UI_PTZ::endRunningMove()
{
    if (!isMoving())
        return;
    stopPtzMove();
    m_bKeyPressed = false;
}

void UI_PTZ::stopPtzMove()
{
    // The key flag is not touched here; keyReleaseEvent and endRunningMove clear it after this
    // call.
    setPadImage(kActionNone);
    emit sig_PTZControl(false, m_sIotId, kActionNone, m_nSpeed);
    m_pMoveTimer->stop();
}

void UI_PTZ::setIot(const QString& sIotId)
{
    // The same camera again (a refresh of the controls) leaves its move running.
    const bool bKeepMove = sIotId == m_sIotId && isMoving();
    if (!bKeepMove) {
        // Must run while m_sIotId still names the old camera. After the assignment below, the stop
        // would go to the new one and the old one would keep turning.
        endRunningMove();
        setPadImage(kActionNone);
    }
    m_sIotId = sIotId;
    if (sIotId.isEmpty()) {
        // Without a camera the buttons are disabled, but the speed row and the stored speed stay
        // as they were.
        enableControls(false, false);
        return;
    }
    setFocus(Qt::OtherFocusReason);
    IotModel* model = m_pModel ? m_pModel : IotModel::getInstance();
    const Iot_DeviceProperty prop = model->GetPropertyById(sIotId);
    const bool bPtz = prop.nHasPtzStatus == 1;
    // The speed buttons need both abilities: a speed flag of 1 on a camera without PTZ still gives
    // false.
    const bool bSpeed = prop.nPtzSpeedEnable == 1 && bPtz;
    LOG(INFO) << "sIotId:" << sIotId.toStdString() << " PTZ Enable: " << bPtz << " Speed Enable:" << bSpeed;
    enableControls(bPtz, bSpeed);
    showSpeedRow(bSpeed, model->IsDualLensModelA(sIotId) || model->IsDualLensModelB(sIotId));
    setPtzSpeed(model->GetPtzSpeed(sIotId));
}

void UI_PTZ::enableControls(bool bPtz, bool bSpeed)
{
    for (QPushButton* button :
         {ui->pushBtn_Left, ui->pushBtn_Right, ui->pushBtn_Up, ui->pushBtn_Down, ui->pushButton_Reset})
        button->setEnabled(bPtz);
    for (QPushButton* button : {ui->pushButton_High, ui->pushButton_Mid, ui->pushButton_Low})
        button->setEnabled(bSpeed);
}

// The low button is hidden after the loop because the loop may just have shown it. A single-lens
// camera with speeds ends up with high and mid.
void UI_PTZ::showSpeedRow(bool bSpeed, bool bDualLens)
{
    const std::initializer_list<QWidget*> row = {ui->pushButton_High, ui->pushButton_Mid, ui->pushButton_Low,
                                                 ui->label_Speed, ui->widget_Speed};
    for (QWidget* widget : row)
        widget->setVisible(bSpeed);
    // Only the dual-lens cameras have the low speed.
    if (!bDualLens)
        ui->pushButton_Low->hide();
}

void UI_PTZ::setPtzSpeedStatus(const QString& sIotId, int ptzSpeed, qlonglong nTime)
{
    // isHidden asks about the panel itself and not its parents, so a panel left open on a hidden
    // page still takes the speed.
    Q_UNUSED(nTime)
    if (isHidden())
        return;
    if (sIotId == m_sIotId)
        setPtzSpeed(ptzSpeed);
    else
        LOG(INFO) << "Not same sIotId:" << sIotId.toStdString() << " m_sIotId:" << m_sIotId.toStdString();
}

void UI_PTZ::setPtzSpeed(int nSpeed)
{
    // Any value travels with the next command; only the three known ones change the look.
    m_nSpeed = nSpeed;
    if (nSpeed < kSpeedHigh || nSpeed > kSpeedLow)
        return;
    ui->pushButton_High->setStyleSheet(nSpeed == kSpeedHigh ? STYLE_PTZ_SPEED_HIGH_SELECTED : STYLE_PTZ_SPEED_HIGH);
    ui->pushButton_Mid->setStyleSheet(nSpeed == kSpeedMid ? STYLE_PTZ_SPEED_MID_SELECTED : STYLE_PTZ_SPEED_MID);
    ui->pushButton_Low->setStyleSheet(nSpeed == kSpeedLow ? STYLE_PTZ_SPEED_LOW_SELECTED : STYLE_PTZ_SPEED_LOW);
}

void UI_PTZ::setPadImage(int nAction)
{
    const Direction* direction = directionOfAction(nAction);
    ui->widget_PTZ->setStyleSheet(direction ? *direction->padStyle : STYLE_PTZ_PAD_DEFAULT);
}

void UI_PTZ::IotPropertiesChanged(const QString& sIotId)
{
    Q_UNUSED(sIotId)
}
