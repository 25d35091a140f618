// The video view under a real X server with Mesa's OpenGL: the shaders, the colours it
// draws, where it puts the picture, when it takes frames from its player, and what
// survives a new context.

#include <QMessageLogContext>
#include <QTest>
#include <QStringList>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "RenderTestSupport.h"
#include "UiKit.h"

using rendertest::ShownView;
using testsupport::I420Picture;

namespace {

// Y, U, V of the four quadrants: top-left, top-right, bottom-left, bottom-right. None of
// their colours clips, so a swapped or misplaced chroma plane shows in every channel.
const uint8_t kQuadrants[4][3] = {{120, 100, 180}, {140, 170, 90}, {90, 130, 110}, {180, 80, 150}};

// The expected colour comes from the same formula the shader is held to, with q counted in the
// table's order: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
QColor quadrantColour(int q)
{
    return testsupport::shaderColour(kQuadrants[q][0], kQuadrants[q][1], kQuadrants[q][2]);
}

QStringList g_messages;

// A Qt message handler is a plain function without a context argument, so the messages go into a
// global list.
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages << message;
}

// Counts lines, not occurrences. The captured log also holds what earlier tests wrote, so callers
// compare with a count taken beforehand.
size_t logCount(const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : testsupport::logLines())
        n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace

TEST(RenderView, shadersFromTheResourcesCompileAndLinkWithoutAnErrorLine)
{
    g_messages.clear();
    // Installed before the view exists, so that messages from setting up its context are caught
    // too.
    QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    {
        ShownView shown(QSize(64, 48));
        ASSERT_TRUE(shown.show(I420Picture::solid(64, 48, 120, 100, 180)));
        // The solid picture uses the values of quadrant 0, hence that expected colour at the
        // centre.
        EXPECT_TRUE(rendertest::near(rendertest::at(shown.drawn(), 32, 24), quadrantColour(0)))
            << "a linked program draws the picture";
    }
    // The previous handler is back before the checks run, and the view is already gone, so its
    // teardown messages are covered as well.
    qInstallMessageHandler(previous);
    for (const QString& message : g_messages)
        for (const char* error : {"VS Compile ERROR:", "FS Compile ERROR:", "LINK ERROR:"})
            EXPECT_FALSE(message.contains(error)) << message.toStdString();
}

