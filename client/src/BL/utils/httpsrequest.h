#pragma once

// The blocking HTTPS client of the account server and the digests, AES, Base64 and
// field-scramble routines its protocol needs. Every function keeps no state between calls
// and may run on any thread at the same time (pool jobs and the GUI thread both call them).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "Common/SharedTexts.h"

// Account-server protocol version, sent as the "pcv" header.
inline constexpr const char* kAccountProtocolVersion = shared_text::PROTOCOL_VERSION;

// The identity header values of this installation (deployment settings); the blocking
// transport and the asynchronous handler send the same ones.
struct AccountServerIdentity {
    std::string pcv = kAccountProtocolVersion;
    std::string appId;
    std::string projectId;
    std::string appSecret;
};
AccountServerIdentity accountServerIdentity();

// ---- transport: one complete exchange per call, the answer body as result ----

// POST of body with the JSON content type; an empty body goes out as a GET.
std::string httpsPost(const QString& url, const QByteArray& body);
// POST with the "Token:" header; formFlavour 0 sends the JSON content type, any other
// value the form content type.
std::string httpsPostToken(const QString& url, const QString& token, const QString& body,
                           int formFlavour);
// Multipart POST: the optional "feature" part, then the file as "avatarFile" (image/png).
std::string httpsPostAvatar(const QString& url, const QString& token, const QString& filePath,
                            const QString& feature);
// GET with the "token:" header.
std::string httpsGetToken(const QString& url, const QString& token);
// libcurl write callback of every form: appends the chunk to the std::string in userdata.
size_t CurlWriteToString(void* chunk, size_t size, size_t count, void* userdata);

// An answer or body as it may be logged: the values of "access_token" and "auth_code"
// replaced by the mask.
std::string MaskSecretsInAnswer(const std::string& text);
// What stands in a log line in place of a password, token, code or secret.
inline constexpr const char* kLogMask = "******";

// ---- digests and encodings; hex is always lowercase ----

std::string Base64Encode(const std::vector<unsigned char>& bytes);
std::string Md5Hex(const std::string& text);
std::string Md5Hex16(const std::string& text);
std::string Sha256Hex(const std::string& text);
std::string BytesToHex(const std::vector<unsigned char>& bytes);
// False for an odd length (nothing written); otherwise one byte per pair of characters.
bool HexToBytes(const std::string& hex, std::vector<unsigned char>* out);
// Empty when length is below the input's size; otherwise zero bytes appended up to length.
std::vector<unsigned char> PadBytes(const std::vector<unsigned char>& bytes, int length);
// The first 16 bytes of text, the remaining places filled with the deployment's filler byte.
std::vector<unsigned char> MakeAesKey16(const std::string& text);
// AES-128-CBC of text followed by zero bytes up to the next multiple of 16 above its length;
// lowercase hex of the ciphertext. Empty when the key or iv is not 16 bytes or text exceeds
// 47 bytes.
std::string AesCbcEncrypt(const std::string& text, const std::string& key, const std::string& iv);
// Five MD5 applications over (key padded to a multiple of 4) + SHA-1(text); 32 hex digits,
// or empty on failure.
std::string MakePasswordDigest(const std::string& text, const std::string& key);
// Wall clock in milliseconds since 1970-01-01 00:00 UTC.
int64_t CurrentTimeMs();
// This application's identifier of the machine: 32 lowercase hex digits derived from the
// system's machine id with a keyed hash (never the machine id itself), the same on every
// call; empty when the system has no readable machine id.
std::string GetMachineUuid();

// ---- account-server signatures ----

// Envelope "sig": MD5 hex of the SHA-256 hex of the Base64 of dataText + decimal time.
std::string MakeBodySignature(const std::string& dataText, int64_t time);
// Sign-in "signature" over the main account, the password, the time and the compact devinfo
// text (final line feed included), with the deployment's salt and version text.
std::string MakeLoginSignature(const std::string& account, const std::string& password,
                               int64_t time, const std::string& devinfoText);

// 13 passes of Base64 each followed by the deployment's two-character scramble suffix.
QString EncodeUserField(const QString& text);
QString DecodeUserField(const QString& text);
