/*
 * Turns a tip type into what a three-page stacked widget displays. SetTipsType looks the type up
 * in a static table of translation keys and fills the loading page from that row, or switches to
 * the empty page for kEmpty. SetOffline switches to the third page and takes its time text
 * ready-made. Both button clicks are forwarded unchanged as signals, so no decision about retrying
 * is made here.
 */
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackTips.h"

#include <iterator>

#include <QIcon>
#include <QPushButton>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_PlaybackTips.h"

namespace {

// Indexes into ui->stackedWidget, so they must match the order of its pages in the form.
constexpr int kLoadingPage = 0;
constexpr int kEmptyPage = 1;
constexpr int kOfflinePage = 2;

enum class Icon { None, Refresh, Retry };

// One row of the table below. The strings are translation keys, not display text, and go through
// trKey when the row is shown.
struct TipLook {
    const char* sTitle;
    const char* sTips;    // nullptr: no explanation
    const char* sButton;  // nullptr: no button
    Icon icon;            // None with a button: it keeps the icon it has
};

// Indexed by PlaybackTipsType; the empty page (8) has a row only to keep the index.
const TipLook kLooks[] = {
    {"Vod ChooseDevice", nullptr, nullptr, Icon::None},
    {"Vod SD ERROR10", "Vod SD ERROR10 Tips", nullptr, Icon::None},
    {"Vod Cloud ERROR1", "Vod Cloud ERROR1 Tips", "Vod Refresh Tips", Icon::Refresh},
    {"Vod NotSupport", "Vod NotSupport Tips", nullptr, Icon::None},
    {"Vod Error", "Vod Error Tips", nullptr, Icon::None},
    {"Vod OverLimit", nullptr, nullptr, Icon::None},
    {"Vod Pause", nullptr, nullptr, Icon::None},
    {"Vod End", nullptr, "Vod Reload Tips", Icon::Retry},
    {"Vod Empty", nullptr, nullptr, Icon::None},
    {"Vod SD ERROR9", "Vod SD ERROR9 Tips", nullptr, Icon::None},
    {"Vod SD ERROR1", "Vod SD ERROR1 Tips", "Vod Refresh Tips", Icon::Retry},
    {"Vod SD ERROR2", "Vod SD ERROR2 Tips", nullptr, Icon::None},
    // Formatting, and its failure, have no explanation of their own.
    {"Vod SD ERROR3", "Vod SD ERROR4 Tips", "Vod Refresh Tips", Icon::Refresh},
    {"Vod SD ERROR4", "Vod SD ERROR4 Tips", "Vod Refresh Tips", Icon::None},
    {"Vod SD ERROR5", "Vod SD ERROR4 Tips", nullptr, Icon::None},
    {"Vod SD ERROR6", "Vod SD ERROR6 Tips", nullptr, Icon::None},
    {"Vod SD ERROR7", "Vod SD ERROR7 Tips", nullptr, Icon::None},
    {"Vod SD ERROR8", "Vod SD ERROR8 Tips", nullptr, Icon::None},
};

}  // namespace

UI_PlaybackTips::UI_PlaybackTips(QWidget* parent) : QWidget(parent), ui(new Ui::UI_PlaybackTips)
{
    ui->setupUi(this);
    // Needs the widgets that setupUi creates, and gives the page a defined text and a hidden
    // button before its owner sets a type.
    SetTipsType(kChooseDevice);
    // A QWidget subclass paints no style sheet background by itself; this attribute makes Qt draw
    // it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_NO_BORDER);
    ui->label_Text->setAttribute(Qt::WA_StyledBackground);
    ui->label_Text->setStyleSheet(STYLE_PLAYBACKTIPS_TEXT);
    ui->label_Tips->setAttribute(Qt::WA_StyledBackground);
    ui->label_Tips->setStyleSheet(STYLE_PLAYBACKTIPS_TEXT);
    ui->pushButton_Retry->setStyleSheet(STYLE_PLAYBACKTIPS_BUTTON);
    ui->label_VodEmpty->setStyleSheet(STYLE_PLAYBACKTIPS_TEXT);
    ui->label_Title->setStyleSheet(STYLE_PLAYBACKTIPS_OFFLINE_TITLE);
    ui->label_offtime->setStyleSheet(STYLE_PLAYBACKTIPS_OFFLINE_TIME);
    connect(ui->pushButton_Why, &QPushButton::clicked, this, &UI_PlaybackTips::sig_VodEmptyTips);
    connect(ui->pushButton_Retry, &QPushButton::clicked, this, &UI_PlaybackTips::sig_Refresh);
}

UI_PlaybackTips::~UI_PlaybackTips()
{
    delete ui;
}

void UI_PlaybackTips::SetTipsType(int type)
{
    ui->stackedWidget->setCurrentIndex(kLoadingPage);
    // Hidden before any return below, so the empty type, an unknown type and rows without a button
    // all end with no button.
    ui->pushButton_Retry->hide();
    if (type == kEmpty) {
        ui->stackedWidget->setCurrentIndex(kEmptyPage);
        ui->label_VodEmpty->setText(trKey(kLooks[kEmpty].sTitle));
        ui->label_Tips->clear();
        return;
    }
    // The table has 18 rows, so 17 is the last type with texts; 18 or -1 stops here with the
    // loading page already current.
    if (type < 0 || type >= static_cast<int>(std::size(kLooks)))
        return;
    const TipLook& look = kLooks[type];
    ui->label_Text->setText(trKey(look.sTitle));
    // A row without an explanation must still write an empty string, or the previous type's
    // explanation would stay under the new title.
    ui->label_Tips->setText(look.sTips ? trKey(look.sTips) : QString());
    if (!look.sButton)
        return;
    ui->pushButton_Retry->setText(trKey(look.sButton));
    if (look.icon == Icon::Refresh)
        ui->pushButton_Retry->setIcon(QIcon(IMG_PLAYBACK_REFRESH_TIPS));
    else if (look.icon == Icon::Retry)
        ui->pushButton_Retry->setIcon(QIcon(IMG_PLAYBACK_RETRY_TIPS));
    ui->pushButton_Retry->show();
}

// Leaves the loading page's texts alone; the next SetTipsType call switches away from the offline
// page again.
void UI_PlaybackTips::SetOffline(const QString& sTime)
{
    ui->stackedWidget->setCurrentIndex(kOfflinePage);
    ui->label_Title->setText(trKey("Vod Device Offline"));
    ui->label_offtime->setText(trKey("Vod Offline Time:%1").arg(sTime));
}
