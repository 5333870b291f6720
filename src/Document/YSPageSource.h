// What a layout reads from its document: the page count and each page's
// crop box, rotation and user unit, without loading page content. The
// engine-backed source is YSEnginePageSource; tests use a fake.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class YSPageSource {
public:
  virtual ~YSPageSource() = default;

  virtual int64_t numPages() = 0;
  // Fills what it can read; on failure the presets stay (crop box
  // 0, 1, 1, 0; rotation 0; user unit 1).
  virtual void readPageBox(int64_t page, _t_DUFixedRect* cropBox, int16_t* rotate,
                           float* userUnit) = 0;

  // Boxes of pages first..first+count-1 in one go: what readPageBox reads
  // for each (the engine source reads them in one pass over the page tree).
  struct PageBox {
    _t_DUFixedRect cropBox{0, 0x10000, 0x10000, 0};
    int16_t rotate = 0;
    float userUnit = 1.0f;
  };
  virtual void readPageBoxes(int64_t first, int64_t count, PageBox* out)
  {
    for (int64_t i = 0; i < count; ++i)
      readPageBox(first + i, &out[i].cropBox, &out[i].rotate, &out[i].userUnit);
  }

  // The document laid out; null for sources without an engine document.
  virtual DDDoc document() { return nullptr; }
  // The document's own layout mode, 0 when it names none.
  virtual int16_t layoutMode() { return 0; }
  // Reading direction right to left.
  virtual bool isRightBinding() { return false; }
  // The crop size less the symmetric blank margins (fit visible width).
  virtual void pageVisibleSize(int64_t page, float* width, float* height) = 0;
  // Owned: release with releasePage. Null when there is no engine page.
  virtual DDPage acquirePage(int64_t) { return nullptr; }
  virtual void releasePage(DDPage) {}
  virtual bool isAnnotValid(DDAnnot) { return false; }
  // The first page that holds the annotation, -1 when none.
  virtual int64_t annotPage(DDAnnot) { return -1; }
};
