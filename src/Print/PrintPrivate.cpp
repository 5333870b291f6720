/*
 * Reads and saves the page-handling settings and settles where a print-to-file job writes. Two
 * tables tie preference keys to PrintInfo fields, and reading and saving walk the same rows, so
 * the two cannot drift apart. PrintToFile runs the save dialog, lets PrintFileName decide the
 * extension and stores the path in the job's DOCINFO.
 */
#include "Print/PrintPrivate.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAppDialogs.h"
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

// A choice outside its bounds falls back to the default, since the nearest number would be an
// unrelated option; a grid side is clamped, since a near number still makes sense. A stored page
// order of 7 reads as 0, while 0 columns read as 1.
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
  // These two have no row in the tables, so each read resets them and SavePrintInfo does not store
  // them.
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
  // Drops the folder and the last extension only: "/x/a.b.pdf" proposes a name starting with
  // "a.b".
  const QString base = QFileInfo(QString::fromStdString(proposedPath)).completeBaseName();
  const QString name =
      base + u'_' + YSLocalizedFormat("print_filename_append", {}) + QStringLiteral(".pdf");
  DUPathName chosen = nullptr;
  int16_t type = 0;
  // The dialog keeps the name as typed; the extension is settled here so
  // that a changed name is asked about like the typed one was.
  const DUBool ok = YuSaveFileDialog(allowPostScript ? QStringLiteral("pdf|pdf|ps|ps")
                                                     : QStringLiteral("pdf|pdf"),
                                     QString(), name, &chosen, kDVOpenSaveAllowAllFlag, &type);
  if (!ok || !chosen)
    return false;
  const QString typed = NSStringFromASPath(nullptr, chosen);
  // The text is taken out first, then the engine's path is released, ahead of the empty check so
  // that an early return does not leak it.
  CallInEngineFrame([&] { DUFileSysReleasePath(nullptr, chosen); });
  if (typed.isEmpty())
    return false;
  bool changed = false;
  const QString path = PrintFileName(typed, type, allowPostScript, &changed);
  // The dialog saw only the typed name: "report" may be new while "report.pdf" already exists.
  if (changed && QFileInfo::exists(path)) {
    QString question = LocalizedString::Lookup(QStringLiteral("IDS_FILE_ALREADY_EXISTS"));
    question.replace(QStringLiteral("%s"), QFileInfo(path).fileName());
    if (!DVAlertConfirm(question.toUtf8().constData()))
      return false;
  }
  // Written only here, so each false return leaves docInfo as it was.
  docInfo.output = path.toStdString();
  return true;
}

QString PrintFileName(const QString& typed, int16_t chosenType, bool allowPostScript, bool* changed)
{
  // The suffix is what follows the last full stop. "v1.2" has the suffix "2", which is not an
  // offered type, so it becomes "v1.2.pdf" and keeps its "2".
  const QString suffix = QFileInfo(typed).suffix();
  const bool pdf = suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
  // Without PostScript on offer, "out.ps" is not kept as typed and becomes "out.ps.pdf".
  const bool ps = allowPostScript && suffix.compare(QLatin1String("ps"), Qt::CaseInsensitive) == 0;
  *changed = !pdf && !ps;
  if (!*changed)
    return typed;
  const bool choosePs = allowPostScript && chosenType == 1;
  return typed + (choosePs ? QStringLiteral(".ps") : QStringLiteral(".pdf"));
}

} // namespace PrintPrivate
