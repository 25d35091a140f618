// The live page's smaller pop-ups: the full-screen hint, the intercom error banner, the
// already-playing / no-free-window box and the one-key alarm confirmation; and the window
// kind of every pop-up of the page.

#include <functional>
#include <memory>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "Common/Translate.h"
#include "LogCapture.h"
#include "UI/MainWindow/DisplayWidget/live/UI_FullScreenTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_IntercomTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LivePlayExistTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"
#include "UI/MainWindow/DisplayWidget/live/UI_OneKeyAlarm.h"
#include "UI/MainWindow/DisplayWidget/live/UI_PTZTips.h"
#include "UiKit.h"

namespace {

// When child hands back null the result is a null string, so a comparison with a translated text
// fails as an ordinary expectation instead of crashing.
QString labelText(const QWidget& w, const char* name)
{
    QLabel* label = uikit::child<QLabel>(&w, name);
    return label ? label->text() : QString();
}

// ---- full-screen hint -----------------------------------------------------------------

TEST(FullScreenHint, aSecondShowKeepsItForFiveSecondsFromThen)
{
    UI_FullScreenTips hint;
    QTimer* timer = uikit::child<QTimer>(&hint, "m_pHideTimer");
    ASSERT_TRUE(timer);
    hint.showTips();
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(timer->interval(), 5000);
    // Half a second must pass before the second call, or the restart could not be told from the
    // first run. Without a restart the remaining time would stay below 4500 ms, so a value above
    // 4700 ms can only come from a fresh five seconds, with 300 ms to spare for a slow machine.
    ASSERT_TRUE(uikit::waitFor([&] { return timer->remainingTime() < 4500; }));
    hint.showTips();
    EXPECT_GT(timer->remainingTime(), 4700) << "a second showTips restarts the five seconds";
    uikit::fire(timer);
    EXPECT_FALSE(hint.isVisible());
}

TEST(FullScreenHint, hideTipsStopsTheTimerWhetherShownOrNot)
{
    UI_FullScreenTips hint;
    QTimer* timer = uikit::child<QTimer>(&hint, "m_pHideTimer");
    QSignalSpy full(&hint, &UI_FullScreenTips::sig_FullScreen);
    hint.showTips();
    hint.hideTips();
    EXPECT_FALSE(hint.isVisible());
    EXPECT_FALSE(timer->isActive());
    // Hiding an already hidden hint must change nothing. Neither call may emit sig_FullScreen,
    // since taking the hint away does not mean leaving full screen.
    hint.hideTips();
    EXPECT_FALSE(hint.isVisible());
    EXPECT_EQ(full.count(), 0);
}

TEST(FullScreenHint, escapeHidesItAndLeavesFullScreenOnce)
{
    UI_FullScreenTips hint;
    QSignalSpy full(&hint, &UI_FullScreenTips::sig_FullScreen);
    hint.showTips();
    // Space stands for a key the hint does not act on: it stays up and the page hears nothing.
    uikit::pressKey(&hint, Qt::Key_Space);
    EXPECT_TRUE(hint.isVisible());
    EXPECT_EQ(full.count(), 0);
    uikit::pressKey(&hint, Qt::Key_Escape);
    EXPECT_FALSE(hint.isVisible());
    // An assertion rather than an expectation, because the next line indexes into the recorded
    // emissions. The argument false means full screen is to be left.
    ASSERT_EQ(full.count(), 1);
    EXPECT_FALSE(full.at(0).at(0).toBool());
}

// ---- intercom banner ------------------------------------------------------------------

TEST(IntercomNotice, eachCodeWithATextShowsIt)
{
    // Code 4 is missing from the known codes 2 to 10 because it has no text; the next test uses it
    // as an unknown one.
    const struct {
        int code;
        const char* key;
    } rows[] = {{2, "LiveIntercom 2"}, {3, "LiveIntercom 3"}, {5, "LiveIntercom 5"}, {6, "LiveIntercom 6"},
                {7, "LiveIntercom 7"}, {8, "LiveIntercom 8"}, {9, "LiveIntercom 9"}, {10, "LiveIntercom 10"}};
    uikit::LanguageScope english("en-US");
    UI_IntercomTips tips;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        // Hidden again for each row, so that being visible proves this row's call showed the
        // banner and not the one before.
        tips.hide();
        tips.showTips(row.code, "far end said no");
        EXPECT_TRUE(tips.isVisible());
        EXPECT_EQ(labelText(tips, "label"), trKey(row.key));
        // The comparison above would also hold if a key without a translation came back unchanged
        // on both sides; an empty list of raw keys rules that out.
        EXPECT_EQ(uikit::rawKeysShown(&tips), QStringList());
    }
    tips.showTips(8, QString());
    const QString eight = labelText(tips, "label");
    tips.showTips(9, QString());
    EXPECT_EQ(labelText(tips, "label"), eight) << "8 and 9 say the same";
    // Two empty labels would also be equal, so the shared text has to be there.
    EXPECT_FALSE(eight.isEmpty());
}

