#include "Print/PrintDataUtil.h"

#include "DVAPI/DVAppPrefs.h"
#include "Print/PrintInfo.h"
#include "Print/PrintPrivate.h"
#include "Print/PrintSettingKeys.h"
#include "Print/PrintSettingValues.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>

namespace PrintDataUtil {

namespace {

using namespace PrintSettingKeys;
using namespace PrintSettingValues;

constexpr int32_t kDefaultDpi = 300;
constexpr double kMaxOverlapInches = 2.0;

// Copies the name, not the pointer: setlocale's answer is overwritten by the
// next call.
class NumericLocaleKeeper {
public:
  NumericLocaleKeeper()
  {
    if (const char* name = std::setlocale(LC_NUMERIC, nullptr))
      name_ = name;
  }
  ~NumericLocaleKeeper()
  {
    if (!name_.empty())
      std::setlocale(LC_NUMERIC, name_.c_str());
  }
  NumericLocaleKeeper(const NumericLocaleKeeper&) = delete;
  NumericLocaleKeeper& operator=(const NumericLocaleKeeper&) = delete;

private:
  std::string name_;
};

float readOverlap()
{
  const double inches = DVAppGetPrefDouble(kSection, kTileOverlap, 0.0);
  if (!std::isfinite(inches))
    return 0.0f;
  return static_cast<float>(std::clamp(inches, 0.0, kMaxOverlapInches));
}

} // namespace

void GetPrintInfo(PrintInfo& info)
{
  info.fromPrefs = true;
  // The range is remembered but every dialog starts with all pages.
  ReadInt(kPageRange, PrintInfo::kAllPages);
  info.rangeType = PrintInfo::kAllPages;
  info.subset = 0;
  info.copies = 1;
  info.collate = ReadBool(kCollate, true);
  info.reverse = ReadBool(kReverse, false);
  info.content = ReadChoice(kContent, 0, 0, 2);
  info.zoomType = ReadChoice(kZoomType, 1, 0, 7);
  info.autoRotateCenter = ReadBool(kAutoRotateCenter, true);
  info.imageDpi = ReadChoice(kImageDpi, kDefaultDpi, 72, 1200);
  info.tileScale = 100;
  info.tileOverlap = readOverlap();
  info.cutMarks = ReadInt(kCutMarks, 0);
  info.tileLabels = ReadBool(kTileLabels, false);
  info.sheetStyle = ReadChoice(kSheetStyle, 0, 0, 5);
  info.printAsImage = ReadBool(kPrintAsImage, false);
  info.removeMargin = ReadBool(kRemoveMargin, false);
  info.printToFile = ReadBool(kPrintToFile, false);
  info.curPage = 0;
  PrintPrivate::ReadPrintInfo(info);
}

void SavePrintInfo(const PrintInfo& info)
{
  if (!info.fromPrefs)
    return;
  NumericLocaleKeeper locale;
  WriteInt(kPageRange, info.rangeType);
  if (info.printAsImage)
    WriteInt(kImageDpi, info.imageDpi);
  WriteBool(kCollate, info.collate);
  WriteBool(kReverse, info.reverse);
  WriteInt(kContent, info.content);
  WriteInt(kZoomType, info.zoomType);
  WriteBool(kAutoRotateCenter, info.autoRotateCenter);
  WriteInt(kTileScale, info.tileScale);
  // Written also when 0, or the previous overlap would come back.
  DVAppSetPrefDouble(kSection, kTileOverlap, info.tileOverlap);
  WriteInt(kCutMarks, info.cutMarks);
  WriteBool(kTileLabels, info.tileLabels);
  WriteInt(kSheetStyle, info.sheetStyle);
  WriteBool(kPrintAsImage, info.printAsImage);
  WriteBool(kRemoveMargin, info.removeMargin);
  WriteBool(kPrintToFile, info.printToFile);
  PrintPrivate::SavePrintInfo(info);
}

int32_t GetPrintContentType(int32_t content)
{
  switch (content) {
  case 0: // document and comments
    return 0x100C000;
  case 2: // form fields
    return 0x5000;
  default: // document only
    return 0x4000;
  }
}

} // namespace PrintDataUtil
