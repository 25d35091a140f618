#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>

#include <glog/logging.h>

#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_DeviceTreeLabel.h"

namespace {

// Properties the style sheet reads: "online" on the state text and dot, "highlight" on
// the row and its name.
const char kOnline[] = "online";
const char kHighlight[] = "highlight";

bool isDualLens(const QString& sIotId)
{
    const IotModel* model = IotModel::getInstance();
    return model->IsDualLensModelA(sIotId) || model->IsDualLensModelB(sIotId);
}

}  // namespace

UI_DeviceTreeLabel::UI_DeviceTreeLabel(QString sIotId, QString sName, int nStatus, int nOwned, bool bNvr,
                                       bool bHaveChild, QWidget* parent)
    : QWidget(parent), ui(new Ui::UI_DeviceTreeLabel), m_sIotId(std::move(sIotId))
{
    ui->setupUi(this);
    for (QWidget* w : {static_cast<QWidget*>(ui->label_nickName), static_cast<QWidget*>(ui->label_friend),
                       static_cast<QWidget*>(ui->label_stateText), static_cast<QWidget*>(ui->label_DeviceIcon)})
        w->setAttribute(Qt::WA_TranslucentBackground);
    ui->label_friend->setText(trKey("FromFriend"));
    setAttribute(Qt::WA_StyledBackground);
    Rebuild(sName, nStatus, nOwned, bNvr, bHaveChild);
}

UI_DeviceTreeLabel::~UI_DeviceTreeLabel()
{
    delete ui;
}

QString UI_DeviceTreeLabel::StyleSheet()
{
    return QStringLiteral(
        "UI_DeviceTreeLabel{background-color:#1C1C1E;border:none;}"
        "UI_DeviceTreeLabel QLabel{border:none;background:transparent;}"
        "UI_DeviceTreeLabel[highlight=\"true\"]{background-color:#42D70010;border:none;}"
        "UI_DeviceTreeLabel[highlight=\"false\"]{background-color:transparent;border:none;}"
        "UI_DeviceTreeLabel QLabel#label_nickName,UI_DeviceTreeLabel QLabel#label_friend"
        "{font-size:12px;color:#D9FFFFFF;}"
        "UI_DeviceTreeLabel QLabel#label_nickName[highlight=\"true\"]{font-size:12px;color:#FFD70010;}"
        "UI_DeviceTreeLabel QLabel#label_stateText[online=\"true\"]{color:#0CD166;font-size:12px;}"
        "UI_DeviceTreeLabel QLabel#label_stateText[online=\"false\"]{color:#ABABAB;font-size:12px;}"
        "UI_DeviceTreeLabel QLabel#label_stateIcon[online=\"true\"]"
        "{background-color:#17CC82;border:none;border-radius:2px;}"
        "UI_DeviceTreeLabel QLabel#label_stateIcon[online=\"false\"]"
        "{background-color:#ABABAB;border:none;border-radius:2px;}"
        "UI_DeviceTreeLabel QLabel#label_line{border:1px solid #333333;}");
}

void UI_DeviceTreeLabel::Rebuild(const QString& sName, int nStatus, int nOwned, bool bNvr, bool bHaveChild)
{
    m_sNickName = sName;
    m_bHaveChild = bHaveChild;
    // Another user names a shared device: the name is shown as sent, never as markup.
    ui->label_nickName->setText(sName);
    m_nStatus = nStatus;
    // Only the lenses carry the dual-lens product keys; asked only when it could matter.
    m_bNvr = bNvr && !isDualLens(m_sIotId);
    showState(nStatus == 1);
    ui->label_line->setHidden(nOwned == 1);
    ui->label_friend->setHidden(nOwned == 1);
    // The size the row asks for, with the fonts of the style sheet and without the labels
    // just hidden; the view that holds the row gives it its geometry.
    ensurePolished();
    layout()->invalidate();
    layout()->activate();  // the nested layouts forget what they knew of the hidden labels
    LOG(INFO) << "Label " << sName.toStdString() << "width:" << sizeHint().width();
}

void UI_DeviceTreeLabel::showState(bool bOnline)
{
    const QString& icon = m_bNvr ? (bOnline ? IMG_MAIN_DEVICE_NVR_ON : IMG_MAIN_DEVICE_NVR_OFF)
                                 : (bOnline ? IMG_MAIN_DEVICE_ON : IMG_MAIN_DEVICE_OFF);
    ui->label_DeviceIcon->setPixmap(QPixmap(icon));  // pixmaps from files come from the pixmap cache
    ui->label_stateText->setText(trKey(bOnline ? "Online" : "Offline"));
    setLook(ui->label_stateText, kOnline, bOnline);
    setLook(ui->label_stateIcon, kOnline, bOnline);
}

void UI_DeviceTreeLabel::setLook(QWidget* widget, const char* property, bool value)
{
    const QVariant current = widget->property(property);
    if (current.isValid() && current.toBool() == value)
        return;
    widget->setProperty(property, value);
    // A widget not polished yet reads the property when it is; only a shown one needs
    // the style sheet applied again.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

void UI_DeviceTreeLabel::SetDragList(const QStringList& list)
{
    m_List = list;
}

void UI_DeviceTreeLabel::SetValid(bool bValid)
{
    m_bValid = bValid;
}

void UI_DeviceTreeLabel::SetStatus(int nStatus)
{
    if (nStatus != 1 && nStatus != 3)
        return;
    // What a drop passes on follows what the row shows.
    m_nStatus = nStatus;
    showState(nStatus == 1);
}

void UI_DeviceTreeLabel::SetHighlight(bool bHighlight)
{
    if (bHighlight == m_bHighlight)
        return;
    m_bHighlight = bHighlight;
    setLook(this, kHighlight, bHighlight);
    setLook(ui->label_nickName, kHighlight, bHighlight);
}

void UI_DeviceTreeLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bPressed = true;
    event->accept();
}

void UI_DeviceTreeLabel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void UI_DeviceTreeLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bPressed = false;
    if (m_bRetired)
        return;
    if (!m_bValid) {
        LOG(INFO) << "Device Error State, don't response mouseReleaseEvent";
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = QCursor::pos();
    LOG(INFO) << "TEST  UI_DeviceTreeLabel::mouseReleaseEvent X:" << pos.x() << " Y:" << pos.y()
              << " m_List.size():" << m_List.size();
    emit sig_DragList(pos, m_List);
}

void UI_DeviceTreeLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepted whatever the button: the view's own double-click folding never runs.
    if (m_bRetired || event->button() != Qt::LeftButton)
        return;
    const QString sIotId = m_sIotId;
    emit sig_ShowDevInfoCard(sIotId);
    if (m_bRetired)
        return;  // a receiver rebuilt the tree without this row
    LOG(INFO) << "UI_DeviceTreeLabel::mouseDoubleClickEvent m_sIotId:" << sIotId.toStdString()
              << " bHaveChild:" << (m_bHaveChild ? 1 : 0);
    if (m_bHaveChild)
        emit sig_FoldTreeItem(sIotId);
    else if (m_bValid)
        emit sig_DoubleClicked(sIotId);
    else
        LOG(INFO) << "Device Error State, don't response mouseDoubleClickEvent";
}
