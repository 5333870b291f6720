/*
 * Holds a snapshot of the printers delivered by a PrinterSource and answers questions about them.
 * Callers get a PMPrinter, a pointer into that list, and pass it back to the other methods, most
 * of which accept null and give an empty or negative answer. ReloadPrinterInfo replaces the list,
 * so pointers obtained earlier must not be used after it; an identifier can be looked up again.
 * Two-sided printing is asked of the source separately and kept in cupsInfos_.
 */
#include "Print/PrintContextDevice.h"

#include "Print/CupsPrinterSource.h"
#include "Print/PrintSessionInfo.h"
#include "Print/PrinterSource.h"

#include <algorithm>

PrintContextDevice::PrintContextDevice(std::unique_ptr<PrinterSource> source)
    : source_(source ? std::move(source) : std::make_unique<CupsPrinterSource>())
{
  ReloadPrinterInfo();
}

PrintContextDevice::~PrintContextDevice() = default;

// The kept two-sided answers belong to the old list and go with it, so pointers from
// GetPrinterCUPSIfo end here too.
void PrintContextDevice::ReloadPrinterInfo()
{
  cupsInfos_.clear();
  printers_ = source_->LoadPrinters();
}

int32_t PrintContextDevice::NumPrinters() const
{
  return static_cast<int32_t>(printers_.size());
}

// The first printer marked as default wins; null when none is marked, even if the list has
// printers.
PMPrinter PrintContextDevice::DefaultPrinter() const
{
  const auto it = std::find_if(printers_.begin(), printers_.end(),
                               [](const PrinterRecord& p) { return p.isDefault; });
  return it == printers_.end() ? nullptr : &*it;
}

PMPrinter PrintContextDevice::PrinterByIndex(int32_t index) const
{
  return index < 0 || index >= NumPrinters() ? nullptr : &printers_[static_cast<size_t>(index)];
}

// An unknown identifier becomes index -1, which PrinterByIndex turns into null.
PMPrinter PrintContextDevice::PrinterByID(const QString& id) const
{
  return PrinterByIndex(PrinterIndexByID(id));
}

// Searches by identifier and not by address, so among records sharing an identifier the first
// one's index is returned.
int32_t PrintContextDevice::PrinterIndex(PMPrinter printer) const
{
  return printer ? PrinterIndexByID(printer->id) : -1;
}

int32_t PrintContextDevice::PrinterIndexByID(const QString& id) const
{
  const auto it = std::find_if(printers_.begin(), printers_.end(),
                               [&](const PrinterRecord& p) { return p.id == id; });
  return it == printers_.end() ? -1 : static_cast<int32_t>(it - printers_.begin());
}

QString PrintContextDevice::PrinterID(PMPrinter printer) const
{
  return printer ? printer->id : QString();
}

QString PrintContextDevice::PrinterName(PMPrinter printer) const
{
  return printer ? printer->name : QString();
}

QString PrintContextDevice::PrinterType(PMPrinter printer) const
{
  return printer && !printer->makeAndModel.isEmpty() ? printer->makeAndModel : QString();
}

bool PrintContextDevice::PrinterIsDefaultPrinter(PMPrinter printer) const
{
  return printer && printer->isDefault;
}

bool PrintContextDevice::PrinterIsPostScriptPrinter(PMPrinter printer) const
{
  return printer && printer->postScript;
}

bool PrintContextDevice::PrinterIsPostScriptCapable(PMPrinter printer) const
{
  return printer && printer->postScriptCapable;
}

// Reads the leading digits only: "3" gives 3, "2x" gives 2, and an empty or non-numeric text gives
// 0. Stopping once the value passes 1000 keeps a long run of digits from overflowing; the result
// cannot exceed 10009.
int32_t PrintContextDevice::PrinterPsLevel(PMPrinter printer) const
{
  if (!printer)
    return 0;
  int32_t level = 0;
  for (const QChar c : printer->languageLevel) {
    if (c < u'0' || c > u'9' || level > 1000)
      break;
    level = level * 10 + (c.unicode() - u'0');
  }
  return level;
}

// Sorted from high to low with values of 0 or less dropped, so front() is the finest resolution;
// PrintContextSetting::OnSetCurPrinter relies on that.
std::vector<int32_t> PrintContextDevice::PrinterAvailPPI(PMPrinter printer) const
{
  if (!printer)
    return {};
  std::vector<int32_t> ppi;
  for (const int32_t r : printer->resolutions)
    if (r > 0)
      ppi.push_back(r);
  std::sort(ppi.begin(), ppi.end(), std::greater<>());
  return ppi;
}

// A resolution in the settings counts only if the settings name this very printer; otherwise the
// printer's own is used. When neither is positive the result is 600 with failed set, so the caller
// can tell a guess from a real value. failed may be null.
int32_t PrintContextDevice::PrinterCapsPPI(PMPrinter printer, const PrintSessionInfo& settings,
                                           bool* failed) const
{
  int32_t ppi = 0;
  if (printer)
    ppi = settings.printerId == printer->id && settings.outputResolution > 0
              ? settings.outputResolution
              : printer->outputResolution;
  if (failed)
    *failed = ppi <= 0;
  return ppi > 0 ? ppi : 600;
}

// Changes only the settings, and only when they name this printer and it lists the resolution.
// False means nothing was changed.
bool PrintContextDevice::PrinterSetOutputResolution(PMPrinter printer, PrintSessionInfo& settings,
                                                    int32_t ppi) const
{
  if (!printer || settings.printerId != printer->id ||
      std::find(printer->resolutions.begin(), printer->resolutions.end(), ppi) ==
          printer->resolutions.end())
    return false;
  settings.outputResolution = ppi;
  return true;
}

// Adds to the table without clearing it, so sizes the caller already holds under an identifier
// stay as well.
void PrintContextDevice::PrinterGetPaperSizes(PMPrinter printer, const PrintSessionInfo&,
                                              PaperTable& papers) const
{
  if (!printer)
    return;
  for (const auto& [id, size] : printer->papers)
    papers.emplace(id, size); // the first size of an identifier stays
}

// The answer does not depend on the printer, so it is true for null too, as is the one for
// collating.
bool PrintContextDevice::PrinterSupportMultiCopies(PMPrinter, int32_t) const
{
  return true;
}

bool PrintContextDevice::PrinterSupportCollate(PMPrinter) const
{
  return true;
}

// Not const, because the first question for a printer stores its answer. An unknown printer counts
// as one-sided.
bool PrintContextDevice::PrinterSupportDuplex(PMPrinter printer)
{
  const PrinterCUPSInfo* info = GetPrinterCUPSIfo(printer);
  return info && info->capabilitys > 1;
}

const PrinterCUPSInfo* PrintContextDevice::GetPrinterCUPSIfo(PMPrinter printer)
{
  if (!printer)
    return nullptr;
  for (const PrinterCUPSInfo& info : cupsInfos_)
    if (info.nameOrInstance == printer->id)
      return &info;
  const int32_t sides = source_->SidesCapabilities(printer->id);
  // A negative answer is not stored, so the source is asked again next time.
  if (sides < 0)
    return nullptr;
  cupsInfos_.push_back({printer->id, sides});
  // Adding at the end of a deque leaves its elements where they are, so pointers handed out
  // earlier stay valid as the list grows; a vector could move them.
  return &cupsInfos_.back();
}
