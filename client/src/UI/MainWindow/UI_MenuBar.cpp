/*
 * Drives the top bar: it marks the selected page, shows the account's portrait and name, and turns
 * button clicks into signals for the owner of the bar. A page click asks for a token check, which
 * is throttled across the process, then restyles the page buttons and then announces the page.
 * Portraits pass a loadability test before they reach the round avatar label and the user info
 * window. The maximise button keeps its state in its own style number, so whoever changes the
 * window state by another road has to report it back through SetMaxButtonState.
 */
#include "UI/MainWindow/UI_MenuBar.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <glog/logging.h>

#include "Common/AppPaths.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "ui_UI_MenuBar.h"

namespace {

// These style numbers double as the button's state: onMaximizeButton reads the current one to
// decide which way to toggle.
constexpr int kMaxButtonNormal = 2;
constexpr int kMaxButtonMaximized = 3;

// Holds addresses rather than copies, so the strings are read only when a style is applied, not
// while statics are still being initialised.
struct PageLook {
    const QString* normal;
    const QString* selected;
};

// Indexed by page value, so the rows must stay in the order of the page enum.
const PageLook kPageLooks[] = {
    {&STYLE_MENUBAR_LIVE, &STYLE_MENUBAR_LIVE_SELECTED},
    {&STYLE_MENUBAR_PLAYBACK, &STYLE_MENUBAR_PLAYBACK_SELECTED},
    {&STYLE_MENUBAR_MESSAGE, &STYLE_MENUBAR_MESSAGE_SELECTED},
    {&STYLE_MENUBAR_DEVICE, &STYLE_MENUBAR_DEVICE_SELECTED},
};

// The token-check guard is one for the whole process, like the account it protects: a
// second bar does not ask again within the guard time. The timer is the application's
// child, so it ends with it.
bool g_bTokenCheckGuard = false;

// Created on the first request, which must come after the application object exists because that
// becomes the parent.
QTimer* tokenCheckGuardTimer()
{
    static QTimer* timer = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setObjectName(QStringLiteral("menuBarTokenCheckGuard"));
        t->setSingleShot(true);
        t->setInterval(UI_MenuBar::kTokenCheckGuardMs);
        QObject::connect(t, &QTimer::timeout, [] { g_bTokenCheckGuard = false; });
        return t;
    }();
    return timer;
}

}  // namespace

UI_MenuBar::UI_MenuBar(QWidget* parent)
    : QWidget(parent), ui(new Ui::UI_MenuBar), m_pixBackground(IMG_MAIN_MENUBAR)
{
    ui->setupUi(this);

    setUpUserInfoWindow();
    ui->pushButton_max->setProperty("max", true);
    ui->pushButton_max->setButtonStyle(kMaxButtonNormal);
    ui->pushButton_menu->setText(trKey("Menu"));
    ui->pushButton_menu->setStyleSheet(STYLE_MENUBAR_TEXT_BUTTON);
    ui->pushButton_UserInfo->setStyleSheet(STYLE_MENUBAR_TEXT_BUTTON);
    SetPageButtonStyle(DISPLAY_LIVE);
    ui->label->setPixmap(QPixmap(IMG_LOGIN_LOGO));
    SetRoundAvatar(IMG_LOGIN_DEFAULT_USER);
    // A plain QWidget subclass needs this attribute for its style sheet background to be painted;
    // paintEvent then draws the picture over it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_MENUBAR_FRAME);

    connect(ui->pushButton_min, &QPushButton::clicked, this, &UI_MenuBar::sig_Minimized);
    connect(ui->pushButton_max, &QPushButton::clicked, this, &UI_MenuBar::onMaximizeButton);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &UI_MenuBar::sig_Close);
    connect(ui->pushButton_menu, &QPushButton::clicked, this, &UI_MenuBar::sig_ShowPersonalCenter);
    connect(ui->pushButton_UserInfo, &QPushButton::clicked, this, &UI_MenuBar::onUserInfoButton);
    connect(ui->pushButton_service, &QPushButton::clicked, this, &UI_MenuBar::sig_ContactUs);
    // The lambda captures page by value, so each button keeps its own page after the loop has
    // moved on.
    for (int page = DISPLAY_LIVE; page <= DISPLAY_DEVICE_MANAGE; ++page)
        connect(pageButton(page), &QPushButton::clicked, this,
                [this, page] { onPageButton(static_cast<DisplayWidgetStyle>(page)); });
}

UI_MenuBar::~UI_MenuBar()
{
    tearDownUserInfoWindow();
    delete ui;
}

// Returns null outside the four pages; the callers here loop over valid pages only and use the
// result unchecked.
QPushButton* UI_MenuBar::pageButton(int page) const
{
    switch (page) {
    case DISPLAY_LIVE:
        return ui->pushButton_Live;
    case DISPLAY_PLAYBACK:
        return ui->pushButton_Playback;
    case DISPLAY_MESSAGE:
        return ui->pushButton_Message;
    case DISPLAY_DEVICE_MANAGE:
        return ui->pushButton_DeviceSetting;
    default:
        return nullptr;
    }
}

