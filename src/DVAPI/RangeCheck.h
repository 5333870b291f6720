// Checks of numbers typed into preference pages. A failed check tells the
// user which range is allowed.
#pragma once

#include <cstdint>

class QString;

// A leading decimal integer (trailing characters are allowed) between
// minimum and maximum, both included. Hex, "nan" and digit runs beyond
// 64 bits do not pass. The number read goes to *value when given and read.
bool CheckIntegerRange(const QString& text, int64_t minimum, int64_t maximum,
                       int64_t* value = nullptr);
// A leading decimal number (sign, digits, fraction, exponent; not "nan",
// "inf" or hex) between minimum and maximum; the message shows them with
// decimals decimals.
bool CheckDoubleRange(const QString& text, int32_t decimals, double minimum, double maximum,
                      double* value = nullptr);
