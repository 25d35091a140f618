/*
 * Sends requests to the account server through libcurl and makes the digests, signatures and
 * scrambled fields that go with them. Each request function builds its header lines and a body
 * setter and hands both to exchange(), which runs one blocking transfer on a handle of its own and
 * returns the answer text. The signature functions are chains of the small digest, padding and hex
 * helpers, so a change in one helper changes every value built on it. Identity, salts and fillers
 * are read from the current deployment on each call, not cached here.
 */
#include "httpsrequest.h"

#include <chrono>
#include <exception>
#include <functional>
#include <iostream>
#include <mutex>

#include <QFile>
#include <QRegularExpression>

#include <curl/curl.h>
#include <glog/logging.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "deployment/Deployment.h"

namespace {

// Limits the whole transfer, name resolution and connecting included, not just the wait for an
// answer.
constexpr long kExchangeTimeoutMs = 10000;
constexpr int kScramblePasses = 13;
// Far above the largest real answer (an account record or an upgrade offer, a few KiB);
// an exchange whose answer outgrows it is aborted and fails.
constexpr size_t kMaxAnswerBytes = 4 * 1024 * 1024;

// The answer as it arrives; past the limit nothing more is taken, which aborts the transfer.
struct AnswerBuffer {
    std::string text;
    bool tooLarge = false;
};

// Checks the size before appending, so the text never exceeds the limit; exactly 4194304 bytes
// still pass. Returning 0 for a non-empty chunk makes libcurl end the transfer with a write error,
// and tooLarge tells exchange() the reason.
size_t appendCapped(void* chunk, size_t size, size_t count, void* userdata)
{
    auto* buffer = static_cast<AnswerBuffer*>(userdata);
    if (buffer->text.size() + size * count > kMaxAnswerBytes) {
        buffer->tooLarge = true;
        return 0;
    }
    return CurlWriteToString(chunk, size, count, &buffer->text);
}

// The token header line; libcurl drops a line whose value is empty, so an empty token is
// sent in its form for an empty header, "name;".
std::string tokenLine(const char* name, const QString& token)
{
    const std::string value = token.toStdString();
    return value.empty() ? std::string(name) + ";" : std::string(name) + ":" + value;
}

using Identity = AccountServerIdentity;

// The AppId, ProjectId and AppSecret lines: no blank after the colon in every form.
std::vector<std::string> identityTail(const Identity& id)
{
    // The order matters to httpsGetToken, which picks the first two of these lines by index for
    // its log.
    return {"AppId:" + id.appId, "ProjectId:" + id.projectId, "AppSecret:" + id.appSecret};
}

void initCurlOnce()
{
    static std::once_flag once;
    // Requests may start on several threads at once; call_once makes the later ones wait until the
    // global set-up is finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Sets the body of one form on the handle; a code other than CURLE_OK means the body cannot
// be built, and the exchange then fails like a transfer error with that code.
using BodySetter = std::function<CURLcode(CURL*, curl_mime**)>;

// Performs one request and blocks until it ends. The tag only marks the log lines. setBody runs
// after the common options are set, so it can choose the method and body, and its error code skips
// the transfer.
std::string exchange(const char* tag, const QString& url, const std::vector<std::string>& lines,
                     const BodySetter& setBody)
{
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl)
        return {};

    curl_slist* headers = nullptr;
    for (const std::string& line : lines)
        headers = curl_slist_append(headers, line.c_str());

    AnswerBuffer answer;
    const QByteArray urlUtf8 = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, urlUtf8.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendCapped);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kExchangeTimeoutMs);
    // Worker threads must not get SIGALRM from name resolution time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // A redirect is not followed: its 3xx status comes back here and counts as a failed exchange
    // below.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    const std::string caBundle = deployment::current()->stringOr("tls.ca_bundle", "");
    // A configured file takes the place of libcurl's default CA bundle; otherwise the default
    // stays in force.
    if (!caBundle.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caBundle.c_str());

    // Stays null for the forms without parts, which curl_mime_free accepts. The setter stores its
    // parts here even when it returns an error, so they are freed below either way.
    curl_mime* mime = nullptr;
    CURLcode rc = setBody(curl, &mime);
    if (rc == CURLE_OK)
        rc = curl_easy_perform(curl);
    // Remains 0 when no response arrived at all.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Tested before rc, because an aborted oversized answer also shows up as a transfer error and
    // would be logged without its real cause.
    if (answer.tooLarge) {
        LOG(ERROR) << tag << " Error:answer larger than " << kMaxAnswerBytes << " bytes";
        answer.text.clear();
    } else if (rc != CURLE_OK) {
        LOG(ERROR) << tag << " Error:" << curl_easy_strerror(rc);
    } else if (status < 200 || status > 299) {
        // An error status is a failed exchange whatever its body says.
        LOG(ERROR) << tag << " Error:HTTP status " << status;
        answer.text.clear();
    } else {
        // Only the log gets the masked text; the caller receives the answer unchanged.
        LOG(INFO) << tag << " Response:" << MaskSecretsInAnswer(answer.text);
    }

    curl_slist_free_all(headers);
    curl_mime_free(mime);
    curl_easy_cleanup(curl);
    return answer.text;
}

