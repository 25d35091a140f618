/*
 * Shows one of two fixed picture-and-text pairs; the constructor applies the first, so the widget
 * has content before its owner calls SetTipsType.
 */
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgTips.h"

#include <QPixmap>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_MsgTips.h"

namespace {

const QSize kPictureSize(190, 190);

}  // namespace

UI_MsgTips::UI_MsgTips(QWidget* parent) : QWidget(parent), ui(new Ui::UI_MsgTips)
{
    ui->setupUi(this);
    SetTipsType(kChooseDevice);
}

UI_MsgTips::~UI_MsgTips()
{
    delete ui;
}

void UI_MsgTips::SetTipsType(int nType)
{
    const QString* picture = nullptr;
    const char* text = nullptr;
    if (nType == kChooseDevice) {
        picture = &IMG_MSG_DEVICE;
        text = "Vod ChooseDevice";
    } else if (nType == kEmpty) {
        picture = &IMG_MSG_EMPTY;
        text = "Msg Empty";
    } else {
        return;
    }
    // Stored only once the kind is known to be valid: an unknown one has returned above, so
    // TipsType keeps naming the pair on screen.
    m_nType = nType;
    ui->label_Pic->setPixmap(QPixmap(*picture).scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ui->label_text->setText(trKey(text));
}
