/*
 * Runs a print job from StartDocument through StartPage and EndPage for each sheet to EndDocument,
 * with documentBegin_ and pageBegin_ guarding that order. StartDocument picks the route from the
 * output path and the chosen printer and fixes the job's resolution in dpi_. The sheets go into a
 * PDF, which EndDocument then leaves as the output, submits to the printer or turns into
 * PostScript. PostScript is built in a private temporary file, and FinishTempPSFile copies it over
 * the output. Steps that fail put what text they have into failure_.
 */
#include "Print/PrintContext.h"

#include "Common/EngineFrame.h"
#include "Common/PageImage.h"
#include "Common/StringConv.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "Print/PDFContext.h"
#include "Print/PSContext.h"
#include "Print/PostScriptConverter.h"
#include "Print/PrintContextDevice.h"
#include "Print/PrintJobSubmitter.h"
#include "Print/PrintPath.h"
#include "Print/PrintSessionInfo.h"
#include "Print/PrinterSource.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Looks only at what follows the last dot, in either case: "a.b.PDF" matches "pdf", a name without
// a dot matches nothing.
bool hasExtension(const QString& path, const char* ext)
{
  return !path.isEmpty() &&
         QFileInfo(path).suffix().compare(QLatin1String(ext), Qt::CaseInsensitive) == 0;
}

// canonicalFilePath() is empty for a file that does not exist, as a new output file often does
// not, so the absolute path stands in and the comparison still has something to work with.
QString canonical(const QString& path)
{
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? QFileInfo(path).absoluteFilePath() : c;
}

// The files of the documents open in the viewer.
bool isOpenDocumentFile(const QString& path)
{
  // The enumeration takes a plain function and one pointer, so the path sought and the answer
  // travel together in this struct.
  struct Search {
    QString path;
    bool found = false;
  } search{path};
  DVAppEnumDocs(
      [](DVDoc doc, void* data) -> DUBool {
        auto* s = static_cast<Search*>(data);
        DDDoc dd = DVDocGetDDDoc(doc);
        DUFile file = nullptr;
        // file stays null when the document is missing or the engine call fails, and such a
        // document counts as no match.
        CallInEngineFrame([&] { file = dd ? DDDocGetFile(dd) : nullptr; });
        s->found = file && canonical(NSStringFromASFile(file)) == s->path;
        // found is written anew for each document visited, so a match has to end the walk before
        // the next document overwrites it.
        return !s->found;
      },
      &search);
  return search.found;
}

// Error 0 gives an empty text, so that FailureReason stays empty instead of quoting a message for
// "no error".
QString systemText(int error)
{
  return error ? qt_error_string(error) : QString();
}

} // namespace

// A given info is borrowed and must outlive the context. The device has to exist before
// setting_.Initialize, which keeps plain pointers to it and to the info. No resolution is worked
// out here; CurPrinterCapsPPI does that on first use.
std::unique_ptr<PrintContext> PrintContext::Create(PrintSessionInfo* info,
                                                   std::unique_ptr<PrinterSource> source,
                                                   std::unique_ptr<PrintJobSubmitter> submitter)
{
  std::unique_ptr<PrintContext> c(new PrintContext);
  if (!info) {
    c->ownedInfo_ = std::make_unique<PrintSessionInfo>();
    info = c->ownedInfo_.get();
  }
  c->info_ = info;
  c->device_ = std::make_unique<PrintContextDevice>(std::move(source));
  c->submitter_ = submitter ? std::move(submitter) : std::make_unique<CupsJobSubmitter>();
  c->setting_.Initialize(info, c->device_.get());
  c->openFileCheck_ = isOpenDocumentFile;
  c->psConverter_ = PostScriptConverter::Convert;
  return c;
}