std::vector<unsigned char> toBytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::vector<unsigned char> digest(const EVP_MD* md, const unsigned char* data, size_t size)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data, size, out, &length, md, nullptr) != 1)
        return {};
    return std::vector<unsigned char>(out, out + length);
}

// A failed digest gives an empty string, since the hex of no bytes is empty.
std::string digestHex(const EVP_MD* md, const std::string& text)
{
    return BytesToHex(digest(md, reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

// EncodeUserField appends this after every pass and DecodeUserField removes two characters per
// pass, so the two are inverse only with a suffix of two bytes.
QByteArray scrambleSuffix()
{
    return QByteArray::fromStdString(deployment::current()->string("account_server.scramble_suffix"));
}

}  // namespace

// The two ids fall back to built-in names, while the secret has no fallback. pcv is not assigned
// here and keeps what the type itself gives it.
AccountServerIdentity accountServerIdentity()
{
    auto settings = deployment::current();
    AccountServerIdentity id;
    id.appId = settings->stringOr("account_server.app_id", "Navlo");
    id.projectId = settings->stringOr("account_server.project_id", "Navlo Security");
    id.appSecret = settings->string("account_server.app_secret");
    return id;
}

// ---- transport ----------------------------------------------------------------------------

size_t CurlWriteToString(void* chunk, size_t size, size_t count, void* userdata)
{
    // Has no limit of its own; appendCapped checks the size before it calls this. Returning the
    // full byte count tells libcurl to go on.
    static_cast<std::string*>(userdata)->append(static_cast<const char*>(chunk), size * count);
    return size * count;
}

std::string MaskSecretsInAnswer(const std::string& text)
{
    // Group 1 holds the key, the colon and the blanks, which the replacement puts back, so only
    // the quoted value changes. The value pattern steps over escaped characters: in "a\"b" the
    // inner quote does not end the match, and no rest of the secret is left in the log. Values
    // that are not strings are not matched.
    const QRegularExpression secret(
        QStringLiteral("(\"(?:access_token|auth_code)\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\""));
    QString masked = QString::fromStdString(text);
    masked.replace(secret, QStringLiteral("\\1\"") + QLatin1String(kLogMask) + QStringLiteral("\""));
    return masked.toStdString();
}

std::string httpsPost(const QString& url, const QByteArray& body)
{
    const Identity id = accountServerIdentity();
    std::vector<std::string> lines = {"Content-Type: application/json", "pcv: " + id.pcv};
    for (std::string& line : identityTail(id))
        lines.push_back(std::move(line));
    // The lambda holds this by reference, which is fine because exchange() calls it before
    // returning.
    const std::string data = body.toStdString();
    return exchange("httpsPost", url, lines, [&data](CURL* curl, curl_mime**) {
        // The body is taken as a zero-terminated text; an empty one leaves the request a GET.
        if (!data.empty())
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, data.c_str());
        return CURLE_OK;
    });
}

// Flavour 0 announces JSON, any other value a URL-encoded form. Only the header differs: the body
// is sent as given, so the caller has to encode it to match.
std::string httpsPostToken(const QString& url, const QString& token, const QString& body,
                           int formFlavour)
{
    const Identity id = accountServerIdentity();
    std::vector<std::string> lines = {
        formFlavour == 0 ? "Content-Type:application/json"
                         : "Content-Type: application/x-www-form-urlencoded",
        "pcv:" + id.pcv, tokenLine("Token", token)};
    for (std::string& line : identityTail(id))
        lines.push_back(std::move(line));
    const QByteArray data = body.toUtf8();
    return exchange("httpsPost[2]", url, lines, [&data](CURL* curl, curl_mime**) {
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once.
        // Without it libcurl would measure the text up to the first zero byte. An empty body still
        // goes out as a POST here, unlike in httpsPost.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, data.constData());
        return CURLE_OK;
    });
}

std::string httpsPostAvatar(const QString& url, const QString& token, const QString& filePath,
                            const QString& feature)
{
    const Identity id = accountServerIdentity();
    std::vector<std::string> lines = {"Content-Type: multipart/form-data", "pcv:" + id.pcv,
                                      tokenLine("Token", token)};
    for (std::string& line : identityTail(id))
        lines.push_back(std::move(line));
    const QByteArray featureUtf8 = feature.toUtf8();
    // The path is encoded for the file system, whereas the feature text goes to the server as
    // UTF-8.
    const QByteArray path = QFile::encodeName(filePath);
    return exchange("httpsPost[3]", url, lines, [&](CURL* curl, curl_mime** mime) {
        *mime = curl_mime_init(curl);
        // An empty feature leaves the whole part out instead of sending an empty one.
        if (!featureUtf8.isEmpty()) {
            curl_mimepart* part = curl_mime_addpart(*mime);
            curl_mime_name(part, "feature");
            curl_mime_data(part, featureUtf8.constData(), static_cast<size_t>(featureUtf8.size()));
        }
        curl_mimepart* file = curl_mime_addpart(*mime);
        curl_mime_name(file, "avatarFile");
        // The part carries the file's own name; the server expects PNG whatever it holds.
        CURLcode rc = curl_mime_filedata(file, path.constData());
        curl_mime_type(file, "image/png");
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, *mime);
        // When the file cannot be read, this code keeps the request from being sent.
        return rc;
    });
}

