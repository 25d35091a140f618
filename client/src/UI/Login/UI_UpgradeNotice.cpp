/*
 * Runs one frameless, application-modal dialog for several kinds of notice, with the stored type
 * deciding what its buttons mean. SetNoticeType stores the type, fills in text and captions and
 * shows the window. A click then reaches Confirm, Cancel or Close, which switch on that type and
 * emit a signal for the owner or, when a stop notice is closed by its button, end the event loop.
 * Confirm sends whatever address SetUpgradeUrl stored last, so that call has to come before the
 * user can click.
 */
#include "UI/Login/UI_UpgradeNotice.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>

#include <glog/logging.h>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_UpgradeNotice.h"

UI_UpgradeNotice::UI_UpgradeNotice(QWidget* parent) : UI_MoveWidget(parent), ui(new Ui::UI_UpgradeNotice)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // A %1 left in the translated title is replaced by nothing, so the placeholder does not show.
    setWindowTitle(trKey("Title%1").replace(QStringLiteral("%1"), QString()));
    setWindowModality(Qt::ApplicationModal);
    // Closing the notice (Alt+F4) closes only the notice, also when it is the one window
    // shown, as the stop notice before the login window is.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_UPGRADE_NOTICE_FRAME);
    ui->label_Title->setStyleSheet(STYLE_LABEL_NOTICE_TEXT);
    ui->pushButton_Close->setStyleSheet(STYLE_NO_BORDER);
    // The notes come from the server: never read as rich text.
    ui->label_Content->setTextFormat(Qt::PlainText);
    ui->label_Content->setStyleSheet(STYLE_LABEL_NOTICE_TEXT);
    ui->scrollArea->setStyleSheet(STYLE_NOTICE_SCROLLAREA);
    // The notice's own selector-less frame would win over the area's rules for its bar.
    ui->scrollArea->verticalScrollBar()->setStyleSheet(STYLE_NOTICE_SCROLLAREA);
    ui->pushButton_Cancel->setStyleSheet(STYLE_SECONDARY_BUTTON);
    ui->pushButton_Ok->setStyleSheet(STYLE_PRIMARY_BUTTON);

    connect(ui->pushButton_Ok, &QPushButton::clicked, this, &UI_UpgradeNotice::Confirm);
    connect(ui->pushButton_Cancel, &QPushButton::clicked, this, &UI_UpgradeNotice::Cancel);
    connect(ui->pushButton_Close, &QPushButton::clicked, this, &UI_UpgradeNotice::Close);
}

UI_UpgradeNotice::~UI_UpgradeNotice()
{
    delete ui;
}

void UI_UpgradeNotice::SetUpgradeUrl(const QString& sUrl)
{
    m_sUpgradeUrl = sUrl;
}

void UI_UpgradeNotice::SetNoticeType(const QString& sContent, int nType)
{
    m_nNoticeType = nType;
    ui->label_Content->setText(sContent);
    // The same window is reused for later notices, so a close button hidden by a forced upgrade
    // has to come back before the type is looked at.
    ui->pushButton_Close->show();
    switch (nType) {
    case _ServerStop:
        ui->label_Title->setText(trKey("Server upgrade notification"));
        ui->pushButton_Ok->setText(trKey("knew"));
        ui->pushButton_Cancel->setText(trKey("Contact us"));
        break;
    case _EnableUpgrade:
        ui->label_Title->setText(trKey("New Version"));
        ui->pushButton_Ok->setText(trKey("Upgrade"));
        ui->pushButton_Cancel->setText(trKey("Cancel"));
        break;
    case _ForceUpgrade:
        ui->label_Title->setText(trKey("New Version"));
        ui->pushButton_Ok->setText(trKey("Upgrade Now"));
        ui->pushButton_Cancel->setText(trKey("Upgrade Exit"));
        ui->pushButton_Close->hide();
        break;
    default:
        break;
    }
    if (isHidden()) {
        LOG(INFO) << "SetNoticeType type" << nType;
        show();
    }
}

void UI_UpgradeNotice::Confirm()
{
    switch (m_nNoticeType) {
    case _ServerStop:
        // Hidden before the signal: a directly connected receiver runs inside emit and finds the
        // modal notice already gone.
        hide();
        LOG(INFO) << "send sig_Known. _ServerStop";
        emit sig_Known();
        break;
    case _EnableUpgrade:
        LOG(INFO) << "send sig_StartUpgrade. _EnableUpgrade";
        emit sig_StartUpgrade(m_sUpgradeUrl);
        break;
    case _ForceUpgrade:
        LOG(INFO) << "send sig_StartUpgrade. _ForceUpgrade";
        emit sig_StartUpgrade(m_sUpgradeUrl);
        break;
    default:
        break;
    }
}

// A stop notice stays open while the user asks for help, an optional upgrade hides and reports the
// refusal, and a forced one stays up and leaves ending the process to the receiver of
// sig_ForceExit.
void UI_UpgradeNotice::Cancel()
{
    switch (m_nNoticeType) {
    case _ServerStop:
        emit sig_ContactUs();
        break;
    case _EnableUpgrade:
        hide();
        emit sig_CancelUpgrade();
        break;
    case _ForceUpgrade:
        emit sig_ForceExit();
        break;
    default:
        break;
    }
}

void UI_UpgradeNotice::Close()
{
    switch (m_nNoticeType) {
    case _ServerStop:
        hide();
        // Hiding alone leaves the event loop running, so the end is asked for explicitly; exit()
        // returns here and the loop ends afterwards.
        QCoreApplication::exit(0);
        break;
    case _EnableUpgrade:
        // Closing an optional upgrade counts as refusing it, with the same signal as Cancel.
        hide();
        emit sig_CancelUpgrade();
        break;
    default:
        break;
    }
}

// An accepted close just hides the window; unlike Close() it emits no signal and does not end the
// event loop.
void UI_UpgradeNotice::closeEvent(QCloseEvent* event)
{
    // A required upgrade is left through Exit only.
    if (m_nNoticeType == _ForceUpgrade)
        event->ignore();
    else
        event->accept();
}