// pdfContext_ is kept after EndDocument, so Abort can also reach a context whose document has
// already ended. The temporary PostScript file is closed before its path is removed.
PrintContext::~PrintContext()
{
  if (pdfContext_)
    pdfContext_->Abort();
  closeTempPSFile();
  RemovePrivateTempFile(tempPSFilePath_);
  RemovePrivateTempFile(printerFilePath_);
  RemovePrivateTempFile(psSourcePath_);
}

// Asking for the resolution can change the settings: with no printer chosen, the default printer
// is written into the print information, along with its fresh resolution and duplex mode. The 300
// is reached only when no printer gave a value, and is stored so that later calls agree. A
// print-as-image resolution returns first and leaves the settings alone.
int32_t PrintContext::CurPrinterCapsPPI()
{
  if (printAsImageDPI_ > 0)
    return printAsImageDPI_;
  if (setting_.mCurrentPPI() <= 0) {
    const PMPrinter def = device_->DefaultPrinter();
    if (setting_.CurPMPrinter())
      setting_.OnSetCurPrinter();
    else if (def)
      setting_.SetCurPrinterByID(device_->PrinterID(def));
    if (setting_.mCurrentPPI() <= 0)
      setting_.setMCurrentPPI(300);
  }
  return setting_.mCurrentPPI();
}

const PrintDCInfo_s* PrintContext::PrintSettingGetPrintDCInfo()
{
  if (setting_.mCurrentPPI() <= 0 && !setting_.CurPMPrinter() && !device_->DefaultPrinter())
    CurPrinterCapsPPI();
  return setting_.PrintSettingGetPrintDCInfo();
}

// The imageable width is in points, 72 to the inch: 576 points at 300 per inch give 300 * 576 / 72
// = 2400 units.
float PrintContext::PageFormatGetWidth()
{
  return static_cast<float>(CurPrinterCapsPPI() * info_->imageableWidth / 72.0);
}

float PrintContext::PageFormatGetHeight()
{
  return static_cast<float>(CurPrinterCapsPPI() * info_->imageableHeight / 72.0);
}

bool PrintContext::IsPrintToPDFFile() const
{
  return hasExtension(printToFile_, "pdf");
}

bool PrintContext::IsPrintToPSFile() const
{
  return PrintMode() == 1;
}

// The ending alone does not make a PostScript job: a chosen printer whose level is below 2 gives 0
// even for a name ending in "ps".
int32_t PrintContext::PrintMode() const
{
  return FilePsLevel() >= 2 && hasExtension(printToFile_, "ps") ? 1 : 0;
}

int32_t PrintContext::FilePsLevel() const
{
  return setting_.CurPMPrinter() ? setting_.CurPrinterPsLevel() : 3;
}

QString PrintContext::EngineFailureText(DUErrorCode code)
{
  char text[512] = {};
  return code && DUGetErrorString(code, text, sizeof text) ? QString::fromUtf8(text) : QString();
}

// Both sides are made canonical first, so a link or a relative spelling of an open document is
// recognised too. An empty document path is skipped, and a null check function leaves only the
// current document protected.
bool PrintContext::isProtected(const QString& path) const
{
  const QString c = canonical(path);
  return (!curDocumentPath_.isEmpty() && c == canonical(curDocumentPath_)) ||
         (openFileCheck_ && openFileCheck_(c));
}