std::string httpsGetToken(const QString& url, const QString& token)
{
    const Identity id = accountServerIdentity();
    std::vector<std::string> lines = {"Content-Type: application/x-www-form-urlencoded", tokenLine("token", token),
                                      "pcv: " + id.pcv};
    for (std::string& line : identityTail(id))
        lines.push_back(std::move(line));

    // The request as a command line for support, with the token and the secret masked.
    std::string trace = "curl --location url:" + url.toStdString();
    const std::vector<std::string> shown = {lines[0], std::string("token:") + kLogMask,
                                            "pcv:" + id.pcv, lines[3], lines[4],
                                            std::string("AppSecret:") + kLogMask};
    for (const std::string& line : shown)
        trace += "--header '" + line + "'";
    LOG(INFO) << trace;

    return exchange("httpsPost[0]", url, lines, [](CURL* curl, curl_mime**) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        return CURLE_OK;
    });
}

// ---- digests and encodings ----------------------------------------------------------------

std::string Base64Encode(const std::vector<unsigned char>& bytes)
{
    // Four characters for every started group of three bytes, plus one for the zero that
    // EVP_EncodeBlock writes at the end. Five bytes need 4 * 2 + 1 = 9, and the resize below drops
    // the zero to leave 8.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), bytes.data(),
                                       static_cast<int>(bytes.size()));
    out.resize(length < 0 ? 0 : static_cast<size_t>(length));
    return out;
}

std::string Md5Hex(const std::string& text)
{
    return digestHex(EVP_md5(), text);
}

