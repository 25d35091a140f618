// One live window under a virtual X server, playing for real: the live play controller
// with zymedia against the test cloud's media. What the window shows while one device
// follows another, its overlays over a moving picture, a device the cloud refuses and a
// stream that is cut once.

#include <functional>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "Common/IotModel.h"
#include "LiveRelay.h"
#include "LiveTestSupport.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveFlowBar.h"
#include "UiKit.h"

namespace {

using livetest::waitUntil;

const QColor kBlue(0x20, 0x80, 0xC0);   // solid01
const QColor kAmber(0xE0, 0xA0, 0x20);  // solid02

// Away from the loading strip across the middle and from the recording time at the bottom.
const std::vector<QPoint> kSamples{{100, 60}, {540, 60}, {100, 150}, {540, 150}};

bool near(const QColor& a, const QColor& b)
{
    return uikit::sameColor(a, b, 24);
}

// Every sample point of the picture shows the colour.
bool shows(const QImage& image, const QColor& colour)
{
    for (const QPoint& p : kSamples)
        if (!near(uikit::pixel(image, p), colour))
            return false;
    return true;
}

bool showsAnywhere(const QImage& image, const QColor& colour)
{
    for (const QPoint& p : kSamples)
        if (near(uikit::pixel(image, p), colour))
            return true;
    return false;
}

// The pixels of a rectangle of the picture that differ from the colour.
int pixelsOtherThan(const QImage& image, const QRect& rect, const QColor& colour)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += !near(uikit::pixel(image, QPoint(x, y)), colour);
    return n;
}

class LiveWindowPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        livetest::cloud().reset();
        for (const char* device : {"solid01", "solid02", "denied403", "droponce01"})
            IotModel::getInstance()->SetOneClickMasking(QString::fromLatin1(device), 0);
        controller.InitLivePlayers();
        live.resize(640, 360);
        live.setIndex(0);
        liverelay::connect(live, controller);
        live.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&live));
    }

    void TearDown() override
    {
        live.stopFocusPlay();
        controller.DestroyLivePlayers();
    }

    // What the screen shows of the window: the video view and the widgets over it as they
    // are composed.
    QImage onScreen() { return uikit::grabScreen(QRect(live.mapToGlobal(QPoint(0, 0)), live.size())); }
    // Grabs the window until the condition holds of a picture.
    bool waitPicture(const std::function<bool(const QImage&)>& condition, int timeoutMs = 20000)
    {
        return waitUntil([&] { return condition(onScreen()); }, timeoutMs);
    }

    livetest::TestClock clock;
    BL_LivePlayControl controller{livetest::realMedia(clock)};
    livetest::Signals seen{controller};
    UI_Live live;
};

TEST_F(LiveWindowPlay, aNewDeviceShowsNothingOfTheOldOneBeforeItsOwnFirstFrame)
{
    live.SelIot(QStringLiteral("solid01"), true);
    ASSERT_TRUE(waitPicture([](const QImage& image) { return shows(image, kBlue); }));

    QSignalSpy starts(&live, &UI_Live::sig_LiveStartPlay);
    const int framesBefore = seen.firstFrame.size();
    live.SelIot(QStringLiteral("solid02"), true);
    EXPECT_EQ(starts.size(), 1);
    int grabs = 0;
    // Grab after grab, 5 ms apart, until the new device's first frame is out: not one
    // sample of the old colour.
    while (seen.firstFrame.size() == framesBefore && grabs < 2000) {
        QTest::qWait(5);
        const QImage image = onScreen();
        ++grabs;
        ASSERT_FALSE(showsAnywhere(image, kBlue)) << "grab " << grabs << " shows the old device";
    }
    ASSERT_GT(seen.firstFrame.size(), framesBefore) << "the new device's first frame";
    EXPECT_TRUE(waitPicture([](const QImage& image) { return shows(image, kAmber); }));
}

TEST_F(LiveWindowPlay, theRecordingTimeAndTheOfflinePageShowOverThePicture)
{
    live.SelIot(QStringLiteral("solid01"), true);
    ASSERT_TRUE(waitPicture([](const QImage& image) { return shows(image, kBlue); }));

    live.showRecordTime(true);
    auto* flowBar = live.findChild<UI_LiveFlowBar*>();
    ASSERT_NE(flowBar, nullptr);
    const QRect bar = flowBar->geometry();
    QImage image = onScreen();
    EXPECT_GT(pixelsOtherThan(image, bar, kBlue), bar.width() * bar.height() / 4) << "the recording time over the picture";
    EXPECT_TRUE(shows(image, kBlue)) << "the picture round it";

    live.setUpdateIotStatus(3, 1700000000000LL);
    const auto* title = live.findChild<QLabel*>(QStringLiteral("label_Title"));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->isVisible());
    const QRect titleRect(title->mapTo(&live, QPoint(0, 0)), title->size());
    image = onScreen();
    EXPECT_GT(pixelsOtherThan(image, titleRect, kBlue), 20) << "the offline title over the picture";
    EXPECT_EQ(live.getLastIotId(), QStringLiteral("solid01")) << "the play goes on under the page";
}

TEST_F(LiveWindowPlay, aRefusedDeviceShowsFailedToPlayAndRetryStartsItAgain)
{
    uikit::LanguageScope english(QStringLiteral("en-US"));
    QSignalSpy starts(&live, &UI_Live::sig_LiveStartPlay);
    live.SelIot(QStringLiteral("denied403"), true);
    const auto* title = live.findChild<QLabel*>(QStringLiteral("label_Title"));
    ASSERT_TRUE(waitUntil([&] { return title->isVisible() && title->text() == "Failed to play"; }, 20000));
    EXPECT_TRUE(live.getLastIotId().isEmpty());
    EXPECT_EQ(live.getTipsIotId(), QStringLiteral("denied403"));

    const int errorsBefore = seen.error.size();
    uikit::click(live.findChild<QPushButton*>(QStringLiteral("pushButton_Retry")));
    EXPECT_EQ(starts.size(), 2) << "the retry is a new start";
    ASSERT_TRUE(waitUntil([&] { return seen.error.size() > errorsBefore && title->isVisible(); }, 20000));
    EXPECT_EQ(title->text(), "Failed to play");
}

TEST_F(LiveWindowPlay, aStreamCutOnceComesBackWithoutAnErrorPage)
{
    live.SelIot(QStringLiteral("droponce01"), true);
    ASSERT_TRUE(seen.waitState(QStringLiteral("droponce01"), kZyStatePlaying, 20000));
    ASSERT_TRUE(waitUntil([&] { return seen.reconn.size() >= 1; }, 20000)) << "the cut is noticed";
    ASSERT_TRUE(waitUntil([&] { return livetest::liveOpen("droponce01") == 1 &&
                                       livetest::liveSessions("droponce01") == 2; }, 20000));
    ASSERT_TRUE(seen.waitState(QStringLiteral("droponce01"), kZyStatePlaying, 20000));
    EXPECT_EQ(seen.error.size(), 0);
    const auto* title = live.findChild<QLabel*>(QStringLiteral("label_Title"));
    EXPECT_FALSE(title->isVisible()) << "no state page";
    EXPECT_EQ(live.getLastIotId(), QStringLiteral("droponce01"));
    // The pattern moves again.
    const QImage before = onScreen();
    EXPECT_TRUE(waitPicture([&](const QImage& image) { return image != before; }, 5000));
}

}  // namespace
