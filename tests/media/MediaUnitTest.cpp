// The parts of zymedia that need no stream: addresses and the picture ring.
#include <gtest/gtest.h>

#include "FrameRing.h"
#include "MediaConfig.h"

using namespace zymedia;

// Checks buildUrl and redactUrl on plain strings, then drives FrameRing as one writer and one
// reader would. The address tests fill a ZyMediaConfig by hand and read both the returned address
// and the result code. The ring tests go through beginWrite, commit, acquire and release, with
// clear standing for a new start; the slot that beginWrite hands out has to go back to commit.
TEST(MediaAddressTest, everyValueIsPercentEncodedIntoItsTemplate)
{
    ZyMediaConfig config;
    config.liveTemplate = "https://h/live?device={device}&stream={stream}";
    config.cloudRecordTemplate = "https://h/rec/{device}?file={file}";
    config.sdRecordTemplate = "https://h/sd?d={device}&b={begin}&e={end}";
    config.talkTemplate = "https://h/talk?device={device}";
    struct Row {
        const char* name;
        SourceSpec source;
        const char* url;
    };
    // The device id carries a literal {file}. Its braces must come out as %7B and %7D, so a
    // substituted value cannot be taken for another placeholder.
    SourceSpec live{SourceSpec::Live, "a b&c=d/{file}", 1, "", 0, 0, 0};
    SourceSpec cloud{SourceSpec::Cloud, "cam", 0, "x?y#z\xC3\xA9.mp4", 0, 0, 0};
    SourceSpec sd{SourceSpec::SdCard, "cam~1._-", 0, "", 100, 200, 0};
    SourceSpec talk{SourceSpec::Talk, "%41", 0, "", 0, 0, 0};
    Row rows[] = {
        {"reservedCharacters", live, "https://h/live?device=a%20b%26c%3Dd%2F%7Bfile%7D&stream=1"},
        {"queryAndUnicode", cloud, "https://h/rec/cam?file=x%3Fy%23z%C3%A9.mp4"},
        {"unreservedStay", sd, "https://h/sd?d=cam~1._-&b=100&e=200"},
        {"percentItself", talk, "https://h/talk?device=%2541"},
    };
    for (const Row& row : rows) {
        // Preset to a value other than the expected one, so the check below holds only if buildUrl
        // writes the result itself.
        int result = -99;
        EXPECT_EQ(buildUrl(row.source, config, &result), row.url) << row.name;
        EXPECT_EQ(result, kZyOk) << row.name;
    }
}

TEST(MediaAddressTest, missingPartsAreRefused)
{
    ZyMediaConfig config;
    config.liveTemplate = "https://h/live?device={device}";
    int result = 0;
    EXPECT_TRUE(buildUrl(SourceSpec{SourceSpec::Live, "", 0, "", 0, 0, 0}, config, &result).empty());
    EXPECT_EQ(result, kZyBadArgument);
    // This source is complete, but the config has no cloudRecordTemplate, hence a different code
    // from the empty device id above.
    EXPECT_TRUE(buildUrl(SourceSpec{SourceSpec::Cloud, "cam", 0, "f", 0, 0, 0}, config, &result).empty());
    EXPECT_EQ(result, kZyNotConfigured);
    // Begin equals end, an empty span. sdRecordTemplate is unset too, so the arguments must be
    // judged before the template for this code to come out.
    EXPECT_TRUE(buildUrl(SourceSpec{SourceSpec::SdCard, "cam", 0, "", 200, 200, 0}, config, &result).empty());
    EXPECT_EQ(result, kZyBadArgument);
}

TEST(MediaAddressTest, loggedAddressesLoseTheirQuery)
{
    EXPECT_EQ(redactUrl("https://h:1/media/live?device=secret&stream=0"), "https://h:1/media/live?...");
    EXPECT_EQ(redactUrl("https://h/a#frag"), "https://h/a?...");
    EXPECT_EQ(redactUrl("https://h/a"), "https://h/a");
}

TEST(FrameRingTest, layoutPutsTheChromaPlanesWhereReadersComputeThem)
{
    // 1281 x 721: U at w * h, V at w * h * 5 / 4, each (w / 2) x (h / 2).
    EXPECT_EQ(FrameRing::bytesFor(1281, 721), 1281u * 721 * 5 / 4 + 640u * 360);
    // Even sides need no rounding: 640 x 360 = 230400 bytes of Y plus two planes of 320 x 180 =
    // 57600 give 345600.
    EXPECT_EQ(FrameRing::bytesFor(640, 360), 640u * 360 * 3 / 2);
}

TEST(FrameRingTest, writerNeverTakesTheHeldOrNewestPicture)
{
    FrameRing ring;
    ZyYuvFrame frame;
    EXPECT_FALSE(ring.acquire(&frame));
    EXPECT_EQ(frame.data, nullptr);
    int slot = -1;
    uint8_t* first = ring.beginWrite(4, 2, &slot);
    first[0] = 1;
    ring.commit(slot, 10);
    ASSERT_TRUE(ring.acquire(&frame));
    EXPECT_EQ(frame.data, first);
    EXPECT_EQ(frame.timestampMs, 10);
    for (int i = 0; i < 20; ++i) {
        uint8_t* next = ring.beginWrite(4, 2, &slot);
        ASSERT_NE(next, nullptr) << "the writer never waits for a reader";
        EXPECT_NE(next, first) << "a held picture is never overwritten";
        next[0] = 2;
        ring.commit(slot, 20 + i);
    }
    EXPECT_EQ(first[0], 1);
    ring.release();
    ZyYuvFrame newest;
    ASSERT_TRUE(ring.acquire(&newest));
    // The loop's last commit carried 20 + 19 = 39: acquire goes straight to the newest picture and
    // skips those in between.
    EXPECT_EQ(newest.timestampMs, 39);
    ring.release();
    ring.clear();
    EXPECT_FALSE(ring.acquire(&newest));
}

TEST(FrameRingTest, pictureBegunBeforeAClearIsNotHandedOut)
{
    // A stopped session's decoder may still finish a picture after the next start cleared
    // the ring; that picture must not show up as the new session's.
    FrameRing ring;
    int slot = -1;
    ASSERT_NE(ring.beginWrite(4, 2, &slot), nullptr);
    ring.clear();
    ring.commit(slot, 10);
    ZyYuvFrame frame;
    EXPECT_FALSE(ring.acquire(&frame));
    std::vector<uint8_t> copy;
    int width = 0;
    int height = 0;
    EXPECT_FALSE(ring.copyNewest(&copy, &width, &height));
    // The dropped commit must not block the ring: a picture begun after the clear is handed out as
    // usual.
    ASSERT_NE(ring.beginWrite(4, 2, &slot), nullptr);
    ring.commit(slot, 20);
    ASSERT_TRUE(ring.acquire(&frame));
    EXPECT_EQ(frame.timestampMs, 20);
    ring.release();
}