std::string Md5Hex16(const std::string& text)
{
    // The second half of the 32 digits: 16 characters, the length AesCbcEncrypt requires of an iv.
    return Md5Hex(text).substr(16);
}

std::string Sha256Hex(const std::string& text)
{
    return digestHex(EVP_sha256(), text);
}

std::string BytesToHex(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0f]);
    }
    return hex;
}

// Fails only for an odd length, and then leaves out untouched. Other characters do not cause a
// failure: "4g" gives 4 and "g4" gives 0. Empty text succeeds with no bytes.
bool HexToBytes(const std::string& hex, std::vector<unsigned char>* out)
{
    if (hex.size() % 2 != 0)
        return false;
    out->clear();
    out->reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        // Read like a base-16 number: digits count as far as they go.
        unsigned value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = hex[j];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        out->push_back(static_cast<unsigned char>(value));
    }
    return true;
}

std::vector<unsigned char> PadBytes(const std::vector<unsigned char>& bytes, int length)
{
    // Never shortens: a length below the present size gives an empty result.
    if (length < 0 || static_cast<size_t>(length) < bytes.size())
        return {};
    std::vector<unsigned char> padded(bytes);
    padded.resize(static_cast<size_t>(length), 0);
    return padded;
}

// Always gives 16 bytes: longer text is cut, shorter text is filled up with the first character of
// the filler setting. "abc" sets bytes 0 to 2 and leaves 13 filler bytes.
std::vector<unsigned char> MakeAesKey16(const std::string& text)
{
    const std::string filler = deployment::current()->string("account_server.aes_filler");
    std::vector<unsigned char> key(16, filler.empty() ? 0 : static_cast<unsigned char>(filler[0]));
    for (size_t i = 0; i < text.size() && i < key.size(); ++i)
        key[i] = static_cast<unsigned char>(text[i]);
    return key;
}

std::string AesCbcEncrypt(const std::string& text, const std::string& key, const std::string& iv)
{
    // 47 is the longest text that still fits three blocks with its zero byte: 16 * (47 / 16 + 1) =
    // 48.
    if (key.size() != 16 || iv.size() != 16 || text.size() > 47)
        return {};
    // Zero filling up to the next multiple of 16 above the length: at least one zero byte.
    const size_t n = 16 * (text.size() / 16 + 1);
    std::vector<unsigned char> plain(n, 0);
    std::copy(text.begin(), text.end(), plain.begin());
    // One block more than the input, the room OpenSSL asks for in an update's output.
    std::vector<unsigned char> cipher(n + 16);

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return {};
    int written = 0;
    int tail = 0;
    // Padding is switched off because plain already fills whole blocks; otherwise a further block
    // would be added and the result would change. The chain stops at the first failing call, and
    // the context is freed in either case.
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                                 reinterpret_cast<const unsigned char*>(key.data()),
                                 reinterpret_cast<const unsigned char*>(iv.data())) == 1
              && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
              && EVP_EncryptUpdate(ctx, cipher.data(), &written, plain.data(), static_cast<int>(n)) == 1
              && EVP_EncryptFinal_ex(ctx, cipher.data() + written, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    cipher.resize(static_cast<size_t>(written + tail));
    return BytesToHex(cipher);
}

