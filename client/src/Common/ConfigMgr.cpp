/*
 * Settings live in m_settings, with separate copies of the folders and the auto-pause switch for
 * quick reading; a setter changes the values under the mutex and rewrites the whole file.
 * LoadConfig has to come first: before it the getters answer empty or false, and a setter would
 * write empty texts for the other keys. File names for snapshots and recordings come from the
 * installed device lookup, are cleaned and shortened, then get a time stamp and, if taken, a
 * number.
 */
#include "ConfigMgr.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>
#include <QVector>

#include <glog/logging.h>

#include "AppPaths.h"
#include "SharedTexts.h"

namespace {

const char* const kCurLanguage = "cur_language";
const char* const kSysLanguage = "sys_language";
const char* const kSoftwareVer = "software_ver";
const char* const kVersionNum = "version_num";
const char* const kPhotoPath = "photo_path";
const char* const kVideoPath = "video_path";
const char* const kVideoAutoPause = "video_auto_pause";
// Drives both reading and writing: a text key missing from this list is not loaded and disappears
// from the file at the next write. The auto-pause switch is handled apart because it is a boolean.
const char* const kTextKeys[] = {kCurLanguage, kSysLanguage, kSoftwareVer, kVersionNum, kPhotoPath, kVideoPath};

QString defaultPhotoFolder()
{
    return AppPaths::DataFolder() + "/Picture";
}

QString defaultVideoFolder()
{
    return AppPaths::DataFolder() + "/Video";
}

QString setupFolder()
{
    return AppPaths::DataFolder() + "/setup";
}

// Creates missing parent folders too; a failure is not reported to the caller.
void makeFolder(const QString& sFolder)
{
    if (!QDir(sFolder).exists())
        QDir().mkpath(sFolder);
}

// The device's part of a media file name, in UTF-8 bytes: with the time stamp, a counter
// and the extension the name stays well inside the 255 bytes a file system allows.
constexpr int kMaxDevicePartBytes = 200;

// A device's names come from the cloud: keep them from naming another folder or
// carrying characters a file name should not hold (control and format characters, the
// bidi overrides among them, which would show the name in another order).
QString safeFileName(const QString& sName)
{
    // Whole code points are tested, so a format character stored as two surrogates is recognised
    // as well.
    QVector<uint> points = sName.toUcs4();
    for (uint& c : points) {
        const QChar::Category category = QChar::category(c);
        if (c == '/' || c == '\\' || category == QChar::Other_Control || category == QChar::Other_Format)
            c = '_';
    }
    QString sSafe = QString::fromUcs4(points.constData(), points.size());
    // "..." becomes "_."; the replacement holds no dot, so the loop comes to an end.
    while (sSafe.contains(QLatin1String("..")))
        sSafe.replace(QLatin1String(".."), QLatin1String("_"));
    return sSafe;
}

// The longest start of the text that fits the bytes in UTF-8, cut between characters.
QString cutToBytes(const QString& sText, int nMaxBytes)
{
    int nBytes = 0;
    int nEnd = 0;
    while (nEnd < sText.size()) {
        // A surrogate pair is measured and kept as one character; cutting between its halves would
        // leave invalid text.
        const bool bPair = sText.at(nEnd).isHighSurrogate() && nEnd + 1 < sText.size()
                           && sText.at(nEnd + 1).isLowSurrogate();
        const int nUnits = bPair ? 2 : 1;
        const int nCharBytes = sText.mid(nEnd, nUnits).toUtf8().size();
        // With a limit of 200 and characters of three bytes, 66 characters take 198 bytes and the
        // next would make 201, so the cut falls after the 66th.
        if (nBytes + nCharBytes > nMaxBytes)
            break;
        nBytes += nCharBytes;
        nEnd += nUnits;
    }
    return sText.left(nEnd);
}

}  // namespace

ConfigMgr::~ConfigMgr()
{
    LOG(INFO) << "~ConfigMgr()";
}

QString ConfigMgr::SettingsFilePath()
{
    return setupFolder() + "/settingData.json";
}

