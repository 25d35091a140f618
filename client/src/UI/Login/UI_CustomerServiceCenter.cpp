/*
 * Shows the contact popup and copies a contact from it to the clipboard. The constructor builds
 * the whole form once; HandleNavlo then hides the rows that are not offered, fills in the mail
 * text and shows the window. Close only hides it, so the same object serves the next opening. Both
 * copy buttons go through copy, which takes the text straight from the label and reports the
 * outcome in a separate tip.
 */
#include "UI/Login/UI_CustomerServiceCenter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QUrl>

#include <glog/logging.h>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/UI_PopupTips.h"
#include "UI/MainWindow/WebAddress.h"
#include "ui_UI_CustomerServiceCenter.h"

UI_CustomerServiceCenter::UI_CustomerServiceCenter(QWidget* parent)
    : UI_MoveWidget(parent), ui(new Ui::UI_CustomerServiceCenter), m_pCopyTips(new UI_PopupTips)
{
    ui->setupUi(this);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Takes effect at the next show, so it is set while the popup is still hidden; once shown, the
    // other windows of the program get no input until this one is hidden.
    setWindowModality(Qt::ApplicationModal);
    setStyleSheet(STYLE_BACKGROUND_ONLY);

    for (QLabel* label : {ui->label_Title, ui->label_onlineService, ui->label_mail, ui->label_usermail,
                          ui->label_phone, ui->label_userphone})
        label->setStyleSheet(STYLE_LABEL_TITLE_MEDIUM);
    for (QPushButton* button : {ui->pushButton_Close, ui->pushButton_onlineService, ui->pushButton_copyEmail,
                                ui->pushButton_copyPhone})
        button->setStyleSheet(STYLE_HELP_CENTER_BUTTON);
    for (QLabel* line : {ui->labelLine_Service, ui->labelLine_Email, ui->labelLine_Phone})
        line->setStyleSheet(STYLE_BORDER_ONLY);

    ui->label_Title->setText(trKey("Customer Service center"));
    ui->label_onlineService->setText(trKey("Online Service"));
    ui->label_mail->setText(trKey("Online Mail"));
    ui->label_phone->setText(trKey("PhoneNum"));

    connect(ui->pushButton_Close, &QPushButton::clicked, this, [this] {
        hide();
        emit sig_Close();
    });
    connect(ui->pushButton_copyEmail, &QPushButton::clicked, this, [this] { copy(ui->label_usermail); });
    connect(ui->pushButton_copyPhone, &QPushButton::clicked, this, [this] { copy(ui->label_userphone); });
    connect(ui->pushButton_onlineService, &QPushButton::clicked, this, &UI_CustomerServiceCenter::openOnlineService);
}

UI_CustomerServiceCenter::~UI_CustomerServiceCenter()
{
    delete m_pCopyTips;
    delete ui;
}

void UI_CustomerServiceCenter::SetServiceUserId(const QString& sId)
{
    m_sServiceUserId = sId;
}

void UI_CustomerServiceCenter::hideRow(QLayout* row)
{
    // A spacer or a nested layout gives a null widget() and is skipped, so only widgets placed
    // directly in the row disappear.
    for (int i = 0; i < row->count(); ++i)
        if (QWidget* widget = row->itemAt(i)->widget())
            widget->hide();
}

void UI_CustomerServiceCenter::HandleNavlo()
{
    LOG(INFO) << "HandleNavlo.";
    hideRow(ui->horizontalLayout_Online);
    hideRow(ui->horizontalLayout_Phone);
    ui->label_usermail->setText(trKey("Quarn Mail"));
    ui->labelLine_Phone->hide();
    ui->labelLine_Service->hide();
    show();
}

void UI_CustomerServiceCenter::copy(const QLabel* label)
{
    const QRect popup = geometry();
    // Centres the tip under the popup: a popup at (400, 200) of 600 x 300 and a tip 200 wide give
    // x = 400 + 300 - 100 = 600 and y = 200 + 300 + 20 = 520.
    m_pCopyTips->move(popup.x() + popup.width() / 2 - m_pCopyTips->width() / 2,
                      popup.y() + popup.height() + kTipGap);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(label->text(), QClipboard::Clipboard);
        m_pCopyTips->SetTipsText(trKey("Successful replication"));
    } else {
        m_pCopyTips->SetTipsText(trKey("Copied Failed"));
    }
    m_pCopyTips->ShowPopupTips(1);
}

void UI_CustomerServiceCenter::openOnlineService()
{
    hide();
    // Only the configured chat page, and only a web address; the id goes in as a value.
    const QString configured = customerServiceChatAddress();
    // Emptiness is tested on its own, since an unset address would equal an unset configuration.
    if (m_sChatAddress.isEmpty() || m_sChatAddress != configured)
        return;
    // Percent-encoding keeps the id one value: "a&b" is appended as "a%26b".
    OpenWebAddress(m_sChatAddress + QString::fromLatin1(QUrl::toPercentEncoding(m_sServiceUserId)));
}
