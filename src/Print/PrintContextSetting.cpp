/*
 * Reads and changes the print information on behalf of the current printer, which is known only by
 * the identifier stored there. Both the information and the printer manager are borrowed through
 * Initialize and must outlive this object; before that call the getters return neutral values.
 * Choosing a printer runs OnSetCurPrinter, which works out currentPPI_, and the page measures are
 * scaled by that value. A currentPPI_ of 0 means no resolution has been determined yet.
 */
#include "Print/PrintContextSetting.h"

#include "Print/PrintInfo.h"
#include "Print/PrintSessionInfo.h"

#include <algorithm>
#include <utility>

// Resets the resolution but does not look for the printer's; the caller has to trigger
// OnSetCurPrinter.
void PrintContextSetting::Initialize(PrintSessionInfo* info, PrinterMgrProtocol* device)
{
  info_ = info;
  device_ = device;
  currentPPI_ = 0;
}

// Looked up afresh on each call, so no printer pointer is kept across a reload of the list. A
// printer that has vanished gives null even though its identifier is still stored.
PMPrinter PrintContextSetting::CurPMPrinter() const
{
  return info_ && device_ && !info_->printerId.isEmpty() ? device_->PrinterByID(info_->printerId)
                                                         : nullptr;
}

QString PrintContextSetting::CurPrinterID() const
{
  const PMPrinter p = CurPMPrinter();
  return p ? device_->PrinterID(p) : QString();
}

QString PrintContextSetting::CurPrinterName() const
{
  const PMPrinter p = CurPMPrinter();
  return p ? device_->PrinterName(p) : QString();
}

QString PrintContextSetting::CurPrinterType() const
{
  const PMPrinter p = CurPMPrinter();
  return p ? device_->PrinterType(p) : QString();
}

// An unknown identifier leaves the settings as they were, and choosing the current printer again
// keeps its resolution and duplex mode.
void PrintContextSetting::SetCurPrinterByID(const QString& id)
{
  if (!info_ || !device_)
    return;
  const PMPrinter found = device_->PrinterByID(id);
  if (!found)
    return;
  if (CurPrinterID() != id || CurPMPrinter() != found) {
    // The identifier and the cleared resolution must both be in place before OnSetCurPrinter:
    // PrinterCapsPPI prefers a positive stored resolution for the named printer and would take the
    // old printer's value for the new one's.
    info_->printerId = id;
    // The operation defaults of a new printer: its own resolution.
    info_->outputResolution = 0;
    info_->duplex = 1;
    OnSetCurPrinter();
  }
}

bool PrintContextSetting::CurPrinterIsPostScriptPrinter() const
{
  const PMPrinter p = CurPMPrinter();
  return p && device_->PrinterIsPostScriptPrinter(p);
}

bool PrintContextSetting::CurPrinterIsPostScriptCapable() const
{
  const PMPrinter p = CurPMPrinter();
  return p && device_->PrinterIsPostScriptCapable(p);
}

// A printer not marked as PostScript gives 0 whatever level it reports, and
// PrintContext::PrintMode then writes no PostScript file.
int32_t PrintContextSetting::CurPrinterPsLevel() const
{
  const PMPrinter p = CurPMPrinter();
  return p && device_->PrinterIsPostScriptPrinter(p) ? device_->PrinterPsLevel(p) : 0;
}

void PrintContextSetting::CurPrinterGetPaperSizes(PaperTable& papers) const
{
  if (const PMPrinter p = CurPMPrinter())
    device_->PrinterGetPaperSizes(p, *info_, papers);
}

// Uses the stored resolution as it is, so the width is 0 until one is set; PrintContext's method
// of the same name determines it first.
float PrintContextSetting::PageFormatGetWidth() const
{
  return info_ ? static_cast<float>(currentPPI_ * info_->imageableWidth / 72.0) : 0.f;
}

float PrintContextSetting::PageFormatGetHeight() const
{
  return info_ ? static_cast<float>(currentPPI_ * info_->imageableHeight / 72.0) : 0.f;
}

int32_t PrintContextSetting::PageFormatGetOrientation() const
{
  return info_ && info_->orientation == 2 ? 2 : 1;
}

bool PrintContextSetting::PrintSettingSupportMultiCopies(int32_t copies) const
{
  return device_ && device_->PrinterSupportMultiCopies(CurPMPrinter(), copies);
}

bool PrintContextSetting::PrintSettingSupportCollate() const
{
  return device_ && device_->PrinterSupportCollate(CurPMPrinter());
}

