#pragma once

// Readers of the account server's answers: the result code and what each operation takes
// from its answer. Pure functions of the answer text (apart from their log lines), so
// they may run on any thread. An answer is usable only as exactly one JSON object whose
// "resp_code" is a whole number; anything else, also a text the reader gives up on, reads
// as unusable: "-1" (-1), or the empty text for the code requests and the main account.

#include <string>

#include <QString>

#include "AccountRecords.h"

namespace AccountAnswers {

// The sign-in: its code text and, for "0" with a "data" object, the login's values.
struct LoginAnswer {
    std::string code;
    bool bHasData = false;
    std::string accessToken;
    std::string expiredTime;
    std::string authCode;
};
LoginAnswer ReadLogin(const std::string& answer);

// The main account of "/app/GetMainAccount"; empty unless the code is "0".
std::string ReadMainAccount(const std::string& answer);
// The code of a verification-code request or its confirmation; empty when unusable.
std::string ReadCodeAnswer(const std::string& answer);
// The account record into info (only when every text member is a text, info untouched
// otherwise, and *recordRead says which); the integer code, -1 for an unusable answer or
// such a half record.
int ReadAccountInfo(const std::string& answer, AccountInfo_t& info, bool* recordRead = nullptr);
std::string ReadNicknameAnswer(const std::string& answer);
// The new picture address into url on "0" with a text "data"; "-1" when "data" is no text.
std::string ReadPortraitAnswer(const std::string& answer, QString& url);
std::string ReadCustomerConfig(const std::string& answer, CustomerConfigInfo_t& info);
std::string ReadVersionUpgrade(const std::string& answer, UpgradeInfo_t& info);

}  // namespace AccountAnswers
