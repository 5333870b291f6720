/*
 * Sends a PDF file to a CUPS destination as one job: find the printer, create the job with its
 * options, stream the file, finish the document. A failure after the job was created cancels it.
 * What CUPS allocates is freed on the common way out, and failure_ carries the reason of the
 * latest attempt.
 */
#include "Print/PrintJobSubmitter.h"

#include "Print/CupsLibrary.h"
#include "Print/CupsPrinterSource.h"

#include <QFile>

namespace {

// Owns the option list that CUPS allocates. It is not copyable, because two destructors would free
// the same list.
struct Options {
  const CupsLibrary& cups;
  int count = 0;
  cups_option_t* list = nullptr;
  explicit Options(const CupsLibrary& library) : cups(library) {}
  ~Options() { cups.cupsFreeOptions(count, list); }
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;
  void add(const char* name, const QByteArray& value)
  {
    // Adding may move the list and changes its length, so both the pointer and the count are taken
    // over each time.
    count = cups.cupsAddOption(name, value.constData(), count, &list);
  }
};

void fill(Options& o, const PrintJobOptions& job)
{
  // A count below 1 is sent as 1.
  o.add(CUPS_COPIES, QByteArray::number(std::max(job.copies, 1)));
  o.add("multiple-document-handling", job.collate ? "separate-documents-collated-copies"
                                                  : "separate-documents-uncollated-copies");
  o.add(CUPS_SIDES, job.duplex == 2   ? CUPS_SIDES_TWO_SIDED_PORTRAIT
                    : job.duplex == 3 ? CUPS_SIDES_TWO_SIDED_LANDSCAPE
                                      : CUPS_SIDES_ONE_SIDED);
  // A resolution of 0 or less and an empty media name are left out of the request.
  if (job.resolution > 0)
    o.add("printer-resolution", QByteArray::number(job.resolution) + "dpi");
  if (!job.media.isEmpty())
    o.add(CUPS_MEDIA, job.media.toUtf8());
  o.add(CUPS_ORIENTATION,
        job.orientation == 2 ? CUPS_ORIENTATION_LANDSCAPE : CUPS_ORIENTATION_PORTRAIT);
}

} // namespace

bool CupsJobSubmitter::Submit(const QString& pdfPath, const PrintJobOptions& job)
{
  failure_.clear();
  QFile file(pdfPath);
  if (!file.open(QIODevice::ReadOnly)) {
    failure_ = file.errorString();
    return false;
  }
  const CupsLibrary* cups = CupsLoad();
  if (!cups) {
    failure_ = QStringLiteral("CUPS is not available");
    return false;
  }
  cups_dest_t* dests = nullptr;
  const int count = cups->cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  // Negative when the printer is not found; then Submit fails with an empty reason.
  const int32_t index = CupsFindDest(dests, count, job.printerId);
  bool ok = false;
  if (index >= 0) {
    cups_dest_t* dest = &dests[index];
    cups_dinfo_t* info = cups->cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    Options options(*cups);
    fill(options, job);
    int jobId = 0;
    // Held in a variable because both the job and the document use its bytes.
    const QByteArray title = job.jobName.toUtf8();
    if (info && cups->cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &jobId, title.constData(),
                                        options.count, options.list) == IPP_STATUS_OK) {
      if (cups->cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, jobId, title.constData(),
                                      CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE) {
        ok = true;
        char buf[65536];
        qint64 n;
        // Sends pieces of up to 64 KiB and stops at the first one refused.
        while (ok && (n = file.read(buf, sizeof buf)) > 0)
          ok = cups->cupsWriteRequestData(CUPS_HTTP_DEFAULT, buf, static_cast<size_t>(n)) ==
               HTTP_STATUS_CONTINUE;
        // The finishing call stands before "&& ok" so that it runs even after a refused piece and
        // closes the document begun above.
        ok = cups->cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) == IPP_STATUS_OK && ok;
      }
      if (!ok) {
        // Read before the cancel, which is itself a CUPS call and may replace the last error.
        failure_ = QString::fromUtf8(cups->cupsLastErrorString());
        cups->cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobId);
      }
    } else if (info) {
      failure_ = QString::fromUtf8(cups->cupsLastErrorString());
    }
    if (info)
      cups->cupsFreeDestInfo(info);
  }
  // Comes last because dest points into this array.
  cups->cupsFreeDests(count, dests);
  return ok;
}
