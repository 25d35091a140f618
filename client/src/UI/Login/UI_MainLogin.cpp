/*
 * Ties the login pages, the overlay and the dialogs into one window and stands between them and
 * the sign-in service. What the user enters leaves through signals, the login signals being
 * forwarded unchanged from the pages; the answers come back through the slot_ methods, which
 * choose the page, the toast, the verification dialog or the notice. applyBackRule derives the
 * Back button from whether page_Last holds an account. Leaving the program goes through m_exitRoad
 * when one is set and is otherwise handled here.
 */
#include "UI/Login/UI_MainLogin.h"

#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVector>
#include <QVersionNumber>

#include <glog/logging.h>

#include "BL/utils/httpsrequest.h"
#include "Common/ConfigMgr.h"
#include "Common/CountryCodeConfig.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/Login/UI_CountryCode.h"
#include "UI/Login/UI_CustomerServiceCenter.h"
#include "UI/Login/UI_LoginTips.h"
#include "UI/Login/UI_UpgradeNotice.h"
#include "UI/Login/UI_VerificationCode.h"
#include "UI/MainWindow/WebAddress.h"
#include "osapi/ProcessExit.h"
#include "ui_UI_MainLogin.h"

// A place inside this window, as the toast is its child; kRegionPickerOffset is added to the
// window's own position instead.
const QPoint UI_MainLogin::kTipsPos(947, 649);
const QPoint UI_MainLogin::kRegionPickerOffset(971, 381);

namespace {

const QSize kOverlaySize(1440, 900);
const QString kStopTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// Whether the offered version is a later one than the installed; text that is no version
// is not.
bool isNewerVersion(const QString& sOffered, const QString& sInstalled)
{
    // Compares number by number, so 1.10 is later than 1.9, which a text comparison would get
    // wrong. Text without a leading number gives a null version and is refused, and an equal
    // version is not newer.
    const QVersionNumber offered = QVersionNumber::fromString(sOffered.trimmed());
    return !offered.isNull() && offered > QVersionNumber::fromString(sInstalled);
}

}  // namespace

UI_MainLogin::UI_MainLogin(QWidget* parent) : UI_MoveWidget(parent), ui(new Ui::UI_MainLogin)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    // "Title%1" is the product name and holds no "%1" in either language.
    setWindowTitle(trKey("Title%1").replace(QStringLiteral("%1"), QString()));

    ui->label_Company->setText(trKey("Company"));
    // Created after setupUi and before the toast, since later siblings lie on top: the overlay
    // covers the pages and the toast stays above it.
    createOverlay();

    m_pCountryCode = new UI_CountryCode(this);
    // The dialogs made without a parent are windows of their own. Hiding or destroying this window
    // does not reach them, so the destructor deletes them and LoginSuccess hides the code dialog
    // itself.
    m_pVerificationCode = new UI_VerificationCode();
    m_pLoginTips = new UI_LoginTips(this);
    m_pUpgradeNotice = new UI_UpgradeNotice();
    m_pCustomerService = new UI_CustomerServiceCenter();
    m_pVerificationCode->hide();
    m_pLoginTips->hide();

    const std::vector<AreaInfo_t> areas = CountryCodeConfig::getInstance()->GetAreaListForLogin();
    m_pCountryCode->SetAreaList(QVector<AreaInfo_t>(areas.begin(), areas.end()));

    chooseBackground();

    ui->label_Company->setStyleSheet(STYLE_LABEL_COMPANY);
    for (QPushButton* button : {ui->pushButton_min, ui->pushButton_max, ui->pushButton_close})
        button->setStyleSheet(STYLE_NO_BORDER);
    setStyleSheet(STYLE_LOGIN_WINDOW);
    setAttribute(Qt::WA_StyledBackground);

    connectPages();
    connectDialogs();
}

UI_MainLogin::~UI_MainLogin()
{
    delete m_pCustomerService;
    delete m_pUpgradeNotice;
    delete m_pVerificationCode;
    // Frees only the struct of pointers; the widgets are children and go with the QWidget base,
    // like m_pCountryCode and m_pLoginTips.
    delete ui;
}

void UI_MainLogin::createOverlay()
{
    m_pOverlay = new QLabel(this);
    m_pOverlay->setObjectName(QStringLiteral("label_Overlay"));
    m_pOverlay->setGeometry(QRect(QPoint(0, 0), kOverlaySize));
    m_pOverlay->setFixedSize(kOverlaySize);
    m_pOverlay->setStyleSheet(STYLE_LOGIN_OVERLAY);
    m_pOverlay->setAttribute(Qt::WA_StyledBackground);
    m_pOverlay->hide();
}

