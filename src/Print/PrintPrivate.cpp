#include "Print/PrintPrivate.h"

#include "Print/PrintInfo.h"
#include "Print/PrintSettingKeys.h"
#include "Print/PrintSettingValues.h"

namespace PrintPrivate {

using namespace PrintSettingKeys;
using namespace PrintSettingValues;

void ReadPrintInfo(PrintInfo& info)
{
  info.customScale = 1.0f;
  info.bookletBinding = ReadChoice(kBookletBinding, 0, 0, 3);
  info.bookletSubset = ReadChoice(kBookletSubset, 0, 0, 2);
  info.printBorder = ReadBool(kPrintBorder, false);
  info.sizeByPdf = ReadBool(kSizeByPdf, false);
  info.pageSizeType = ReadChoice(kPageSizeType, PrintInfo::kSizePanel, PrintInfo::kSizePanel,
                                 PrintInfo::kBookletPanel);
  info.orientation = 1;
  info.tileOnlyLargePage = ReadBool(kTileOnlyLargePage, false);
  info.sheetCols = ReadClamped(kSheetCols, 2, 1, PrintInfo::kMaxSheetGridSide);
  info.sheetRows = ReadClamped(kSheetRows, 1, 1, PrintInfo::kMaxSheetGridSide);
  info.pageOrder = ReadChoice(kPageOrder, 0, 0, 3);
}

void SavePrintInfo(const PrintInfo& info)
{
  WriteBool(kTileOnlyLargePage, info.tileOnlyLargePage);
  WriteInt(kBookletBinding, info.bookletBinding);
  WriteInt(kBookletSubset, info.bookletSubset);
  WriteBool(kPrintBorder, info.printBorder);
  WriteBool(kSizeByPdf, info.sizeByPdf);
  WriteInt(kPageOrder, info.pageOrder);
  WriteInt(kSheetCols, info.sheetCols);
  WriteInt(kSheetRows, info.sheetRows);
  WriteInt(kPageSizeType, info.pageSizeType);
}

bool UseSuiteStyle()
{
  return true;
}

} // namespace PrintPrivate