QJsonObject ConfigMgr::DefaultSettings() const
{
    // Any system language other than English gets the Chinese interface.
    const QString sLanguage = QLocale::system().language() == QLocale::English
        ? QString::fromLatin1(shared_text::LANGUAGE_EN_US)
        : QString::fromLatin1(shared_text::LANGUAGE_ZH_CN);
    QJsonObject settings;
    settings.insert(kCurLanguage, sLanguage);
    settings.insert(kSysLanguage, sLanguage);
    settings.insert(kSoftwareVer, shared_text::SOFTWARE_VERSION);
    settings.insert(kVersionNum, QString());
    settings.insert(kPhotoPath, defaultPhotoFolder());
    settings.insert(kVideoPath, defaultVideoFolder());
    settings.insert(kVideoAutoPause, false);
    return settings;
}

void ConfigMgr::LoadConfig()
{
    // Held to the end, and std::mutex is not recursive, so the helpers called below must not lock
    // it themselves.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Defaults go in first, so usable folders remain whatever happens to the file.
    m_sPhotoPath = defaultPhotoFolder();
    m_sVideoPath = defaultVideoFolder();
    m_sSetupPath = setupFolder();
    makeFolder(m_sPhotoPath);
    makeFolder(m_sVideoPath);
    makeFolder(m_sSetupPath);
    m_bVideoAutoPause = false;
    m_settings = QJsonObject();

    if (!QFile::exists(SettingsFilePath())) {
        const QJsonObject defaults = DefaultSettings();
        // The result is not checked: when the write fails, the client still runs on the defaults
        // in memory.
        WriteConfigFile(defaults);
        m_settings = defaults;
        return;
    }

    // A file that cannot be read leaves every key empty; the steps below then rewrite
    // it with the version and the default folders.
    ReadConfigFile(m_settings);
    // The stored version follows the running program, and the file is rewritten only when the two
    // differ.
    if (m_settings.value(kSoftwareVer).toString() != QLatin1String(shared_text::SOFTWARE_VERSION)) {
        m_settings.insert(kSoftwareVer, shared_text::SOFTWARE_VERSION);
        WriteConfigFile(m_settings);
    }
    // A stored folder replaces the default without being created here; MakeMediaFilePath creates
    // it when a file name is requested.
    const QString sPhotoPath = m_settings.value(kPhotoPath).toString();
    if (!sPhotoPath.isEmpty())
        m_sPhotoPath = sPhotoPath;
    else
        m_settings.insert(kPhotoPath, m_sPhotoPath);
    const QString sVideoPath = m_settings.value(kVideoPath).toString();
    if (!sVideoPath.isEmpty()) {
        m_sVideoPath = sVideoPath;
    } else {
        m_settings.insert(kVideoPath, m_sVideoPath);
        WriteConfigFile(m_settings);
    }
    m_bVideoAutoPause = m_settings.value(kVideoAutoPause).toBool();
}

bool ConfigMgr::ReadConfigFile(QJsonObject& settings)
{
    QFile file(SettingsFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        LOG(ERROR) << "Can't open the settings file:" << file.fileName().toStdString();
        return false;
    }
    // Broken JSON, a top-level array and an empty object all yield an empty object here, so one
    // check covers them.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    if (object.isEmpty()) {
        LOG(ERROR) << "Parsing a single node failed";
        return false;
    }
    // Only known keys are taken over; a missing or non-text value becomes an empty string.
    for (const char* key : kTextKeys)
        settings.insert(key, object.value(key).toString());
    settings.insert(kVideoAutoPause, object.value(kVideoAutoPause).toBool());
    return true;
}

bool ConfigMgr::WriteConfigFile(const QJsonObject& settings)
{
    // mkdir adds just the last folder level; the levels above come from LoadConfig. It answers
    // false for a folder that already exists, so the result says nothing useful.
    QDir().mkdir(m_sSetupPath.isEmpty() ? setupFolder() : m_sSetupPath);
    // Built afresh with the full set of keys, so the file is complete even if the settings passed
    // in lack some.
    QJsonObject file;
    for (const char* key : kTextKeys)
        file.insert(key, settings.value(key).toString());
    file.insert(kVideoAutoPause, settings.value(kVideoAutoPause).toBool());

    // Written beside the old file and renamed over it, so a crash mid-write keeps the
    // previous settings.
    QSaveFile out(SettingsFilePath());
    if (!out.open(QIODevice::WriteOnly)) {
        LOG(ERROR) << "Can't write the settings file:" << out.fileName().toStdString();
        return false;
    }
    // A failed write needs no check here, because QSaveFile remembers the error and commit() then
    // fails, leaving the old file in place.
    out.write(QJsonDocument(file).toJson(QJsonDocument::Compact));
    if (!out.commit()) {
        LOG(ERROR) << "Can't write the settings file:" << out.fileName().toStdString();
        return false;
    }
    return true;
}

