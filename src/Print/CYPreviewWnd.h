// The print preview's state and drawing: one sheet as it will print, with
// the paper, its printable area, dimension lines, the pages placed by the
// page-handling mode, the information line and the sheet title. Coordinates
// have y growing upwards from the view's bottom edge.
#pragma once

#include "Print/PrintDCInfo.h"
#include "Print/PrintGeometry.h"

#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <vector>

class PreviewHost;
class QImage;
class QPainter;
struct PrintInfo;

class CYPreviewWnd {
public:
  // What the last drawing showed, for whoever needs to read it back.
  struct Drawn {
    QString title;
    QString horzText, vertText;
    QString infoText, zoomText;
    int32_t cellsAcross = 0, cellsDown = 0;
    int32_t pagesRendered = 0; // cached pass only
    std::vector<int32_t> renderedPages;
    std::vector<tagRECT> rendered; // where each rendered page went
    int32_t placeholders = 0;
    int32_t blocks = 0;
    std::vector<int32_t> pages; // the sheet's pages in cell order
    tagRECT paper;              // the paper outline
  };

  CYPreviewWnd();
  virtual ~CYPreviewWnd();

  void Set(DDDoc doc, PrintInfo* data, PreviewHost* host);
  void Init();
  void SetStartPage();
  void SetPageNo(int32_t page);
  int32_t GetPageNo() const { return pageNo; }
  PrintInfo* GetPrintData() const { return m_pPrintData; }
  const PrintDCInfo_s& GetDCInfo() const { return dcInfo; }
  void UpdatePrintInfo(const PrintDCInfo_s* info);
  // area: (0, height, width, 0) of the view.
  void OnPaint(QPainter& context, const tagRECT& area, const PrintDCInfo_s* info, bool cached);
  void OnButtonClick(int32_t button);
  void OnMouseDown(const tagPOINT& point);
  void ResetInvert() { invertRect = {}; }

  // A page's rotation and its box's size in inches; size 0 for a page
  // outside the document or an engine error.
  void GetPageInfo(int32_t page, int32_t& rotation, float& width, float& height) const;
  // Renders the page through matrix (from the page's box, moved to the
  // origin) into clip, a part of a view of the given height; nothing for
  // page -1 or an engine error.
  void _DrawPage(int32_t page, QPainter& context, const _t_DURealMatrix& matrix,
                 const tagRECT& clip, float viewHeight);

  int32_t sheetIndexShown() const { return sheetIndex; }
  int32_t tileColumns() const { return tileCols; }
  int32_t tileRowsShown() const { return tileRows; }
  bool tilesTurned() const { return tileTurned; }
  const tagRECT& posterRect() const { return sheetRect; }
  const tagRECT& highlightedTile() const { return invertRect; }
  const Drawn& drawn() const { return drawn_; }

private:
  struct Placed {
    tagRECT place;
    float scale = 0;
  };

  int32_t sheetCount() const;
  bool sheetHolds(int32_t sheet, int32_t page) const;
  int32_t pageInCell(int32_t sheet, int32_t cell) const;
  // Mode drawings; each answers the zoom shown.
  float Draw1v1(const tagRECT& area, bool autoRotate, bool fit, bool shrink);
  float DrawTile(const tagRECT& area);
  float DrawSheet(const tagRECT& area);
  float DrawBooklet(const tagRECT& area);
  tagRECT PagePos(const tagRECT& area, float mmWidth, float mmHeight) const;
  tagRECT DrawOutLine(const tagRECT& area, float mmWidth, float mmHeight, float inWidth,
                      float inHeight, int32_t cols, int32_t rows);
  void DrawHorzLen(const tagRECT& band, float inches, int32_t count);
  void DrawVertLen(const tagRECT& band, float inches, int32_t count);
  QString lengthText(float inches, int32_t count) const;
  // Places the page in rect and, when asked, draws it (cached pass only).
  Placed placePage(const tagRECT& rect, int32_t page, bool autoRotate, bool fit, bool shrink,
                   float natural, bool customScale, bool render = true);
  void DrawPage(const tagRECT& area, const tagRECT& target, int32_t page, int32_t rotation);
  void DrawPreviewText(float zoom);
  void drawText(const QString& text, const tagRECT& box, Qt::Alignment align, double size);
  void strokeRect(const tagRECT& r, const QColor& color, double width);
  void fillRect(const tagRECT& r, const QColor& color);
  void dashedLine(float x1, float y1, float x2, float y2);
  QRectF toView(const tagRECT& r) const;
  QPointF toView(float x, float y) const;
  bool dark() const;

  QString unitLabel, unitName, pageLabel, zoomLabel, pageTitle;
  int32_t tileCols = 0, tileRows = 0;
  bool tileTurned = false;
  tagRECT sheetRect;
  tagRECT invertRect;
  int32_t pageNo = 0;
  int32_t sheetIndex = 0;
  int32_t startPage = 0, startSheet = 0, startCell = 0;
  DDDoc m_pdDoc = nullptr;
  tagRECT viewRect;
  PreviewHost* host = nullptr;
  PrintDCInfo_s dcInfo{};
  PrintInfo* m_pPrintData = nullptr;
  bool cachedPass = true;

  QPainter* painter_ = nullptr;
  bool dark_ = false;
  Drawn drawn_;
};
