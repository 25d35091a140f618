#include "EncrptyUserConfig.h"

#include <cerrno>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glog/logging.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "AppPaths.h"
#include "BL/utils/httpsrequest.h"

namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// Marks a sealed value; a value without it was stored unsealed and is taken as it is.
const QByteArray kSealPrefix = QByteArrayLiteral("gcm1:");
const QByteArray kSealContext = QByteArrayLiteral("configData.json/value");

QByteArray readKeyFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = file.read(kKeySize + 1);
    return key.size() == kKeySize ? key : QByteArray();
}

// The per-user key, made on first use: 32 random bytes in a file only the user can read.
QByteArray loadOrCreateKey(const QString& path)
{
    QByteArray key = readKeyFile(path);
    if (!key.isEmpty())
        return key;
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);

    unsigned char fresh[kKeySize];
    if (RAND_bytes(fresh, kKeySize) != 1)
        return {};
    // A fresh file under a temporary name, then renamed: a half-written key never counts.
    const QByteArray tmp = QFile::encodeName(path + ".tmp");
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    const bool written = ::write(fd, fresh, kKeySize) == kKeySize && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(tmp.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(tmp.constData());
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(fresh), kKeySize);
}

// One AES-256-GCM pass over input with the fixed associated data. Sealing writes the tag
// into *tag after the pass; opening checks *tag, and fails when it does not match.
bool gcm(bool bSeal, const QByteArray& key, const unsigned char* nonce, const unsigned char* input,
         int size, unsigned char* output, unsigned char* tag)
{
    if (key.size() != kKeySize)
        return false;
    const int enc = bSeal ? 1 : 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    int tail = 0;
    const bool ok = ctx
        && EVP_CipherInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, enc) == 1
        && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_CipherInit_ex(ctx, nullptr, nullptr,
                             reinterpret_cast<const unsigned char*>(key.constData()), nonce, enc) == 1
        && EVP_CipherUpdate(ctx, nullptr, &length,
                            reinterpret_cast<const unsigned char*>(kSealContext.constData()),
                            kSealContext.size()) == 1
        && EVP_CipherUpdate(ctx, output, &length, input, size) == 1
        && (bSeal || EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1)
        && EVP_CipherFinal_ex(ctx, output + length, &tail) == 1
        && (!bSeal || EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1);
    EVP_CIPHER_CTX_free(ctx);
    // GCM is a stream mode: the output is exactly as long as the input.
    return ok && length + tail == size;
}

// Prefix, then the Base64 of nonce, ciphertext and tag; empty on failure.
QByteArray seal(const QByteArray& plain, const QByteArray& key)
{
    QByteArray sealed(kNonceSize + plain.size() + kTagSize, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(sealed.data());
    if (RAND_bytes(bytes, kNonceSize) != 1
        || !gcm(true, key, bytes, reinterpret_cast<const unsigned char*>(plain.constData()),
                plain.size(), bytes + kNonceSize, bytes + kNonceSize + plain.size()))
        return {};
    return kSealPrefix + sealed.toBase64();
}

// The plain text, or false when the key is missing or changed or the value was altered.
bool unseal(const QByteArray& sealedText, const QByteArray& key, QByteArray* plain)
{
    QByteArray sealed = QByteArray::fromBase64(sealedText.mid(kSealPrefix.size()));
    if (sealed.size() < kNonceSize + kTagSize)
        return false;
    const int cipherSize = sealed.size() - kNonceSize - kTagSize;
    auto* bytes = reinterpret_cast<unsigned char*>(sealed.data());
    QByteArray out(cipherSize, '\0');
    if (!gcm(false, key, bytes, bytes + kNonceSize, cipherSize,
             reinterpret_cast<unsigned char*>(out.data()), bytes + kNonceSize + cipherSize))
        return false;
    *plain = out;
    return true;
}

}  // namespace

EncrptyUserConfig* EncrptyUserConfig::getInstance()
{
    // Never destroyed: a save may still run on a pool thread while the process ends.
    static EncrptyUserConfig* instance = new EncrptyUserConfig();
    return instance;
}

QString EncrptyUserConfig::ConfigFilePath()
{
    return AppPaths::DataFolder() + "/config/configData.json";
}

QString EncrptyUserConfig::KeyFilePath()
{
    // Outside the data folder, so a copied data folder does not carry the key with it.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/remembered-account.key";
}

void EncrptyUserConfig::SaveUserInfo(const LoggedInfo_t& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QString value;
    if (!info.sPassword.isEmpty()) {
        const QByteArray sealed = seal(info.sPassword.toUtf8(), loadOrCreateKey(KeyFilePath()));
        if (sealed.isEmpty())
            LOG(ERROR) << "SaveUserInfo: the password could not be sealed and is not remembered";
        value = EncodeUserField(QString::fromLatin1(sealed));
    }
    QDir().mkpath(AppPaths::DataFolder() + "/config");

    QJsonObject record;
    record.insert("index", info.nCountryCode);
    record.insert("key", EncodeUserField(info.sAccount));
    record.insert("value", value);
    record.insert("head", info.sHeadPath);
    record.insert("region", info.sRegion);
    const QByteArray text = QJsonDocument(QJsonArray{record}).toJson(QJsonDocument::Compact);

    // Written aside and renamed over the old file, so a load never sees half a record.
    const QString path = ConfigFilePath();
    // Only the user may read it, as the key file (it names the account), also when an older
    // file was readable by others.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(text) != text.size() || !file.commit())
        LOG(ERROR) << "Can't open configData.json to [ReadWrite]! :" << path.toStdString();
}

LoggedInfo_t EncrptyUserConfig::LoadUserInfo()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    LoggedInfo_t info;
    const QString path = ConfigFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG(ERROR) << "Can't find configData.json to [Read], Please check file location! :"
                   << path.toStdString();
        return info;
    }
    return ReadUserInfo(file.readAll(), readKeyFile(KeyFilePath()));
}

LoggedInfo_t EncrptyUserConfig::ReadUserInfo(const QByteArray& text, const QByteArray& key)
{
    LoggedInfo_t info;
    const QJsonArray items = QJsonDocument::fromJson(text).array();
    QString account;
    QString value;
    for (const QJsonValue& item : items) {
        if (!item.isObject()) {
            LOG(ERROR) << "Parsing a single node failed";
            continue;
        }
        const QJsonObject object = item.toObject();
        info.nCountryCode = object.value("index").toInt(0);
        account = object.value("key").toString();
        value = object.value("value").toString();
        info.sHeadPath = object.value("head").toString();
        info.sRegion = object.value("region").toString();
    }
    info.sAccount = DecodeUserField(account);
    const QByteArray opened = DecodeUserField(value).toUtf8();
    if (!opened.startsWith(kSealPrefix)) {
        info.sPassword = QString::fromUtf8(opened);
        return info;
    }
    QByteArray plain;
    if (unseal(opened, key, &plain))
        info.sPassword = QString::fromUtf8(plain);
    else
        LOG(ERROR) << "LoadUserInfo: the remembered password cannot be opened with this user's key";
    return info;
}