void UI_MainLogin::chooseBackground()
{
    const bool english = ConfigMgr::getInstance()->GetCurLanguage() == LANGUAGE_EN_US;
    // The parity of the current second picks one of the two pictures of the language.
    const bool even = QDateTime::currentSecsSinceEpoch() % 2 == 0;
    if (english)
        m_pixBackground.load(even ? IMG_LOGIN_BACKGROUND3 : IMG_LOGIN_BACKGROUND4);
    else
        m_pixBackground.load(even ? IMG_LOGIN_BACKGROUND2 : IMG_LOGIN_BACKGROUND);
}

void UI_MainLogin::connectPages()
{
    connect(ui->pushButton_min, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(ui->pushButton_max, &QPushButton::clicked, this, &UI_MainLogin::maxWindow);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &UI_MainLogin::closeWindow);

    // Both pages feed the one signal of the window, so the receiver need not know which page sent
    // the login.
    connect(ui->page_Last, &UI_LoginLast::LoginSignal, this, &UI_MainLogin::LoginSignal);
    connect(ui->page_Next, &UI_LoginNext::LoginSignal, this, &UI_MainLogin::LoginSignal);
    connect(ui->page_Last, &UI_LoginLast::SwitchUserInputSignal, this, [this](const QString& sUser) {
        ui->page_Next->setAccount(sUser);
        applyBackRule();
        showPage(PageNext);
    });
    connect(ui->page_Next, &UI_LoginNext::ShowRegionSignal, this, &UI_MainLogin::showRegionPicker);
    connect(ui->page_Next, &UI_LoginNext::sig_ShowDownloadApp, this, [this] { showPage(PageApp); });
    connect(ui->page_Last, &UI_LoginLast::sig_ShowDownloadApp, this, [this] { showPage(PageApp); });
    connect(ui->page_Next, &UI_LoginNext::sig_BackLast, this, [this] { showPage(PageLast); });
    connect(ui->page_App, &UI_DownloadApp::sig_ShowLoginNext, this, [this] {
        applyBackRule();
        showPage(PageNext);
    });
    connect(m_pCountryCode, &UI_CountryCode::ChooseRegionSignal, this, &UI_MainLogin::chooseRegion);
}

void UI_MainLogin::connectDialogs()
{
    connect(m_pVerificationCode, &UI_VerificationCode::sig_SendAgain, this, &UI_MainLogin::sig_SendAgain);
    connect(m_pVerificationCode, &UI_VerificationCode::sig_EnterCode, this, &UI_MainLogin::sig_EnterCode);
    // showVerification raises the overlay together with the dialog, so a cancel has to take it
    // down.
    connect(m_pVerificationCode, &UI_VerificationCode::sig_CancelInputLoginCode, m_pOverlay, &QWidget::hide);
    connect(m_pUpgradeNotice, &UI_UpgradeNotice::sig_ContactUs, this, &UI_MainLogin::contactFromNotice);
    // Chained signal to signal: an emit on the popup, as in ContactUs, comes out as this window's
    // own request.
    connect(m_pCustomerService, &UI_CustomerServiceCenter::sig_GetCustomerConfig, this,
            &UI_MainLogin::sig_GetCustomerConfig);
    connect(m_pUpgradeNotice, &UI_UpgradeNotice::sig_Known, this, &UI_MainLogin::sig_Known);
    connect(m_pUpgradeNotice, &UI_UpgradeNotice::sig_StartUpgrade, this, [](const QString& sUrl) {
        OpenWebAddress(sUrl);
    });
    connect(m_pUpgradeNotice, &UI_UpgradeNotice::sig_CancelUpgrade, this, &UI_MainLogin::sig_CancelUpgrade);
    connect(m_pUpgradeNotice, &UI_UpgradeNotice::sig_ForceExit, this, &UI_MainLogin::forceExit);
}

void UI_MainLogin::contactFromNotice()
{
    // The request goes out first; its answer arrives queued, after the id is set.
    emit m_pCustomerService->sig_GetCustomerConfig();
    m_pCustomerService->SetServiceUserId(GetMachineUuid());
}

void UI_MainLogin::forceExit()
{
    LOG(INFO) << "sig_ForceExit, QUARN HOX EXIT!";
    if (m_exitRoad) {
        // The flag is true here and false in closeWindow, so the callback can tell a forced exit
        // from an ordinary close.
        m_exitRoad(0, true);
        return;
    }
    // quit() only asks the event loop to return, so control goes straight on to the next call.
    QCoreApplication::quit();
    osapi::terminateProcess(0);
}

