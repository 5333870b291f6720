// The settings of the page-handling panels, read and written at the end of
// PrintDataUtil's own.
#pragma once

struct PrintInfo;

namespace PrintPrivate {

void ReadPrintInfo(PrintInfo& info);
void SavePrintInfo(const PrintInfo& info);
// The sheet preview writes the page number in each occupied cell.
bool UseSuiteStyle();

} // namespace PrintPrivate
