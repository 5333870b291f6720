/*
 * Moves the remembered print settings between the preferences and a settings record. Tables tie a
 * preference key to a record field and its default, so loading and saving walk the same rows and
 * cannot drift apart. The tile overlap and the image resolution stand outside the tables because
 * each has a rule of its own. In both directions the private settings of PrintPrivate come last,
 * after the common fields.
 */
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
    // Without a remembered name nothing is restored: setlocale with an empty name would switch to
    // the environment's locale instead.
    if (!name_.empty())
      std::setlocale(LC_NUMERIC, name_.c_str());
  }
  NumericLocaleKeeper(const NumericLocaleKeeper&) = delete;
  NumericLocaleKeeper& operator=(const NumericLocaleKeeper&) = delete;

private:
  std::string name_;
};

// Inches, limited to 0 to 2: a stored 3.5 reads as 2.0 and -1 as 0. NaN and infinity are sorted
// out first, since clamp cannot order a NaN.
float readOverlap()
{
  const double inches = DVAppGetPrefDouble(kSection, kTileOverlap, 0.0);
  if (!std::isfinite(inches))
    return 0.0f;
  return static_cast<float>(std::clamp(inches, 0.0, kMaxOverlapInches));
}

// Kept out of kIntSettings because SavePrintInfo writes it only under a condition, while a table
// row is written every time.
constexpr IntSetting kImageDpiSetting{
    kImageDpi, &PrintInfo::imageDpi, kDefaultDpi, Range::kChoice, 72, 1200};

constexpr IntSetting kIntSettings[] = {
    {kContent, &PrintInfo::content, 0, Range::kChoice, 0, 2},
    {kZoomType, &PrintInfo::zoomType, 1, Range::kChoice, 0, 7},
    {kCutMarks, &PrintInfo::cutMarks, 0},
    {kSheetStyle, &PrintInfo::sheetStyle, 0, Range::kChoice, 0, 5},
};

constexpr BoolSetting kBoolSettings[] = {
    {kCollate, &PrintInfo::collate, true},
    {kReverse, &PrintInfo::reverse, false},
    {kAutoRotateCenter, &PrintInfo::autoRotateCenter, true},
    {kTileLabels, &PrintInfo::tileLabels, false},
    {kPrintAsImage, &PrintInfo::printAsImage, false},
    {kRemoveMargin, &PrintInfo::removeMargin, false},
    {kPrintToFile, &PrintInfo::printToFile, false},
};

} // namespace

void GetPrintInfo(PrintInfo& info)
{
  info.fromPrefs = true;
  // The range is remembered but every dialog starts with all pages.
  info.rangeType = PrintInfo::kAllPages;
  info.subset = 0;
  info.copies = 1;
  info.tileScale = 100;
  info.curPage = 0;
  Read(info, kIntSettings);
  Read(info, kBoolSettings);
  info.imageDpi = ReadInt(kImageDpiSetting);
  info.tileOverlap = readOverlap();
  PrintPrivate::ReadPrintInfo(info);
}

void SavePrintInfo(const PrintInfo& info)
{
  if (!info.fromPrefs)
    return;
  // Lives until the function returns, so the old locale comes back only after the last write, the
  // one in PrintPrivate included.
  NumericLocaleKeeper locale;
  WriteInt(kPageRange, info.rangeType);
  // Without printing as image the resolution stored earlier stays as it was.
  if (info.printAsImage)
    WriteInt(kImageDpi, info.imageDpi);
  WriteInt(kTileScale, info.tileScale);
  Write(info, kIntSettings);
  Write(info, kBoolSettings);
  // Written also when 0, or the previous overlap would come back.
  DVAppSetPrefDouble(kSection, kTileOverlap, info.tileOverlap);
  PrintPrivate::SavePrintInfo(info);
}

int32_t GetPrintContentType(int32_t content)
{
  switch (content) {
  case 0: // document and comments
    return 0x100C000;
  case 2: // form fields
    return 0x5000;
  // Also takes a value outside 0 to 2.
  default: // document only
    return 0x4000;
  }
}

} // namespace PrintDataUtil