// Refuses to start while a job is running. Protected outputs, a missing printer and a missing
// temporary path return false with failure_ left empty; a file that cannot be opened and an engine
// error leave a text.
bool PrintContext::StartDocument(DDDoc doc, const QString& documentPath, const QString& jobName)
{
  if (documentBegin_)
    return false;
  failure_.clear();
  curDocument_ = doc;
  // Set before the route is chosen, because isProtected compares the output with this path.
  curDocumentPath_ = documentPath;
  sheets_ = 0;
  // Fixed here for the whole job: the PDF, the image fallback and the printer options all use
  // dpi_, even if the settings change before EndDocument.
  dpi_ = CurPrinterCapsPPI();
  if (!jobName.isEmpty())
    info_->jobName = jobName;
  if (IsPrintToPDFFile()) {
    if (isProtected(printToFile_))
      return false;
    pdfContext_ = std::make_unique<PDFContext>();
    documentBegin_ = pdfContext_->StartDocument(printToFile_, info_, dpi_);
  } else if (PrintMode() == 1) {
    if (isProtected(printToFile_))
      return false;
    // PrepareTempPSFile can fail without a system call failing, when there is no temporary path; a
    // leftover errno would then be reported as the reason.
    errno = 0;
    documentBegin_ = PrepareTempPSFile();
    if (!documentBegin_) {
      failure_ = systemText(errno);
      return false;
    }
    // The sheets are written as a private PDF and turned into PostScript
    // when the job ends, so that text stays text, vectors stay vectors and
    // every page carries its size; the generator's bands are the fallback.
    RemovePrivateTempFile(psSourcePath_);
    psSourcePath_ = YuGetTempFilePath(QStringLiteral("print-ps.pdf"));
    // documentBegin_ is already true from the temporary file, so it has to go back to false, or
    // the next StartDocument would be refused.
    if (psSourcePath_.isEmpty())
      return documentBegin_ = false;
    pdfContext_ = std::make_unique<PDFContext>();
    documentBegin_ = pdfContext_->StartDocument(psSourcePath_, info_, dpi_);
  } else {
    if (!setting_.CurPMPrinter())
      return false;
    RemovePrivateTempFile(printerFilePath_);
    printerFilePath_ = YuGetTempFilePath(QStringLiteral("print.pdf"));
    if (printerFilePath_.isEmpty())
      return false;
    pdfContext_ = std::make_unique<PDFContext>();
    documentBegin_ = pdfContext_->StartDocument(printerFilePath_, info_, dpi_);
  }
  if (!documentBegin_ && pdfContext_)
    failure_ = EngineFailureText(pdfContext_->error());
  return documentBegin_;
}

bool PrintContext::StartPage()
{
  if (!documentBegin_ || pageBegin_)
    return false;
  if (pdfContext_)
    pageBegin_ = pdfContext_->StartPage();
  else if (psContext_)
    pageBegin_ = psContext_->StartPage();
  // Only sheets that really began count; writePostScript and its fallback use the count to tell an
  // empty job from one with pages.
  if (pageBegin_)
    ++sheets_;
  return pageBegin_;
}

bool PrintContext::EndPage()
{
  if (!pageBegin_)
    return true;
  if (pdfContext_)
    pdfContext_->EndPage();
  else if (psContext_)
    psContext_->EndPage();
  pageBegin_ = false;
  return true;
}

// Closes a sheet left open, then finishes the PDF before anything reads it. Without a running job
// it returns true and does nothing, so a second call is harmless to the result.
bool PrintContext::EndDocument()
{
  if (!documentBegin_)
    return true;
  EndPage();
  documentBegin_ = false;
  failure_.clear();
  bool ok = true;
  if (pdfContext_) {
    ok = pdfContext_->EndDocument();
    if (!ok)
      failure_ = EngineFailureText(pdfContext_->error());
    if (!printerFilePath_.isEmpty()) {
      if (ok && !submitPrinterFile()) {
        ok = false;
        failure_ = submitter_->FailureReason();
      }
      // Removed as soon as Submit has returned, whether or not it succeeded, so a submitter must
      // be done with the file by then.
      RemovePrivateTempFile(printerFilePath_);
    }
    // Only PostScript jobs set this path. If the PDF failed, the temporary file is just closed and
    // the output file is not touched.
    if (!psSourcePath_.isEmpty()) {
      if (ok)
        ok = writePostScript();
      else
        closeTempPSFile();
      RemovePrivateTempFile(psSourcePath_);
      psSourcePath_.clear();
    }
  } else if (psContext_) {
    psContext_->EndDocument();
    if (!psContext_->ok()) {
      ok = false;
      failure_ = systemText(psContext_->error());
    } else {
      ok = FinishTempPSFile();
    }
  }
  return ok;
}