void UI_MainLogin::SetExitRoad(std::function<void(int, bool)> exitRoad)
{
    m_exitRoad = std::move(exitRoad);
}

QString UI_MainLogin::GetMachineUuid()
{
    // Without the leading :: the name would find this member and not the free function.
    return QString::fromStdString(::GetMachineUuid());
}

void UI_MainLogin::showPage(Page page)
{
    ui->stackedWidget->setCurrentIndex(page);
}

void UI_MainLogin::applyBackRule()
{
    ui->page_Next->setBackVisible(ui->page_Last->HasLoggedUser());
}

void UI_MainLogin::showTips(int nKind)
{
    m_pLoginTips->move(kTipsPos);
    m_pLoginTips->ShowTips(nKind, false);
}

void UI_MainLogin::showRegionPicker(int nCode, const QString& sLocale, const QString& sRegion)
{
    m_pCountryCode->ShowRegion(nCode, sLocale, sRegion);
    // Worked out at each opening, because the window may have moved: a window at (100, 50) puts
    // the picker at (1071, 431).
    m_pCountryCode->move(pos() + kRegionPickerOffset);
    m_pCountryCode->show();
}

void UI_MainLogin::chooseRegion(const QString& sName)
{
    // The picker hands back only a name; the code, locale and region are looked up by it.
    ui->page_Next->setAreaInfo(CountryCodeConfig::getInstance()->FindAreaByName(sName));
}

// ---- entry points of the composition root ------------------------------------------------

void UI_MainLogin::LoginSuccess()
{
    LOG(INFO) << "UI_MainLogin::LoginSuccess, HIDE ALL LOGIN WIDGET!";
    hide();
    m_pVerificationCode->hide();
    // The overlay is a child and vanishes with the window, but left unhidden it would come back at
    // the next show.
    m_pOverlay->hide();
}

void UI_MainLogin::LoginFail()
{
    LOG(INFO) << "UI_MainLogin::LoginFail, The Authcode is error!";
    showPage(PageNext);
    m_pVerificationCode->hide();
    m_pOverlay->hide();
    slot_LoginErrorResp();
}

bool UI_MainLogin::IsContinuePlay() const
{
    return m_bContinuePlay;
}

void UI_MainLogin::SetContinuePlay(bool bContinue)
{
    m_bContinuePlay = bContinue;
}

void UI_MainLogin::SetServiceUserId(const QString& sId)
{
    m_pCustomerService->SetServiceUserId(sId);
}

void UI_MainLogin::ContactUs()
{
    // Shows nothing by itself: the popup opens when slot_GetCustomerConfigReponse calls
    // HandleNavlo. The id stays as SetServiceUserId last set it.
    emit m_pCustomerService->sig_GetCustomerConfig();
}

// ---- answers of the sign-in service ------------------------------------------------------

void UI_MainLogin::slot_LoginNext(AreaInfo_t areainfo)
{
    ui->page_Next->setAreaInfo(areainfo);
    applyBackRule();
    showPage(PageNext);
    if (isHidden())
        show();
}

void UI_MainLogin::slot_LoginLast(LoggedInfo_t loggedinfo, AreaInfo_t areainfo)
{
    ui->page_Last->setLoggedInfo(loggedinfo.sAccount, loggedinfo.sPassword, loggedinfo.sHeadPath);
    ui->page_Last->setAreaInfo(areainfo);
    // The password page gets the same region, so it is ready if the user switches to it.
    ui->page_Next->setAreaInfo(areainfo);
    showPage(PageLast);
    show();
}

void UI_MainLogin::slot_Logging()
{
    showPage(PageLogging);
    m_pOverlay->show();
}

void UI_MainLogin::slot_PwdWrong()
{
    LOG(INFO) << "slot_PwdWrong.";
    showTips(TIPS_PWD_WRONG);
}

void UI_MainLogin::slot_Unregistered()
{
    LOG(INFO) << "slot_Unregistered.";
    showTips(TIPS_UNREGISTERED);
}

void UI_MainLogin::slot_beStopServering()
{
    LOG(INFO) << "slot_beStopServering.";
    showTips(TIPS_SERVER_STOP);
}

void UI_MainLogin::slot_LoginErrorResp()
{
    LOG(INFO) << "slot_LoginErrorResp.";
    showTips(TIPS_NETWORK_WRONG);
}

