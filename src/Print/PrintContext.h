// The one object through which a print job reaches its output: a printer
// (sheets as a private PDF handed to CUPS), a PDF file or a PostScript file
// of the application's own generator.
#pragma once

#include "Print/CGContextImpl.h"
#include "Print/PrintContextSetting.h"

#include <folvane/types.h>

#include <QString>

#include <cstdio>
#include <memory>
#include <utility>

class PDFContext;
class PSContext;
class PrintContextDevice;
class PrintJobSubmitter;
class PrinterSource;
struct PrintSessionInfo;

class PrintContext : public CGContextImpl {
public:
  // Null info: a new default print information, owned by the context.
  // Null source or submitter: the local CUPS server.
  static std::unique_ptr<PrintContext>
  Create(PrintSessionInfo* info, std::unique_ptr<PrinterSource> source = nullptr,
         std::unique_ptr<PrintJobSubmitter> submitter = nullptr);
  ~PrintContext() override;
  PrintContext(const PrintContext&) = delete;
  PrintContext& operator=(const PrintContext&) = delete;

  PrintContextDevice* DeviceManager() const { return device_.get(); }
  PrintSessionInfo* NSPrintInfo() const { return info_; }
  PrintContextSetting& mSetting() { return setting_; }

  QString CurPrinterID() const { return setting_.CurPrinterID(); }
  QString CurPrinterName() const { return setting_.CurPrinterName(); }
  int32_t CurPrinterPsLevel() const { return setting_.CurPrinterPsLevel(); }
  void SetCurPrinterByID(const QString& id) { setting_.SetCurPrinterByID(id); }
  int32_t PageFormatGetOrientation() const { return setting_.PageFormatGetOrientation(); }
  int32_t PrintSettingGetCopies() const { return setting_.PrintSettingGetCopies(); }
  // Without any printer (a file), at the resolution the job prints with, so
  // that the preview still measures the chosen paper.
  const PrintDCInfo_s* PrintSettingGetPrintDCInfo();
  void PrintSettingUpdateWith(const PrintInfo& record) { setting_.PrintSettingUpdateWith(record); }

  // The print-as-image resolution when set, else the current printer's.
  // Without a chosen printer the default printer's resolution is chosen,
  // else 300: the drawing space needs a positive one.
  int32_t CurPrinterCapsPPI();
  float PageFormatGetWidth();
  float PageFormatGetHeight();
  int32_t GetDMCopies() const { return PrintSettingGetCopies(); }
  int32_t GetDMOrientation() const { return PageFormatGetOrientation(); }
  bool HasDMNup() const { return false; }
  int32_t GetDMNup() const { return 0; }

  void SetPrintToFile(const QString& path) { printToFile_ = path; }
  void SetPrintAsImage(int32_t dpi) { printAsImageDPI_ = dpi; }
  const QString& mPrintToFile() const { return printToFile_; }
  bool IsPrintToPDFFile() const;
  bool IsPrintToPSFile() const;
  bool IsPrintToFile() const { return IsPrintToPDFFile() || IsPrintToPSFile(); }
  // 1 PostScript file, else 0.
  int32_t PrintMode() const;
  // The PostScript level of a file the job writes: the current printer's,
  // or level 3 with no printer chosen (a file needs none).
  int32_t FilePsLevel() const;

  bool StartDocument(DDDoc doc, const QString& documentPath, const QString& jobName);
  bool StartPage();
  bool EndPage();
  // False when the output could not be finished or handed on.
  bool EndDocument();
  // Why the last StartDocument or EndDocument failed, in the engine's or
  // the system's words; empty when it did not fail or nobody said why.
  const QString& FailureReason() const { return failure_; }
  // The engine's words for an error code; empty for 0 or a code without.
  static QString EngineFailureText(DUErrorCode code);
  // The page context of the current sheet: null for PostScript and
  // outside a sheet.
  CGContextImpl* CurrentPageContext() const;
  // A document page onto the current sheet: vectors for PDF and printers,
  // bands for PostScript; p's matrix maps user space to the drawing space.
  bool PrintPage(DDPage page, const _t_DDPrintParams& p);
  // A sheet whose pages were laid across the paper a quarter turn (two up,
  // a turned poster) is turned back for viewers of a PDF file, as the
  // preview shows it; printers and PostScript keep the paper's way up.
  void TurnSheetForViewers(int32_t rotate);

