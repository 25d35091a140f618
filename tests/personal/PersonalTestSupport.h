#pragma once

// Fixtures of the personal-centre tests and screens: pictures written into the temporary
// home (whole, cut short, too large, not a picture at all), folders, and the settings
// file as the settings store wrote it.

#include <QColor>
#include <QJsonObject>
#include <QSize>
#include <QString>

namespace personaltest {

// A fresh folder of that name under the temporary home.
QString makeFolder(const QString& sName);

// A picture of that size, left half `colour` and right half white, saved in the format
// ("PNG" or "JPG") as <home>/pictures/<name>; its path.
QString makePicture(const QString& sName, QSize size, const char* sFormat, QColor colour = QColor(40, 160, 220));
// A file with these bytes as <home>/pictures/<name>; its path.
QString makeFile(const QString& sName, const QByteArray& bytes);
// A PNG that announces a picture of that size in its header and holds almost nothing:
// decoding it in full would take width x height x 4 bytes.
QByteArray pngHeaderOnly(QSize size);

// The settings file as it is on disk now.
QJsonObject settingsOnDisk();
// Makes the settings folder a plain file, so every settings write fails; and back.
void breakSettingsFolder();
void repairSettingsFolder();

}  // namespace personaltest