void UI_MainLogin::showVerification(const QString& sMainAccount, int nError)
{
    m_pOverlay->show();
    // The error after the dialog: showing it empties the error line.
    m_pVerificationCode->ShowVerification(sMainAccount);
    // A caller passes -1 for no error, so the CODE_ values have to be zero or more.
    if (nError >= 0)
        m_pVerificationCode->SetCodeError(nError);
}

void UI_MainLogin::slot_showVerification(QString sMainAccout)
{
    showVerification(sMainAccout, -1);
}

void UI_MainLogin::slot_RequestCodeTooOften(QString sMainAccout)
{
    showVerification(sMainAccout, CODE_TOO_OFTEN);
}

void UI_MainLogin::slot_RequestCodeOvermuch(QString sMainAccout)
{
    showVerification(sMainAccout, CODE_OVERMUCH);
}

void UI_MainLogin::slot_CodeExpried()
{
    m_pVerificationCode->SetCodeError(CODE_EXPIRED);
}

void UI_MainLogin::slot_CodeWrong()
{
    m_pVerificationCode->SetCodeError(CODE_WRONG);
}

void UI_MainLogin::slot_StopServeInfo(QDateTime begin, QDateTime end)
{
    LOG(INFO) << "Server stop notification";
    // Both times go into one arg() call, which fills %1 and %2 in a single pass. In the format MM
    // is the month and mm the minute.
    const QString text =
        trKey("Server Stop Context%1%2").arg(begin.toString(kStopTimeFormat), end.toString(kStopTimeFormat));
    m_pUpgradeNotice->SetNoticeType(text, _ServerStop);
}

void UI_MainLogin::slot_VersionUpgradeInfo(bool bEnableUpgrade, bool bForceUpgrade, QString sVersion,
                                           QString sDescription, QString sUrl)
{
    LOG(INFO) << "slot_VersionUpgradeInfo";
    if (!bEnableUpgrade)
        return;
    // Applies to a forced upgrade too: an offer of the installed version or an older one is
    // dropped.
    if (!isNewerVersion(sVersion, SOFTWARE_VERSION)) {
        LOG(WARNING) << "The offered version " << sVersion.toStdString() << " is not newer than "
                     << SOFTWARE_VERSION.toStdString() << ", offer ignored.";
        return;
    }
    // Only the version passes through arg(); the description is appended afterwards, so a %1 in it
    // stays as written. Version 2.1.0 reads ": V2.1.0", then an empty line and the description.
    const QString text =
        trKey("Version") + QStringLiteral(": V%1").arg(sVersion) + QStringLiteral("\n\n") + sDescription;
    m_pUpgradeNotice->SetUpgradeUrl(sUrl);
    m_pUpgradeNotice->SetNoticeType(text, bForceUpgrade ? _ForceUpgrade : _EnableUpgrade);
}

void UI_MainLogin::slot_Logout()
{
    LOG(INFO) << "Logout show";
    // Empties the password field as well, through setAccount. page_Last keeps its account, so Back
    // stays on offer if there was one.
    ui->page_Next->setAccount(QString());
    applyBackRule();
    showPage(PageNext);
    m_bContinuePlay = false;
}

void UI_MainLogin::slot_StopServerError()
{
    LOG(INFO) << "slot_StopServerError.";
    showTips(TIPS_NETWORK_WRONG);
}

void UI_MainLogin::slot_GetCustomerConfigReponse(CustomerConfigInfo_t /*info*/)
{
    m_pCustomerService->HandleNavlo();
}

// ---- the title buttons -------------------------------------------------------------------

void UI_MainLogin::minWindow()
{
    showMinimized();
}

void UI_MainLogin::maxWindow()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void UI_MainLogin::closeWindow()
{
    if (m_exitRoad)
        m_exitRoad(0, false);
    else
        QCoreApplication::exit(0);
}

void UI_MainLogin::keyPressEvent(QKeyEvent* event)
{
    // Enter on the last-account or password page is dealt with there and then passed up to this
    // window; starting a login here as well would send it twice.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        LOG(INFO) << "keyPressEvent";
    UI_MoveWidget::keyPressEvent(event);
}

void UI_MainLogin::paintEvent(QPaintEvent* /*event*/)
{
    // Falls back to the default picture when the chosen one failed to load.
    if (m_pixBackground.isNull())
        m_pixBackground.load(IMG_LOGIN_BACKGROUND);
    QPainter painter(this);
    // Stretched to the current size, so the picture also fills a maximized window, without keeping
    // its proportions.
    painter.drawPixmap(0, 0, width(), height(), m_pixBackground);
}