TEST(IntercomNotice, anUnknownCodeKeepsTheTextLogsItAndStillShows)
{
    UI_IntercomTips fresh;
    // On a banner that has never had a text, code 4 leaves the label empty; the message goes to
    // the log together with the code.
    fresh.showTips(4, "no route");
    EXPECT_TRUE(fresh.isVisible());
    EXPECT_TRUE(labelText(fresh, "label").isEmpty());
    EXPECT_TRUE(testsupport::logContains("Unknown code! code:4 message:no route"));

    UI_IntercomTips tips;
    // Code 3 gives the label a text to keep, and hiding afterwards means an unknown code has to
    // bring the banner back itself. The codes tried lie on both sides of the known range.
    tips.showTips(3, QString());
    tips.hide();
    for (int code : {0, -1, 11}) {
        tips.showTips(code, "x");
        EXPECT_TRUE(tips.isVisible());
        EXPECT_EQ(labelText(tips, "label"), trKey("LiveIntercom 3")) << code;
    }
}

// Each showTips starts a hide timer of its own and leaves earlier ones running. With calls at 0 s
// and 3 s the hides come due at 5 s and 8 s, so the second text is seen for 2 s.
TEST(IntercomNotice, theFirstOfTwoErrorsThreeSecondsApartHidesTheSecond)
{
    UI_IntercomTips tips;
    tips.showTips(2, QString());
    tips.showTips(5, QString());
    // Qt lists children in the order they were added, so the first entry belongs to the first
    // call.
    QList<QTimer*> hides = tips.findChildren<QTimer*>(UI_IntercomTips::kHideTimerName);
    ASSERT_EQ(hides.size(), 2);
    for (QTimer* timer : hides) {
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 5000);
    }
    // The first call's hide comes due first (2 s after the second call in real time).
    uikit::fire(hides.at(0));
    EXPECT_FALSE(tips.isVisible());
    EXPECT_EQ(labelText(tips, "label"), trKey("LiveIntercom 5"));
    // A fired hide is gone; the second still fires, on a hidden banner.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deferred deletion waits for its event to be delivered. Without the sweep above, the fired
    // timer would still be found and the count would be two.
    ASSERT_EQ(tips.findChildren<QTimer*>(UI_IntercomTips::kHideTimerName).size(), 1);
    uikit::fire(tips.findChild<QTimer*>(UI_IntercomTips::kHideTimerName));
    EXPECT_FALSE(tips.isVisible());
}

// ---- already playing / no free window -------------------------------------------------

TEST(PlayExistBox, modesSetTheirTextsAndAnUnknownModeKeepsThem)
{
    // The language is set before the box is built, because the constructor already fills in the
    // texts of mode 0, as the next two checks show.
    uikit::LanguageScope english("en-US");
    UI_LivePlayExistTips box;
    EXPECT_EQ(labelText(box, "label_Title"), trKey("Live Iot playing Title"));
    EXPECT_EQ(labelText(box, "label_Tips"), trKey("Live Iot playing Tips"));
    box.setTipsMode(1);
    EXPECT_FALSE(box.isVisible()) << "setting the mode does not show the box";
    EXPECT_EQ(labelText(box, "label_Title"), trKey("Live Iot play Wrong Title"));
    EXPECT_EQ(labelText(box, "label_Tips"), trKey("Live Iot play Wrong Tips"));
    // Mode 2 is unknown. Trying it from mode 1 tells keeping the texts apart from falling back to
    // those the box starts with.
    box.setTipsMode(2);
    EXPECT_EQ(labelText(box, "label_Title"), trKey("Live Iot play Wrong Title"));
    box.setTipsMode(0);
    EXPECT_EQ(labelText(box, "label_Tips"), trKey("Live Iot playing Tips"));
}

TEST(PlayExistBox, bothButtonsCloseIt)
{
    for (const char* name : {"pushButton_ok", "pushButton_close"}) {
        // A new box for each button, so the second click also lands on a box that is open.
        UI_LivePlayExistTips box;
        box.show();
        uikit::click(uikit::child<QPushButton>(&box, name));
        EXPECT_FALSE(box.isVisible()) << name;
    }
}

// ---- one-key alarm --------------------------------------------------------------------