// Puts the key, zero-filled to a multiple of four, before the 20 raw SHA-1 bytes of the text, then
// applies MD5 four times to raw bytes and a fifth time for the hex result. A key of 5 characters
// is filled to 8, which makes a first block of 28 bytes.
std::string MakePasswordDigest(const std::string& text, const std::string& key)
{
    try {
        const std::vector<unsigned char> sha = digest(
            EVP_sha1(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
        const int length = static_cast<int>((key.size() + 3) / 4 * 4);
        std::vector<unsigned char> block = PadBytes(toBytes(key), length);
        block.insert(block.end(), sha.begin(), sha.end());
        for (int i = 0; i < 4; ++i)
            block = digest(EVP_md5(), block.data(), block.size());
        if (block.empty())
            return {};
        return Md5Hex(std::string(block.begin(), block.end()));
    } catch (const std::exception& e) {
        std::cerr << "Exception: " << e.what() << std::endl;
        return {};
    }
}

// Wall-clock time since the Unix epoch; it can jump when the system clock is set, so it does not
// suit measuring intervals.
int64_t CurrentTimeMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string GetMachineUuid()
{
    // The system's machine id must not leave the machine as it is (its manual asks for
    // that): what is sent is an application-specific identifier made from it, HMAC-SHA256
    // keyed with the machine id over this application's own id, as 32 hex digits; stable
    // per machine, and no other application's identifier can be told from it.
    static const unsigned char kApplicationId[16] = {0x03, 0xf6, 0x3b, 0x9f, 0xf1, 0x91, 0xea, 0x6f,
                                                     0x37, 0xda, 0x09, 0x44, 0x96, 0xdf, 0x5e, 0x0b};
    // The second path is tried only when the first cannot be opened. A file that opens but holds
    // something unusable ends the search with an empty result.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        const std::string id = lines.size() == 1 ? lines.front().trimmed().toStdString() : std::string();
        std::vector<unsigned char> key;
        // The id must be 32 characters on a single line, which make the 16 key bytes.
        if (id.empty() || !HexToBytes(id, &key) || key.size() != 16)
            return {};
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), kApplicationId, sizeof kApplicationId,
                  mac, &length)
            || length < 16)
            return {};
        // Keeps the first 16 of the 32 MAC bytes, hence 32 hex digits.
        return BytesToHex(std::vector<unsigned char>(mac, mac + 16));
    }
    return {};
}

std::string MakeBodySignature(const std::string& dataText, int64_t time)
{
    // The time is appended in decimal without a separator: "{}" at 5 becomes "{}5". Each digest
    // then works on the text form of the step before, Base64 or hex, not on raw bytes.
    const std::string message = dataText + std::to_string(time);
    return Md5Hex(Sha256Hex(Base64Encode(toBytes(message))));
}

std::string MakeLoginSignature(const std::string& account, const std::string& password,
                               int64_t time, const std::string& devinfoText)
{
    auto settings = deployment::current();
    const std::string salt = settings->string("account_server.login_salt");
    const std::string version = settings->string("account_server.login_version");
    // The account is the text that gets hashed and the password is the key put before it; swapping
    // them gives another digest. The nonce is 32 hex digits, which AesCbcEncrypt fills to 48 bytes
    // and returns as 96 hex digits.
    const std::string nonce = Md5Hex(MakePasswordDigest(account, password) + salt + std::to_string(time));
    const std::vector<unsigned char> key = MakeAesKey16(version);
    // The iv comes from devinfoText, so decrypting needs exactly the same text, down to blanks and
    // key order.
    return AesCbcEncrypt(nonce, std::string(key.begin(), key.end()), Md5Hex16(devinfoText));
}

QString EncodeUserField(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QByteArray suffix = scrambleSuffix();
    QByteArray t = text.toUtf8();
    // The suffix added in one pass is encoded again by the next. Each pass makes the text at least
    // a third longer, so 13 passes give more than 42 times the original size.
    for (int i = 0; i < kScramblePasses; ++i)
        t = QByteArray::fromStdString(Base64Encode(toBytes(t.toStdString()))) + suffix;
    return QString::fromUtf8(t);
}

QString DecodeUserField(const QString& text)
{
    if (text.size() < 2)
        return {};
    QByteArray t = text.toUtf8();
    for (int i = 0; i < kScramblePasses; ++i) {
        // Undoes one pass in reverse order: the suffix goes first, then the Base64 layer.
        if (t.size() >= 2)
            t.chop(2);
        // Strict decoding makes text that was not encoded this way end in an empty result; the
        // lenient mode would skip invalid characters and return garbage.
        auto decoded = QByteArray::fromBase64Encoding(t, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return {};
        t = *decoded;
        if (t.isEmpty())
            return {};
    }
    return QString::fromUtf8(t);
}
