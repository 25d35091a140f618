// Process-wide singletons: one construction under concurrent first use, destruction in
// reverse order of creation at a normal exit.
#include <atomic>
#include <chrono>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "ConfigMgr.h"
#include "CountryCodeConfig.h"
#include "SingletonTemplate.h"

namespace {

// Checks that a singleton is built once when several threads ask for it first, and that singletons
// die in reverse order of creation. Eight threads wait at a flag, call getInstance() together and
// must get the same address. For the order, a forked child creates three instances and exits, and
// their destructors send letters through a pipe to the parent.
std::atomic<int> g_constructions{0};
int g_orderPipe = -1;

class SlowToBuild final : public SingletonTemplate<SlowToBuild> {
    friend class SingletonTemplate<SlowToBuild>;
    SlowToBuild()
    {
        ++g_constructions;
        // Keeps the other threads' first calls inside the construction.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
};

// Each letter makes a separate class and so a separate singleton with its own lifetime.
template <char Name>
class Recorded final : public SingletonTemplate<Recorded<Name>> {
    friend class SingletonTemplate<Recorded<Name>>;
    Recorded() = default;
    ~Recorded() override
    {
        // A template argument has no address, so write() needs this copy.
        const char name = Name;
        if (g_orderPipe >= 0)
            (void)!write(g_orderPipe, &name, 1);
    }
};

template <typename Get>
void expectOneInstanceFromEightThreads(Get get)
{
    std::atomic<bool> go{false};
    std::vector<const void*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop changes it while the thread runs. Each
        // thread writes its own element of a vector that does not grow, so no lock is needed.
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            seen[i] = get();
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (const void* instance : seen) {
        EXPECT_NE(instance, nullptr);
        EXPECT_EQ(instance, seen[0]);
    }
}

}  // namespace

TEST(SingletonTest, concurrentFirstCallsConstructOnceAndShareTheInstance)
{
    expectOneInstanceFromEightThreads([] { return static_cast<const void*>(SlowToBuild::getInstance()); });
    EXPECT_EQ(g_constructions.load(), 1);
    expectOneInstanceFromEightThreads([] { return static_cast<const void*>(ConfigMgr::getInstance()); });
    expectOneInstanceFromEightThreads([] { return static_cast<const void*>(CountryCodeConfig::getInstance()); });
}

TEST(SingletonTest, laterInstancesAreDestroyedFirstAtExit)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        g_orderPipe = fds[1];
        Recorded<'A'>::getInstance();
        Recorded<'B'>::getInstance();
        Recorded<'C'>::getInstance();
        // std::exit() destroys static objects; _exit() would skip them and send nothing.
        std::exit(0);
    }
    // While the parent keeps its own write end open, the read loop below would not see the end of
    // the data.
    close(fds[1]);
    std::string order;
    char c;
    while (read(fds[0], &c, 1) == 1)
        order += c;
    close(fds[0]);
    int status = 0;
    ASSERT_TRUE(testsupport::waitForPid(child, std::chrono::seconds(10), &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(order, "CBA");
}