// The resolution is the one the sheets were laid out with; the other options are read from the
// print information now, at the end of the job.
bool PrintContext::submitPrinterFile()
{
  PrintJobOptions o;
  o.printerId = setting_.CurPrinterID();
  o.jobName = info_->jobName;
  o.copies = info_->copies;
  o.collate = info_->collate;
  o.duplex = info_->duplex;
  o.resolution = dpi_;
  o.media = info_->paperName;
  o.orientation = info_->orientation;
  return submitter_->Submit(printerFilePath_, o);
}

CGContextImpl* PrintContext::CurrentPageContext() const
{
  return pdfContext_ && pageBegin_ ? pdfContext_->CurrentPageContext() : nullptr;
}

CGContextImpl* PrintContext::target() const
{
  if (CGContextImpl* page = CurrentPageContext())
    return page;
  return psContext_.get();
}

bool PrintContext::PrintPage(DDPage page, const _t_DDPrintParams& p)
{
  if (!pageBegin_)
    return false;
  if (pdfContext_)
    return pdfContext_->PlacePage(page, p);
  _t_DDPrintParams ps = p;
  ps.output = tempPSFile_;
  return CallInEngineFrame([&] { DDPagePrintContentsWithParams(page, &ps); });
}

// pdfContext_ also serves printer and PostScript jobs, so its presence is not enough and the
// output path is checked as well.
void PrintContext::TurnSheetForViewers(int32_t rotate)
{
  if (pageBegin_ && pdfContext_ && IsPrintToPDFFile())
    pdfContext_->SetSheetRotation(rotate);
}

// Made on first use and kept for later jobs. If no path could be had, the member stays empty and
// the next call tries again.
QString PrintContext::TempPSFilePath()
{
  if (tempPSFilePath_.isEmpty())
    tempPSFilePath_ = YuGetTempFilePath(QStringLiteral("test.ps"));
  return tempPSFilePath_;
}

