// PDF date strings ("D:YYYYMMDDHHmmSS+HH'mm'") and time records.
#pragma once

#include <folvane/types.h>

#include <string>
#include <string_view>

namespace folvane::annot {

// Parses a PDF date (the prefix and every field after the year optional);
// false for text that is not one.
bool parsePdfDate(std::string_view text, _t_DUTimeRec* out);
// "D:YYYYMMDDHHmmSS+HH'mm'" from a record (offset in half hours).
std::string formatPdfDate(const _t_DUTimeRec& t);
// The current local time as a PDF date.
std::string nowPdfDate();

} // namespace folvane::annot
