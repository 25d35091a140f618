#pragma once

#include <functional>
#include <mutex>

#include <QJsonObject>
#include <QSet>
#include <QString>

#include "SingletonTemplate.h"

// What the file names of a device's snapshots and recordings are made of; the device
// model supplies it (ConfigMgr::SetDeviceLookup).
struct DeviceFileName_t {
    QString sPhotoName;    // model word of the device
    QString sPhotoUUID;    // last four characters of the device name
    QString sParentIotId;  // recorder of a channel; empty for a device of its own
    int nChannelNum = -1;
};

// The per-user settings of the client in "<data folder>/setup/settingData.json":
// interface language, folders for snapshots and recordings, auto-pause switch; and the
// names of new snapshot and recording files. Every operation may be called from any
// thread: one mutex guards the values and the file writes.
class ConfigMgr final : public SingletonTemplate<ConfigMgr> {
    friend class SingletonTemplate<ConfigMgr>;

public:
    using DeviceLookup = std::function<DeviceFileName_t(const QString& sIotId)>;

    // Creates the default folders and reads the settings file, creating it with the
    // defaults (language from the system locale) when it is missing.
    void LoadConfig();

    QString GetCurLanguage();
    // Stores the code under "sys_language" when bSystem is true, else "cur_language",
    // and writes the file. Every setter answers whether the file was written; the value
    // is kept in memory either way.
    bool SetLanguage(const QString& sLanguage, bool bSystem);

    QString GetPhotoPath();
    QString GetVideoPath();
    bool SetPhotoPath(const QString& sFolder);
    bool SetVideoPath(const QString& sFolder);

    bool GetVideoAutoPause();
    bool SetVideoAutoPause(bool bOn);

    // Full path of a new snapshot (".jpg", photo folder) or recording (".mp4", video
    // folder) of the device: model word, "-", name ending, for a channel "-IPC" and its
    // number, "-", local time as "yyyyMMdd-hhmmss". Characters that could leave the
    // folder are replaced, and a name already handed out or present gets "_2", "_3" ...
    // The folder is created when missing.
    QString MakeSnapshotFilePath(const QString& sIotId);
    QString MakeRecordFilePath(const QString& sIotId);

    // Installs the device model's lookup for the file names; without one every device
    // has empty name parts.
    void SetDeviceLookup(DeviceLookup lookup);

    // "<data folder>/setup/settingData.json".
    static QString SettingsFilePath();

private:
    ConfigMgr() = default;
    ~ConfigMgr() override;

    bool ReadConfigFile(QJsonObject& settings);
    // m_mutex held.
    bool WriteConfigFile(const QJsonObject& settings);
    QJsonObject DefaultSettings() const;
    QString MakeMediaFilePath(const QString& sIotId, bool bSnapshot);

    std::mutex m_mutex;
    QString m_sPhotoPath;
    QString m_sVideoPath;
    QString m_sSetupPath;
    bool m_bVideoAutoPause = false;
    QJsonObject m_settings;
    DeviceLookup m_deviceLookup;
    // Paths (without extension) handed out during the current second, so two files of
    // one second differ.
    QString m_sIssuedStamp;
    QSet<QString> m_issuedPaths;
};
