#pragma once

// Small fixtures of the login tests and screens: areas of the login list and generated
// pictures.

#include <QColor>
#include <QSize>
#include <QString>

#include "Common/AreaInfo.h"

namespace logintest {

// The area of the login list with that locale ("US", "DE", "GB"); the list is loaded
// first, as the login window does.
AreaInfo_t area(const QString& sLocale);

// A PNG of that size in one colour, written into the temporary home; its path.
QString makePicture(const QString& sName, QSize size, QColor colour = QColor(40, 160, 220));

// The English explanation of the code dialog for a masked account and a validity.
QString codeTip(const QString& sMinutes, const QString& sMasked);

}  // namespace logintest
