#include "UI/MainWindow/DisplayWidget/Message/UI_MsgView.h"

#include <QMouseEvent>
#include <QPointer>

#include <glog/logging.h>

#include "Common/NetworkImageCache.h"
#include "Common/SharedConstants.h"
#include "ui_UI_MsgView.h"

namespace {

constexpr int kStyleChecked = 64;
constexpr int kStyleUnchecked = 65;
const char kTileStyle[] = "background-color: #1C1C1E;border:1px solid #2D2D2E;border-radius:2px;";

}  // namespace

UI_MsgView::UI_MsgView(QWidget* parent) : QWidget(parent), ui(new Ui::UI_MsgView)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kTileStyle));
    ui->pushButton_Check->setButtonStyle(kStyleUnchecked);
    connect(ui->pushButton_Check, &QPushButton::clicked, this, [this] {
        SetChecked(!IsChecked());
        emit sig_CheckState();
    });
}

UI_MsgView::~UI_MsgView()
{
    delete ui;
}

void UI_MsgView::SetMsgInfo(QString sPicUrl, QString sTitle, QString sTime, bool bRead, QString sEventId)
{
    m_picture = QPixmap();
    ui->label_Pic->setPixmap(QPixmap(IMG_MSG_PIX_ERROR));
    const quint64 nLoad = ++m_nLoad;
    QPointer<UI_MsgView> self(this);
    NetworkImageCache::instance()->load(
        sPicUrl,
        [self, nLoad](QPixmap picture) {
            if (picture.isNull())
                LOG(INFO) << "NetworkImageCache::instance()->load ERROR. setPixmap(PixErrorIcon).";
            if (self.isNull() || self->m_nLoad != nLoad)
                return;
            if (picture.isNull()) {
                self->ui->label_Pic->setPixmap(QPixmap(IMG_MSG_PIX_ERROR));
                return;
            }
            self->m_picture = picture;
            self->showPicture();
        },
        QSize());
    ui->label_Pic->setScaledContents(true);
    ui->label_Title->setText(sTitle);
    ui->label_Time->setText(sTime);
    ui->label_Read->setHidden(bRead);
    m_sEventId = sEventId;
}

bool UI_MsgView::IsChecked() const
{
    return ui->pushButton_Check->buttonStyle() == kStyleChecked;
}

void UI_MsgView::SetChecked(bool bChecked)
{
    ui->pushButton_Check->setButtonStyle(bChecked ? kStyleChecked : kStyleUnchecked);
}

void UI_MsgView::SetReadLabelHidden(bool bHide)
{
    ui->label_Read->setHidden(bHide);
}

QString UI_MsgView::GetEventId() const
{
    return m_sEventId;
}

void UI_MsgView::mousePressEvent(QMouseEvent* event)
{
    LOG(INFO) << "UI_MsgView::mousePressEvent";
    ui->label_Read->hide();
    event->accept();
    emit sig_showMsg(m_sEventId);
}

void UI_MsgView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_picture.isNull())
        showPicture();
}

void UI_MsgView::showPicture()
{
    ui->label_Pic->setPixmap(m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}
