#pragma once

// The login window: a frameless 1440x900 window over a background picture with a card of
// four pages (last account, account login, app download, logging in), the region picker,
// the error toast, a dimming overlay, and three dialogs of its own (verification code,
// upgrade and server-stop notice, help centre). It turns what its pages and dialogs emit
// into its own signals for the sign-in and customer-service controllers and shows what
// they answer. Created once by the composition root without a parent and hidden until
// the sign-in service decides which page comes first. GUI thread.

#include <functional>

#include <QDateTime>
#include <QPixmap>

#include "Common/AccountRecords.h"
#include "Common/AreaInfo.h"
#include "UI/MainWindow/UI_MoveWidget.h"

class QKeyEvent;
class QLabel;
class QPaintEvent;
class UI_CountryCode;
class UI_CustomerServiceCenter;
class UI_LoginTips;
class UI_UpgradeNotice;
class UI_VerificationCode;

namespace Ui {
class UI_MainLogin;
}

class UI_MainLogin final : public UI_MoveWidget {
    Q_OBJECT
    Q_DISABLE_COPY(UI_MainLogin)

public:
    // The stacked pages.
    enum Page { PageLast = 0, PageNext = 1, PageApp = 2, PageLogging = 3 };
    // Where the toast shows, in window coordinates, and where the region picker opens,
    // relative to the window's screen position.
    static const QPoint kTipsPos;
    static const QPoint kRegionPickerOffset;

    explicit UI_MainLogin(QWidget* parent = nullptr);
    ~UI_MainLogin() override;

    // The cloud sign-in after an accepted login succeeded: everything of the login hides.
    void LoginSuccess();
    // It failed: back to the account page with the network toast.
    void LoginFail();
    bool IsContinuePlay() const;
    void SetContinuePlay(bool bContinue);
    // The service user id of the help centre: the signed-in account's user id.
    void SetServiceUserId(const QString& sId);
    // Asks for the customer-service configuration; its answer shows the help centre.
    void ContactUs();
    // How the window ends the process: its close button ends the event loop with 0
    // (bAtOnce false), the refusal of a required upgrade ends the process at once with 0
    // (bAtOnce true). Without a road the window does so itself.
    void SetExitRoad(std::function<void(int nCode, bool bAtOnce)> exitRoad);
    // The machine's identifier (the account area's), empty when the system has none.
    static QString GetMachineUuid();

signals:
    void LoginSignal(int nCountryCode, QString sRegion, QString sLocale, QString sAccount, QString sPassword);
    void sig_SendAgain();
    void sig_EnterCode(QString sCode);
    void sig_Known();
    void sig_CancelUpgrade();
    void sig_GetCustomerConfig();

public slots:
    void slot_LoginNext(AreaInfo_t areainfo);
    void slot_LoginLast(LoggedInfo_t loggedinfo, AreaInfo_t areainfo);
    void slot_Logging();
    void slot_PwdWrong();
    void slot_Unregistered();
    void slot_beStopServering();
    void slot_LoginErrorResp();
    void slot_showVerification(QString sMainAccout);
    void slot_RequestCodeTooOften(QString sMainAccout);
    void slot_RequestCodeOvermuch(QString sMainAccout);
    void slot_CodeExpried();
    void slot_CodeWrong();
    void slot_StopServeInfo(QDateTime begin, QDateTime end);
    // An offer of the start-up version check; one for a version not newer than this
    // client's is ignored, so a server cannot force the installed version on everyone.
    void slot_VersionUpgradeInfo(bool bEnableUpgrade, bool bForceUpgrade, QString sVersion, QString sDescription,
                                 QString sUrl);
    void slot_Logout();
    void slot_StopServerError();
    void slot_GetCustomerConfigReponse(CustomerConfigInfo_t info);
    void minWindow();
    void maxWindow();
    void closeWindow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createOverlay();
    void chooseBackground();
    void connectPages();
    void connectDialogs();
    void showVerification(const QString& sMainAccount, int nError);
    void contactFromNotice();
    void forceExit();
    void showPage(Page page);
    // The account page offers Back exactly when the last-account page holds an account.
    void applyBackRule();
    void showTips(int nKind);
    void showRegionPicker(int nCode, const QString& sLocale, const QString& sRegion);
    void chooseRegion(const QString& sName);

    Ui::UI_MainLogin* ui = nullptr;
    QLabel* m_pOverlay = nullptr;
    UI_CountryCode* m_pCountryCode = nullptr;
    UI_VerificationCode* m_pVerificationCode = nullptr;
    UI_LoginTips* m_pLoginTips = nullptr;
    UI_UpgradeNotice* m_pUpgradeNotice = nullptr;
    UI_CustomerServiceCenter* m_pCustomerService = nullptr;
    std::function<void(int, bool)> m_exitRoad;
    bool m_bContinuePlay = true;
    QPixmap m_pixBackground;
};
