/*
 * Turns the destinations CUPS reports into PrinterRecord entries and answers duplex questions
 * about one of them. LoadPrinters and SidesCapabilities each fetch a fresh DestList, so nothing is
 * cached between calls and an id is matched again by its key. Further details need a DestInfo, a
 * separate query that may fail: the printer is then still listed, without its capabilities, while
 * the duplex query gives -1. Paper sizes come from Qt instead.
 */
#include "Print/CupsPrinterSource.h"

#include "Print/CupsLibrary.h"

#include <QPageSize>
#include <QPrinterInfo>

#include <memory>
#include <unistd.h>

namespace {

// Owns the fetched array from construction to destruction, which is why it can't be copied: two
// owners would free it twice. Without the library count stays 0, so loops over the list never
// reach the null cups.
struct DestList {
  const CupsLibrary* cups = CupsLoad();
  cups_dest_t* dests = nullptr;
  int count = 0;
  DestList()
  {
    if (cups)
      count = cups->cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  }
  ~DestList()
  {
    if (cups)
      cups->cupsFreeDests(count, dests);
  }
  DestList(const DestList&) = delete;
  DestList& operator=(const DestList&) = delete;
};

// CupsLoad can't be null here: a DestInfo is filled through the loaded table, and unique_ptr skips
// the deleter for a null pointer.
struct DestInfoDeleter {
  void operator()(cups_dinfo_t* info) const { CupsLoad()->cupsFreeDestInfo(info); }
};
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoDeleter>;

QString option(const CupsLibrary& cups, const cups_dest_t& dest, const char* name)
{
  const char* v = cups.cupsGetOption(name, dest.num_options, dest.options);
  return v ? QString::fromUtf8(v) : QString();
}

// "*LanguageLevel" of the destination's PPD; empty without one. The PPD
// calls are the only source of the level CUPS offers.
QString ppdLanguageLevel(const CupsLibrary& cups, const cups_dest_t& dest)
{
  // CUPS hands back the name of a temporary file that the caller must remove, hence the unlink
  // below whether or not the PPD opens.
  const char* file = cups.cupsGetPPD2(CUPS_HTTP_DEFAULT, dest.name);
  if (!file)
    return {};
  QString level;
  if (ppd_file_t* ppd = cups.ppdOpenFile(file)) {
    level = QString::number(ppd->language_level);
    cups.ppdClose(ppd);
  }
  ::unlink(file);
  return level;
}

void readCapabilities(const CupsLibrary& cups, cups_dest_t& dest, PrinterRecord& p)
{
  DestInfo info(cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, &dest));
  if (!info)
    return;
  if (ipp_attribute_t* formats =
          cups.cupsFindDestSupported(CUPS_HTTP_DEFAULT, &dest, info.get(), "document-format")) {
    for (int i = 0; i < cups.ippGetCount(formats); ++i)
      if (qstrcmp(cups.ippGetString(formats, i, nullptr), "application/postscript") == 0)
        p.postScript = p.postScriptCapable = true;
  }
  if (p.postScript)
    p.languageLevel = ppdLanguageLevel(cups, dest);
  ipp_res_t units;
  int yres = 0;
  if (ipp_attribute_t* res =
          cups.cupsFindDestSupported(CUPS_HTTP_DEFAULT, &dest, info.get(), "printer-resolution")) {
    for (int i = 0; i < cups.ippGetCount(res); ++i) {
      const int x = cups.ippGetResolution(res, i, &yres, &units);
      // Resolutions are kept per inch. The integer division cuts the fraction: 118 per cm gives
      // 118 * 254 / 100 = 299.
      p.resolutions.push_back(units == IPP_RES_PER_CM ? x * 254 / 100 : x);
    }
  }
  if (ipp_attribute_t* def =
          cups.cupsFindDestDefault(CUPS_HTTP_DEFAULT, &dest, info.get(), "printer-resolution")) {
    const int x = cups.ippGetResolution(def, 0, &yres, &units);
    p.outputResolution = units == IPP_RES_PER_CM ? x * 254 / 100 : x;
  }
}

} // namespace

QString CupsDestKey(const cups_dest_s& dest)
{
  const QString name = QString::fromUtf8(dest.name ? dest.name : "");
  // A queue "office" with the instance "draft" gets the key "office/draft"; an empty instance
  // counts as none.
  return dest.instance && *dest.instance ? name + u'/' + QString::fromUtf8(dest.instance) : name;
}

int32_t CupsFindDest(const cups_dest_s* dests, int32_t count, const QString& id)
{
  for (int32_t i = 0; i < count; ++i)
    if (CupsDestKey(dests[i]) == id)
      return i;
  return -1;
}

std::vector<PrinterRecord> CupsPrinterSource::LoadPrinters()
{
  DestList list;
  std::vector<PrinterRecord> out;
  for (int i = 0; i < list.count; ++i) {
    cups_dest_t& dest = list.dests[i];
    PrinterRecord p;
    p.id = CupsDestKey(dest);
    p.name = option(*list.cups, dest, "printer-info");
    if (p.name.isEmpty())
      p.name = p.id;
    p.makeAndModel = option(*list.cups, dest, "printer-make-and-model");
    p.isDefault = dest.is_default != 0;
    readCapabilities(*list.cups, dest, p);
    // Qt is asked by the queue name alone, so the instances of one queue get the same papers.
    const QPrinterInfo qt = QPrinterInfo::printerInfo(QString::fromUtf8(dest.name));
    for (const QPageSize& size : qt.supportedPageSizes()) {
      const QSizeF pt = size.size(QPageSize::Point);
      p.papers.emplace_back(
          size.key(), tagSIZE{static_cast<float>(pt.width()), static_cast<float>(pt.height())});
    }
    out.push_back(std::move(p));
  }
  return out;
}

int32_t CupsPrinterSource::SidesCapabilities(const QString& id)
{
  DestList list;
  // A missing library also ends here, since the list is then empty; below this check list.cups is
  // not null.
  const int32_t index = CupsFindDest(list.dests, list.count, id);
  if (index < 0)
    return -1;
  cups_dest_t* dest = &list.dests[index];
  DestInfo info(list.cups->cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest));
  if (!info)
    return -1;
  auto supports = [&](const char* value) {
    return list.cups->cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, info.get(), CUPS_SIDES, value)
               ? 1
               : 0;
  };
  // A bit set: 1 for one-sided, 2 for long-edge and 4 for short-edge duplex. A printer with the
  // first two gives 3, and 0 means none is supported, unlike the -1 of a failed query.
  return supports(CUPS_SIDES_ONE_SIDED) + 2 * supports(CUPS_SIDES_TWO_SIDED_PORTRAIT) +
         4 * supports(CUPS_SIDES_TWO_SIDED_LANDSCAPE);
}
