#pragma once

// Every user-visible text is a symbolic key looked up in the one translation context
// "QObject". tr() inside a class would look in that class's context and find nothing,
// so code translates through this helper.

#include <QCoreApplication>
#include <QString>

inline QString trKey(const char* sKey)
{
    return QCoreApplication::translate("QObject", sKey);
}
