// Small tests and formatting on platform strings.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class QString;

// 1 when null or empty.
int32_t NSStringIsEmpty(const QString& string);
// 1 when the path extension, lower-cased, is "pdf".
int32_t IsPDFFile(const QString& path);
// The next non-empty token from *cursor on, advancing the cursor; a null
// string when there is none.
QString NSStringTokenize(const QString& text, const QString& separator, uint64_t* cursor);
// The value with at most two decimals, trailing zeros dropped.
QString NSStringFormatFloat(double value);
// The value with at most decimals decimals (none, truncated, when decimals
// is 0 or less), trailing zeros dropped; "." whatever the locale.
QString NSStringFormatFloatEx(int32_t decimals, double value);
// 1 when the text has the form of an e-mail address.
DUBool NSStringIsEmailFormat(const QString& text);
