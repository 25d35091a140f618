#pragma once

// How an account is shown to someone looking over the user's shoulder: the e-mail
// address and the phone number with their middle hidden. Plain functions; any thread.

#include <QString>

// The local part hidden but for its first character and, from two characters on, its
// last: "a@x.com" -> "a***@x.com", "abcd@x.com" -> "a***d@x.com"; masked at the first "@".
// An address without "@", or one that starts with "@", comes back unchanged.
QString MaskEmail(const QString& sMail);

// A number of decimal digits only: its first three characters, "****", then everything
// from the eighth on ("13812345678" -> "138****5678", "12345" -> "123****"). Anything
// else, an empty text included, comes back unchanged.
QString MaskPhone(const QString& sPhone);

// Whether the text is one or more decimal digits.
bool IsAllDigits(const QString& sText);
