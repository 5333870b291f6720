#include "Print/PrintPrivate.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/YuFileDialog.h"
#include "Print/PrintInfo.h"
#include "Print/PrintSettingKeys.h"
#include "Print/PrintSettingValues.h"

#include <folvane/du.h>

#include <QFileInfo>

namespace PrintPrivate {

namespace {

using namespace PrintSettingKeys;
using namespace PrintSettingValues;

constexpr int32_t kMaxSide = PrintInfo::kMaxSheetGridSide;

constexpr IntSetting kIntSettings[] = {
    {kBookletBinding, &PrintInfo::bookletBinding, 0, Range::kChoice, 0, 3},
    {kBookletSubset, &PrintInfo::bookletSubset, 0, Range::kChoice, 0, 2},
    {kPageOrder, &PrintInfo::pageOrder, 0, Range::kChoice, 0, 3},
    {kSheetCols, &PrintInfo::sheetCols, 2, Range::kClamped, 1, kMaxSide},
    {kSheetRows, &PrintInfo::sheetRows, 1, Range::kClamped, 1, kMaxSide},
    {kPageSizeType, &PrintInfo::pageSizeType, PrintInfo::kSizePanel, Range::kChoice,
     PrintInfo::kSizePanel, PrintInfo::kBookletPanel},
};

constexpr BoolSetting kBoolSettings[] = {
    {kTileOnlyLargePage, &PrintInfo::tileOnlyLargePage, false},
    {kPrintBorder, &PrintInfo::printBorder, false},
    {kSizeByPdf, &PrintInfo::sizeByPdf, false},
};

} // namespace

void ReadPrintInfo(PrintInfo& info)
{
  info.customScale = 1.0f;
  info.orientation = 1;
  Read(info, kIntSettings);
  Read(info, kBoolSettings);
}

void SavePrintInfo(const PrintInfo& info)
{
  Write(info, kIntSettings);
  Write(info, kBoolSettings);
}

bool UseSuiteStyle()
{
  return true;
}

bool PrintToFile(const PrintInfo& info, DOCINFO& docInfo, const std::string& proposedPath,
                 bool allowPostScript)
{
  if (!info.printToFile)
    return false;
  const QString base = QFileInfo(QString::fromStdString(proposedPath)).completeBaseName();
  const QString name =
      base + u'_' + YSLocalizedFormat("print_filename_append", {}) + QStringLiteral(".pdf");
  DUPathName chosen = nullptr;
  const DUBool ok = YuSaveFileDialog(allowPostScript ? QStringLiteral("pdf|pdf|ps|ps")
                                                     : QStringLiteral("pdf|pdf"),
                                     QString(), name, &chosen, 0);
  if (!ok || !chosen)
    return false;
  docInfo.output = NSStringFromASPath(nullptr, chosen).toStdString();
  CallInEngineFrame([&] { DUFileSysReleasePath(nullptr, chosen); });
  return !docInfo.output.empty();
}

} // namespace PrintPrivate