  QString TempPSFilePath();
  bool PrepareTempPSFile();
  FILE* GetTempPSFile() const { return tempPSFile_; }
  // Puts the finished PostScript in the output file's place.
  bool FinishTempPSFile();

  const QString& mCurDocumentPath() const { return curDocumentPath_; }
  const QString& mTempPSFilePath() const { return tempPSFilePath_; }
  PDFContext* mPDFContext() const { return pdfContext_.get(); }
  PSContext* mPSContext() const { return psContext_.get(); }

  // Whether a path is the file of an open document (never an output); by
  // default the viewer's open documents, null for none.
  using OpenFileCheck = bool (*)(const QString& canonicalPath);
  void SetOpenFileCheck(OpenFileCheck check) { openFileCheck_ = check; }
  // What turns the job's sheets (a PDF) into PostScript; false falls back
  // to the sheets as images. Ghostscript's ps2write by default.
  using PostScriptConverter = bool (*)(const QString& pdf, const QString& ps, int languageLevel,
                                       QString* failure);
  void SetPostScriptConverter(PostScriptConverter convert) { psConverter_ = convert; }

  void CGContextSaveGState() override;
  void CGContextRestoreGState() override;
  void CGContextSetStrokeColorWithColor(const PrintColor& color) override;
  void CGContextSetFillColorWithColor(const PrintColor& color) override;
  void CGContextSetLineWidth(double width) override;
  void CGContextBeginPath() override;
  void CGContextStrokePath() override;
  void CGContextClipToRect(const QRectF& r) override;
  void CGContextResetClip() override;
  void CGContextAddRect(const QRectF& r) override;
  void CGContextMoveToPoint(double x, double y) override;
  void CGContextAddLineToPoint(double x, double y) override;
  void CGContextAddLines(const QPointF* points, size_t count) override;
  void CGContextFillRect(const QRectF& r) override;
  void CGContextDrawImage(const QRectF& r, const QImage& image) override;
  void CGContextDrawImageInRect(const QRectF& r, const QImage& image) override;
  void CGContextDrawText(const QRectF& r, const QString& text, const QFont& font) override;

private:
  PrintContext() = default;
  CGContextImpl* target() const;
  // Drawing goes to the page context, else to the PostScript generator;
  // without either it is ignored.
  template <class... P, class... A> void forward(void (CGContextImpl::*op)(P...), A&&... args)
  {
    if (CGContextImpl* t = target())
      (t->*op)(std::forward<A>(args)...);
  }
  bool isProtected(const QString& path) const;
  bool submitPrinterFile();
  void closeTempPSFile();
  bool writePostScript();
  bool writeRasterPostScript();

  std::unique_ptr<PrintSessionInfo> ownedInfo_;
  PrintSessionInfo* info_ = nullptr;
  std::unique_ptr<PrintContextDevice> device_;
  std::unique_ptr<PrintJobSubmitter> submitter_;
  PrintContextSetting setting_;
  DDDoc curDocument_ = nullptr;
  bool documentBegin_ = false;
  bool pageBegin_ = false;
  int32_t sheets_ = 0; // sheets begun by the current job
  int32_t printAsImageDPI_ = 0;
  int32_t dpi_ = 0;
  FILE* tempPSFile_ = nullptr;
  QString tempPSFilePath_;
  QString printerFilePath_; // the private PDF of a printer job
  QString psSourcePath_;    // the private PDF a PostScript file is made from
  QString printToFile_;
  QString curDocumentPath_;
  QString failure_;
  std::unique_ptr<PDFContext> pdfContext_;
  std::unique_ptr<PSContext> psContext_;
  OpenFileCheck openFileCheck_ = nullptr;
  PostScriptConverter psConverter_ = nullptr;
};
