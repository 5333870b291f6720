/*
 * Translates between the language codes of a PDF's Lang entry and the titles shown to the user,
 * using one fixed table. Reading goes from code to title, writing from title to code, and both
 * scan from the top, ignore case and take the first match. Text that matches no row passes through
 * unchanged in either direction, so an unknown code survives a round trip.
 */
#include "DocInfo/YDocInfoLanguage.h"

#include "Common/LocalizedString.h"

#include <iterator>

namespace {

// Row order matters. Several codes share one title, and the first row of a title gives the code
// written for it: fr-CA reads as the IDS_FRENCH title, which is written as FR.
const YDocInfoLangRow glang[] = {
    {"IDS_CHINESE_SIMPLIFIED", "zh"},
    {"IDS_CHINESE_SIMPLIFIED", "ZH-CN"},
    {"IDS_CHINESE_TRADITIONAL", "ZH-TW"},
    {"IDS_DANISH", "DA"},
    {"IDS_DANISH", "da-DK"},
    {"IDS_DUTCH", "NL"},
    {"IDS_DUTCH", "nl-BE"},
    {"IDS_DUTCH", "nl-BE-EURO"},
    {"IDS_DUTCH", "nl_NL"},
    {"IDS_DUTCH", "nl-NL-EURO"},
    {"IDS_ENGLISH", "EN"},
    {"IDS_ENGLISH", "en-AU"},
    {"IDS_ENGLISH", "en-hk"},
    {"IDS_ENGLISH", "en-us"},
    {"IDS_ENGLISH", "en-gb"},
    {"IDS_ENGLISH", "en-ww"},
    {"IDS_ENGLISH", "en-fi"},
    {"IDS_ENGLISH", "en-dk"},
    {"IDS_ENGLISH", "en-no"},
    {"IDS_ENGLISH", "en-xa"},
    {"IDS_ENGLISH", "en-CA"},
    {"IDS_ENGLISH", "en-IE"},
    {"IDS_ENGLISH", "en-IE-EURO"},
    {"IDS_ENGLISH", "en-NZ"},
    {"IDS_ENGLISH", "en-ZA"},
    {"IDS_ENGLISH_UK", "EN-GB"},
    {"IDS_ENGLISH_US", "EN-US"},
    {"IDS_FINNISH", "FI"},
    {"IDS_FINNISH", "fi-FI"},
    {"IDS_FINNISH", "fi-FI-EURO"},
    {"IDS_FRENCH", "FR"},
    {"IDS_FRENCH", "fr-BE"},
    {"IDS_FRENCH", "fr-BE-EURO"},
    {"IDS_FRENCH", "fr-CA"},
    {"IDS_FRENCH", "fr-CH"},
    {"IDS_FRENCH", "fr-FR"},
    {"IDS_FRENCH", "fr-FR-EURO"},
    {"IDS_FRENCH", "fr-LU"},
    {"IDS_FRENCH", "fr-LU-EURO"},
    {"IDS_GERMAN", "DE"},
    {"IDS_GERMAN", "de-AT"},
    {"IDS_GERMAN", "de-AT-EURO"},
    {"IDS_GERMAN", "de-CH"},
    {"IDS_GERMAN", "de-DE"},
    {"IDS_GERMAN", "de-DE-EURO"},
    {"IDS_GERMAN", "de-LU"},
    {"IDS_GERMAN", "de-LU-EURO"},
    {"IDS_HUNGARIAN", "hu"},
    {"IDS_HUNGARIAN", "hu-HU"},
    {"IDS_ITALIAN", "IT"},
    {"IDS_ITALIAN", "it-CH"},
    {"IDS_ITALIAN", "it-IT"},
    {"IDS_ITALIAN", "it-IT-EURO"},
    {"IDS_JAPANESE", "JA"},
    {"IDS_JAPANESE", "ja-JP"},
    {"IDS_KOREAN", "KO"},
    {"IDS_KOREAN", "ko-KR"},
    {"IDS_NORWEGIAN", "NO"},
    {"IDS_NORWEGIAN", "no-NO"},
    {"IDS_NORWEGIAN", "no-NO-NY"},
    {"IDS_PORTUGUESE_BRAZIL", "pt"},
    {"IDS_PORTUGUESE_BRAZIL", "pt-BR"},
    {"IDS_PORTUGUESE_BRAZIL", "pt-PT"},
    {"IDS_PORTUGUESE_BRAZIL", "pt-PT-EURO"},
    {"IDS_SPANISH", "ES"},
    {"IDS_SPANISH", "es-BO"},
    {"IDS_SPANISH", "es-AR"},
    {"IDS_SPANISH", "es-CL"},
    {"IDS_SPANISH", "es-CO"},
    {"IDS_SPANISH", "es-CR"},
    {"IDS_SPANISH", "es-DO"},
    {"IDS_SPANISH", "es-EC"},
    {"IDS_SPANISH", "es-ES"},
    {"IDS_SPANISH", "es-ES-EURO"},
    {"IDS_SPANISH", "es-GT"},
    {"IDS_SPANISH", "es-HN"},
    {"IDS_SPANISH", "es-MX"},
    {"IDS_SPANISH", "es-NI"},
    {"IDS_SWEDISH", "SV"},
    {"IDS_SWEDISH", "sv-SE"},
};
// Adding or removing a row means changing this number too.
static_assert(std::size(glang) == 80);

} // namespace

int32_t getLangCodeCount()
{
  return static_cast<int32_t>(std::size(glang));
}

const YDocInfoLangRow& getLangRow(int32_t index)
{
  // The index is not checked; it must lie between 0 and getLangCodeCount() - 1, now 79.
  return glang[index];
}

QString getLangTitle(int32_t index)
{
  std::string title;
  LoadString(title, glang[index].titleKey);
  return QString::fromStdString(title);
}

QString languageFromCode(const QString& code)
{
  for (int32_t i = 0; i < getLangCodeCount(); ++i)
    if (code.compare(QLatin1String(glang[i].code), Qt::CaseInsensitive) == 0) {
      const QString title = getLangTitle(i);
      // A title that could not be loaded must not blank the language, so the code is shown
      // instead.
      return title.isEmpty() ? code : title;
    }
  return code;
}

QString codeFromLanguage(const QString& language)
{
  for (int32_t i = 0; i < getLangCodeCount(); ++i)
    if (language.compare(getLangTitle(i), Qt::CaseInsensitive) == 0)
      return QLatin1String(glang[i].code);
  // Reached for raw codes that languageFromCode passed through and for free text.
  return language;
}
