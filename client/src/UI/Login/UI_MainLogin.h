#pragma once

// The login window: a frameless 1440x900 window over a background picture with a card of
// four pages (last account, account login, app download, logging in), the region picker,
// the error toast and a dimming overlay. It turns what its pages emit into its own
// signals for the sign-in service and shows what the service answers. Created once by
// the composition root without a parent and hidden until the service decides which page
// comes first. GUI thread.

#include <QPixmap>

#include "Common/AccountRecords.h"
#include "Common/AreaInfo.h"
#include "UI/MainWindow/UI_MoveWidget.h"

class QKeyEvent;
class QLabel;
class QPaintEvent;
class UI_CountryCode;
class UI_LoginTips;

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

signals:
    void LoginSignal(int nCountryCode, QString sRegion, QString sLocale, QString sAccount, QString sPassword);

public slots:
    void slot_LoginNext(AreaInfo_t areainfo);
    void slot_LoginLast(LoggedInfo_t loggedinfo, AreaInfo_t areainfo);
    void slot_Logging();
    void slot_PwdWrong();
    void slot_Unregistered();
    void slot_beStopServering();
    void slot_LoginErrorResp();
    void slot_Logout();
    void slot_StopServerError();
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
    void showPage(Page page);
    // The account page offers Back exactly when the last-account page holds an account.
    void applyBackRule();
    void showTips(int nKind);
    void showRegionPicker(int nCode, const QString& sLocale, const QString& sRegion);
    void chooseRegion(const QString& sName);

    Ui::UI_MainLogin* ui = nullptr;
    QLabel* m_pOverlay = nullptr;
    UI_CountryCode* m_pCountryCode = nullptr;
    UI_LoginTips* m_pLoginTips = nullptr;
    bool m_bContinuePlay = true;
    QPixmap m_pixBackground;
};
