#include "LanguageStyle.h"

const char* const LANGUAGE_ZH_CN_CODE = "zh-CN";
const char* const LANGUAGE_EN_US_CODE = "en-US";

LanguageStyle LanguageStyleFromCode(const QString& sCode)
{
    return sCode == QLatin1String(LANGUAGE_EN_US_CODE) ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE;
}

QString TranslationFileFor(int nLanguage)
{
    return nLanguage == LANGUAGE_ENGLISH ? QStringLiteral(":/trans/translate/Navlo_en_US.qm.qm")
                                         : QStringLiteral(":/trans/translate/Navlo_zh_CN.qm.qm");
}