bool PrintContext::PrepareTempPSFile()
{
  closeTempPSFile();
  // The file was made for us (exclusively, 0600) in a private folder: open
  // that very file, never a link put in its place.
  const QByteArray path = QFile::encodeName(TempPSFilePath());
  if (path.isEmpty())
    return false;
  // There is no O_CREAT, so the file must already exist. O_TRUNC drops what an earlier job or a
  // failed conversion left in it, and O_CLOEXEC keeps the descriptor out of programs started
  // later.
  const int fd = ::open(path.constData(), O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  tempPSFile_ = ::fdopen(fd, "w+");
  // fdopen takes over the descriptor only on success; after a failure it is still ours to close.
  if (!tempPSFile_)
    ::close(fd);
  return tempPSFile_ != nullptr;
}

void PrintContext::closeTempPSFile()
{
  if (tempPSFile_)
    std::fclose(tempPSFile_);
  tempPSFile_ = nullptr;
}

// Tries the converter first and falls back to images when it fails or its file cannot be reopened.
// Once the file is reopened, the result of FinishTempPSFile is final and no fallback follows.
bool PrintContext::writePostScript()
{
  // The converter writes the temporary file by its name: it is ours alone,
  // in the private folder, and reopened below without following links.
  closeTempPSFile();
  QString said;
  // A job without sheets is the generator's header and trailer alone.
  if (sheets_ > 0 && psConverter_ &&
      psConverter_(psSourcePath_, TempPSFilePath(), FilePsLevel(), &said)) {
    const QByteArray path = QFile::encodeName(tempPSFilePath_);
    // Opened without O_TRUNC, which would wipe what the converter has just written.
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    tempPSFile_ = fd < 0 ? nullptr : ::fdopen(fd, "r+");
    if (!tempPSFile_ && fd >= 0)
      ::close(fd);
    if (tempPSFile_)
      return FinishTempPSFile();
  }
  // Goes to stderr and not into failure_, since the job can still succeed with images.
  if (!said.isEmpty())
    std::fprintf(stderr, "tessarin: PostScript written as images: %s\n", qPrintable(said));
  return writeRasterPostScript() && FinishTempPSFile();
}

// Renders each sheet of the private PDF and hands it to the generator in strips. With no sheets
// the PDF is not opened, count stays 0 and only the document's start and end are written. The
// temporary file is left open for FinishTempPSFile, which the caller skips on failure, leaving the
// output as it was.
bool PrintContext::writeRasterPostScript()
{
  errno = 0;
  if (!PrepareTempPSFile()) {
    failure_ = systemText(errno);
    return false;
  }
  DDDoc sheets = nullptr;
  int32_t count = 0;
  const QByteArray source = QFile::encodeName(psSourcePath_);
  if (sheets_ > 0 && !CallInEngineFrame([&] {
        DUPathName path = DUPathFromPlatformPath(source.constData());
        sheets = DDDocOpen(path, nullptr, nullptr, true);
        DUFileSysReleasePath(nullptr, path);
        count = DDDocGetNumPages(sheets);
      })) {
    // The document may have opened before counting its pages failed, so it still has to be closed.
    if (sheets)
      CallInEngineFrame([&] { DDDocClose(sheets); });
    failure_ = EngineFailureText(DCGetExceptionErrorCode());
    return false;
  }
  psContext_ = std::make_unique<PSContext>();
  psContext_->StartDocument(tempPSFile_, info_, dpi_);
  // Pixels per point. At 300 dpi a paper of 612 by 792 points becomes 2550 by 3300 pixels; the
  // lower bound of 1 keeps a tiny paper from giving an empty image.
  const double k = dpi_ / 72.0;
  const double x = info_ ? info_->imageableX : 0, y = info_ ? info_->imageableY : 0;
  const int paperW = std::max(1, int(std::lround((info_ ? info_->paperWidth : 612) * k)));
  const int paperH = std::max(1, int(std::lround((info_ ? info_->paperHeight : 792) * k)));
  bool ok = true;
  for (int32_t i = 0; i < count && ok; ++i) {
    psContext_->StartPage();
    const QImage sheet = DrawPageImage(sheets, i, 0, paperW, paperH);
    ok = !sheet.isNull();
    // Bands keep the encoders' buffers small; the page space starts at the
    // imageable origin, the sheet at the paper's corner.
    constexpr int kBandRows = 256;
    for (int top = 0; ok && top < sheet.height(); top += kBandRows) {
      // The last band takes what is left: 3300 rows make twelve bands of 256 and one of 228.
      const int rows = std::min(kBandRows, sheet.height() - top);
      const QImage band = sheet.copy(0, top, sheet.width(), rows);
      // Image rows count from the top, the page's y from the bottom. With 3300 rows at 300 dpi and
      // an imageable origin of 18 points, or 75 pixels, the first band lies at y = -75 + 3300 -
      // 256 = 2969 and the last at -75.
      psContext_->CGContextDrawImageInRect(
          QRectF(-x * k, -y * k + (sheet.height() - top - rows), band.width(), rows), band);
    }
    psContext_->EndPage();
  }
  psContext_->EndDocument();
  if (sheets)
    CallInEngineFrame([&] { DDDocClose(sheets); });
  if (!ok)
    failure_ = systemText(EIO);
  // Asked after EndDocument so that errors in the closing part count too; the generator's error
  // replaces the general one from a failed rendering.
  if (!psContext_->ok()) {
    failure_ = systemText(psContext_->error());
    ok = false;
  }
  psContext_.reset();
  return ok;
}

// Returns true with the output untouched when no temporary file is open or when it is empty.
bool PrintContext::FinishTempPSFile()
{
  if (!tempPSFile_)
    return true;
  errno = 0;
  bool ok = std::fseek(tempPSFile_, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(tempPSFile_) : -1;
  // Buffered data may reach the disk only at fclose, so its result counts as a write error. It
  // stands first in the expression so that the file is closed even when seeking failed.
  ok = std::fclose(tempPSFile_) == 0 && ok;
  tempPSFile_ = nullptr;
  if (!ok || size < 0) {
    failure_ = systemText(errno ? errno : EIO);
    return false;
  }
  if (size == 0)
    return true;
  // Checked again just before replacing, since the output file may have been opened as a document
  // after the job started.
  if (isProtected(printToFile_))
    return false;
  // Written beside the output file and renamed over it: a failure leaves
  // the old file as it was.
  QFile in(tempPSFilePath_);
  QSaveFile out(printToFile_);
  if (!in.open(QIODevice::ReadOnly)) {
    failure_ = in.errorString();
    return false;
  }
  if (!out.open(QIODevice::WriteOnly)) {
    failure_ = out.errorString();
    return false;
  }
  char buf[65536];
  qint64 n;
  while ((n = in.read(buf, sizeof buf)) > 0)
    if (out.write(buf, n) != n) {
      failure_ = out.errorString();
      out.cancelWriting();
      break;
    }
  if (n < 0)
    failure_ = in.errorString();
  // n is 0 after a full copy, negative after a read error and positive after a failed write. Only
  // 0 commits; otherwise QSaveFile drops its own temporary file and the old output remains.
  if (n == 0 && !out.commit()) {
    failure_ = out.errorString();
    return false;
  }
  return n == 0;
}

// This and the drawing calls below pass through target(). Between the sheets of a PDF there is no
// target, so a colour, width or clip set before StartPage is lost and must be set again on each
// sheet.
void PrintContext::CGContextSaveGState()
{
  forward(&CGContextImpl::CGContextSaveGState);
}

void PrintContext::CGContextRestoreGState()
{
  forward(&CGContextImpl::CGContextRestoreGState);
}

void PrintContext::CGContextSetStrokeColorWithColor(const PrintColor& color)
{
  forward(&CGContextImpl::CGContextSetStrokeColorWithColor, color);
}

void PrintContext::CGContextSetFillColorWithColor(const PrintColor& color)
{
  forward(&CGContextImpl::CGContextSetFillColorWithColor, color);
}

void PrintContext::CGContextSetLineWidth(double width)
{
  forward(&CGContextImpl::CGContextSetLineWidth, width);
}

void PrintContext::CGContextBeginPath()
{
  forward(&CGContextImpl::CGContextBeginPath);
}

void PrintContext::CGContextStrokePath()
{
  forward(&CGContextImpl::CGContextStrokePath);
}

void PrintContext::CGContextClipToRect(const QRectF& r)
{
  forward(&CGContextImpl::CGContextClipToRect, r);
}

void PrintContext::CGContextResetClip()
{
  forward(&CGContextImpl::CGContextResetClip);
}

void PrintContext::CGContextAddRect(const QRectF& r)
{
  forward(&CGContextImpl::CGContextAddRect, r);
}

void PrintContext::CGContextMoveToPoint(double x, double y)
{
  forward(&CGContextImpl::CGContextMoveToPoint, x, y);
}

void PrintContext::CGContextAddLineToPoint(double x, double y)
{
  forward(&CGContextImpl::CGContextAddLineToPoint, x, y);
}

void PrintContext::CGContextAddLines(const QPointF* points, size_t count)
{
  forward(&CGContextImpl::CGContextAddLines, points, count);
}

void PrintContext::CGContextFillRect(const QRectF& r)
{
  forward(&CGContextImpl::CGContextFillRect, r);
}

void PrintContext::CGContextDrawImage(const QRectF& r, const QImage& image)
{
  forward(&CGContextImpl::CGContextDrawImage, r, image);
}

void PrintContext::CGContextDrawImageInRect(const QRectF& r, const QImage& image)
{
  forward(&CGContextImpl::CGContextDrawImageInRect, r, image);
}

void PrintContext::CGContextDrawText(const QRectF& r, const QString& text, const QFont& font)
{
  forward(&CGContextImpl::CGContextDrawText, r, text, font);
}