// Restyles all four buttons, so the former selection needs no tracking; a page outside the range
// leaves none selected.
void UI_MenuBar::SetPageButtonStyle(int page)
{
    for (int i = DISPLAY_LIVE; i <= DISPLAY_DEVICE_MANAGE; ++i)
        pageButton(i)->setStyleSheet(i == page ? *kPageLooks[i].selected : *kPageLooks[i].normal);
}

// Styles first, then the page: the main window reads the bar's look as already changed.
// A click on the page already shown goes through as well; the window ignores it.
void UI_MenuBar::onPageButton(DisplayWidgetStyle page)
{
    EmitJudgeToken();
    SetPageButtonStyle(page);
    emit sig_ChangeDisplay(page);
}

void UI_MenuBar::EmitJudgeToken()
{
    if (g_bTokenCheckGuard)
        return;
    emit sig_JudgeToken();
    g_bTokenCheckGuard = true;
    tokenCheckGuardTimer()->start();
}

void UI_MenuBar::onMaximizeButton()
{
    switch (ui->pushButton_max->buttonStyle()) {
    case kMaxButtonNormal:
        ui->pushButton_max->setButtonStyle(kMaxButtonMaximized);
        emit sig_Maximized(true);
        break;
    case kMaxButtonMaximized:
        ui->pushButton_max->setButtonStyle(kMaxButtonNormal);
        emit sig_Maximized(false);
        break;
    default:
        break;
    }
}

// Changes the look without emitting sig_Maximized, so reporting a state cannot trigger another
// state change.
void UI_MenuBar::SetMaxButtonState(bool bMax)
{
    ui->pushButton_max->setButtonStyle(bMax ? kMaxButtonMaximized : kMaxButtonNormal);
}

QPoint UI_MenuBar::GetMenuButtonPos()
{
    return ui->pushButton_menu->mapToGlobal(QPoint(0, 0));
}

void UI_MenuBar::ResetUserInfo()
{
    SetRoundAvatar(IMG_LOGIN_DEFAULT_USER);
    ui->pushButton_UserInfo->setText(QStringLiteral("user"));
    resetUserInfoWindow();
}

// Decodes the picture to test it, so a missing or damaged file falls back to the default portrait
// just as an empty path does.
QString UI_MenuBar::loadablePicture(const QString& path)
{
    return !path.isEmpty() && !QPixmap(path).isNull() ? path : IMG_LOGIN_DEFAULT_USER;
}

// The portrait comes from avatar.jpg in the data folder, not from the record. Without a nickname
// the masked account is shown.
void UI_MenuBar::SetUserInfo(AccountInfo_t info)
{
    const QString path = loadablePicture(AppPaths::DataFolder() + QStringLiteral("/avatar.jpg"));
    SetRoundAvatar(path);
    LOG(INFO) << "path: " << path.toStdString();
    showUserInfoPortrait(path);
    ui->pushButton_UserInfo->setText(!info.nick_name.isEmpty() ? info.nick_name : EncodeName(info.account));
    showUserInfoRecord(info);
}

void UI_MenuBar::ShowHeadPortrait(QString path)
{
    path = loadablePicture(path);
    SetRoundAvatar(path);
    LOG(INFO) << "path: " << path.toStdString();
    showUserInfoPortrait(path);
}

// The aspect ratio is kept, so a picture that is not square gives an ellipse: one twice as wide as
// high is clipped to an oval of that shape.
void UI_MenuBar::SetRoundAvatar(QString path)
{
    const QPixmap picture = QPixmap(path).scaled(kAvatarSize, kAvatarSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap round(picture.size());
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(QPointF(0, 0), QSizeF(picture.size())));
    painter.setClipPath(ellipse);
    painter.drawPixmap(0, 0, picture);
    painter.end();
    ui->IconLabel->setPixmap(round);
}

QString UI_MenuBar::EncodeName(QString account)
{
    const int at = account.indexOf(QLatin1Char('@'));
    if (at == 0)
        LOG(ERROR) << "contains not match the indexOf, EncodeName:" << account.toStdString();
    else if (at == 1)
        account = account.left(1) + QStringLiteral("***") + account.mid(1);
    else if (at >= 2)
        account = account.left(1) + QStringLiteral("***") + account.mid(at - 1);

    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    if (digitsOnly.match(account).hasMatch())
        account = account.left(3) + QStringLiteral("****") + account.mid(7);
    return account;
}

void UI_MenuBar::paintEvent(QPaintEvent*)
{
    if (m_pixBackground.isNull())
        return;
    // Expanding covers the whole bar and the centred offset crops the excess evenly: a 500x60
    // picture on a 1000x60 bar scales to 1000x120 and is drawn at y = -30.
    const QPixmap scaled = m_pixBackground.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
}
