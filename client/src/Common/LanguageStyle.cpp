/*
 * Plain lookups from a language code to the enum and from the enum to a translation name,
 * comparing against constants in shared_text and keeping no state.
 */
#include "LanguageStyle.h"

#include "SharedTexts.h"

LanguageStyle LanguageStyleFromCode(const QString& sCode)
{
    return sCode == QLatin1String(shared_text::LANGUAGE_EN_US) ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE;
}

QString TranslationFileFor(int nLanguage)
{
    return QString::fromLatin1(nLanguage == LANGUAGE_ENGLISH ? shared_text::TRANSLATION_EN_US_FILE
                                                             : shared_text::TRANSLATION_ZH_CN_FILE);
}
