// The tile popover's view: draws one poster tile through its drawing object.
#pragma once

#include "Print/PrintGeometry.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class CTilePageWnd;
class CYPreviewWnd;
struct PrintDCInfo_s;

class TilePageView : public QWidget {
  Q_OBJECT

public:
  explicit TilePageView(QWidget* parent = nullptr);
  // Defined in the source file because CTilePageWnd is only declared here, and unique_ptr needs
  // the complete type to delete it.
  ~TilePageView() override;

  // Has to run before a tile can be painted; a second call replaces the drawing object.
  void Initialize(CYPreviewWnd* parent, int32_t page, int32_t cols, int32_t rows, int32_t col,
                  int32_t row, bool turned, const PrintDCInfo_s* dcInfo, const tagPOINT* anchor,
                  const tagRECT* tile);
  static tagRECT GetWndRect(const PrintDCInfo_s& dcInfo, const tagPOINT& anchor);
  // Null until Initialize has run; the view keeps ownership.
  CTilePageWnd* wnd() const { return m_wnd.get(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::unique_ptr<CTilePageWnd> m_wnd;
};
