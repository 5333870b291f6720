// Portfolio date texts: "D:" strings to seconds and display text, and the
// navigator's date descriptions to "D:" strings.
#pragma once

#include <folvane/types.h>

#include <string>

struct SPackageTimeFields {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "D:" and fourteen digits; exactly 16 characters are local time, longer
// texts universal time unless a "+HH'mm" or "-HH'mm" offset follows. Years
// 1900 to 2999. Either out value may be null.
bool pdfTimeToLocalTime(const std::string& text, SPackageTimeFields* fields, double* seconds);
// "yyyy/MM/dd hh:mm:ss" in local time; a text not beginning "D:" unchanged;
// "" for a date that does not parse.
std::string YuGetLocalFormatTime(DabObj string);
// Seconds since 1970; false (seconds untouched) when the date does not parse.
bool YuGetTime(DabObj string, double* seconds);
// "Mon Jan 31 09:05:07 [zone ]2022" to "D:20220131090507"; false, nothing
// written, for an unknown month or a day the month does not have.
bool FlashTimeToPDFTime(const std::string& text, std::string& pdfTime);
// A direct string of doc holding the current universal time.
DabObj GetCurrentTimeObj(DabDoc doc);
