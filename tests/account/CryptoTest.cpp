// Golden vectors of the digests, Base64, AES, the signatures and the field scramble,
// each computed independently by Python's hashlib/base64 or the openssl command line.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "BL/utils/httpsrequest.h"
#include "TempHome.h"
#include "deployment/Deployment.h"

namespace {

// SetUpTestSuite writes these four values into the deployment file and the tests build their
// expected results from them. The Python encoder in the scramble test spells out zk itself, so
// kSuffix and that text must change together.
constexpr const char* kFiller = "Q";
constexpr const char* kSuffix = "zk";
constexpr const char* kSalt = "mtqpa";
// Five characters long: the login signature test appends 11 fillers to reach the 16 bytes of an
// AES-128 key, so a version of another length needs another count there.
constexpr const char* kVersion = "V7c2x";

class CryptoTest : public ::testing::Test {
protected:
    // The order matters: the file is written, then the variable points to it, then reload() reads
    // it. The signature, key and scramble tests depend on the values loaded here.
    static void SetUpTestSuite()
    {
        s_dir = new std::string(testsupport::makeTempDir("ombrel-crypto-"));
        const std::string path = *s_dir + "/deployment.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before reload() needs it.
        std::ofstream(path) << R"({"account_server": {"aes_filler": ")" << kFiller
                            << R"(", "scramble_suffix": ")" << kSuffix << R"(", "login_salt": ")"
                            << kSalt << R"(", "login_version": ")" << kVersion << R"("}})";
        setenv("OMBREL_DEPLOYMENT", path.c_str(), 1);
        deployment::reload();
    }
    static void TearDownTestSuite()
    {
        testsupport::removeTree(*s_dir);
        delete s_dir;
    }
    // Static because SetUpTestSuite runs once, before a fixture object exists.
    static std::string* s_dir;
};
std::string* CryptoTest::s_dir = nullptr;

// Hex lets zero bytes and non-ASCII text pass unchanged through standard input and the shell
// command line.
std::string hexOf(const std::string& text)
{
    return BytesToHex(std::vector<unsigned char>(text.begin(), text.end()));
}

// Python reads the hex-encoded argument from standard input, so no quoting can go wrong.
std::string py(const std::string& expression, const std::string& input)
{
    // The expression sees the input as the bytes x. Its printed value is compared directly, so it
    // must evaluate to text and not to a bytes object.
    return accounttest::python(
        "import base64, hashlib, sys\n"
        "x = bytes.fromhex(sys.stdin.read().strip())\n"
        "print(" + expression + ")\n",
        hexOf(input));
}

// With -nopad openssl adds nothing, so the caller must pass whole 16-byte blocks. od and tr turn
// the binary output into one run of lower-case hex digits, the form AesCbcEncrypt returns.
std::string opensslAes(const std::string& plainPadded, const std::string& key, const std::string& iv)
{
    const std::string out = accounttest::run(
        "openssl enc -aes-128-cbc -nopad -K " + hexOf(key) + " -iv " + hexOf(iv)
            + " | od -An -tx1 -v | tr -d ' \\n'",
        plainPadded);
    return out;
}

TEST_F(CryptoTest, digestsAndBase64MatchPython)
{
    // The explicit length 10 keeps the leading zero byte; without it the string would end there
    // and be empty.
    const std::vector<std::string> inputs = {"", "abc", "The quick brown fox", "Grüße, 你好",
                                             std::string("\0\x01\xff binary", 10)};
    for (const std::string& input : inputs) {
        SCOPED_TRACE(hexOf(input));
        EXPECT_EQ(Md5Hex(input), py("hashlib.md5(x).hexdigest()", input));
        // The short form is the second half of the digest: digits 16 to 31 of the 32.
        EXPECT_EQ(Md5Hex16(input), py("hashlib.md5(x).hexdigest()[16:]", input));
        EXPECT_EQ(Sha256Hex(input), py("hashlib.sha256(x).hexdigest()", input));
        EXPECT_EQ(Base64Encode(std::vector<unsigned char>(input.begin(), input.end())),
                  py("base64.b64encode(x).decode()", input));
    }
    // Long input stays on one line.
    const std::string longInput(300, 'x');
    // 300 bytes give 400 Base64 characters, far beyond the width at which some encoders break
    // lines.
    EXPECT_EQ(Base64Encode(std::vector<unsigned char>(longInput.begin(), longInput.end())),
              py("base64.b64encode(x).decode()", longInput));
}