bool PrintContextSetting::PrintSettingSupportDuplex()
{
  return device_ && device_->PrinterSupportDuplex(CurPMPrinter());
}

int32_t PrintContextSetting::PrintSettingGetCopies() const
{
  return info_ ? info_->copies : 0;
}

bool PrintContextSetting::PrintSettingGetCollate() const
{
  return info_ && info_->collate;
}

int32_t PrintContextSetting::PrintSettingGetDuplex() const
{
  return info_ ? info_->duplex : 1;
}

// Modes outside 1 to 3 are ignored and the earlier one stays.
void PrintContextSetting::PrintSettingSetDuplex(int32_t mode)
{
  if (info_ && mode >= 1 && mode <= 3)
    info_->duplex = mode;
}

// Returns a pointer to dcInfo_, which the next call overwrites. Without print information all the
// measures are 0 and only the resolution is filled in.
const PrintDCInfo_s* PrintContextSetting::PrintSettingGetPrintDCInfo()
{
  dcInfo_ = {};
  if (info_) {
    const PrintSessionInfo& i = *info_;
    const double r = currentPPI_;
    // Paper rectangle relative to the imageable area's top-left corner.
    const double left = -i.imageableX;
    // The imageable origin is measured from the bottom of the paper, so the top margin is what
    // remains above the area: 792 - 18 - 756 = 18 points, and top is -18.
    const double top = -(i.paperHeight - i.imageableY - i.imageableHeight);
    const double paperW = i.paperWidth, paperH = i.paperHeight;
    dcInfo_.mmWidth = static_cast<float>(paperW / 72 * 25.4);
    dcInfo_.mmHeight = static_cast<float>(paperH / 72 * 25.4);
    // The imageable area in device units: 576 points at 300 per inch give 2400, while the full
    // paper of 612 points below gives 2550.
    dcInfo_.ptWidth = static_cast<float>(i.imageableWidth / 72 * r);
    dcInfo_.ptHeight = static_cast<float>(i.imageableHeight / 72 * r);
    dcInfo_.ptDevWidth = static_cast<float>(paperW / 72 * r);
    dcInfo_.ptDevHeight = static_cast<float>(paperH / 72 * r);
    // The offsets are the left and top margins with their sign turned back: 18 points at 300 per
    // inch give 75.
    dcInfo_.ptOffX = static_cast<float>(-left / 72 * r);
    dcInfo_.ptOffY = static_cast<float>(-top / 72 * r);
  }
  dcInfo_.pPPI = currentPPI_;
  return &dcInfo_;
}

void PrintContextSetting::PrintSettingUpdateWith(const PrintInfo& record)
{
  if (!info_)
    return;
  info_->copies = record.copies;
  info_->collate = record.collate;
  // Any value but 1 is taken as 2.
  const int32_t orientation = record.orientation == 1 ? 1 : 2;
  // Swapping only on a change matters: repeating the same record would otherwise turn the paper
  // again. A paper of 612 by 792 becomes 792 by 612 once.
  if (orientation != info_->orientation) {
    // The page format turns: paper and imageable area swap their sides.
    PrintSessionInfo& i = *info_;
    std::swap(i.paperWidth, i.paperHeight);
    std::swap(i.imageableX, i.imageableY);
    std::swap(i.imageableWidth, i.imageableHeight);
    i.orientation = orientation;
  }
}

// Takes the printer's resolution or, if that is unknown, picks one it lists: 600 first, then 300,
// then the highest. For a list of 1200 and 300 it picks 300 and stores it in the print
// information. With an empty list the 600 from PrinterCapsPPI stays.
void PrintContextSetting::OnSetCurPrinter()
{
  const PMPrinter p = CurPMPrinter();
  if (!p) {
    currentPPI_ = 0;
    return;
  }
  bool failed = false;
  currentPPI_ = device_->PrinterCapsPPI(p, *info_, &failed);
  const std::vector<int32_t> avail = device_->PrinterAvailPPI(p);
  if (!failed || avail.empty())
    return;
  auto listed = [&](int32_t v) { return std::find(avail.begin(), avail.end(), v) != avail.end(); };
  const int32_t choice = listed(600) ? 600 : listed(300) ? 300 : avail.front();
  // When 600 is listed it already equals currentPPI_, so nothing is stored. Another choice is
  // taken over only if the settings accept it, which keeps the two in step.
  if (choice != currentPPI_ && device_->PrinterSetOutputResolution(p, *info_, choice))
    currentPPI_ = choice;
}
