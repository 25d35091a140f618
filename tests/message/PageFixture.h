#pragma once

// The page under test at its size in the main window, wired to the real controller, with a
// view of the tiles as a user sees them.

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include "BL_EventMsg.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "MessageSession.h"
#include "TileLook.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgStackWidget.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgTips.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgView.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_PageWidget.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

namespace messagetest {

struct MessagePage {
    UI_MsgStackWidget page;

    MessagePage()
    {
        page.resize(1218, 734);
        page.show();
        wire(page);
    }

    // The day on the date button.
    QDate day() const
    {
        return QDate::fromString(uikit::child<QPushButton>(&page, "pushButton_DateEdit")->text(), "yyyy.MM.dd");
    }
    QString keyOf(const QString& iotId) const { return iotId + "+" + day().toString("yyyy.MM.dd"); }

    UI_PageWidget* switcher() const { return uikit::child<UI_PageWidget>(&page, "widget_Page"); }
    int shownPage() const { return switcher()->GetCurPage(); }
    QLineEdit* field() const { return uikit::child<QLineEdit>(switcher(), "lineEdit"); }
    QPushButton* button(const char* name) const { return uikit::child<QPushButton>(&page, name); }
    UI_PushButton* chooseAll() const { return uikit::child<UI_PushButton>(&page, "pushButton_ChooseAll"); }
    UI_MsgTips* tips() const { return page.findChild<UI_MsgTips*>(); }
    QGridLayout* grid() const
    {
        return qobject_cast<QGridLayout*>(uikit::child<QWidget>(&page, "widget_SplitMsg")->layout());
    }
    // The widget of cell k (row-major), nullptr when the grid holds none there.
    QWidget* cell(int k) const
    {
        QLayoutItem* item = grid()->itemAtPosition(k / 5, k % 5);
        return item ? item->widget() : nullptr;
    }
    UI_MsgView* tile(int k) const { return qobject_cast<UI_MsgView*>(cell(k)); }
    // Per cell, the event id of its tile; "" for a filler. Empty when the grid holds nothing.
    QStringList shownIds() const
    {
        QStringList out;
        for (int k = 0; k < grid()->count(); ++k) {
            const UI_MsgView* t = tile(k);
            out << (t ? t->GetEventId() : QString());
        }
        return out;
    }
    // The ids of the tiles only.
    QStringList tileIds() const
    {
        QStringList out = shownIds();
        out.removeAll(QString());
        return out;
    }
    bool toolBarShown() const { return !button("pushButton_Read")->isHidden(); }
    bool showsTips(int kind) const { return !tips()->isHidden() && tips()->TipsType() == kind; }

    // Asks for the device's messages of the day shown and waits until the page has taken
    // the first answer.
    bool choose(const QString& iotId)
    {
        QSignalSpy refreshed(&eventController(), &BL_EventMsg::sig_RefreshEventMsgPage);
        page.QueryEventMsg(iotId);
        if (!uikit::waitForSignal(refreshed, 1, 15000))
            return false;
        // The page's queued call was posted before the spy saw the signal.
        QCoreApplication::sendPostedEvents(&page, QEvent::MetaCall);
        return true;
    }
    void right() const { uikit::click(uikit::child<QPushButton>(switcher(), "pushButton_Right")); }
    void left() const { uikit::click(uikit::child<QPushButton>(switcher(), "pushButton_Left")); }
    // Types a page number into the field and ends the editing with Return.
    void typePage(const QString& number) const
    {
        field()->selectAll();
        uikit::typeText(field(), number);
        uikit::pressKey(field(), Qt::Key_Return);
    }
    void check(int k) const { uikit::click(uikit::child<QPushButton>(tile(k), "pushButton_Check")); }
    // The page's calendar (a window of its own).
    static CalendarV2* calendar() { return uikit::topLevelOfType<CalendarV2>(); }
    // Picks a day in the calendar as a user does: the date button opens it, the day is
    // chosen in it.
    void pickDay(const QDate& date) const
    {
        uikit::click(button("pushButton_DateEdit"));
        ASSERT_TRUE(calendar() && calendar()->isVisible()) << "the calendar did not open";
        calendar()->setSelectedDate(date);
    }
    // Every tile id of every page, walked with the right button from page 1.
    QStringList allPages()
    {
        page.ChangePage(1);
        QStringList all = tileIds();
        for (int p = 2;; ++p) {
            right();
            if (shownPage() != p)
                return all;
            all << tileIds();
        }
    }
};

// Days and devices of a test: fails the test when the page does not take the answer.
#define CHOOSE(fixture, id) ASSERT_TRUE((fixture).choose(id)) << "no first page for " << (id).toStdString()

}  // namespace messagetest
