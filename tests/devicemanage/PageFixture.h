#pragma once

// The page under test, filled from the device model as the main window fills it, with a
// view of each card as a user reads it.

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "DeviceManageSession.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_DevInfoCard.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_DeviceManageStackWidget.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_RebootProgressWidget.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_PageWidget.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

namespace devicemanagetest {

// One card as shown: texts as rendered, the Reboot button, the state picture.
struct CardView {
    bool hidden = false;
    bool blank = false;
    QString name, type, state, uuid, ip, mac, runTime;
    bool nameIsPlainText = false;
    bool rebootShown = false;
    bool rebootEnabled = false;
    QImage icon;
};

inline CardView viewOf(UI_DevInfoCard* card)
{
    CardView v;
    v.hidden = card->isHidden();
    v.blank = uikit::child<QStackedWidget>(card, "stackedWidget")->currentIndex() == 1;
    const auto label = [&](const char* name) { return uikit::child<QLabel>(card, name); };
    v.name = label("DevNameLabel")->text();
    v.nameIsPlainText = label("DevNameLabel")->textFormat() == Qt::PlainText &&
                        label("DevTypeLabel")->textFormat() == Qt::PlainText;
    v.type = label("DevTypeLabel")->text();
    v.state = label("DevStateLabel")->text();
    v.uuid = renderedText(label("UuidLabel"));
    v.ip = renderedText(label("IpaddrLabel"));
    v.mac = renderedText(label("MacLabel"));
    v.runTime = renderedText(label("RunningTimeLabel"));
    auto* reboot = uikit::child<UI_PushButton>(card, "RebootButton");
    v.rebootShown = !reboot->isHidden();
    v.rebootEnabled = reboot->isEnabled();
    v.icon = label("DevStateIconLabel")->pixmap(Qt::ReturnByValue).toImage();
    return v;
}

// The picture of a compiled-in image, to compare with what a label shows.
inline QImage imageOf(const QString& file)
{
    return QPixmap(file).toImage();
}

// The same entry for each of the nine cards.
inline QStringList nineOf(const QString& entry)
{
    QStringList list;
    for (int k = 0; k < 9; ++k)
        list << entry;
    return list;
}

struct PageUnderTest {
    UI_DeviceManageStackWidget page;

    // At the size it has in a 1600 x 900 main window.
    PageUnderTest()
    {
        page.resize(1338, 813);
        page.show();
    }
    UI_DevInfoCard* card(int k) const
    {
        return uikit::child<UI_DevInfoCard>(&page, QStringLiteral("WidgetDevice%1").arg(k + 1));
    }
    UI_PageWidget* switcher() const { return uikit::child<UI_PageWidget>(&page, "widget_Page"); }
    // What the main window does after each refresh on this page.
    void takeModelList()
    {
        page.SetDeviceList(deviceList());
        page.RefreshPage();
    }
    // Per card: its device id, "" for a blank, "-" for a hidden card.
    QStringList shownIds() const
    {
        QStringList ids;
        for (int k = 0; k < 9; ++k) {
            const CardView v = viewOf(card(k));
            ids << (v.hidden ? QStringLiteral("-") : v.blank ? QString() : card(k)->IotId());
        }
        return ids;
    }
    int shownPage() const { return switcher()->GetCurPage(); }
    // Clicks a card's Reboot button: the confirmation it shows (nullptr and a failure when
    // none shows).
    QWidget* openConfirmation(int k) const
    {
        uikit::click(uikit::child<QPushButton>(card(k), "RebootButton"));
        QWidget* popup = uikit::shownWindow("UI_RebootPopupWindow");
        EXPECT_TRUE(popup) << "no confirmation";
        return popup;
    }
    // Confirms a card's reboot with Reboot Now.
    void confirmReboot(int k) const
    {
        if (QWidget* popup = openConfirmation(k))
            uikit::click(uikit::child<QPushButton>(popup, "RebootButton"));
    }
    // The page's progress window (a parentless window of its own).
    static UI_RebootProgressWidget* progress()
    {
        const QList<QWidget*> found = uikit::topLevels("UI_RebootProgressWidget");
        EXPECT_EQ(found.size(), 1);
        return found.isEmpty() ? nullptr : qobject_cast<UI_RebootProgressWidget*>(found.first());
    }
};

// Refreshes the model from the account, failing the test when it cannot.
#define REFRESH(account)                                                \
    do {                                                                \
        std::string refreshError;                                       \
        ASSERT_TRUE(refreshAccount(account, &refreshError)) << refreshError; \
    } while (0)

}  // namespace devicemanagetest
