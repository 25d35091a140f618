#include "WindowManage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QTranslator>

#include <glog/logging.h>

#include "Common/AppPaths.h"
#include "Common/LanguageStyle.h"

namespace {

constexpr int kLogCleanupIntervalMs = 24 * 60 * 60 * 1000;
constexpr int kLogKeepDays = 14;

}  // namespace

WindowManage::WindowManage(int nLanguage) : QObject(nullptr), m_nLanguage(nLanguage)
{
    InstallTranslator();

    m_pLogCleanupTimer = new QTimer(this);
    connect(m_pLogCleanupTimer, &QTimer::timeout, this, &WindowManage::onTimerLogCleanup);
    m_pLogCleanupTimer->start(kLogCleanupIntervalMs);
    onTimerLogCleanup();
}

void WindowManage::InstallTranslator()
{
    m_pTranslator = new QTranslator(this);
    if (!m_pTranslator->load(TranslationFileFor(m_nLanguage), QCoreApplication::applicationDirPath()))
        LOG(ERROR) << "The translation " << TranslationFileFor(m_nLanguage).toStdString() << " did not load.";
    // Installed even when nothing loaded: the windows then show their keys.
    QCoreApplication::installTranslator(m_pTranslator);
}

void WindowManage::onTimerLogCleanup()
{
    const QDir folder(AppPaths::LogFolder());
    const QDateTime limit = QDateTime::currentDateTime().addDays(-kLogKeepDays);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : names) {
        const QFileInfo file(folder.filePath(name));
        if (file.suffix() != QLatin1String("log") || !file.exists() || file.lastModified() >= limit)
            continue;
        if (QFile::remove(file.filePath()))
            qDebug() << "Deleted:" << file.filePath();
        else
            qDebug() << "Failed to delete:" << file.filePath();
    }
}
