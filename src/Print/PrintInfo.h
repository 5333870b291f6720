// The settings record of one print job and the page ranges it prints.
#pragma once

#include "Print/PageToPapersInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// First and last page, 0-based and inclusive; a descending pair means the
// same pages as the ascending one.
struct _t_PageRange {
  int32_t first = 0;
  int32_t last = 0;
};
static_assert(sizeof(_t_PageRange) == 8);

// A plain value: copied whole by assignment, the laid-out sheets included.
// The dialog, its panels, the preview and the job read and write the fields
// directly. Page numbers are 0-based.
struct PrintInfo {
  // Range types.
  enum { kAllPages = 0, kCurrentPage = 1, kCurrentView = 2, kCustomRanges = 3 };
  // Page-size types: the active page-handling panel.
  enum { kSizePanel = 0, kPosterPanel = 1, kSheetPanel = 2, kBookletPanel = 3 };
  // The largest custom grid side the dialog accepts.
  static constexpr int32_t kMaxSheetGridSide = 99;

  int32_t curPage = 0;
  int32_t pageCount = 0;
  int32_t rangeType = kAllPages;
  std::vector<_t_PageRange> ranges;
  int32_t subset = 0; // 0 all, 1 odd, 2 even (counted 1-based)
  bool reverse = false;
  int32_t content = 0; // 0 document and comments, 1 document, 2 form fields
  int32_t copies = 1;
  bool collate = true;
  // 0 actual size, 1 fit, 2 shrink oversized, 4 poster, 5 n-up, 6 custom
  // scale, 7 booklet.
  int32_t zoomType = 0;
  bool autoRotateCenter = false;
  bool removeMargin = false;
  int32_t pageSizeType = kSizePanel;
  float customScale = 1.0f;
  bool sizeByPdf = false;
  bool tileLabels = false;
  float tileOverlap = 0.0f; // inches
  int32_t tileScale = 100;  // percent
  int32_t cutMarks = 0;     // 0 none, 1 western, 2 eastern
  bool tileOnlyLargePage = false;
  int32_t sheetStyle = 0; // 2, 4, 6, 8, 16 pages per sheet, 5 custom
  bool printBorder = false;
  int32_t sheetCols = 2;
  int32_t sheetRows = 1;
  int32_t pageOrder = 0;        // 0 across, 1 across reversed, 2 down, 3 down reversed
  int32_t bookletBinding = 0;   // 0 left, 1 right, 2 left tall, 3 right tall
  int32_t bookletSubset = 0;    // 0 both sides, 1 fronts, 2 backs
  int32_t bookletSheetFrom = 1; // 1-based
  // 1-based, inclusive; until the dialog offers a sheet range, every sheet.
  int32_t bookletSheetTo = INT32_MAX;
  bool deviceCopies = false;
  bool deviceCollate = false;
  int32_t orientation = 1; // 1 portrait, 2 landscape
  bool fromPrefs = false;  // only such a record is written back
  bool printAsImage = false;
  int32_t imageDpi = 300;
  bool printToFile = false;
  PageToPapersInfo paperLayout;

  // The printer the user last confirmed in this process; never saved.
  static inline std::string lastPrinter;
};