TEST(RenderView, quadrantsAtEvenAndOddSizesShowTheFormulaUprightWithoutShear)
{
    // Rows of 320 bytes, and chroma rows of 160, are multiples of four, OpenGL's default unpack
    // alignment, so they would hide a wrong setting. Rows of 321 bytes would not.
    for (const QSize size : {QSize(320, 240), QSize(321, 241)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const int w = size.width();
        const int h = size.height();
        ShownView shown(size);
        ASSERT_TRUE(shown.show(I420Picture::quadrants(w, h, kQuadrants)));
        const QImage image = shown.drawn();
        ASSERT_EQ(image.size(), size);
        const int midX = w / 2;
        const int midY = h / 2;
        // Centres of the quadrants, then points along rows near the splits and the edges:
        // a wrong row stride or unpack alignment shears rows sideways, worse lower down.
        struct Point {
            int x;
            int y;
        };
        // For 321 x 241 the splits are at 160 and 120, which puts the centres at x 80 and 240 and
        // y 60 and 180.
        std::vector<Point> points = {{midX / 2, midY / 2}, {midX + (w - midX) / 2, midY / 2},
                                     {midX / 2, midY + (h - midY) / 2}, {midX + (w - midX) / 2, midY + (h - midY) / 2}};
        // The points stay 4 or 5 pixels off the splits, where filtering of the half-size chroma
        // planes blends neighbouring colours.
        for (int y : {2, midY - 4, midY + 4, h - 3})
            for (int x : {2, midX - 5, midX + 4, w - 3})
                points.push_back({x, y});
        for (const Point& p : points) {
            // The row adds 2 and the column adds 1: the point (240, 180) of the odd size gives 2 +
            // 1 = 3, bottom-right.
            const int q = (p.y >= midY ? 2 : 0) + (p.x >= midX ? 1 : 0);
            const QColor seen = rendertest::at(image, p.x, p.y);
            EXPECT_TRUE(rendertest::near(seen, quadrantColour(q)))
                << "at " << p.x << "," << p.y << " quadrant " << q << ": " << seen.name().toStdString()
                << " expected " << quadrantColour(q).name().toStdString();
        }
    }
}

TEST(RenderView, pictureKeepsItsAspectWithBlackBarsAcrossResizesAndSizeChanges)
{
    struct Row {
        const char* shows;
        QSize frame;
        QSize view;
        QRect box;
    };
    // The picture is scaled by the tighter side and centred. 1920 x 1080 in 800 x 600 becomes 800
    // x 450, leaving 150 rows, 75 above and 75 below. 1280 x 1024 in 1000 x 400 becomes 500 x 400,
    // with 250 columns on each side.
    const Row rows[] = {
        {"wider picture: bars above and below", {1920, 1080}, {800, 600}, QRect(0, 75, 800, 450)},
        {"narrower picture: bars left and right", {1280, 1024}, {1000, 400}, QRect(250, 0, 500, 400)},
        {"same ratio: the whole view", {1280, 720}, {640, 360}, QRect(0, 0, 640, 360)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        ShownView shown(row.view);
        // Luma 200 with neutral chroma draws a light grey, far above the brightness at which
        // pictureBox() counts a pixel.
        ASSERT_TRUE(shown.show(I420Picture::solid(row.frame.width(), row.frame.height(), 200, 128, 128)));
        const QImage image = shown.drawn();
        const QRect box = rendertest::pictureBox(image);
        EXPECT_NEAR(box.left(), row.box.left(), 1);
        EXPECT_NEAR(box.top(), row.box.top(), 1);
        // QRect::right() is left + width - 1, so a box 800 wide starting at 0 ends at 799. The
        // expected box follows the same convention.
        EXPECT_NEAR(box.right(), row.box.right(), 1);
        EXPECT_NEAR(box.bottom(), row.box.bottom(), 1);
        // The box is grown by a pixel on every side, so an edge that rounds the other way is not
        // taken for a bar that is not black.
        EXPECT_TRUE(rendertest::barsBlack(image, row.box.adjusted(-1, -1, 1, 1)));
    }

    ShownView shown(QSize(800, 600));
    ASSERT_TRUE(shown.show(I420Picture::solid(1920, 1080, 200, 128, 128)));
    {
        SCOPED_TRACE("resized to 600 x 600: the bars grow");
        shown.view->setFixedSize(600, 600);
        ASSERT_TRUE(rendertest::waitComposed(shown.view.get()));
        const QImage image = shown.drawn();
        const QRect box = rendertest::pictureBox(image);
        // A 16:9 picture 600 wide is 337.5 high, which leaves bars of 131.25: the first picture
        // row is near 131 and the last near 468.
        EXPECT_NEAR(box.top(), 131, 1);
        EXPECT_NEAR(box.bottom(), 468, 1);
        EXPECT_EQ(box.width(), 600);
        EXPECT_TRUE(rendertest::barsBlack(image, box.adjusted(-1, -1, 1, 1)));
    }
    {
        SCOPED_TRACE("the stream turns 5:4 mid-way: the box follows the new picture size");
        // At 5:4 the picture is 600 x 480, so the bars shrink to 60 rows and the last picture row
        // is 539. The view keeps its size, so only the new frame can cause the change.
        ASSERT_TRUE(shown.show(I420Picture::solid(1280, 1024, 200, 128, 128)));
        const QImage image = shown.drawn();
        const QRect box = rendertest::pictureBox(image);
        EXPECT_NEAR(box.left(), 0, 1);
        EXPECT_NEAR(box.right(), 599, 1);
        EXPECT_NEAR(box.top(), 60, 1);
        EXPECT_NEAR(box.bottom(), 539, 1);
    }
}

TEST(RenderView, aViewWithoutAFrameYetIsBlack)
{
    // Under the view sits a bright window: a view that draws nothing would show it.
    QWidget window;
    window.setFixedSize(200, 150);
    window.setStyleSheet("background-color:#FFFFFF;");
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The size is unused when there is a parent. Declared after the window, the view is destroyed
    // first, so the window never deletes a child that the unique_ptr also owns.
    ShownView shown(QSize(), &window);
    layout->addWidget(shown.view.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(rendertest::waitComposed(shown.view.get()));
    // Grabs the whole window, so white would show through if the view left its area unpainted;
    // shown.drawn() below reads only the view's own framebuffer.
    const QImage image = uikit::grab(&window);
    EXPECT_TRUE(rendertest::near(rendertest::at(image, 100, 75), Qt::black, 0));
    EXPECT_TRUE(rendertest::barsBlack(shown.drawn(), QRect()));
}

// Follows one view through a run of repaints with running totals: requests and releases go from 5
// to 6 to 7 and then stay, while the frames shown stop at 6.
TEST(RenderView, everyFrameTakenIsReleasedOnceCountedAsShownAndOnlyAPendingRepaintPulls)
{
    // Taken first, because the log is shared with the other tests and only the increase counts.
    const size_t failuresBefore = logCount("CRenderYuv420p getYuvFrame failure!");
    ShownView shown(QSize(320, 240));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(shown.show(I420Picture::solid(320, 240, 120, 100, 180)));
    EXPECT_EQ(shown.player.framesTaken(), 5);
    EXPECT_EQ(shown.player.releases(), 5);
    EXPECT_EQ(shown.view->framesShown(), 5);

    {
        SCOPED_TRACE("the size changes: planes made anew, the frame still released");
        ASSERT_TRUE(shown.show(I420Picture::quadrants(321, 241, kQuadrants)));
        EXPECT_EQ(shown.player.releases(), 6);
        EXPECT_EQ(shown.view->framesShown(), 6);
    }
    const QColor kept = rendertest::at(shown.drawn(), 10, 10);
    {
        SCOPED_TRACE("no frame to take: released all the same, logged, the last picture kept");
        shown.player.clearPicture();
        ASSERT_TRUE(shown.repaint());
        // The failed attempt counts as a request and must be paired with a release, although no
        // picture was handed over.
        EXPECT_EQ(shown.player.frameRequests(), 7);
        EXPECT_EQ(shown.player.releases(), 7);
        EXPECT_EQ(logCount("CRenderYuv420p getYuvFrame failure!"), failuresBefore + 1);
        EXPECT_TRUE(rendertest::near(rendertest::at(shown.drawn(), 10, 10), kept, 0));
    }
    {
        SCOPED_TRACE("the controller destroyed its player: nothing asked, logged, the picture kept");
        // The view holds the address of this pointer, so clearing it is seen at the next repaint
        // without another SetLivePlayer().
        shown.slot = nullptr;
        ASSERT_TRUE(shown.repaint());
        EXPECT_EQ(shown.player.frameRequests(), 7);
        EXPECT_EQ(logCount("CRenderYuv420p getYuvFrame failure!"), failuresBefore + 2);
        EXPECT_TRUE(rendertest::near(rendertest::at(shown.drawn(), 10, 10), kept, 0));
        shown.slot = &shown.player;
    }
    {
        SCOPED_TRACE("resize and expose repaint without a pull");
        // A fresh picture is on offer, so a repaint that pulled by mistake would succeed and raise
        // the request count above 7.
        shown.player.setPicture(I420Picture::solid(320, 240, 90, 130, 110));
        shown.view->setFixedSize(300, 200);
        ASSERT_TRUE(rendertest::waitComposed(shown.view.get()));
        shown.view->hide();
        shown.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.view.get()));
        ASSERT_TRUE(rendertest::waitComposed(shown.view.get()));
        EXPECT_EQ(shown.player.frameRequests(), 7);
    }
    {
        SCOPED_TRACE("a cleared flag: the repaint draws the kept planes");
        shown.view->RequestRepaint();
        // No events run between the two calls, so the flag is cleared before the scheduled paint
        // can act on it.
        shown.view->ClearFrameFlag();
        ASSERT_TRUE(rendertest::waitComposed(shown.view.get()));
        EXPECT_EQ(shown.player.frameRequests(), 7);
    }
    EXPECT_EQ(shown.view->framesShown(), 6) << "failed pulls, resizes, exposes and cleared flags show nothing new";
    // Deletes the view while the player still lives, so a frame given back only on destruction
    // would be counted as well.
    shown.view.reset();
    EXPECT_EQ(shown.player.frameRequests(), shown.player.releases()) << "nothing held after deletion";
}

// Moving a QOpenGLWidget to another top-level window normally gives it a new context, and textures
// of the old one are lost. The view must draw the paused picture again from what it kept itself.
TEST(RenderView, aPausedPictureKeepsItsColourAcrossNewContexts)
{
    QWidget first;
    QWidget second;
    for (QWidget* window : {&first, &second}) {
        window->setFixedSize(320, 240);
        window->setLayout(new QVBoxLayout);
        window->layout()->setContentsMargins(0, 0, 0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // Created after both windows, so the view is destroyed before whichever window is its parent
    // at the end.
    ShownView shown(QSize(), &first);
    first.layout()->addWidget(shown.view.get());
    ASSERT_TRUE(shown.show(I420Picture::quadrants(320, 240, kQuadrants)));
    // Quadrant 3 is bottom-right, and (240, 180) is its centre in a 320 x 240 picture.
    const QColor expected = quadrantColour(3);
    EXPECT_TRUE(rendertest::near(rendertest::at(shown.drawn(), 240, 180), expected));
    shown.player.clearPicture();  // paused: nothing new to take
    for (int round = 0; round < 3; ++round) {
        for (QWidget* window : {&second, &first}) {
            SCOPED_TRACE("round " + std::to_string(round) + (window == &second ? " there" : " back"));
            // addWidget() changes the parent. The loop starts with the other window, so each of
            // the six passes is a real move.
            window->layout()->addWidget(shown.view.get());
            // Changing the parent hides a widget, and only a visible view is composed; without
            // this the wait below could time out.
            shown.view->show();
            ASSERT_TRUE(rendertest::waitComposed(shown.view.get()));
            const QImage image = uikit::grab(window);
            EXPECT_TRUE(rendertest::near(rendertest::at(image, 240, 180), expected))
                << rendertest::at(image, 240, 180).name().toStdString();
        }
    }
    // Only the first picture was ever taken, so the colours after the moves cannot come from a new
    // pull.
    EXPECT_EQ(shown.player.framesTaken(), 1);
}