QString ConfigMgr::GetCurLanguage()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings.value(kCurLanguage).toString();
}

bool ConfigMgr::SetLanguage(const QString& sLanguage, bool bSystem)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.insert(bSystem ? kSysLanguage : kCurLanguage, sLanguage);
    return WriteConfigFile(m_settings);
}

QString ConfigMgr::GetPhotoPath()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sPhotoPath;
}

QString ConfigMgr::GetVideoPath()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sVideoPath;
}

bool ConfigMgr::SetPhotoPath(const QString& sFolder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // New file names use m_sPhotoPath while the file is written from m_settings, so both have to
    // change together.
    m_sPhotoPath = sFolder;
    m_settings.insert(kPhotoPath, sFolder);
    return WriteConfigFile(m_settings);
}

bool ConfigMgr::SetVideoPath(const QString& sFolder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sVideoPath = sFolder;
    m_settings.insert(kVideoPath, sFolder);
    return WriteConfigFile(m_settings);
}

bool ConfigMgr::GetVideoAutoPause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bVideoAutoPause;
}

bool ConfigMgr::SetVideoAutoPause(bool bOn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bVideoAutoPause = bOn;
    m_settings.insert(kVideoAutoPause, bOn);
    return WriteConfigFile(m_settings);
}

void ConfigMgr::SetDeviceLookup(DeviceLookup lookup)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // MakeMediaFilePath works on its own copy, so a call under way may still run the old lookup
    // after this returns; what that lookup refers to must live long enough.
    m_deviceLookup = std::move(lookup);
}

QString ConfigMgr::MakeSnapshotFilePath(const QString& sIotId)
{
    return MakeMediaFilePath(sIotId, true);
}

QString ConfigMgr::MakeRecordFilePath(const QString& sIotId)
{
    return MakeMediaFilePath(sIotId, false);
}

QString ConfigMgr::MakeMediaFilePath(const QString& sIotId, bool bSnapshot)
{
    // Taken once, so the name and the check against m_sIssuedStamp use the same second.
    const QString sStamp = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    DeviceLookup lookup;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lookup = m_deviceLookup;
    }
    // The device model has its own lock; it is asked without holding ours.
    const DeviceFileName_t device = lookup ? lookup(sIotId) : DeviceFileName_t();
    // Model word "Cam", ending "1A2B" and channel 3 of a recorder give "Cam-1A2B-IPC3-"; without a
    // parent it is "Cam-1A2B-". With no lookup installed, only "--" remains.
    QString sDevice = device.sPhotoName + "-" + device.sPhotoUUID + "-";
    if (!device.sParentIotId.isEmpty())
        sDevice += "IPC" + QString::number(device.nChannelNum) + "-";
    // The stamp is added after the cut, so a long device name cannot push it out.
    const QString sBase = cutToBytes(safeFileName(sDevice), kMaxDevicePartBytes) + sStamp;
    const QString sExtension = bSnapshot ? ".jpg" : ".mp4";

    std::lock_guard<std::mutex> lock(m_mutex);
    const QString sFolder = bSnapshot ? m_sPhotoPath : m_sVideoPath;
    makeFolder(sFolder);
    // Names with another stamp differ anyway, so the set is emptied and never grows beyond one
    // second's names.
    if (sStamp != m_sIssuedStamp) {
        m_sIssuedStamp = sStamp;
        m_issuedPaths.clear();
    }
    // A recording's thumbnail takes its name with ".jpg", so a name counts as taken when
    // either kind of file has it.
    QString sStem = sFolder + "/" + sBase;
    // The set is needed besides the file checks because a path handed out earlier may have no file
    // yet. The first name has no number; the following ones get "_2", then "_3".
    for (int n = 2; m_issuedPaths.contains(sStem) || QFile::exists(sStem + ".jpg")
                    || QFile::exists(sStem + ".mp4");
         ++n)
        sStem = sFolder + "/" + sBase + "_" + QString::number(n);
    // Recorded under the same lock as the search, so two threads cannot be given the same path.
    m_issuedPaths.insert(sStem);
    return sStem + sExtension;
}
