#include "UI/MainWindow/DisplayWidget/Message/UI_MsgView.h"

#include <QMouseEvent>
#include <QPixmapCache>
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
    showPicture(placeholder(), true);
    const quint64 nLoad = ++m_nLoad;
    QPointer<UI_MsgView> self(this);
    NetworkImageCache::instance()->load(
        sPicUrl,
        [self, nLoad](QPixmap picture) {
            if (picture.isNull())
                LOG(INFO) << "NetworkImageCache::instance()->load ERROR. setPixmap(PixErrorIcon).";
            if (self.isNull() || self->m_nLoad != nLoad)
                return;
            if (picture.isNull())
                self->showPicture(placeholder(), true);
            else
                self->showPicture(picture, false);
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
    fitPicture();
}

void UI_MsgView::showPicture(const QPixmap& picture, bool bPlaceholder)
{
    m_picture = picture;
    m_bPlaceholder = bPlaceholder;
    m_shownSize = QSize();
    fitPicture();
}

void UI_MsgView::fitPicture()
{
    // The placeholder has the cameras' 16:9 shape and is scaled like a thumbnail, so a
    // thumbnail that arrives takes the room the placeholder took and the page is not laid
    // out again. Every layout pass resizes the tiles: one whose picture would come out at
    // the same size keeps the one it shows. The picture fits inside the label's border, so
    // the label, which scales its contents to the room inside it, shows it as it is rather
    // than scaling every picture a second time, smoothly, when it paints.
    const QLabel* label = ui->label_Pic;
    const QSize border = label->size() - label->contentsRect().size();
    const QSize target = m_picture.size().scaled(size() - border, Qt::KeepAspectRatio);
    if (m_picture.isNull() || target == m_shownSize)
        return;
    m_shownSize = target;
    ui->label_Pic->setPixmap(m_bPlaceholder ? placeholder(target)
                                            : m_picture.scaled(target, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QPixmap UI_MsgView::placeholder(QSize size)
{
    // Decoded and scaled once per size: every fill shows it on up to fifteen tiles, all of
    // one size.
    const QString key = size.isValid() ? QStringLiteral("%1@%2x%3").arg(IMG_MSG_PIX_ERROR).arg(size.width()).arg(size.height())
                                       : IMG_MSG_PIX_ERROR;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture.load(IMG_MSG_PIX_ERROR);
    if (size.isValid())
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, picture);
    return picture;
}
