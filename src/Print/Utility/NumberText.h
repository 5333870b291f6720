// Numbers in input fields, read and written with a point whatever the
// locale: typed text is read from its start as far as it forms a number.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace NumberText {

// Leading white space, an optional sign, then decimal digits; none when no
// digit follows. Saturates at the 32-bit limits.
std::optional<int32_t> ReadInteger(const QString& text, qsizetype* consumed = nullptr);
// Leading white space, an optional sign, digits with an optional point and
// exponent; none when no digit is found.
std::optional<double> ReadDouble(const QString& text, qsizetype* consumed = nullptr);
// A printf format for one integer, such as "%d".
QString FormatInteger(const QString& format, int32_t value);
// Fixed notation with the given decimals.
QString FormatFixed(double value, int decimals);

} // namespace NumberText
