// The caret and text entries of the viewer layer: page views forward them
// to their text model, documents to their caret flag.
#pragma once

#include "Common/DeviceGeometry.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QColor>

#include <cstdint>

// What the viewer layer asks of a page view's text model. Selections it
// answers belong to the caller.
class DVPageTextImpl {
public:
  virtual ~DVPageTextImpl() = default;
  virtual void setCaretPos(int32_t page, int32_t word, int32_t chr) = 0;
  virtual void getCaretPos(int32_t* page, int32_t* word, int32_t* chr) const = 0;
  virtual int32_t getCaretPage() const = 0;
  // Both zero when the caret is not valid.
  virtual void getCaretPos(_t_DUFixedPoint* start, _t_DUFixedPoint* end) = 0;
  virtual bool isCaretValid() = 0;
  virtual bool isCaretVisible() = 0;
  virtual void resetCaret() = 0;
  virtual bool getWordSelFromPoint(int32_t x, int32_t y, int32_t* word, int32_t* chr) = 0;
  virtual DDTextSelect getTextSelectFromPoint(int32_t x, int32_t y) = 0;
  virtual DDTextSelect getLineTextSelectFromPoint(int32_t x, int32_t y) = 0;
  virtual DDTextSelect selectTextInRect(const DVRect& rect) = 0;
  virtual bool hasTextInRect(const DVRect& rect) = 0;
  virtual bool pointInText(int32_t x, int32_t y) = 0;
  virtual bool pointInText(int32_t x, int32_t y, DDTextSelect sel) = 0;
  virtual DDTextSelect trackText(int32_t x, int32_t y, DDTextSelect current) = 0;
  virtual DDTextSelect trackTextInRect(int32_t x, int32_t y) = 0;
  virtual DDTextSelect trackTextAcross(int32_t x, int32_t y) = 0;
  // An invalid colour means the theme's text highlight colour.
  virtual void highlightText(DDTextSelect sel, const QColor& color) = 0;
  virtual void invalidateText(DDTextSelect sel) = 0;
};

DUBool DVDocIsCaretShown(DVDoc doc);
void DVDocShowCaret(DVDoc doc, DUBool show);

void DVPageViewShowCaret(DVPageView view, DUBool show);
void DVPageViewResetCaretPos(DVPageView view);
DUBool DVPageViewIsCaretValid(DVPageView view);
void DVPageViewGetCaretPos(DVPageView view, int32_t* page, _t_DUFixedPoint* start,
                           _t_DUFixedPoint* end);
void DVPageViewGetCaretIndex(DVPageView view, int32_t* page, int32_t* word, int32_t* chr);
// offset counts two per character, as engine text ranges do.
void DVPageViewSetCaretPos(DVPageView view, int32_t page, int32_t word, int32_t offset);
DUBool DVPageViewGetTextPosFromPoint(DVPageView view, int32_t x, int32_t y, int32_t* word,
                                     int32_t* chr);
DDTextSelect DVPageViewSelectTextInRect(DVPageView view, DVRect rect);
DUBool DVPageViewHasTextInRect(DVPageView view, DVRect rect);
DDTextSelect DVPageViewHitText(DVPageView view, int32_t x, int32_t y);
DDTextSelect DVPageViewHitLineText(DVPageView view, int32_t x, int32_t y);
DUBool DVPageViewPointInPageText(DVPageView view, int32_t x, int32_t y);
DUBool DVPageViewPointInText(DVPageView view, int32_t x, int32_t y, DDTextSelect sel);
DUBool oldDVPageViewPointInText(DVPageView view, int32_t x, int32_t y, DDTextSelect sel);
DDTextSelect DVPageViewTrackText(DVPageView view, int32_t x, int32_t y, DDTextSelect current);
DDTextSelect oldDVPageViewTrackText(DVPageView view, int32_t x, int32_t y, DDTextSelect current);
DDTextSelect DVPageViewTrackTextInRect(DVPageView view, int32_t x, int32_t y);
DDTextSelect DVPageViewTrackTextAcross(DVPageView view, int32_t x, int32_t y);
void DVPageViewHighlightText(DVPageView view, DDTextSelect sel);
void DVPageViewHighlightTextEx(DVPageView view, DDTextSelect sel, const _t_DDColorValue* color);
void DVPageViewInvalidateText(DVPageView view, DDTextSelect sel);

// The process-wide text-region cache lives with the page text; the
// notification handlers drop it through these once it exists.
struct DVTextRegionCacheProcs {
  void (*clear)();
  void (*clearWithPageView)(DVPageView view);
  void (*clearWithPDDoc)(DDDoc doc);
};
void DVInstallTextRegionCache(const DVTextRegionCacheProcs* procs);
void ClearTextRegionCache();
void ClearTextRegionCacheWithPageView(DVPageView view);
void ClearTextRegionCacheWithPDDoc(DDDoc doc);
