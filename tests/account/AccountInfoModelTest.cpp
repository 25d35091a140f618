// The signed-in account model: default record, one instance, whole-record copies.

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AccountInfoModel.h"

namespace {

// Derives each field it sets from n, so a reader can rebuild the expected record from status
// alone: n = 3 gives "user3", "token3" and is_email true.
AccountInfo_t recordFor(int n)
{
    AccountInfo_t info;
    const QString tag = QString::number(n);
    info.avatar_url = "https://pictures.example.com/" + tag;
    info.nick_name = "nick" + tag;
    info.user_id = "user" + tag;
    info.account = "account" + tag;
    info.is_email = n % 2 == 1;
    info.status = n;
    info.terminal_manage = n;
    info.token = "token" + tag;
    return info;
}

// The empty-record half holds only while nothing in the process has stored a record, so this test
// has to run before the next one, which leaves its last record in the shared instance.
TEST(AccountInfoModelTest, firstUsersShareOneInstanceAndSeeTheEmptyRecord)
{
    // Each thread writes its own slot and all are joined before the slots are read, so no lock is
    // needed.
    std::vector<AccountInfoModel*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = AccountInfoModel::getInstance(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(std::set<AccountInfoModel*>(seen.begin(), seen.end()).size(), 1u);

    const AccountInfo_t info = AccountInfoModel::getInstance()->GetAccountInfo();
    EXPECT_TRUE(info.avatar_url.isEmpty() && info.nick_name.isEmpty() && info.user_id.isEmpty()
                && info.account.isEmpty() && info.phone.isEmpty() && info.mail.isEmpty()
                && info.area_name.isEmpty() && info.country_code.isEmpty() && info.identity_id.isEmpty()
                && info.token.isEmpty());
    EXPECT_FALSE(info.is_email);
    EXPECT_FALSE(info.is_bind_dev);
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.terminal_manage, 0);
}

TEST(AccountInfoModelTest, readersAlwaysGetOneWholeRecord)
{
    AccountInfoModel* model = AccountInfoModel::getInstance();
    // Stored before the readers start: the default record also has status 0 but no "user0", and
    // would count as mixed.
    model->SetAccountInfo(recordFor(0));
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                const AccountInfo_t info = model->GetAccountInfo();
                // The copy names its own expected values: status 7 together with "user6" would
                // show that a read had overlapped a write.
                const AccountInfo_t expected = recordFor(info.status);
                if (info.user_id != expected.user_id || info.token != expected.token
                    || info.nick_name != expected.nick_name || info.is_email != expected.is_email)
                    ++mixed;
            }
        });
    }
    for (int n = 1; n <= 2000; ++n)
        model->SetAccountInfo(recordFor(n));
    // Set after the last write, so the readers keep running through all 2000 replacements.
    done = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(mixed.load(), 0);
    // Kept until the next replacement, whatever happens in between.
    EXPECT_EQ(model->GetAccountInfo().user_id, "user2000");
}

}  // namespace