TEST_F(CryptoTest, aesCbcZeroFillsToTheNextBlockAboveTheLength)
{
    const std::string key = "0123456789abcdef";
    const std::string iv = "fedcba9876543210";
    // The fill goes to the next multiple of 16 above the length, even when the length is already a
    // multiple: 15 bytes become 16 (32 hex digits), 16 become 32 (64 digits), 47 become 48 (96
    // digits).
    struct Row {
        size_t length;
        size_t hexLength;
    } rows[] = {{0, 32}, {15, 32}, {16, 64}, {32, 96}, {47, 96}};
    for (const Row& row : rows) {
        const std::string text(row.length, 'n');
        SCOPED_TRACE(row.length);
        const std::string cipher = AesCbcEncrypt(text, key, iv);
        EXPECT_EQ(cipher.size(), row.hexLength);
        std::string padded = text;
        // Two hex digits stand for one byte, so half the expected hex length is the padded size in
        // bytes.
        padded.resize(row.hexLength / 2, '\0');
        EXPECT_EQ(cipher, opensslAes(padded, key, iv));
    }
    // 47 bytes is the longest text encrypted here. 48 would need a fourth block and gives an empty
    // result, as does a key that is not 16 bytes long.
    EXPECT_EQ(AesCbcEncrypt(std::string(48, 'n'), key, iv), "");
    EXPECT_EQ(AesCbcEncrypt("abc", "short", iv), "");
}

TEST_F(CryptoTest, passwordDigestPadsTheKeyToAMultipleOfFour)
{
    // Python's % is never negative for a positive divisor, so -len(x) % 4 is the number of missing
    // bytes: 5 gives 3, 8 gives 0, and the 10 UTF-8 bytes of "pässwörd" give 2. Four MD5 rounds
    // work on raw digests and a fifth gives the hex text.
    const char* program =
        "digest = hashlib.sha1(b'ann@example.com').digest()\n"
        "key = x + b'\\0' * (-len(x) % 4)\n"
        "b = key + digest\n"
        "for _ in range(4): b = hashlib.md5(b).digest()\n"
        "print(hashlib.md5(b).hexdigest())\n";
    for (const std::string key : {"", "abcde", "abcdefgh", "pässwörd"}) {
        SCOPED_TRACE(key);
        const std::string expected = accounttest::python(
            std::string("import hashlib, sys\nx = bytes.fromhex(sys.stdin.read().strip())\n") + program,
            hexOf(key));
        EXPECT_EQ(MakePasswordDigest("ann@example.com", key), expected);
    }
}

TEST_F(CryptoTest, bodySignatureIsMd5OfSha256OfBase64)
{
    const std::string data = "{\"COUNTRY_CODE\":\"49\",\"OP\":7}";
    // The time is appended as decimal text before the Base64 step, and MD5 runs over the hex text
    // of the SHA-256, not over its raw bytes.
    const std::string expected = py(
        "hashlib.md5(hashlib.sha256(base64.b64encode(x + b'1700000000123')).hexdigest().encode()).hexdigest()",
        data);
    EXPECT_EQ(MakeBodySignature(data, 1700000000123), expected);
    // The text is signed as sent: white space changes the signature.
    EXPECT_NE(MakeBodySignature("{\"COUNTRY_CODE\" : \"49\",\"OP\":7}", 1700000000123), expected);
}

TEST_F(CryptoTest, loginSignatureEncryptsTheSaltedDigestUnderTheVersionKey)
{
    const std::string devinfo = "{\"DevID\":\"m1\",\"UserID\":\"ann@example.com\"}\n";
    const int64_t time = 1700000000456;
    // Rebuilds the password digest by hand: "secret-pw" has 9 bytes, so 3 zero bytes bring it to
    // 12. Salt and time are then appended to the hex digest and hashed once more.
    const std::string nonce = accounttest::python(
        "import hashlib\n"
        "d = hashlib.sha1(b'ann@example.com').digest()\n"
        "b = b'secret-pw' + b'\\0' * 3 + d\n"
        "for _ in range(4): b = hashlib.md5(b).digest()\n"
        "p = hashlib.md5(b).hexdigest()\n"
        "print(hashlib.md5((p + '" + std::string(kSalt) + "' + '1700000000456').encode()).hexdigest())\n");
    // The IV comes from the whole devinfo text including its final line feed, so a change to one
    // byte of it changes the signature.
    const std::string iv = py("hashlib.md5(x).hexdigest()[16:]", devinfo);
    std::string key = std::string(kVersion) + std::string(11, kFiller[0]);
    std::string padded = nonce;
    // The nonce has 32 characters, already two full blocks, so the zero fill adds a third: 48
    // bytes, hence the 96 hex digits expected below.
    padded.resize(48, '\0');

    const std::string signature = MakeLoginSignature("ann@example.com", "secret-pw", time, devinfo);
    EXPECT_EQ(signature.size(), 96u);
    EXPECT_EQ(signature, opensslAes(padded, key, iv));
}

