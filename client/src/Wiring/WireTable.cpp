/*
 * Strips spaces, then one leading "&": "& A::b" becomes "A::b".
 */
#include "WireTable.h"

QString WireTable::TokenName(const char* sToken)
{
    QString name = QString::fromLatin1(sToken).simplified().remove(QLatin1Char(' '));
    if (name.startsWith(QLatin1Char('&')))
        name.remove(0, 1);
    return name;
}
