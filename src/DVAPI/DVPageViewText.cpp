/*
 * Forwards the viewer layer's caret and text calls to the implementations behind its handles. For
 * page text, textOf turns a view into its text model or null, so one pointer test covers both a
 * null view and a view without a model; the answer is then zero, null or no action. The wrappers
 * add offset conversion, guarded outputs and the highlight colour. Apart from that, the
 * cache-clearing functions go through a shared table of procedures and do nothing until one is
 * installed.
 */
#include "DVAPI/DVPageViewText.h"

#include "Common/ColorConv.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVPageViewImpl.h"

namespace {

DVPageTextImpl* textOf(DVPageView view)
{
  return view ? DVPageViewToImpl(view)->pageText() : nullptr;
}

// Borrowed, not copied: an installed table must stay alive while it is set here.
const DVTextRegionCacheProcs* gRegionCache = nullptr;

} // namespace

DUBool DVDocIsCaretShown(DVDoc doc)
{
  return doc && DVDocToImpl(doc)->isCaretShown();
}

void DVDocShowCaret(DVDoc doc, DUBool show)
{
  if (doc)
    DVDocToImpl(doc)->showCaret(show != 0);
}

void DVPageViewShowCaret(DVPageView view, DUBool show)
{
  if (view)
    DVPageViewToImpl(view)->showCaret(show != 0);
}

void DVPageViewResetCaretPos(DVPageView view)
{
  // A caret that is visible keeps its position; only one that is not visible is reset.
  if (DVPageTextImpl* text = textOf(view); text && !text->isCaretVisible())
    text->resetCaret();
}

DUBool DVPageViewIsCaretValid(DVPageView view)
{
  DVPageTextImpl* text = textOf(view);
  return text && text->isCaretValid();
}

void DVPageViewGetCaretPos(DVPageView view, int32_t* page, _t_DUFixedPoint* start,
                           _t_DUFixedPoint* end)
{
  DVPageTextImpl* text = textOf(view);
  // page is required, while start and end go to the model unchecked. On an early return the
  // outputs keep their old values.
  if (!text || !page)
    return;
  *page = text->getCaretPage();
  text->getCaretPos(start, end);
}

void DVPageViewGetCaretIndex(DVPageView view, int32_t* page, int32_t* word, int32_t* chr)
{
  if (DVPageTextImpl* text = textOf(view))
    text->getCaretPos(page, word, chr);
}

void DVPageViewSetCaretPos(DVPageView view, int32_t page, int32_t word, int32_t offset)
{
  // Whole-number division turns the offset into a character index: 6 and 7 both give character 3.
  if (DVPageTextImpl* text = textOf(view))
    text->setCaretPos(page, word, offset / 2);
}

DUBool DVPageViewGetTextPosFromPoint(DVPageView view, int32_t x, int32_t y, int32_t* word,
                                     int32_t* chr)
{
  DVPageTextImpl* text = textOf(view);
  // The hit lands in locals first, so the caller's values change only on success and either
  // pointer may be null.
  int32_t w = 0, c = 0;
  if (!text || !text->getWordSelFromPoint(x, y, &w, &c))
    return 0;
  if (word)
    *word = w;
  if (chr)
    *chr = c;
  return 1;
}

DDTextSelect DVPageViewSelectTextInRect(DVPageView view, DVRect rect)
{
  DVPageTextImpl* text = textOf(view);
  return text ? text->selectTextInRect(rect) : nullptr;
}

DUBool DVPageViewHasTextInRect(DVPageView view, DVRect rect)
{
  DVPageTextImpl* text = textOf(view);
  return text && text->hasTextInRect(rect);
}

DDTextSelect DVPageViewHitText(DVPageView view, int32_t x, int32_t y)
{
  DVPageTextImpl* text = textOf(view);
  return text ? text->getTextSelectFromPoint(x, y) : nullptr;
}

DDTextSelect DVPageViewHitLineText(DVPageView view, int32_t x, int32_t y)
{
  DVPageTextImpl* text = textOf(view);
  return text ? text->getLineTextSelectFromPoint(x, y) : nullptr;
}

DUBool DVPageViewPointInPageText(DVPageView view, int32_t x, int32_t y)
{
  DVPageTextImpl* text = textOf(view);
  return text && text->pointInText(x, y);
}

DUBool DVPageViewPointInText(DVPageView view, int32_t x, int32_t y, DDTextSelect sel)
{
  DVPageTextImpl* text = textOf(view);
  // A null selection answers 0 here and never reaches the model.
  return text && sel && text->pointInText(x, y, sel);
}

DUBool oldDVPageViewPointInText(DVPageView view, int32_t x, int32_t y, DDTextSelect sel)
{
  return DVPageViewPointInText(view, x, y, sel);
}

DDTextSelect DVPageViewTrackText(DVPageView view, int32_t x, int32_t y, DDTextSelect current)
{
  DVPageTextImpl* text = textOf(view);
  return text ? text->trackText(x, y, current) : nullptr;
}

DDTextSelect oldDVPageViewTrackText(DVPageView view, int32_t x, int32_t y, DDTextSelect current)
{
  return DVPageViewTrackText(view, x, y, current);
}

DDTextSelect DVPageViewTrackTextInRect(DVPageView view, int32_t x, int32_t y)
{
  DVPageTextImpl* text = textOf(view);
  return text ? text->trackTextInRect(x, y) : nullptr;
}

DDTextSelect DVPageViewTrackTextAcross(DVPageView view, int32_t x, int32_t y)
{
  DVPageTextImpl* text = textOf(view);
  return text ? text->trackTextAcross(x, y) : nullptr;
}

void DVPageViewHighlightText(DVPageView view, DDTextSelect sel)
{
  // A default QColor is invalid, which the model takes as a request for the theme's highlight
  // colour.
  if (DVPageTextImpl* text = textOf(view))
    text->highlightText(sel, QColor());
}

void DVPageViewHighlightTextEx(DVPageView view, DDTextSelect sel, const _t_DDColorValue* color)
{
  DVPageTextImpl* text = textOf(view);
  QColor platform = NSColorFromPDColor(color);
  // An invalid colour has to stop here; passed on, it would draw the theme colour instead of
  // nothing.
  if (!text || !platform.isValid())
    return;
  // Replaces any alpha from the conversion, so the highlight is 30 per cent opaque and the text
  // shows through.
  platform.setAlphaF(0.3f);
  text->highlightText(sel, platform);
}

void DVPageViewInvalidateText(DVPageView view, DDTextSelect sel)
{
  if (DVPageTextImpl* text = textOf(view))
    text->invalidateText(sel);
}

void DVInstallTextRegionCache(const DVTextRegionCacheProcs* procs)
{
  // A later call replaces the table, and null switches the clearing functions off again.
  gRegionCache = procs;
}

void ClearTextRegionCache()
{
  // Only the table pointer is tested, here and in the two functions below, so an installed table
  // must have its procedures filled in.
  if (gRegionCache)
    gRegionCache->clear();
}

void ClearTextRegionCacheWithPageView(DVPageView view)
{
  if (gRegionCache)
    gRegionCache->clearWithPageView(view);
}

void ClearTextRegionCacheWithPDDoc(DDDoc doc)
{
  if (gRegionCache)
    gRegionCache->clearWithPDDoc(doc);
}
