// One answer text through every reader of the account server's answers.

#include "AccountAnswers.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::prepare();
    const std::string answer = fuzzsupport::text(data, size);
    const AccountAnswers::LoginAnswer login = AccountAnswers::ReadLogin(answer);
    // Data may come only with code "0". The trap ends the process, so the fuzzer records a broken
    // rule as a crash.
    if (login.bHasData && login.code != "0")
        __builtin_trap();
    // The results from here on are dropped: the readers only have to get through the text without
    // crashing.
    AccountAnswers::ReadMainAccount(answer);
    AccountAnswers::ReadCodeAnswer(answer);
    AccountInfo_t info;
    AccountAnswers::ReadAccountInfo(answer, info);
    AccountAnswers::ReadNicknameAnswer(answer);
    QString url;
    AccountAnswers::ReadPortraitAnswer(answer, url);
    CustomerConfigInfo_t config;
    AccountAnswers::ReadCustomerConfig(answer, config);
    UpgradeInfo_t upgrade;
    AccountAnswers::ReadVersionUpgrade(answer, upgrade);
    return 0;
}
