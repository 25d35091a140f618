/*
 * Builds the question window and reduces its three buttons to one signal with a number. It neither
 * closes itself nor knows which device is meant; both are left to the receiver of the signal.
 * Styles and texts are set once, at construction.
 */
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_RebootPopupWindow.h"

#include <QPushButton>

#include "Common/Translate.h"
#include "ui_UI_RebootPopupWindow.h"

namespace {

const char kWindowStyle[] = "background: #1F1F1F;border:none;border-radius: 2px;";
// Eight-digit colours start with the alpha value in Qt: D9 is 217 of 255, about 85% opaque white.
const char kTitleStyle[] = "color: #D9FFFFFF;border:none;font-size:16px;";
const char kTipStyle[] = "color: #A6FFFFFF;border:none;font-size:14px;";
const char kCloseStyle[] = "border:none;background-color:#1F1F1F;";
const char kLineStyle[] = "border: 1px solid #33FFFFFF;";
// The side padding keeps a longer translation off the button's edges.
const char kCancelStyle[] =
    "color: #A6FFFFFF;border: 1px solid #33FFFFFF;border-radius: 2px;font-size:14px;padding:0px 12px;";
const char kRebootStyle[] =
    "color: #FFFFFF;background-color: #FFD70010;border-radius: 2px;font-size:14px;padding:0px 12px;";
// The contents rule goes by object name, so it works only while the form names that widget
// scrollAreaWidgetContents.
const char kScrollStyle[] =
    "QScrollArea{border:none;background-color:#FF1F1F1F;}"
    "QWidget#scrollAreaWidgetContents{background-color:#FF1F1F1F;}"
    "QScrollBar:vertical{width:4px;background:#FF1F1F1F;border:none;}"
    "QScrollBar::handle:vertical{background:#FFD70010;border-radius:4px;min-height:20px;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;border:none;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}";

}  // namespace

UI_RebootPopupWindow::UI_RebootPopupWindow(QWidget* parent) : QWidget(parent), ui(new Ui::UI_RebootPopupWindow)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The product name; its translation may leave the placeholder out.
    setWindowTitle(trKey("Title%1").replace(QLatin1String("%1"), QString()));
    // Modality takes effect when a window is shown, so it is set before the first show.
    setWindowModality(Qt::ApplicationModal);
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // names.
    setAttribute(Qt::WA_StyledBackground);
    // This sheet has no selector and so reaches the child widgets as well; the sheets set on them
    // below override it.
    setStyleSheet(QString::fromLatin1(kWindowStyle));
    ui->TitleLabel->setStyleSheet(QString::fromLatin1(kTitleStyle));
    ui->RebootTipLabel->setStyleSheet(QString::fromLatin1(kTipStyle));
    ui->CloseButton->setStyleSheet(QString::fromLatin1(kCloseStyle));
    ui->LineLabel->setStyleSheet(QString::fromLatin1(kLineStyle));
    ui->CancelButton->setStyleSheet(QString::fromLatin1(kCancelStyle));
    ui->RebootButton->setStyleSheet(QString::fromLatin1(kRebootStyle));
    ui->scrollArea->setStyleSheet(QString::fromLatin1(kScrollStyle));

    ui->RebootButton->setText(trKey("Reboot Now"));
    ui->CancelButton->setText(trKey("Cancel Reboot"));
    ui->TitleLabel->setText(trKey("Reboot"));
    ui->RebootTipLabel->setText(trKey("Reboot Tip"));

    // The numbers are a contract with the receiver, which reboots on 2 alone.
    connect(ui->RebootButton, &QPushButton::clicked, this, [this] { emit sig_ClickButton(2); });
    connect(ui->CancelButton, &QPushButton::clicked, this, [this] { emit sig_ClickButton(1); });
    connect(ui->CloseButton, &QPushButton::clicked, this, [this] { emit sig_ClickButton(0); });
}

UI_RebootPopupWindow::~UI_RebootPopupWindow()
{
    // Frees only the struct of pointers; the widgets belong to this window and go with it.
    delete ui;
}
