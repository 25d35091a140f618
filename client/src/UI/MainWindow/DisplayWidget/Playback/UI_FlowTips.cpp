/*
 * Switches an overlay between a loading page and a notice page and remembers the last style set.
 * SetUserStyle stores the style and then fills the matching page, through showPauseEndPage for the
 * three notices. A click is judged later from that stored style, so page and signal stay in step.
 * Neither the click nor the signal changes the style or hides the overlay.
 */
#include "UI/MainWindow/DisplayWidget/Playback/UI_FlowTips.h"

#include <QIcon>
#include <QPushButton>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_FlowTips.h"

namespace {

// Indices into the form's stacked widget; the order of its pages has to match them.
constexpr int kLoadingPage = 0;
constexpr int kPauseEndPage = 1;

}  // namespace

UI_FlowTips::UI_FlowTips(QWidget* parent) : QWidget(parent), ui(new Ui::UI_FlowTips)
{
    ui->setupUi(this);
    setStyleSheet(STYLE_TRANSPARENT_NO_BORDER);
    ui->stackedWidget->setStyleSheet(STYLE_TRANSPARENT_NO_BORDER);
    ui->page_Loading->setStyleSheet(STYLE_TRANSPARENT_NO_BORDER);
    ui->label_Loading->setStyleSheet(STYLE_FLOWTIPS_LOADING);
    ui->page_PauseEnd->setStyleSheet(STYLE_FLOWTIPS_FRAME);
    ui->label_Title->setStyleSheet(STYLE_FLOWTIPS_TEXT);
    ui->label_Pause->setStyleSheet(STYLE_FLOWTIPS_TEXT);
    ui->pushButton_Continue->setStyleSheet(STYLE_FLOWTIPS_BUTTON);
    SetUserStyle(_FlowLoading);
    connect(ui->pushButton_Continue, &QPushButton::clicked, this, &UI_FlowTips::onButtonClicked);
}

UI_FlowTips::~UI_FlowTips()
{
    delete ui;
}

void UI_FlowTips::SetUserStyle(int style)
{
    // Stored before the switch, so an unknown value is what GetUserStyle returns and what makes a
    // later click emit nothing.
    m_nUserStyle = style;
    switch (style) {
    case _FlowLoading:
        ui->stackedWidget->setCurrentIndex(kLoadingPage);
        ui->label_Loading->setText(trKey("Live Loading"));
        break;
    case _FlowVodPause:
        showPauseEndPage("Live pause", "Live Play too long", "Live Continue Play", IMG_FORM_PLAYBACK_REFRESH_TIPS);
        break;
    case _FlowVodEnd:
        showPauseEndPage("Vod End", nullptr, "Vod Reload Tips", IMG_FORM_PLAYBACK_RETRY_TIPS);
        break;
    case _FlowSeekOverRange:
        // Through the loading page, so the notice comes up as a fresh page.
        ui->stackedWidget->setCurrentIndex(kLoadingPage);
        showPauseEndPage("Seek Over Range", nullptr, nullptr, QString());
        break;
    default: break;
    }
}

// sSecondLine or sButton null: that part is emptied and hidden.
void UI_FlowTips::showPauseEndPage(const char* sTitle, const char* sSecondLine, const char* sButton,
                                   const QString& sButtonIcon)
{
    ui->stackedWidget->setCurrentIndex(kPauseEndPage);
    ui->label_Title->setText(trKey(sTitle));
    // trKey is called just for a text that exists; a null goes straight to the empty string.
    ui->label_Pause->setText(sSecondLine ? trKey(sSecondLine) : QString());
    ui->label_Pause->setVisible(sSecondLine != nullptr);
    // Without a button text the old text and icon stay on the hidden button; the pause and end
    // styles both set them anew before it shows again.
    if (sButton) {
        ui->pushButton_Continue->setText(trKey(sButton));
        ui->pushButton_Continue->setIcon(QIcon(sButtonIcon));
        ui->pushButton_Continue->setIconSize(QSize(24, 24));
    }
    ui->pushButton_Continue->setVisible(sButton != nullptr);
}

void UI_FlowTips::onButtonClicked()
{
    if (m_nUserStyle == _FlowVodEnd)
        emit sig_RefreshVod();
    else if (m_nUserStyle == _FlowVodPause)
        emit sig_ContinuePlay();
}
