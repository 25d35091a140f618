#pragma once

#include <QString>

// The user-interface language, as the windows pass it around.
enum LanguageStyle { LANGUAGE_CHINESE = 0, LANGUAGE_ENGLISH = 1 };

// English only for exactly "en-US" (case-sensitive); every other text, also an empty
// one, means Chinese.
LanguageStyle LanguageStyleFromCode(const QString& sCode);

// The compiled-in translation of a language: English for 1, Chinese for any other value.
// The names carry ".qm" twice; QTranslator::load also tries the name cut at its last
// ".", which is the resource that exists (":/trans/translate/Navlo_en_US.qm").
QString TranslationFileFor(int nLanguage);
