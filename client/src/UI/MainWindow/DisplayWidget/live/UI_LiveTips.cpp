/*
 * Turns a numeric state into a page of a stacked widget and fills its labels, taking the trouble
 * texts from a table. setTipsType picks page and texts, while setOfflineTime writes straight into
 * the label that the trouble pages share, so the order of these two calls matters. A click on the
 * button passes through onRetryClicked, which mutes the button, emits sig_Retry and starts the
 * single-shot timer that ends the muting.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_LiveTips.h"

#include <QTimer>

#include <glog/logging.h>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_LiveTips.h"

namespace {

// The values go to setCurrentIndex unchanged, so they must follow the order of the pages in the
// form.
enum Page { kPageError = 0, kPageQuarn = 1, kPageMask = 2 };

struct ErrorLook {
    const char* sTitle;
    const char* sTips;  // nullptr: the offline time set before
    const char* sButton;
};

// The trouble pages, by TipsType 1 to 4.
const ErrorLook kErrorLooks[] = {
    {"Live Device Offline", nullptr, "Live Refresh"},
    {"Live Play Error", "Live Connect Error", "Live Retry"},
    {"Live Over Limit", "Live Close Other", "Live Retry"},
    {"Live pause", "Live Play too long", "Live Continue Play"},
};

}  // namespace

UI_LiveTips::UI_LiveTips(QWidget* parent) : QWidget(parent), ui(new Ui::UI_LiveTips)
{
    ui->setupUi(this);
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(ui->label_Quarn),
                            static_cast<QWidget*>(ui->label_Tips), static_cast<QWidget*>(ui->label_Title)})
        widget->setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_NO_BORDER);
    ui->label_Quarn->setStyleSheet(STYLE_LIVE_TIPS_BRAND);
    ui->label_index->setStyleSheet(STYLE_LIVE_TIPS_BRAND);
    ui->label_Title->setStyleSheet(STYLE_DIALOG_TITLE);
    ui->label_Tips->setStyleSheet(STYLE_LIVE_TIPS_TEXT);
    ui->pushButton_Retry->setStyleSheet(STYLE_DIALOG_OUTLINED_BUTTON);
    ui->label_MaskTips->setStyleSheet(STYLE_DIALOG_BODY);
    // Nothing on a live window takes the keyboard focus: the PTZ panel keeps the arrow
    // keys and the page its Escape.
    ui->pushButton_Retry->setFocusPolicy(Qt::NoFocus);

    m_pRetryTimer = new QTimer(this);
    m_pRetryTimer->setObjectName(QStringLiteral("m_pRetryTimer"));
    m_pRetryTimer->setSingleShot(true);
    m_pRetryTimer->setInterval(kRetryBlockMs);
    connect(m_pRetryTimer, &QTimer::timeout, this, [this] { ui->pushButton_Retry->blockSignals(false); });

    ui->stackedWidget->setCurrentIndex(kPageQuarn);
    connect(ui->pushButton_Retry, &QPushButton::clicked, this, &UI_LiveTips::onRetryClicked);
}

UI_LiveTips::~UI_LiveTips()
{
    delete ui;
}

void UI_LiveTips::setTipsType(int type)
{
    if (type >= kOffline && type <= kPaused) {
        // The table has no row for kIdle, so the row is the type minus kOffline: kOverLimit (3)
        // reads row 2, "Live Over Limit".
        const ErrorLook& look = kErrorLooks[type - kOffline];
        ui->stackedWidget->setCurrentIndex(kPageError);
        ui->label_Title->setText(trKey(look.sTitle));
        // The other trouble types overwrite this label. An offline time set before one of them is
        // gone and must be set again before the next kOffline.
        if (look.sTips)
            ui->label_Tips->setText(trKey(look.sTips));
        ui->pushButton_Retry->setText(trKey(look.sButton));
    } else if (type == kIdle) {
        ui->stackedWidget->setCurrentIndex(kPageQuarn);
    } else if (type == kMasked) {
        ui->stackedWidget->setCurrentIndex(kPageMask);
        ui->label_MaskTips->setText(trKey("Live Mask"));
    }
}

void UI_LiveTips::setOfflineTime(const QString& time)
{
    ui->label_Tips->setText(trKey("Live Offline Time:%1").arg(time));
}

void UI_LiveTips::setIndex(int index)
{
    ui->label_Quarn->setText(BRAND_NAME);
    ui->label_index->setText(QString::number(index + 1));
}

void UI_LiveTips::setIotId(const QString& sIotId)
{
    m_sIotId = sIotId;
}

QString UI_LiveTips::getIotId() const
{
    return m_sIotId;
}

void UI_LiveTips::onRetryClicked()
{
    // Blocked signals swallow further clicks while the button stays enabled and keeps its look.
    // The block comes before the emit, so a slot of sig_Retry that runs an event loop cannot be
    // entered again by a second click.
    ui->pushButton_Retry->blockSignals(true);
    LOG(INFO) << "Clicked Retry btn.";
    emit sig_Retry();
    // Started after the emit: the time spent in directly connected slots comes on top of the 2000
    // ms.
    m_pRetryTimer->start();
}
