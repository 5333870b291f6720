// The print settings remembered between runs, in the preference section
// "PRINTSETTING", and the engine draw flags of the print content.
#pragma once

#include <cstdint>

struct PrintInfo;

namespace PrintDataUtil {

// Fills the record from the preferences and sets fromPrefs. The page count,
// ranges, booklet sheets, printer flags and layout are left to the caller.
void GetPrintInfo(PrintInfo& info);
// Writes the record back when fromPrefs is set; otherwise does nothing. The
// numeric locale in force before is in force after.
void SavePrintInfo(const PrintInfo& info);
// Draw flags for the record's content value.
int32_t GetPrintContentType(int32_t content);

} // namespace PrintDataUtil
