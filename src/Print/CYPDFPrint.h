// The print job: prints one confirmed request, synchronously on the main
// thread, one page per sheet, through the output context the dialog chose,
// under a progress panel whose Cancel stops it.
#pragma once

#include "Print/PrintGeometry.h"
#include "Print/PrintInfo.h"
#include "Print/TileLayout.h"

#include <folvane/types.h>

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class PrintContext;
class PrintStatusPanelController;

// The placement of one page on a sheet (see CYPDFPrint::DrawPage_1v1).
struct PagePlacementInput {
  float w = 0, h = 0;   // page size in page units, after the view's rotation
  int32_t rotation = 0; // degrees
  _t_DURealMatrix pageMatrix{1, 0, 0, 1, 0, 0};
  tagRECT target; // the whole paper when it has no area
  float paperWidth = 0, paperHeight = 0;
  float resolution = 72; // device units per inch
  bool enlarge = false, shrink = false, quarterTurn = false, centre = false;
};
struct PagePlacement {
  tagRECT placed;
  int32_t rotation = 0;                     // after the automatic turn
  _t_DURealMatrix matrix{1, 0, 0, 1, 0, 0}; // page to device
};
PagePlacement PlacePage_1v1(const PagePlacementInput& in, const PrintInfo& settings);
// Rows of one band of a page printed as image, width by height pixels:
// about 5 MiB of pixels, at least 10 rows and no more than the page.
int32_t PrintBandRows(int32_t width, int32_t height);

class CYPDFPrint {
public:
  CYPDFPrint();
  ~CYPDFPrint();
  CYPDFPrint(const CYPDFPrint&) = delete;
  CYPDFPrint& operator=(const CYPDFPrint&) = delete;

  void Print(DDDoc doc, const PrintInfo& settings, std::shared_ptr<PrintContext> context);
  void PrintWithHandle(DDDoc doc, long handle, const PrintInfo& settings);
  void CancelPrint();

  void SetReleaseContext(bool release) { releaseContext_ = release; }
  void SetMultiFiles(bool multi) { multiFiles_ = multi; }
  // Several files, one after another with the same settings.
  void StartMultiFilePrint(const std::vector<QString>& paths, const PrintInfo& settings,
                           std::shared_ptr<PrintContext> context);
  void SetMultiFilesPrintParam(const std::vector<QString>& paths,
                               std::shared_ptr<PrintContext> context, const PrintInfo& settings);
  bool PrintPackageFile();

  // The page loops.
  void InitPrintStatus(int32_t total);
  void UpdatePrintStatus(int32_t current, const QString& text, int32_t start, int32_t end);
  int32_t GetCopys() const;
  int32_t GetCounts() const;
  bool SafeStartPage(PrintContext& context);
  // The flag first, then a look for a click on Cancel.
  bool IsCanceled();
  static DUBool PrintCancelProc(void* job);
  void PrintThreadProc_1v1(const std::vector<int64_t>& pages);
  void PrintThreadProc_Sheet(const std::vector<int64_t>& pages);
  void PrintThreadProc_Booklet(const std::vector<int64_t>& pages);
  void PrintThreadProc_Tile(const std::vector<int64_t>& pages);
  bool GetPageInfo(DDPage page, float* w, float* h, _t_DURealMatrix* m, int32_t* rotation);
  void DrawPage_1v1(int32_t page, bool enlarge, bool shrink, const tagRECT* target,
                    bool quarterTurn, bool centre);
  void DoPrint(DDPage page, const _t_DURealMatrix& m, const _t_DUFixedRect& clip);
  // Posters.
  void DrawTile_Page(int32_t page);
  void DrawTile_Paper(DDPage page, int32_t cols, int32_t rows, int32_t col, int32_t row,
                      int32_t pageNumber);
  void DrawTile_PaperR(DDPage page, int32_t cols, int32_t rows, int32_t col, int32_t row,
                       int32_t pageNumber);
  void DrawCutMark(const tagRECT& outer, const tagRECT& inner, int32_t pageNumber, int32_t col,
                   int32_t row);

  bool mEnd() const { return end_; }
  bool mCancel() const { return cancel_; }
  bool mStop() const { return stop_; }
  bool mBackground() const { return background_; }
  DDDoc mPrintedDoc() const { return printedDoc_; }
  const PrintInfo& mSettings() const { return settings_; }
  PrintStatusPanelController* mStatusPanel() const { return panel_.get(); }
  // The pages in print order (before the loop's own ordering).
  static std::vector<int64_t> PageList(const PrintInfo& settings);

private:
  bool PrePrint(DDDoc doc);
  void StartPrint();
  void PrintThread();
  void PostPrint();
  bool CopyToTmpFile(DDDoc doc);
  void CloseBackgroundCopy();
  QString GetFilePath(DDDoc doc) const;
  void CreatePrintStatus();
  void NotifyDidPrint();
  // Tells the user the job failed and why; an empty reason says no more.
  void ReportFailure(const QString& reason);
  void setEnd();
  _t_DUFixedRect printedArea(DDPage page) const;
  bool tileInput(DDPage page, TileLayout::TileInput& in);
  void drawTile(DDPage page, const TileLayout::TileCount& count, int32_t col, int32_t row,
                int32_t pageNumber);

  std::shared_ptr<PrintContext> context_;
  std::shared_ptr<PrintContext> dialogContext_;
  std::unique_ptr<PrintStatusPanelController> panel_;
  PrintInfo settings_;
  bool releaseContext_ = true;
  bool multiFiles_ = false;
  bool background_ = false;
  DDDoc sourceDoc_ = nullptr;
  DDDoc printedDoc_ = nullptr;
  QString copyPath_; // the background copy's file
  int32_t viewRotation_ = 0;
  _t_DUFixedRect viewRect_{0, 0, 0, 0};
  QString filePath_;
  bool stop_ = false;
  bool cancel_ = false;
  bool end_ = true;
  std::mutex endLock_;
  std::condition_variable endCondition_;
  int32_t deviceNup_ = 0;

  struct _t_MultiFilesPrintParam {
    std::vector<QString> paths;
    std::shared_ptr<PrintContext> context;
    PrintInfo settings;
    int32_t index = -1;
    int32_t refused = 0;
  } multi_;
  void noteRefused();
};

// Set once the current job has sent its first page.
extern bool s_bPrintingStart;

// Jobs whose output opened, since start-up.
uint64_t PrintedJobCount();

CYPDFPrint* GetPDFPrintInstance();
void FreePDFPrintInstance();
// The job, when there is one.
CYPDFPrint* PDFPrintInstance();