TEST(OneKeyAlarmDialog, confirmingEmitsOnceAndHides)
{
    UI_OneKeyAlarm dialog;
    QSignalSpy alarm(&dialog, &UI_OneKeyAlarm::sig_OneKeyAlarm);
    dialog.show();
    uikit::click(uikit::child<QPushButton>(&dialog, "pushButton_Ok"));
    EXPECT_EQ(alarm.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(OneKeyAlarmDialog, cancelCloseButtonAndCloseRequestHideWithoutAlarm)
{
    // The three ways out share one set of checks. A close request sent by the window system takes
    // the same path as close(), so it too must hide the dialog and raise no alarm.
    const std::pair<const char*, std::function<void(UI_OneKeyAlarm&)>> ways[] = {
        {"cancel", [](UI_OneKeyAlarm& d) { uikit::click(uikit::child<QPushButton>(&d, "pushButton_Cancel")); }},
        {"close button", [](UI_OneKeyAlarm& d) { uikit::click(uikit::child<QPushButton>(&d, "pushButton_Close")); }},
        {"close request", [](UI_OneKeyAlarm& d) { d.close(); }},
    };
    for (const auto& [name, act] : ways) {
        SCOPED_TRACE(name);
        // Dialog and spy are made anew for each way, so an emission cannot be counted against
        // another way.
        UI_OneKeyAlarm dialog;
        QSignalSpy alarm(&dialog, &UI_OneKeyAlarm::sig_OneKeyAlarm);
        dialog.show();
        act(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(alarm.count(), 0);
        dialog.show();  // kept for the next alarm
        EXPECT_TRUE(dialog.isVisible());
    }
}

// ---- window kinds -----------------------------------------------------------------------

struct WindowCase {
    const char* name;
    // Makes the pop-up under the given parent. With a null parent the caller owns the result;
    // otherwise the parent does.
    std::function<QWidget*(QWidget* parent)> make;
    // Bits a parentless pop-up must have; it may carry others, except that stay-on-top has to
    // match exactly.
    Qt::WindowFlags flags;
    // Expected without a parent only; under a parent each pop-up must be non-modal.
    Qt::WindowModality modality;
    bool bTranslucent;
};

// Shared by the four pop-ups that float above other windows, one of which is modal as well.
const Qt::WindowFlags kBanner = Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

TEST(LivePopups, parentlessPopupsAreWindowsOfTheirKindAndAParentMakesThemPlainChildren)
{
    const WindowCase cases[] = {
        {"limit notice", [](QWidget* p) { return new UI_PTZTips(p); }, kBanner, Qt::NonModal, true},
        {"full-screen hint", [](QWidget* p) { return new UI_FullScreenTips(p); }, kBanner, Qt::NonModal, true},
        {"intercom banner", [](QWidget* p) { return new UI_IntercomTips(p); }, kBanner, Qt::NonModal, true},
        {"result dialog", [](QWidget* p) { return new UI_LiveReminder(p); }, kBanner, Qt::ApplicationModal, false},
        {"play-exist box", [](QWidget* p) { return new UI_LivePlayExistTips(p); },
         Qt::SubWindow | Qt::FramelessWindowHint, Qt::ApplicationModal, false},
        {"alarm dialog", [](QWidget* p) { return new UI_OneKeyAlarm(p); }, Qt::Window | Qt::FramelessWindowHint,
         Qt::ApplicationModal, false},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing else owns a parentless pop-up, so the pointer deletes it at the end of each
        // round.
        std::unique_ptr<QWidget> popup(c.make(nullptr));
        EXPECT_TRUE(popup->isWindow());
        EXPECT_TRUE(popup->isHidden()) << "made hidden";
        // Qt adds the window bit to a parentless SubWindow and may add further hints, so the flags
        // are masked down to the wanted ones instead of being compared whole.
        EXPECT_EQ(popup->windowFlags() & c.flags, c.flags);
        // The masked check cannot notice an extra bit. This one fails if the play-exist box or the
        // alarm dialog, which do not ask for it, stays on top.
        EXPECT_EQ(popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.flags.testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(popup->windowModality(), c.modality);
        EXPECT_EQ(popup->testAttribute(Qt::WA_TranslucentBackground), c.bTranslucent);

        QWidget host;
        // Owned by host, which deletes it when the round ends.
        QWidget* child = c.make(&host);
        EXPECT_FALSE(child->isWindow());
        EXPECT_EQ(child->windowModality(), Qt::NonModal);
        // Frameless is asked for in every row, so its absence here shows that the window flags
        // were not applied to a child.
        EXPECT_FALSE(child->windowFlags().testFlag(Qt::FramelessWindowHint));
    }
}

}  // namespace
