/*
 * Keeps the live split's layout as one small JSON object: "count", and a "list" of window number
 * and device id pairs. The public get and set only forward to the private read and write, which
 * share the path from FilePath. A set builds the whole document in memory, then swaps it in under
 * the write mutex; a get takes no lock. Neither reports a failure to its caller: it shows in the
 * log or as an empty layout.
 */
#include "RememberPlayConfig.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <glog/logging.h>

#include "AppPaths.h"

RememberPlayConfig* RememberPlayConfig::getInstance()
{
    // Made once under the guard of the local static, also when pool jobs ask first.
    static RememberPlayConfig* const instance = new RememberPlayConfig;
    return instance;
}

QString RememberPlayConfig::FilePath()
{
    return AppPaths::DataFolder() + QStringLiteral("/config/RememberPlay.json");
}

RememberPlayInfo_t RememberPlayConfig::GetRememberPlayInfo()
{
    return ReadRememberPlayFile();
}

void RememberPlayConfig::SetRememberPlayInfo(RememberPlayInfo_t info)
{
    WriteRememberPlayFile(info);
}

RememberPlayInfo_t RememberPlayConfig::ReadRememberPlayFile()
{
    RememberPlayInfo_t info;
    const QString sPath = FilePath();
    QFile file(sPath);
    // Also taken before the first save, when no file exists yet: the caller gets count 0 and an
    // empty list.
    if (!file.open(QIODevice::ReadOnly)) {
        LOG(ERROR) << "Can't find RememberPlay.json to [Read], Please check file location! :"
                   << sPath.toStdString();
        return info;
    }
    const QByteArray content = file.readAll();
    file.close();
    // Content that does not parse is an empty layout, without a word.
    const QJsonObject root = QJsonDocument::fromJson(content).object();
    // A missing or non-numeric count reads as 0. It is not checked against the list, so count 4
    // with one listed window comes back just so.
    info.count = root.value(QStringLiteral("count")).toInt();
    for (const QJsonValue& node : root.value(QStringLiteral("list")).toArray()) {
        if (!node.isObject()) {
            LOG(ERROR) << "Parsing a single node failed";
            continue;
        }
        const QJsonObject item = node.toObject();
        RememberPlayItem_t entry;
        // A missing key gives window 0 or an empty id; the 0-24 range is not checked here.
        entry.index = item.value(QStringLiteral("index")).toInt();
        entry.iot = item.value(QStringLiteral("iot")).toString();
        info.list.append(entry);
    }
    return info;
}

void RememberPlayConfig::WriteRememberPlayFile(const RememberPlayInfo_t& info)
{
    // Makes one level only, so the data folder itself must exist already; a "config" folder
    // already there is left alone.
    QDir().mkdir(AppPaths::DataFolder() + QStringLiteral("/config"));
    QJsonArray list;
    for (const RememberPlayItem_t& item : info.list)
        list.append(QJsonObject{{QStringLiteral("index"), item.index}, {QStringLiteral("iot"), item.iot}});
    const QJsonObject root{{QStringLiteral("list"), list}, {QStringLiteral("count"), info.count}};
    const QByteArray content = QJsonDocument(root).toJson(QJsonDocument::Indented);

    const QString sPath = FilePath();
    std::lock_guard<std::mutex> lock(m_writeMutex);
    // Written beside the file and renamed over it: concurrent writers and readers never
    // meet a file half written or emptied.
    QSaveFile file(sPath);
    // Evaluated left to right: commit, which does the rename, is reached only when every byte was
    // taken. On a failure before it the previous layout stays in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        LOG(ERROR) << "Can't open RememberPlay.json to [ReadWrite]! :" << sPath.toStdString();
        file.cancelWriting();
    }
}
