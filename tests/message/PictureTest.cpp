// Pictures of the tiles and of the picture label, served by the test cloud: what shows for a
// served, empty, missing or local address, tiles gone before their picture, and labels that
// show only their latest call's answer.

#include <memory>

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

#include "Common/NetworkImageCache.h"
#include "Common/SharedConstants.h"
#include "LogCapture.h"
#include "PageFixture.h"
#include "UI/MainWindow/UrlImageWidget.h"

using namespace messagetest;

namespace {

// Must match the logged text exactly, because the tests search the log for it to learn that a load
// has failed.
const char kLoadError[] = "NetworkImageCache::instance()->load ERROR. setPixmap(PixErrorIcon).";
const QColor kRed(0xFF, 0, 0);
const QColor kGreen(0, 0xFF, 0);

// Returns a copy, which is a null pixmap when the label holds no picture.
QPixmap shown(const QLabel* label)
{
    return label->pixmap(Qt::ReturnByValue);
}

// An invalid colour stands for "no picture". The served pictures are of one colour, so the middle
// pixel is enough to tell them apart.
QColor centreOf(const QLabel* label)
{
    const QImage image = shown(label).toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

int pictureRequests()
{
    int n = 0;
    // rfind with position 0 tests for a prefix, and the comparison adds 1 or 0. The total covers
    // the whole log, so callers compare two counts instead of expecting an absolute number.
    for (const Json::Value& r : cloud().requests("media"))
        n += r["path"].asString().rfind("/event-pictures/", 0) == 0;
    return n;
}

struct Tile {
    UI_MsgView view;
    Tile()
    {
        view.resize(281, 177);
        view.show();
    }
    QLabel* picture() const { return uikit::child<QLabel>(&view, "label_Pic"); }
};

// Each row states whether a picture appears and how many requests reach the cloud: a missing
// picture costs one request, while an empty or local address must cost none. The picture names are
// used by no other test here, so an already cached picture cannot change the counts.
TEST(TilePicture, aTileShowsItsServedPictureAndThePlaceholderForAnythingElse)
{
    struct Row {
        const char* what;
        QString url;
        bool served;
        int requests;
    } rows[] = {
        {"served", pictureUrl("solid-FF0000", "thumb", "tile-served"), true, 1},
        {"empty", QString(), false, 0},
        {"missing", pictureUrl("missing", "thumb", "tile-missing"), false, 1},
        {"local file", QStringLiteral("file:///etc/hostname"), false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Taken anew for each row and before SetMsgInfo, since three of the rows wait for the same
        // error text.
        testsupport::LogMark mark;
        const int before = pictureRequests();
        Tile tile;
        tile.view.SetMsgInfo(row.url, "Yard-Motion", "2024-03-05 09:30:00", false, "e1");
        // Checked right after the call, before the test waits for anything, so the answer has had
        // no chance to replace the placeholder.
        ASSERT_TRUE(showsPlaceholder(tile.picture())) << "the placeholder until the picture is in";
        if (row.served) {
            ASSERT_TRUE(uikit::waitFor([&] { return !showsPlaceholder(tile.picture()); }, 15000));
            EXPECT_TRUE(uikit::sameColor(centreOf(tile.picture()), kRed, 6)) << centreOf(tile.picture()).name().toStdString();
            EXPECT_FALSE(mark.contains(kLoadError));
        } else {
            // The placeholder shows both before and after a failed load, so the label gives
            // nothing to wait for; the log line marks the moment the load has ended.
            ASSERT_TRUE(uikit::waitFor([&] { return mark.contains(kLoadError); }, 15000));
            EXPECT_TRUE(showsPlaceholder(tile.picture()));
        }
        EXPECT_EQ(pictureRequests() - before, row.requests);
    }
}

TEST(TilePicture, aPictureFitsInsideTheLabelsBorderSoTheLabelShowsItUnscaled)
{
    // A tile of a full page in the main window at its usual size.
    Tile tile;
    // Set before the picture is requested, as the expected width below derives from it: 256 less
    // one border pixel on each side is 254.
    tile.view.resize(256, 228);
    tile.view.SetMsgInfo(pictureUrl("solid-FF0000", "thumb", "tile-fit"), "Yard-Motion", "2024-03-05 09:30:00", false,
                         "e1");
    ASSERT_TRUE(uikit::waitFor([&] { return !showsPlaceholder(tile.picture()); }, 15000));
    uikit::settle(50);
    // Else the label, which scales its contents to the room inside its border, scales every
    // picture a second time whenever it is painted anew.
    const QLabel* label = tile.picture();
    EXPECT_EQ(shown(label).size(), label->contentsRect().size());
    EXPECT_EQ(shown(label).width(), 256 - 2) << "the picture fills the tile's width inside the border";
}

TEST(TilePicture, aTileGoneBeforeItsDelayedPictureIsLeftAlone)
{
    const QString url = pictureUrl("solid-00FF00", "thumb", "tile-gone", 300);
    auto tile = std::make_unique<Tile>();
    tile->view.SetMsgInfo(url, "Yard-Motion", "2024-03-05 09:30:00", false, "e1");
    // The answer is delayed by 300 ms, so the tile is destroyed while its request is still open.
    // The test has no check on the tile afterwards; it passes if the late completion touches
    // nothing that is gone.
    tile.reset();
    // The cache keeps the picture just before it calls the completion, which finds no tile.
    ASSERT_TRUE(uikit::waitFor([&] { return NetworkImageCache::instance()->contains(url); }, 15000));
    // Leaves time for the completion to run, since the picture is in the cache shortly before
    // that.
    uikit::settle(50);
}

TEST(TilePicture, aTileShowsItsReadStateAndTogglesItsCheckButton)
{
    Tile tile;
    tile.view.SetMsgInfo(QString(), "Yard-Motion", "2024-03-05 09:30:00", true, "e1");
    EXPECT_TRUE(uikit::child<QLabel>(&tile.view, "label_Read")->isHidden());
    tile.view.SetMsgInfo(QString(), "Yard-Motion", "2024-03-05 09:30:00", false, "e2");
    EXPECT_FALSE(uikit::child<QLabel>(&tile.view, "label_Read")->isHidden());

    // Both spies start before the first click. Two clicks must give two check signals and no open
    // signal, while the button style goes from 65 (unchecked) to 64 (checked) and back.
    QSignalSpy checked(&tile.view, &UI_MsgView::sig_CheckState);
    QSignalSpy opened(&tile.view, &UI_MsgView::sig_showMsg);
    auto* check = uikit::child<UI_PushButton>(&tile.view, "pushButton_Check");
    EXPECT_EQ(check->buttonStyle(), 65);
    uikit::click(check);
    EXPECT_EQ(check->buttonStyle(), 64);
    EXPECT_TRUE(tile.view.IsChecked());
    uikit::click(check);
    EXPECT_EQ(check->buttonStyle(), 65);
    EXPECT_EQ(checked.size(), 2);
    EXPECT_EQ(opened.size(), 0) << "the check button takes its own clicks";
}

// The device name holds markup and an ampersand, which must appear literally; that is why the text
// format is checked along with the text. Type 42 has no alarm text, so its title ends right after
// the dash.
TEST(TilePicture, titlesAreTheDeviceNameAndTheAlarmTypeAsPlainText)
{
    MessagePage m;
    Json::Value events = minuteEvents(noonOf(m.day()), "t", 4);
    const int types[] = {1, 10005, 11018, 42};
    // Overwrites the type of each generated event, so the tile of cell k is expected to show
    // types[k].
    for (int i = 0; i < 4; ++i)
        events[i]["eventType"] = types[i];
    setEvents("may-lab", events);
    CHOOSE(m, QString("may-lab"));
    const QStringList expected{"<b>Lab</b> & Co-" + trKey("alarm_detect_type_move"),
                               "<b>Lab</b> & Co-" + trKey("alarm_detect_type_car"),
                               "<b>Lab</b> & Co-" + trKey("alarm_detect_type_pet"), "<b>Lab</b> & Co-"};
    for (int k = 0; k < 4; ++k) {
        auto* title = uikit::child<QLabel>(m.tile(k), "label_Title");
        EXPECT_EQ(title->text(), expected[k]);
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
    }
}

// The first address answers after 600 ms and the second without delay, so the outdated red picture
// arrives last. Green in the middle shows that arrival order does not decide what the label
// displays.
TEST(UrlImageWidget, onlyTheLatestCallsPictureIsShown)
{
    UrlImageWidget label;
    label.resize(320, 180);
    label.show();
    const QString slow = pictureUrl("solid-FF0000", "full", "label-slow", 600);
    const QString fast = pictureUrl("solid-00FF00", "full", "label-fast");
    label.setUrl(slow);
    label.setUrl(fast);
    // Waits for the slow picture, not the fast one: checking earlier would pass even if the
    // outdated answer were still to overwrite the label.
    ASSERT_TRUE(uikit::waitFor([&] { return NetworkImageCache::instance()->contains(slow); }, 15000));
    uikit::settle(50);
    EXPECT_TRUE(uikit::sameColor(centreOf(&label), kGreen, 6)) << centreOf(&label).name().toStdString();
    EXPECT_EQ(shown(&label).size(), QSize(320, 180));
}

// The label is cleared while its only request is still open. Waiting until the cache holds the
// picture proves that the answer did come in, so a null pixmap afterwards means it was dropped and
// not merely late.
TEST(UrlImageWidget, clearingDropsAnAnswerStillOnItsWay)
{
    UrlImageWidget label;
    label.resize(320, 180);
    const QString slow = pictureUrl("solid-FF0000", "full", "label-cleared", 400);
    label.setUrl(slow);
    label.clearPicture();
    ASSERT_TRUE(uikit::waitFor([&] { return NetworkImageCache::instance()->contains(slow); }, 15000));
    uikit::settle(50);
    EXPECT_TRUE(shown(&label).isNull());
}

}  // namespace