TEST_F(CryptoTest, aesKeyTakesSixteenBytesAndFillsTheRest)
{
    auto asText = [](const std::vector<unsigned char>& key) { return std::string(key.begin(), key.end()); };
    // Three bytes are kept and 13 fillers added, 16 in all. Longer input is cut after byte 16, and
    // empty input becomes a key of fillers alone.
    EXPECT_EQ(asText(MakeAesKey16("abc")), "abc" + std::string(13, kFiller[0]));
    EXPECT_EQ(asText(MakeAesKey16("0123456789abcdef")), "0123456789abcdef");
    EXPECT_EQ(asText(MakeAesKey16("0123456789abcdefXYZ")), "0123456789abcdef");
    EXPECT_EQ(asText(MakeAesKey16("")), std::string(16, kFiller[0]));
}

TEST_F(CryptoTest, padAndHexConversionsFollowTheirLengthRules)
{
    const std::vector<unsigned char> six = {1, 2, 3, 4, 5, 6};
    // A target below the input length gives an empty result rather than a shortened copy.
    EXPECT_TRUE(PadBytes(six, 4).empty());
    EXPECT_EQ(PadBytes(six, 6), six);
    EXPECT_EQ(PadBytes(six, 8), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 0, 0}));

    std::vector<unsigned char> out = {9};
    // An odd number of digits is refused and the output keeps its old content, while a successful
    // call replaces that content instead of appending to it.
    EXPECT_FALSE(HexToBytes("abc", &out));
    EXPECT_EQ(out, std::vector<unsigned char>{9});
    EXPECT_TRUE(HexToBytes("00ff7A", &out));
    EXPECT_EQ(out, (std::vector<unsigned char>{0x00, 0xff, 0x7a}));
    EXPECT_TRUE(HexToBytes("g1", &out));  // no leading hex digit: 0
    EXPECT_EQ(out, std::vector<unsigned char>{0});
    EXPECT_EQ(BytesToHex({0x00, 0xab, 0x10}), "00ab10");
}

TEST_F(CryptoTest, userFieldScrambleMatchesPythonBothWays)
{
    // Each of the 13 rounds encodes the whole text so far and then appends the suffix, so the
    // decoder has to remove a suffix before each decoding step.
    const char* encoder =
        "t = x\n"
        "for _ in range(13): t = base64.b64encode(t) + b'" "zk" "'\n"
        "print(t.decode())\n";
    for (const std::string text : {"a", "ann@example.com", "15550001", "Pässwort 你好"}) {
        SCOPED_TRACE(text);
        const std::string expected = accounttest::python(
            std::string("import base64, sys\nx = bytes.fromhex(sys.stdin.read().strip())\n") + encoder,
            hexOf(text));
        EXPECT_EQ(EncodeUserField(QString::fromStdString(text)).toStdString(), expected);
        EXPECT_EQ(DecodeUserField(QString::fromStdString(expected)).toStdString(), text);
    }
    EXPECT_TRUE(EncodeUserField("").isEmpty());
    // "x" has no suffix to remove. The next input has one, but the text before it is not Base64.
    // Both give an empty result.
    EXPECT_TRUE(DecodeUserField("x").isEmpty());
    EXPECT_TRUE(DecodeUserField("not base64 at all!!zk").isEmpty());
}

TEST_F(CryptoTest, machineIdentifierIsDerivedFromTheSystemIdentifierNeverItself)
{
    std::ifstream file("/etc/machine-id");
    std::string raw;
    std::getline(file, raw);
    // An ASSERT, since the comparisons below mean nothing without a real identifier: an empty raw
    // would be found in whatever id is returned.
    ASSERT_EQ(raw.size(), 32u) << "this machine has a machine id";
    const std::string id = GetMachineUuid();
    EXPECT_EQ(id.size(), 32u) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_NE(id, raw);
    // A stricter check than inequality: even the first eight digits of the system's identifier
    // must not appear in the result.
    EXPECT_EQ(id.find(raw.substr(0, 8)), std::string::npos) << "no piece of the machine id shows through";
    EXPECT_EQ(GetMachineUuid(), id) << "stable";
}

}  // namespace
