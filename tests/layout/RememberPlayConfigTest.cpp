// The remembered live layout in a real data folder: what a read makes of every kind of
// file, the exact bytes a write leaves, a folder that cannot be written, and writers on
// pool threads racing a reader.

#include <atomic>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "AppPaths.h"
#include "LogCapture.h"
#include "RememberPlayConfig.h"
#include "TempHome.h"

namespace {

const char kNotFound[] = "Can't find RememberPlay.json to [Read], Please check file location! :";
const char kNotWritten[] = "Can't open RememberPlay.json to [ReadWrite]! :";
const char kBadNode[] = "Parsing a single node failed";

// Counts lines, not occurrences: a line with the text twice adds one. Lines of earlier steps count
// too, so the tests compare with a number taken beforehand.
size_t logCount(const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : testsupport::logLines())
        n += line.find(text) != std::string::npos;
    return n;
}

RememberPlayConfig* config()
{
    return RememberPlayConfig::getInstance();
}

// The file is closed when the function ends, so the bytes are on disk before the caller reads them
// through the config.
void store(const QByteArray& content)
{
    QDir().mkpath(AppPaths::DataFolder() + "/config");
    QFile file(RememberPlayConfig::FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A missing file and an empty one both give an empty array.
QByteArray stored()
{
    QFile file(RememberPlayConfig::FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets bPlaying on each item although the file has no place for it; the byte comparison in the
// writing test shows that it is left out.
RememberPlayInfo_t layout(int count, std::initializer_list<std::pair<int, const char*>> items)
{
    RememberPlayInfo_t info;
    info.count = count;
    for (const auto& item : items) {
        RememberPlayItem_t entry;
        entry.index = item.first;
        entry.iot = item.second;
        entry.bPlaying = true;
        info.list.append(entry);
    }
    return info;
}

// One line to compare with: count 9 with A at 0 and B at 3 gives "9: 0=A 3=B". bPlaying is not
// part of it.
std::string describe(const RememberPlayInfo_t& info)
{
    std::string text = std::to_string(info.count) + ":";
    for (const RememberPlayItem_t& item : info.list)
        text += " " + std::to_string(item.index) + "=" + item.iot.toStdString();
    return text;
}

}  // namespace

TEST(RememberPlayConfig, readingGivesWhatTheFileHoldsAndAnEmptyLayoutForAnythingElse)
{
    // badNodes is the number of log lines the read may add, one for each list entry that is not an
    // object.
    struct Row {
        const char* shows;
        QByteArray content;
        const char* read;
        int badNodes;
    };
    // Wrong types fall back one by one: a count of 6.5 or "6" reads as 0, a list that is an object
    // reads as empty beside a good count of 6, and an item without a usable index or iot gets 0 or
    // an empty text. The count is not compared with the list, so 1 with two items stays as it is.
    // The junk row gives its length, 7, because its first byte is zero and would end a plain C
    // string.
    const Row rows[] = {
        {"two windows of nine", R"({"count": 9, "list": [{"index": 0, "iot": "A"}, {"index": 3, "iot": "B"}]})",
         "9: 0=A 3=B", 0},
        {"a number between two windows is skipped",
         R"({"count": 4, "list": [{"index": 1, "iot": "A"}, 7, {"index": 2, "iot": "B"}]})", "4: 1=A 2=B", 1},
        {"a count with a fraction", R"({"count": 6.5, "list": []})", "0:", 0},
        {"a count as text", R"({"count": "6", "list": []})", "0:", 0},
        {"a list that is no array", R"({"count": 6, "list": {"index": 1, "iot": "A"}})", "6:", 0},
        {"missing and mistyped item keys", R"({"count": 1, "list": [{"iot": 5}, {"index": 4}]})", "1: 0= 4=", 0},
        {"stored as it is, unchecked",
         R"({"count": 1, "list": [{"index": 30, "iot": ""}, {"index": 30, "iot": "C"}]})", "1: 30= 30=C", 0},
        {"an empty file", "", "0:", 0},
        {"a file cut short", R"({"count": 9, "list": [{"index": 0, "iot": "A"})", "0:", 0},
        {"junk", QByteArray("\x00\xff\x13junk", 7), "0:", 0},
        {"text that is no JSON", "count=9", "0:", 0},
        {"an array, not an object", R"([{"count": 9}])", "0:", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        store(row.content);
        // Both numbers are taken after the file is stored and before the read, so the differences
        // belong to this row's read alone.
        const size_t logged = testsupport::logLines().size();
        const size_t badNodes = logCount(kBadNode);
        EXPECT_EQ(describe(config()->GetRememberPlayInfo()), row.read);
        EXPECT_EQ(logCount(kBadNode), badNodes + row.badNodes);
        EXPECT_EQ(testsupport::logLines().size(), logged + row.badNodes) << "nothing else is logged";
    }

    // A missing file reads as an empty layout too, but unlike an empty or broken file it adds a
    // log line, which names the path.
    QFile::remove(RememberPlayConfig::FilePath());
    const size_t notFound = logCount(std::string(kNotFound) + RememberPlayConfig::FilePath().toStdString());
    EXPECT_EQ(describe(config()->GetRememberPlayInfo()), "0:");
    EXPECT_EQ(logCount(std::string(kNotFound) + RememberPlayConfig::FilePath().toStdString()), notFound + 1);
}

TEST(RememberPlayConfig, writingLeavesQtsIndentedBytesAndTheSameBytesEveryTime)
{
    // Without the folder, the write has to make it before it can make the file.
    QDir(AppPaths::DataFolder() + "/config").removeRecursively();
    config()->SetRememberPlayInfo(layout(9, {{0, "A"}, {3, "B"}}));
    const QByteArray twoWindows = "{\n"
                                  "    \"count\": 9,\n"
                                  "    \"list\": [\n"
                                  "        {\n"
                                  "            \"index\": 0,\n"
                                  "            \"iot\": \"A\"\n"
                                  "        },\n"
                                  "        {\n"
                                  "            \"index\": 3,\n"
                                  "            \"iot\": \"B\"\n"
                                  "        }\n"
                                  "    ]\n"
                                  "}\n";
    EXPECT_EQ(stored().toStdString(), twoWindows.toStdString()) << "the folder is made, the flag not written";
    // The second write goes over an existing file: appended or reordered output would show as
    // different bytes.
    config()->SetRememberPlayInfo(layout(9, {{0, "A"}, {3, "B"}}));
    EXPECT_EQ(stored(), twoWindows);

    // This layout is shorter than the one in the file, so bytes left over from the longer text
    // would show in the comparison.
    config()->SetRememberPlayInfo(layout(6, {}));
    EXPECT_EQ(stored().toStdString(), "{\n"
                                      "    \"count\": 6,\n"
                                      "    \"list\": [\n"
                                      "    ]\n"
                                      "}\n");
    EXPECT_EQ(describe(config()->GetRememberPlayInfo()), "6:");
}

TEST(RememberPlayConfig, aFolderThatCannotBeWrittenIsLoggedAndTheCallReturns)
{
    // A regular file where the folder should be: no user, root included, can write there.
    const QString folder = AppPaths::DataFolder() + "/config";
    // The folder has to go first, or the blocker could not be created under its name.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const std::string line = std::string(kNotWritten) + RememberPlayConfig::FilePath().toStdString();
    const size_t before = logCount(line);
    config()->SetRememberPlayInfo(layout(4, {{0, "A"}}));
    EXPECT_EQ(logCount(line), before + 1);
    // Takes the blocker away, so that later writes can make the folder again.
    QFile::remove(folder);
}

// Each layout can be checked by itself: writer 3 stores count 3 with dev3-0, dev3-1 and dev3-2. A
// read that mixes two writers has a wrong number of items or an iot with another writer's number.
TEST(RememberPlayConfig, sixteenWritersOnPoolThreadsNeverLetAReaderSeeHalfALayout)
{
    // Gives the reader a layout of the same pattern before the first writer gets to run, so a
    // count of 0 is a failure from the first read on.
    config()->SetRememberPlayInfo(layout(1, {{0, "dev1-0"}}));
    const size_t failedBefore = logCount(kNotWritten);
    std::atomic<int> writersDone{0};
    for (int writer = 1; writer <= 16; ++writer) {
        QThreadPool::globalInstance()->start([writer, &writersDone] {
            RememberPlayInfo_t info;
            info.count = writer;
            for (int i = 0; i < writer; ++i) {
                RememberPlayItem_t item;
                item.index = i;
                item.iot = QString("dev%1-%2").arg(writer).arg(i);
                info.list.append(item);
            }
            for (int round = 0; round < 20; ++round)
                config()->SetRememberPlayInfo(info);
            ++writersDone;
        });
    }
    int reads = 0;
    // Reads go on until the last writer is done, and at least 50 times if the writers are quicker.
    while (writersDone.load() < 16 || reads < 50) {
        const RememberPlayInfo_t read = config()->GetRememberPlayInfo();
        ++reads;
        // A file caught empty or cut short would read as count 0, which is outside 1 to 16.
        ASSERT_TRUE(read.count >= 1 && read.count <= 16) << describe(read);
        ASSERT_EQ(read.list.size(), read.count) << describe(read);
        for (int i = 0; i < read.list.size(); ++i)
            ASSERT_EQ(read.list[i].iot, QString("dev%1-%2").arg(read.count).arg(i)) << describe(read);
    }
    // A task raises the counter before it has returned, so the pool itself is waited for as well.
    QThreadPool::globalInstance()->waitForDone();
    // No write may have failed to open the file while the others were at work.
    EXPECT_EQ(logCount(kNotWritten), failedBefore);
}

int main(int argc, char** argv)
{
    // Comes before the first use of the data folder and, being declared first, is destroyed after
    // the application object.
    testsupport::TempHome home;
    QCoreApplication app(argc, argv);
    // The data folder exists from the client's start-up on.
    QDir().mkpath(AppPaths::DataFolder());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
