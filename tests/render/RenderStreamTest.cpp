// Pictures of the test cloud's live streams drawn by a view, compared with the shader's
// formula applied to the very bytes the view took (a forwarding player keeps a copy).

#include <atomic>
#include <functional>
#include <memory>

#include <QTimer>

#include <gtest/gtest.h>

#include "MediaSetup.h"
#include "RenderTestSupport.h"
#include "TestCloud.h"
#include "UiKit.h"
#include "zymedia/ZyMedia.h"

using testsupport::I420Picture;

namespace {

class FrameFlag final : public IZyPlayerCallback, public IZyPlayerExternalRenderCallback {
public:
    void onError(ZyPlayerError error, int index) override { ++errors; }
    void onPlayerStateChange(int state, int index) override {}
    void onVideoFrameUpdate(int width, int height, int64_t ms, int index) override { ready = true; }
    std::atomic<bool> ready{false};
    std::atomic<int> errors{0};
};

using Sample = std::function<std::array<int, 3>(const I420Picture&, int x, int y)>;

// Points where luma and chroma are even around (so filtering cannot blur them), and the
// share of those whose drawn colour is off the formula by more than 3 of 255.
struct Comparison {
    int points = 0;
    int off = 0;
};

bool even(const I420Picture& p, int x, int y)
{
    const int cx = x / 2;
    const int cy = y / 2;
    if (x < 2 || y < 2 || x + 2 >= p.width || y + 2 >= p.height || cx + 1 >= p.width / 2 || cy + 1 >= p.height / 2)
        return false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (std::abs(p.y(x + dx, y + dy) - p.y(x, y)) > 1)
                return false;
            if (std::abs(p.u(cx + dx, cy + dy) - p.u(cx, cy)) > 1 || std::abs(p.v(cx + dx, cy + dy) - p.v(cx, cy)) > 1)
                return false;
        }
    return true;
}

Comparison compare(const QImage& drawn, const I420Picture& picture, const Sample& sample)
{
    Comparison result;
    for (int y = 0; y < picture.height; y += 6)
        for (int x = 0; x < picture.width; x += 6) {
            if (!even(picture, x, y))
                continue;
            const auto yuv = sample(picture, x, y);
            ++result.points;
            result.off += !rendertest::near(rendertest::at(drawn, x, y), testsupport::shaderColour(yuv[0], yuv[1], yuv[2]));
        }
    return result;
}

std::unique_ptr<testsupport::TestCloud> g_cloud;

class RenderStream : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        g_cloud = testsupport::startMediaCloud(&error);
        ASSERT_TRUE(g_cloud) << error;
    }
    static void TearDownTestSuite() { g_cloud.reset(); }
};

}  // namespace

TEST_F(RenderStream, picturesFromTheCloudShowTheFormulaOfTheirOwnBytes)
{
    struct Row {
        const char* device;
        int stream;
        QSize size;
        bool patterned;  // varies from top to bottom: a flip shows too
    };
    const Row rows[] = {{"solid01", 0, {320, 240}, false}, {"cam01", 1, {640, 360}, true}};
    const Sample asDrawn = [](const I420Picture& p, int x, int y) {
        return std::array<int, 3>{p.y(x, y), p.u(x / 2, y / 2), p.v(x / 2, y / 2)};
    };
    const Sample swapped = [](const I420Picture& p, int x, int y) {
        return std::array<int, 3>{p.y(x, y), p.v(x / 2, y / 2), p.u(x / 2, y / 2)};
    };
    const Sample flipped = [](const I420Picture& p, int x, int y) {
        const int fy = p.height - 1 - y;
        return std::array<int, 3>{p.y(x, fy), p.u(x / 2, fy / 2), p.v(x / 2, fy / 2)};
    };
    // V read where U starts (offset width x height instead of width x height x 5 / 4).
    const Sample vAtU = [](const I420Picture& p, int x, int y) {
        return std::array<int, 3>{p.y(x, y), p.u(x / 2, y / 2), p.u(x / 2, y / 2)};
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.device);
        FrameFlag flag;
        IZyLivePlayer* real = createZyLivePlayer();
        real->setCallback(&flag, 0);
        real->setExternalRender(true, false, &flag, 0);
        testsupport::ForwardingLivePlayer forwarding(real, true);
        IZyLivePlayer* slot = &forwarding;
        rendertest::ShownView shown(row.size);
        shown.view->SetLivePlayer(&slot);
        // The render tick of a play controller.
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (flag.ready.exchange(false))
                shown.view->RequestRepaint();
        });
        tick.start(30);
        real->setDataSource(row.device, row.stream);
        ASSERT_EQ(real->start(), 0);
        EXPECT_TRUE(uikit::waitFor([&] { return forwarding.framesShown() >= 15; }, 10000));
        tick.stop();
        real->stop();
        const QImage drawn = shown.drawn();
        const I420Picture picture = forwarding.lastPicture();
        destroyZyLivePlayer(&real);
        ASSERT_EQ(QSize(picture.width, picture.height), row.size);

        const Comparison seen = compare(drawn, picture, asDrawn);
        EXPECT_GE(seen.points, 20);
        EXPECT_EQ(seen.off, 0) << seen.points << " points compared";
        // The tolerance tells the faults apart: each would be off at many points.
        EXPECT_GT(compare(drawn, picture, swapped).off, seen.points / 2) << "U and V swapped";
        EXPECT_GT(compare(drawn, picture, vAtU).off, seen.points / 2) << "V read at U's offset";
        if (row.patterned) {
            EXPECT_GT(compare(drawn, picture, flipped).off, seen.points / 10) << "upside down";
        }
        EXPECT_EQ(flag.errors.load(), 0);
    }
}
