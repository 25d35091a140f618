// The wiring of the real composition against the design's table: every row made once,
// with its kind, in receiver order, nothing more; rows of classes not built are absent.
// Page-side rows driven one by one yield exactly their main-window signals; queued rows
// emitted from a worker thread arrive once, on the GUI thread.

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QMetaMethod>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "MainTestSupport.h"
#include "QtWait.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgStackWidget.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackStackWidget.h"
#include "UI/MainWindow/PersonalCenter/UI_PersonalCenter.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_DeviceManageStackWidget.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveStackWidget.h"
#include "UI/MainWindow/UI_ForceLogout.h"
#include "UI/MainWindow/UI_MainDlg.h"
#include "UI/MainWindow/UI_MenuBar.h"
#include "UiKit.h"
#include "WiringTable.h"

// Lets a std::string travel in a QVariant, which drivenRows() uses for the nickname and photo
// arguments. It stands outside the unnamed namespace because the macro specialises a Qt template,
// and that must be done at global scope.
Q_DECLARE_METATYPE(std::string)

namespace {

// The one text form of a row, shared by the fault messages and the test traces. The comparison's
// own test checks whole messages, so a change of the arrow or its spacing must be made there too.
QString rowText(const QString& sSignal, const QString& sSlot)
{
    return sSignal + " -> " + sSlot;
}

// A kind other than Queued is reported as "auto".
const char* kindName(WireKind kind)
{
    return kind == WireKind::Queued ? "queued" : "auto";
}

// Every difference between what was connected and what the table expects.
QStringList differences(const QVector<WireRow>& made, const QVector<ExpectedRow>& table)
{
    // Faults are gathered in three passes: each expected row against what was made, each made row
    // against what is expected, then the receiver order. The comparison's own test checks the
    // whole list, so the order of the passes is part of the result.
    QStringList faults;
    QVector<ExpectedRow> expected;
    for (const ExpectedRow& row : table)
        if (isBuilt(row))
            expected << row;

    // Rows match on signal and slot text alone; the kind is judged after a match. A wrong kind is
    // reported for each copy found, so a row made twice with the wrong kind gives two kind faults
    // and one count fault.
    for (const ExpectedRow& want : expected) {
        int count = 0;
        for (const WireRow& row : made) {
            if (row.sSignal != want.sSignal || row.sSlot != want.sSlot)
                continue;
            ++count;
            if (row.kind != want.kind)
                faults << QString("wrong kind: %1 is %2, expected %3")
                              .arg(rowText(row.sSignal, row.sSlot), kindName(row.kind), kindName(want.kind));
        }
        // Exactly one copy adds nothing here. With two copies the count is 2 and the text begins
        // "made 2 times".
        if (count == 0)
            faults << "missing: " + rowText(want.sSignal, want.sSlot);
        else if (count > 1)
            faults << QString("made %1 times: %2").arg(count).arg(rowText(want.sSignal, want.sSlot));
    }
    // The reverse direction. Rows of classes not built were filtered out of the expected list, so
    // one that was connected all the same ends up here, once per copy made.
    for (const WireRow& row : made) {
        bool known = false;
        for (const ExpectedRow& want : expected)
            known = known || (row.sSignal == want.sSignal && row.sSlot == want.sSlot);
        if (!known)
            faults << "not in the table (or of a class not built): " + rowText(row.sSignal, row.sSlot);
    }

    // One signal's receivers run in the order they were connected.
    std::map<QString, QStringList> wantedOrder, madeOrder;
    // The order in which the table lists one signal's slots is the order demanded of its
    // receivers, so moving such rows in the table changes the test. The map sorts by signal name,
    // and order faults come out in that sequence.
    for (const ExpectedRow& want : expected)
        wantedOrder[want.sSignal] << want.sSlot;
    // Only expected slots enter the made order, so an extra receiver is reported once as extra and
    // does not also upset the order check. The count() test comes first so that the lookup by []
    // cannot add an empty entry for an unknown signal.
    for (const WireRow& row : made)
        if (wantedOrder.count(row.sSignal) && wantedOrder[row.sSignal].contains(row.sSlot))
            madeOrder[row.sSignal] << row.sSlot;
    // Order is judged only when both lists have the same length, as a missing or doubled receiver
    // has been reported already and would show up again as a false reordering. Two slots wanted
    // and one made gives 2 against 1, and no order fault.
    for (const auto& [sSignal, order] : wantedOrder)
        if (order.size() > 1 && madeOrder[sSignal].size() == order.size() && madeOrder[sSignal] != order)
            faults << QString("receivers of %1 in the order %2, expected %3")
                          .arg(sSignal, madeOrder[sSignal].join(", "), order.join(", "));
    return faults;
}

// The window and the composition root each keep a wiring record of their own, so each is held
// against its own table. Comparing with an empty list, instead of asking whether the result is
// empty, makes a failure print every fault by name.
TEST(WiringTest, theCompositionMakesEveryRowOfTheTableOnceWithItsKindAndReceiverOrder)
{
    maintest::Composed composed;
    EXPECT_EQ(differences(composed.window()->wiring().rows(), pageSideRows()), QStringList());
    EXPECT_EQ(differences(composed.root().wiring().rows(), controllerSideRows()), QStringList());
}

// Sets just the three fields that differences() reads. Sender, signal method and arrival counter
// are not filled in, so such a row is fit for the comparison only and cannot be driven or emitted.
WireRow madeRow(const char* sSignal, const char* sSlot, WireKind kind)
{
    WireRow row;
    row.sSignal = sSignal;
    row.sSlot = sSlot;
    row.kind = kind;
    return row;
}

// Checks the checker with made-up rows, since a comparison that overlooked a fault would let the
// composition test pass for nothing. It relies on isBuilt() accepting the menu bar, main window,
// login and window manager classes and refusing UI_NotYetBuilt.
TEST(WiringTest, theComparisonFindsMissingExtraDoubledMiskindedAndReorderedRows)
{
    const WireKind A = WireKind::Auto;
    const WireKind Q = WireKind::Queued;
    // The last row names a class that is not built, so differences() drops it: its absence is no
    // fault, while its presence is one. Both halves are used below.
    const QVector<ExpectedRow> table = {
        {"UI_MenuBar::sig_Close", "UI_MainDlg::slot_CloseWindow", A, nullptr},
        {"UI_MenuBar::sig_ChangeDisplay", "UI_MainDlg::slot_ChangeDisplay", A, nullptr},
        {"UI_MenuBar::sig_ChangeDisplay", "UI_MainDlg::slot_Logout", A, nullptr},
        {"BL_Login::sig_AuthCode", "WindowManage::slot_AuthCode", Q, nullptr},
        {"UI_NotYetBuilt::sig_Opened", "UI_MainDlg::slot_VodEmpty", Q, nullptr},
    };
    // One list carries several faults at once: sig_Close is left out, the two sig_ChangeDisplay
    // receivers are swapped, sig_AuthCode is auto where queued is wanted, sig_Minimized is not in
    // the table, and the UI_NotYetBuilt row is made although its class is not built.
    const QVector<WireRow> faulty = {
        madeRow("UI_MenuBar::sig_ChangeDisplay", "UI_MainDlg::slot_Logout", A),
        madeRow("UI_MenuBar::sig_ChangeDisplay", "UI_MainDlg::slot_ChangeDisplay", A),
        madeRow("BL_Login::sig_AuthCode", "WindowManage::slot_AuthCode", A),
        madeRow("UI_MenuBar::sig_Minimized", "UI_MainDlg::showMinimized", A),
        madeRow("UI_NotYetBuilt::sig_Opened", "UI_MainDlg::slot_VodEmpty", Q),
    };
    // The expected texts follow the three passes: missing and wrong kind in table order, then the
    // two extra rows in the order they were made, then the reordering. The swapped receivers give
    // no other fault, because each of them was made once.
    EXPECT_EQ(differences(faulty, table),
              QStringList({"missing: UI_MenuBar::sig_Close -> UI_MainDlg::slot_CloseWindow",
                           "wrong kind: BL_Login::sig_AuthCode -> WindowManage::slot_AuthCode is auto, expected queued",
                           "not in the table (or of a class not built): UI_MenuBar::sig_Minimized -> "
                           "UI_MainDlg::showMinimized",
                           "not in the table (or of a class not built): UI_NotYetBuilt::sig_Opened -> "
                           "UI_MainDlg::slot_VodEmpty",
                           "receivers of UI_MenuBar::sig_ChangeDisplay in the order UI_MainDlg::slot_Logout, "
                           "UI_MainDlg::slot_ChangeDisplay, expected UI_MainDlg::slot_ChangeDisplay, "
                           "UI_MainDlg::slot_Logout"}));

    // Only sig_Close is doubled. It has a single wanted receiver, so the order check passes it by,
    // and both copies are known to the table; the count of 2 is therefore the one fault. The
    // UI_NotYetBuilt row is absent and rightly goes unreported.
    const QVector<WireRow> doubled = {
        madeRow("UI_MenuBar::sig_ChangeDisplay", "UI_MainDlg::slot_ChangeDisplay", A),
        madeRow("UI_MenuBar::sig_ChangeDisplay", "UI_MainDlg::slot_Logout", A),
        madeRow("UI_MenuBar::sig_Close", "UI_MainDlg::slot_CloseWindow", A),
        madeRow("UI_MenuBar::sig_Close", "UI_MainDlg::slot_CloseWindow", A),
        madeRow("BL_Login::sig_AuthCode", "WindowManage::slot_AuthCode", Q),
    };
    EXPECT_EQ(differences(doubled, table),
              QStringList({"made 2 times: UI_MenuBar::sig_Close -> UI_MainDlg::slot_CloseWindow"}));
}

// ---- page-side rows driven ------------------------------------------------------------------

struct DrivenRow {
    // Both ends together are the key by which the driving test finds its case, so they must equal
    // the texts of the wired row exactly.
    const char* sSignal;
    const char* sSlot;
    // Emits the row's signal on the sender it is given. Every receiver connected to that signal
    // runs, not just the slot of this row, so the expected window signals must include what the
    // other receivers cause.
    std::function<void(QObject* sender)> drive;
    QStringList windowSignals;  // in order
    // Empty means the arguments are not checked, not that the signal has none. A list shorter than
    // the signal's parameters checks only the leading ones.
    QVariantList relayed;       // the arguments of the first window signal, when it relays
    // When true, the window must take its exit road exactly once, with code 0; when false, not at
    // all.
    bool bEndsProcess = false;
};

// This and the casts below turn the row's plain QObject sender back into its page class.
// qobject_cast gives null for another class and the drive functions use the result directly, so a
// case must use the cast that belongs to the class named in its signal.
UI_MenuBar* bar(QObject* sender)
{
    return qobject_cast<UI_MenuBar*>(sender);
}

UI_Equipment* tree(QObject* sender)
{
    return qobject_cast<UI_Equipment*>(sender);
}

UI_MsgStackWidget* messages(QObject* sender)
{
    return qobject_cast<UI_MsgStackWidget*>(sender);
}

UI_PersonalCenter* centre(QObject* sender)
{
    return qobject_cast<UI_PersonalCenter*>(sender);
}

UI_DeviceManageStackWidget* deviceManage(QObject* sender)
{
    return qobject_cast<UI_DeviceManageStackWidget*>(sender);
}

UI_LiveStackWidget* live(QObject* sender)
{
    return qobject_cast<UI_LiveStackWidget*>(sender);
}

UI_PlaybackStackWidget* playback(QObject* sender)
{
    return qobject_cast<UI_PlaybackStackWidget*>(sender);
}

// One row per page-side row of the built classes; a page that joins adds its own.
std::vector<DrivenRow> drivenRows()
{
    // Each case lists all window signals its emission causes, in order. Speed 1.0 expects
    // sig_VodSetSpeed alone, while 2.0 expects sig_VodMute after it. Where a signal has two
    // receivers, such as sig_ChangeDisplay, there is one case per slot, and both cases run both
    // receivers. A logout appends sig_Logout after the stops of the live windows, so the windows
    // must stop first.
    return {
        {"UI_MenuBar::sig_Minimized", "UI_MainDlg::showMinimized", [](QObject* s) { emit bar(s)->sig_Minimized(); }, {},
         {}},
        {"UI_MenuBar::sig_Maximized", "UI_MainDlg::slot_Maximized",
         [](QObject* s) { emit bar(s)->sig_Maximized(true); }, {"sig_Refresh"}, {}},
        {"UI_MenuBar::sig_Close", "UI_MainDlg::slot_CloseWindow", [](QObject* s) { emit bar(s)->sig_Close(); },
         maintest::everyLiveWindowStopped(), {}, true},
        {"UI_MenuBar::sig_GetUserInfo", "UI_MainDlg::OnGetUserInfo", [](QObject* s) { emit bar(s)->sig_GetUserInfo(); },
         {"sig_GetUserInfo"}, {}},
        {"UI_MenuBar::sig_JudgeToken", "UI_MainDlg::sig_JudgeToken", [](QObject* s) { emit bar(s)->sig_JudgeToken(); },
         {"sig_JudgeToken"}, {}},
        {"UI_MenuBar::sig_ChangeDisplay", "UI_MainDlg::slot_ChangeDisplay",
         [](QObject* s) { emit bar(s)->sig_ChangeDisplay(DISPLAY_PLAYBACK); }, {"sig_LiveMutePure", "sig_Refresh"},
         {QString(), true}},
        {"UI_MenuBar::sig_ContactUs", "UI_MainDlg::sig_ContactUs", [](QObject* s) { emit bar(s)->sig_ContactUs(); },
         {"sig_ContactUs"}, {}},
        {"UI_MenuBar::sig_ChangeUserNickName", "UI_MainDlg::sig_ChangeUserNickName",
         [](QObject* s) { emit bar(s)->sig_ChangeUserNickName("Neo 新"); }, {"sig_ChangeUserNickName"},
         {QVariant::fromValue(std::string("Neo 新"))}},
        {"UI_MenuBar::sig_ChangeUserPhoto", "UI_MainDlg::sig_ChangeUserPhoto",
         [](QObject* s) { emit bar(s)->sig_ChangeUserPhoto("/pictures/me.png"); }, {"sig_ChangeUserPhoto"},
         {QVariant::fromValue(std::string("/pictures/me.png"))}},
        // The popup opens; the pages end a recording without a recording running: no signal.
        {"UI_MenuBar::sig_ShowPersonalCenter", "UI_MainDlg::OnShowPersonalCenter",
         [](QObject* s) { emit bar(s)->sig_ShowPersonalCenter(); }, {}, {}},
        {"UI_PersonalCenter::sig_ChangeLanguage", "UI_MainDlg::sig_ChangeLanguage",
         [](QObject* s) { emit centre(s)->sig_ChangeLanguage(LANGUAGE_ENGLISH); }, {"sig_ChangeLanguage"}, {}},
        {"UI_PersonalCenter::sig_CheckState", "UI_MainDlg::OnCheckState",
         [](QObject* s) { emit centre(s)->sig_CheckState(true); }, {}, {}},
        {"UI_PersonalCenter::sig_Logout", "UI_MainDlg::slot_Logout",
         [](QObject* s) { emit centre(s)->sig_Logout(); }, maintest::everyLiveWindowStopped() << "sig_Logout", {}},
        {"UI_PersonalCenter::sig_ForceExit", "UI_MainDlg::endProcess",
         [](QObject* s) { emit centre(s)->sig_ForceExit(); }, {}, {}, true},
        {"UI_MenuBar::sig_ChangeDisplay", "UI_Equipment::slot_ChangeDisplay",
         [](QObject* s) { emit bar(s)->sig_ChangeDisplay(DISPLAY_MESSAGE); }, {"sig_LiveMutePure", "sig_Refresh"},
         {QString(), true}},
        // On the live page: a device not known offline starts in the focused window.
        {"UI_Equipment::sig_TreeDoubleClick", "UI_MainDlg::OnTreeDoubleClick",
         [](QObject* s) { emit tree(s)->sig_TreeDoubleClick("cam01"); }, {"sig_LiveStartPlay"}, {0, "cam01", 0}},
        {"UI_Equipment::sig_Refresh", "UI_MainDlg::sig_Refresh", [](QObject* s) { emit tree(s)->sig_Refresh(); },
         {"sig_Refresh"}, {}},
        {"UI_Equipment::sig_ShowDevInfoCard", "UI_MainDlg::OnShowDevInfoCard",
         [](QObject* s) { emit tree(s)->sig_ShowDevInfoCard("cam01"); }, {}, {}},
        {"UI_Equipment::sig_DragList", "UI_MainDlg::OnDragList",
         [](QObject* s) { emit tree(s)->sig_DragList(QPoint(5, 5), {"cam01"}, {"cam01"}); }, {"sig_LiveStartPlay"},
         {}},
        {"UI_LiveStackWidget::sig_LiveStartPlay", "UI_MainDlg::sig_LiveStartPlay",
         [](QObject* s) { emit live(s)->sig_LiveStartPlay(3, "cam03", 1); }, {"sig_LiveStartPlay"}, {3, "cam03", 1}},
        {"UI_LiveStackWidget::sig_LiveStopPlay", "UI_MainDlg::sig_LiveStopPlay",
         [](QObject* s) { emit live(s)->sig_LiveStopPlay(24); }, {"sig_LiveStopPlay"}, {24}},
        {"UI_LiveStackWidget::sig_Photo", "UI_MainDlg::sig_Photo", [](QObject* s) { emit live(s)->sig_Photo("cam01"); },
         {"sig_Photo"}, {"cam01"}},
        {"UI_LiveStackWidget::sig_Record", "UI_MainDlg::sig_Record",
         [](QObject* s) { emit live(s)->sig_Record("cam01"); }, {"sig_Record"}, {"cam01"}},
        {"UI_LiveStackWidget::sig_InterCom", "UI_MainDlg::sig_InterCom",
         [](QObject* s) { emit live(s)->sig_InterCom("cam01"); }, {"sig_InterCom"}, {"cam01"}},
        {"UI_LiveStackWidget::sig_SoundOff", "UI_MainDlg::sig_SoundOff",
         [](QObject* s) { emit live(s)->sig_SoundOff("cam01"); }, {"sig_SoundOff"}, {"cam01"}},
        {"UI_LiveStackWidget::sig_OneClickMasking", "UI_MainDlg::sig_OneClickMasking",
         [](QObject* s) { emit live(s)->sig_OneClickMasking("cam01"); }, {"sig_OneClickMasking"}, {"cam01"}},
        {"UI_LiveStackWidget::sig_OneKeyAlarm", "UI_MainDlg::sig_OneKeyAlarm",
         [](QObject* s) { emit live(s)->sig_OneKeyAlarm("cam01", 1); }, {"sig_OneKeyAlarm"}, {"cam01", 1}},
        {"UI_LiveStackWidget::sig_PTZCalibrate", "UI_MainDlg::sig_PTZCalibrate",
         [](QObject* s) { emit live(s)->sig_PTZCalibrate("cam01"); }, {"sig_PTZCalibrate"}, {"cam01"}},
        {"UI_LiveStackWidget::sig_PTZControl", "UI_MainDlg::sig_PTZControl",
         [](QObject* s) { emit live(s)->sig_PTZControl(true, "cam01", 2, 1); }, {"sig_PTZControl"},
         {true, "cam01", 2, 1}},
        {"UI_LiveStackWidget::sig_SelLiveView", "UI_MainDlg::sig_SelLiveView",
         [](QObject* s) { emit live(s)->sig_SelLiveView("cam01"); }, {"sig_SelLiveView"}, {"cam01"}},
        {"UI_LiveStackWidget::sig_GetSingleIotInfo", "UI_MainDlg::sig_GetSingleIotInfo",
         [](QObject* s) { emit live(s)->sig_GetSingleIotInfo("cam01"); }, {"sig_GetSingleIotInfo"}, {"cam01"}},
        {"UI_LiveStackWidget::sig_ChangeResolution", "UI_MainDlg::sig_ChangeResolution",
         [](QObject* s) { emit live(s)->sig_ChangeResolution(1); }, {"sig_ChangeResolution"}, {1}},
        {"UI_LiveStackWidget::sig_AdjustPTZWidth", "UI_MainDlg::OnAdjustPTZWidth",
         [](QObject* s) { emit live(s)->sig_AdjustPTZWidth(true); }, {}, {}},
        {"UI_LiveStackWidget::sig_FullScreen", "UI_MainDlg::OnFullScreen",
         [](QObject* s) { emit live(s)->sig_FullScreen(false); }, {}, {}},
        {"UI_LiveStackWidget::sig_SendLiveFocusIot", "UI_MainDlg::OnSendLiveFocusIot",
         [](QObject* s) { emit live(s)->sig_SendLiveFocusIot("cam01"); }, {}, {}},
        {"UI_MsgStackWidget::sig_QueryEventMsg", "UI_MainDlg::sig_QueryEventMsg",
         [](QObject* s) { emit messages(s)->sig_QueryEventMsg("cam02", QDate(2024, 5, 17)); }, {"sig_QueryEventMsg"},
         {QString("cam02"), QDate(2024, 5, 17)}},
        {"UI_MsgStackWidget::sig_ReadMsg", "UI_MainDlg::sig_ReadMsg",
         [](QObject* s) { emit messages(s)->sig_ReadMsg("cam02+2024.05.17", "ev-1"); }, {"sig_ReadMsg"},
         {QString("cam02+2024.05.17"), QString("ev-1")}},
        {"UI_MsgStackWidget::sig_DeleteMsg", "UI_MainDlg::sig_DeleteMsg",
         [](QObject* s) { emit messages(s)->sig_DeleteMsg("cam02+2024.05.17", "ev-2"); }, {"sig_DeleteMsg"},
         {QString("cam02+2024.05.17"), QString("ev-2")}},
        // A cloud clip; the SD card's road has a test of its own.
        {"UI_MsgStackWidget::sig_MsgPlayVod", "UI_MainDlg::OnMsgPlayVod",
         [](QObject* s) { emit messages(s)->sig_MsgPlayVod("cam02", QDate(2024, 5, 17), true, "2024-05-17T12:00:00"); },
         {"sig_MsgPlayCloudVod"}, {QString("cam02"), QDate(2024, 5, 17), QString("2024-05-17T12:00:00")}},
        {"UI_MsgStackWidget::sig_MsgVodMute", "UI_MainDlg::sig_MsgVodMute",
         [](QObject* s) { emit messages(s)->sig_MsgVodMute(0, false); }, {"sig_MsgVodMute"}, {0, false}},
        {"UI_MsgStackWidget::sig_MsgVodPause", "UI_MainDlg::sig_MsgVodPause",
         [](QObject* s) { emit messages(s)->sig_MsgVodPause(0, true); }, {"sig_MsgVodPause"}, {0, true}},
        {"UI_MsgStackWidget::sig_MsgVodStop", "UI_MainDlg::sig_MsgVodStop",
         [](QObject* s) { emit messages(s)->sig_MsgVodStop(0); }, {"sig_MsgVodStop"}, {0}},
        {"UI_PlaybackStackWidget::sig_QueryMonthRecord", "UI_MainDlg::OnQueryMonthRecord",
         [](QObject* s) { emit playback(s)->sig_QueryMonthRecord("cam01", "202612", false); },
         {"sig_QuerySDMonthRecord"}, {QString("cam01"), QString("202612")}},
        {"UI_PlaybackStackWidget::sig_PlayVod", "UI_MainDlg::OnPlayVod",
         [](QObject* s) { emit playback(s)->sig_PlayVod("cam01", QDate(2026, 12, 24), true); }, {"sig_PlayCloudVod"},
         {QString("cam01"), QDate(2026, 12, 24)}},
        {"UI_PlaybackStackWidget::sig_StopVod", "UI_MainDlg::sig_StopVod",
         [](QObject* s) { emit playback(s)->sig_StopVod(1); }, {"sig_StopVod"}, {1}},
        {"UI_PlaybackStackWidget::sig_VodSeekTo", "UI_MainDlg::OnVodSeekTo",
         [](QObject* s) { emit playback(s)->sig_VodSeekTo(0, 1766577600); }, {"sig_VodSeekTo"},
         {0, qlonglong(1766577600)}},
        // Both receivers of the speed run for either row: the speed, then its mute rule.
        {"UI_PlaybackStackWidget::sig_VodSetSpeed", "UI_MainDlg::sig_VodSetSpeed",
         [](QObject* s) { emit playback(s)->sig_VodSetSpeed(1, 1.0f); }, {"sig_VodSetSpeed"}, {1, 1.0f}},
        {"UI_PlaybackStackWidget::sig_VodSetSpeed", "UI_MainDlg::OnVodSetSpeedMute",
         [](QObject* s) { emit playback(s)->sig_VodSetSpeed(0, 2.0f); }, {"sig_VodSetSpeed", "sig_VodMute"},
         {0, 2.0f}},
        {"UI_PlaybackStackWidget::sig_VodPause", "UI_MainDlg::sig_VodPause",
         [](QObject* s) { emit playback(s)->sig_VodPause(1, true); }, {"sig_VodPause"}, {1, true}},
        {"UI_PlaybackStackWidget::sig_VodMute", "UI_MainDlg::sig_VodMute",
         [](QObject* s) { emit playback(s)->sig_VodMute(0, false); }, {"sig_VodMute"}, {0, false}},
        {"UI_PlaybackStackWidget::sig_VodSnapShot", "UI_MainDlg::sig_VodSnapShot",
         [](QObject* s) { emit playback(s)->sig_VodSnapShot(1); }, {"sig_VodSnapShot"}, {1}},
        {"UI_PlaybackStackWidget::sig_VodRecorder", "UI_MainDlg::sig_VodRecorder",
         [](QObject* s) { emit playback(s)->sig_VodRecorder(0, true); }, {"sig_VodRecorder"}, {0, true}},
        {"UI_PlaybackStackWidget::sig_FullScreen", "UI_MainDlg::OnFullScreen",
         [](QObject* s) { emit playback(s)->sig_FullScreen(false); }, {}, {}},
        {"UI_DeviceManageStackWidget::sig_RebootDevice", "UI_MainDlg::sig_RebootDevice",
         [](QObject* s) { emit deviceManage(s)->sig_RebootDevice("cam01"); }, {"sig_RebootDevice"}, {"cam01"}},
        {"UI_DeviceManageStackWidget::sig_ReqIotPro", "UI_MainDlg::sig_ReqIotPro",
         [](QObject* s) { emit deviceManage(s)->sig_ReqIotPro("cam01"); }, {"sig_ReqIotPro"}, {"cam01"}},
        {"UI_ForceLogout::sig_Logout", "UI_MainDlg::slot_Logout",
         [](QObject* s) { emit qobject_cast<UI_ForceLogout*>(s)->sig_Logout(); },
         maintest::everyLiveWindowStopped() << "sig_Logout", {}},
    };
}

TEST(WiringTest, eachPageSideRowDrivenYieldsExactlyItsWindowSignalsInOrder)
{
    // Done before any spy is made: QSignalSpy stores arguments through the meta-type system and
    // has to know the type under the name used in the signal's signature.
    qRegisterMetaType<std::string>("std::string");
    const std::vector<DrivenRow> driven = drivenRows();
    // A throwaway window gives the number of rows. The loop builds a new window for each index, so
    // it relies on every UI_MainDlg making the same rows in the same order.
    const int nRows = UI_MainDlg().wiring().rows().size();
    for (int i = 0; i < nRows; ++i) {
        // A fresh window per row keeps the state left by one drive, such as a changed page or a
        // logout, from altering the signals of the next.
        UI_MainDlg window;
        QList<int> exits;
        // Replaces the exit road before anything is driven, so that the rows that end the process
        // leave their code in the list and the test run goes on.
        window.SetExitRoad([&](int code) { exits << code; });
        const WireRow& row = window.wiring().rows().at(i);
        SCOPED_TRACE(rowText(row.sSignal, row.sSlot).toStdString());
        // The slot must take part in the match, because signals such as sig_ChangeDisplay and
        // sig_VodSetSpeed have two cases that differ only there.
        const auto found = std::find_if(driven.begin(), driven.end(), [&](const DrivenRow& d) {
            return row.sSignal == d.sSignal && row.sSlot == d.sSlot;
        });
        // An ASSERT, not an EXPECT: it leaves the test at once, since the lines below dereference
        // the found case. A new page-side row therefore needs its case in drivenRows().
        ASSERT_NE(found, driven.end()) << "a page-side row without its driven case";

        // Records the window's signals by name. It and the spy below must be attached before the
        // drive, or they would miss what the drive emits.
        maintest::WindowSignals emitted(&window);
        std::unique_ptr<QSignalSpy> relay;
        if (!found->windowSignals.isEmpty()) {
            // Only the first expected signal has its arguments checked. It is known by name alone,
            // so the spy is made from the window's meta-object, inherited methods included; if
            // several methods share the name, the last one is used.
            const QByteArray name = found->windowSignals.first().toLatin1();
            for (int m = 0; m < window.metaObject()->methodCount(); ++m)
                if (window.metaObject()->method(m).name() == name)
                    relay = std::make_unique<QSignalSpy>(&window, window.metaObject()->method(m));
        }
        // The row holds its sender as const, but emitting needs a non-const object. The checks
        // follow with no event loop in between, so they cover what happens during the emit itself.
        found->drive(const_cast<QObject*>(row.pSender));
        // Comparing whole lists catches a missing, an extra, a repeated and a misplaced signal
        // alike.
        EXPECT_EQ(emitted.names, found->windowSignals);
        EXPECT_EQ(exits, found->bEndsProcess ? QList<int>{0} : QList<int>{});
        // The arguments are read from the first recorded emission, so the check runs only when the
        // spy exists and saw exactly one. A signal that never came has already failed the
        // comparison of names.
        if (found->relayed.isEmpty() || !relay || relay->size() != 1)
            continue;
        for (int a = 0; a < found->relayed.size(); ++a) {
            const QVariant& want = found->relayed.at(a);
            // A std::string is taken out and compared by value, because QVariant's own comparison
            // does not look into a user type that has no comparator registered.
            if (want.userType() == qMetaTypeId<std::string>()) {
                EXPECT_EQ(relay->at(0).at(a).value<std::string>(), want.value<std::string>()) << "argument " << a;
            } else {
                EXPECT_EQ(relay->at(0).at(a), want) << "argument " << a;
            }
        }
    }
}

// ---- queued rows across threads -----------------------------------------------------------

// Emits the row's signal on the calling thread with default-made arguments.
void emitWithDefaults(const WireRow& row)
{
    // The parameter types are known only at run time, from the method kept in the row, so the
    // arguments are built through QMetaType. Each parameter type must be registered there for this
    // to work.
    const QMetaMethod method = row.signal;
    std::vector<void*> values;
    // QMetaMethod::invoke takes at most ten arguments. The entries left default-made have no name,
    // which marks the end of the list, so all ten can be passed whatever the number of parameters.
    std::vector<QGenericArgument> arguments(10);
    for (int i = 0; i < method.parameterCount(); ++i) {
        const int type = method.parameterType(i);
        // Zeroed storage: a default-constructed bool or int is left uninitialised.
        values.push_back(QMetaType::construct(type, std::calloc(1, QMetaType::sizeOf(type)), nullptr));
        // The argument holds only pointers to the type name and the value, so the storage must
        // stay alive until the invoke has returned. The name is what invoke compares with the
        // signal's own parameter types.
        arguments[i] = QGenericArgument(QMetaType::typeName(type), values.back());
    }
    // The direct connection applies to this call, not to the row: it makes the signal go out on
    // the calling thread. An automatic one would hand the call to the sender's thread, and the
    // row's crossing between threads would go untested.
    method.invoke(const_cast<QObject*>(row.pSender), Qt::DirectConnection, arguments[0], arguments[1], arguments[2],
                  arguments[3], arguments[4], arguments[5], arguments[6], arguments[7], arguments[8], arguments[9]);
    // Can follow at once, because the direct call has returned and queued connections keep copies
    // of their arguments. The values were constructed in calloc storage, so each is destructed
    // first and its memory then given back with free.
    for (int i = 0; i < method.parameterCount(); ++i) {
        QMetaType::destruct(method.parameterType(i), values[i]);
        std::free(values[i]);
    }
}

// Uses the full composition, so the rows tested are the ones the client really connects. All of
// them run in one session, one after another, and what one slot does may carry over to the next
// row.
TEST(WiringTest, eachQueuedRowEmittedOnceFromAWorkerArrivesOnceOnTheGuiThread)
{
    maintest::Composed composed;
    int nQueued = 0;
    for (const WireRow& row : composed.root().wiring().rows()) {
        if (row.kind != WireKind::Queued)
            continue;
        ++nQueued;
        SCOPED_TRACE(rowText(row.sSignal, row.sSlot).toStdString());
        // Arrivals are measured as a rise from here, because an earlier row on the same signal, or
        // the work an earlier slot set off, may already have raised the counter.
        const int before = row.arrivals->nCount.load();
        // The worker borrows the row by reference, which the join right after it makes valid. The
        // GUI thread is blocked in the join, so queued calls wait there until the loop below
        // handles events.
        std::thread worker([&row] { emitWithDefaults(row); });
        worker.join();
        EXPECT_TRUE(testsupport::waitUntil([&] { return row.arrivals->nCount.load() > before; }, 5000));
        // The wait above ends at the first arrival. This pause gives a second one time to show,
        // and without it a doubled connection could slip past the exact count below.
        uikit::settle(20);
        EXPECT_EQ(row.arrivals->nCount.load(), before + 1);
        // Compares the thread recorded at the last arrival with the application's own, which shows
        // that the call crossed over from the worker.
        EXPECT_EQ(row.arrivals->pLastThread.load(), QApplication::instance()->thread());
    }
    // Without this the test would pass with nothing checked if no row were queued.
    EXPECT_GT(nQueued, 0);
    // The empty authorisation code above ends as a failed cloud sign-in.
    EXPECT_TRUE(testsupport::waitUntil([&] { return composed.arrivals("ITavrinManage::sig_LoginCB") > 0; }, 15000));
    // Read only after the sign-in callback has arrived, since before that the attempt may still be
    // under way. A failed attempt must leave the session signed out.
    EXPECT_EQ(composed.root().state(), WindowManage::SessionState::SignedOut);
}

}  // namespace
