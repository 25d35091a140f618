/*
 * Asks a yes-or-no question in a modal window and reports the choice through sig_SwitchLanguage.
 * The buttons go through answer, which emits first and then closes; a close from elsewhere reaches
 * closeEvent directly and counts as a refusal. m_bAnswered is what lets closeEvent tell the two
 * apart.
 */
#include "UI/MainWindow/PersonalCenter/UI_ChangeLanguageTips.h"

#include <QCloseEvent>
#include <QPushButton>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_ChangeLanguageTips.h"

UI_ChangeLanguageTips::UI_ChangeLanguageTips(QWidget* parent) : QWidget(parent), ui(new Ui::UI_ChangeLanguageTips)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Cuts the placeholder out of the translated title, so "Title%1" would show as "Title"; a
    // translation without it stays unchanged.
    setWindowTitle(trKey("Title%1").replace(QStringLiteral("%1"), QString()));

    ui->Title->setText(trKey("Tip Title"));
    ui->LabelTips->setText(trKey("Switch Tip"));
    ui->pushButton_No->setText(trKey("Not Now"));
    ui->pushButton_Yes->setText(trKey("Switch Language"));

    setStyleSheet(STYLE_ROUNDED_BACKGROUND);
    ui->Title->setStyleSheet(STYLE_LABEL_TITLE_85);
    ui->LabelTips->setStyleSheet(STYLE_LABEL_BODY_65);
    ui->pushButton_Close->setStyleSheet(STYLE_PLAIN_BACKGROUND);
    ui->Line->setStyleSheet(STYLE_SEPARATOR_LIGHT);
    ui->pushButton_No->setStyleSheet(STYLE_LABEL_OUTLINED_65);
    ui->pushButton_Yes->setStyleSheet(STYLE_PRIMARY_BUTTON);

    connect(ui->pushButton_Yes, &QPushButton::clicked, this, [this] { answer(true); });
    connect(ui->pushButton_No, &QPushButton::clicked, this, [this] { answer(false); });
    connect(ui->pushButton_Close, &QPushButton::clicked, this, [this] { answer(false); });
}

UI_ChangeLanguageTips::~UI_ChangeLanguageTips()
{
    delete ui;
}

void UI_ChangeLanguageTips::answer(bool bChange)
{
    emit sig_SwitchLanguage(bChange);
    // close() runs closeEvent before it returns, so the flag has to be up by now; otherwise Switch
    // would emit true and then false.
    m_bAnswered = true;
    close();
    // Lowered again so that a later showing of the same object still reports a close without a
    // button.
    m_bAnswered = false;
}

void UI_ChangeLanguageTips::closeEvent(QCloseEvent* event)
{
    // Left without a button: declined, or the settings would show a language never stored.
    if (!m_bAnswered)
        emit sig_SwitchLanguage(false);
    event->accept();
}
