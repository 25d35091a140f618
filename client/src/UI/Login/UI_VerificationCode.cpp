/*
 * Shows where a login code was sent, collects its six digits and times the button that asks for
 * another. ShowVerification masks the account, blocks the button and starts a one-second timer;
 * onTimerCountdown counts m_nRemaining down and frees the button at zero. Meanwhile each edit of a
 * cell runs checkCode, which emits the joined code once no cell is empty. The owner answers
 * through SetCodeError, or through ShowVerification again, which starts the wait anew.
 */
#include "UI/Login/UI_VerificationCode.h"

#include <QPushButton>
#include <QTimer>

#include <glog/logging.h>

#include "Common/AccountMasks.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/Login/UI_LoginCodeLineEdit.h"
#include "ui_UI_VerificationCode.h"

namespace {

// Indexed by VerifyCodeError, so the order must match the enum: CODE_TOO_OFTEN is 2 and picks
// "LoginCode TooOften". A new error needs its key at the same position.
const char* const kErrorKeys[] = {"LoginCode Expired", "LoginCode wrong", "LoginCode TooOften",
                                  "LoginCode Overmuch"};
constexpr int kErrorKinds = sizeof(kErrorKeys) / sizeof(kErrorKeys[0]);
constexpr int kTickMs = 1000;

}  // namespace

UI_VerificationCode::UI_VerificationCode(QWidget* parent)
    : UI_MoveWidget(parent), ui(new Ui::UI_VerificationCode), m_pCountdownTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    ui->label_Title->setText(trKey("Login Code verification"));
    // The account comes from the server: never read as rich text.
    ui->label_Tips->setTextFormat(Qt::PlainText);
    ui->label_Tips->setWordWrap(true);
    chainCells();
    ui->label_Error->clear();

    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_LOGIN_PAGE_FRAME);
    ui->label_Title->setStyleSheet(STYLE_LABEL_DIALOG_TITLE);
    ui->pushButton_Close->setStyleSheet(STYLE_NO_BORDER);
    ui->label_Tips->setStyleSheet(STYLE_LABEL_TIP_TEXT);
    ui->label_Error->setStyleSheet(STYLE_LABEL_ERROR_TEXT);
    ui->pushButton_SendAgain->setStyleSheet(STYLE_RESEND_BUTTON_READY);

    connect(ui->pushButton_SendAgain, &QPushButton::clicked, this, [this] {
        // Blocked at once: a second click before the owner answers is ignored.
        ui->pushButton_SendAgain->blockSignals(true);
        emit sig_SendAgain();
    });
    connect(m_pCountdownTimer, &QTimer::timeout, this, &UI_VerificationCode::onTimerCountdown);
    connect(ui->pushButton_Close, &QPushButton::clicked, this, [this] {
        hide();
        emit sig_CancelInputLoginCode();
    });
    // Qt emits textEdited for the user's edits but not for setText, so filling or clearing a cell
    // from code does not by itself send a code.
    for (QLineEdit* cell : {ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3, ui->lineEdit_4, ui->lineEdit_5,
                            ui->lineEdit_6})
        connect(cell, &QLineEdit::textEdited, this, &UI_VerificationCode::checkCode);
}

UI_VerificationCode::~UI_VerificationCode()
{
    delete ui;
}

// Links the cells in reading order without wrapping round: the first gets just a next cell, the
// last just a previous one.
void UI_VerificationCode::chainCells()
{
    UI_LoginCodeLineEdit* cells[] = {ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3,
                                     ui->lineEdit_4, ui->lineEdit_5, ui->lineEdit_6};
    for (int i = 0; i < 6; ++i) {
        if (i < 5)
            cells[i]->setNextEdit(cells[i + 1]);
        if (i > 0)
            cells[i]->setPrevEdit(cells[i - 1]);
    }
}

void UI_VerificationCode::ShowVerification(const QString& sAccount)
{
    QString masked = sAccount;
    QString validity = QStringLiteral("30");
    const int at = sAccount.indexOf(QLatin1Char('@'));
    if (at < 0) {
        if (IsAllDigits(sAccount)) {
            masked = MaskPhone(sAccount);
            validity = QStringLiteral("5");
        } else {
            LOG(ERROR) << "The mobile phone number or email address cannot be encrypted!";
        }
    } else if (at == 0) {
        LOG(ERROR) << "contains NOT match the indexOf, acc:" << sAccount.toStdString();
    } else {
        masked = MaskEmail(sAccount);
    }
    // One pass: a "%2" inside the account stays as typed.
    ui->label_Tips->setText(trKey("Login CodeTips%1%2").arg(masked, validity));

    // Blocked signals leave the button enabled but mute its clicks, so the style sheet has to show
    // that it is waiting.
    ui->pushButton_SendAgain->blockSignals(true);
    ui->pushButton_SendAgain->setStyleSheet(STYLE_RESEND_BUTTON_COUNTING);
    m_nRemaining = kCountdownSeconds;
    // Starting a running timer restarts it, so a repeated call gets a full first second and never
    // a second countdown.
    m_pCountdownTimer->start(kTickMs);
    ui->label_Error->clear();
    showRemaining();
    if (isHidden())
        show();
}

void UI_VerificationCode::showRemaining()
{
    // The inner text is built first: 120 gives "(120s)", which then fills the %1 of the caption.
    ui->pushButton_SendAgain->setText(trKey("Login GetCodeAgain%1").arg(QStringLiteral("(%1s)").arg(m_nRemaining)));
}

void UI_VerificationCode::onTimerCountdown()
{
    --m_nRemaining;
    if (m_nRemaining > 0) {
        showRemaining();
    } else if (m_nRemaining == 0) {
        // Reached on the 120th tick, when 1 drops to 0. The empty argument removes the count from
        // the caption.
        ui->pushButton_SendAgain->setText(trKey("Login GetCodeAgain%1").arg(QString()));
        m_pCountdownTimer->stop();
        ui->pushButton_SendAgain->blockSignals(false);
        ui->pushButton_SendAgain->setStyleSheet(STYLE_RESEND_BUTTON_READY);
    }
}

// Reads the cells from first to last, whichever was edited. Once all are filled, each further edit
// emits again, so correcting one digit sends the corrected code.
void UI_VerificationCode::checkCode()
{
    QString code;
    for (const QLineEdit* cell : {ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3, ui->lineEdit_4, ui->lineEdit_5,
                                  ui->lineEdit_6}) {
        if (cell->text().isEmpty())
            return;
        code += cell->text();
    }
    emit sig_EnterCode(code);
}

void UI_VerificationCode::SetCodeError(int nKind)
{
    // The range is tested before the lookup, so -1 or 4 clears the line instead of reading outside
    // the table.
    if (nKind >= 0 && nKind < kErrorKinds) {
        ui->label_Error->setText(trKey(kErrorKeys[nKind]));
        LOG(INFO) << kErrorKeys[nKind];
    } else {
        ui->label_Error->clear();
        LOG(INFO) << "LoginCode SPACE";
    }
}
