/*
 * Builds each masked text from slices of the input joined around a constant mask.
 */
#include "Common/AccountMasks.h"

#include <QRegularExpression>

namespace {

const QString kEmailMask = QStringLiteral("***");
const QString kPhoneMask = QStringLiteral("****");

}  // namespace

bool IsAllDigits(const QString& sText)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(sText).hasMatch();
}

QString MaskEmail(const QString& sMail)
{
    const int at = sMail.indexOf(QLatin1Char('@'));
    if (at <= 0)
        return sMail;
    const QString kept = at == 1 ? QString() : sMail.mid(at - 1, 1);
    return sMail.left(1) + kEmailMask + kept + sMail.mid(at);
}

QString MaskPhone(const QString& sPhone)
{
    if (!IsAllDigits(sPhone))
        return sPhone;
    // Up to seven digits mid(7) is empty, so "1234567" gives "123****".
    return sPhone.left(3) + kPhoneMask + sPhone.mid(7);
}
