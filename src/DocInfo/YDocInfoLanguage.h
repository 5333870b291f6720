// The language table: title keys of the string tables and the language
// codes they stand for. Rows are searched from the first, and the first
// match wins in both directions.
#pragma once

#include <QString>

#include <cstdint>

struct YDocInfoLangRow {
  const char* titleKey;
  const char* code;
};

int32_t getLangCodeCount();
// Row index 0 .. getLangCodeCount() - 1.
const YDocInfoLangRow& getLangRow(int32_t index);
// The localised title of a row.
QString getLangTitle(int32_t index);
// The title of the first row whose code equals code without regard to case,
// or code itself when no row has it (or its title is empty).
QString languageFromCode(const QString& code);
// The code of the first row whose title equals language without regard to
// case, or language itself when no title matches.
QString codeFromLanguage(const QString& language);
