// The text model of one page view: the word quads of one page at a time,
// text hit tests and selections, and the text caret. Positions on a page
// are (word, character); (word count, 0) is the end of the page. Engine
// text ranges count two per character.
#pragma once

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVPageViewText.h"
#include "Notification/YSDocChanges.h"
#include "PageView/YSLogicalPageScope.h"
#include "PageView/YSWordQuad.h"

#include <folvane/types.h>

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <vector>

class YSPageView;
class YSTextTrack;

class YSPageText : public DVPageTextImpl {
public:
  explicit YSPageText(YSPageView* view);
  ~YSPageText() override;
  YSPageText(const YSPageText&) = delete;
  YSPageText& operator=(const YSPageText&) = delete;

  // ---- page quads and lines (YSPageText.cpp) ----
  YSPageView* getPageView() const;
  YSPageQuad* getPageQuad() const { return pageQuad_.get(); }
  int32_t getCurPage() const { return pageQuad_ ? pageQuad_->pageNum : -1; }
  // Builds the page's quads unless they are current; negative pages are
  // ignored.
  void acquirePageQuad(int32_t page);
  void setPageQuad(std::unique_ptr<YSPageQuad> pageQuad) { pageQuad_ = std::move(pageQuad); }
  // Line 0 <= line < line count; first > last for a line whose words were
  // all dropped.
  void getLine(int32_t line, int32_t* first, int32_t* last) const;
  // The word count answers the last line; -1 when the word is in no line.
  int32_t getLineIndex(int32_t word) const;
  // View paths of the logical page; empty for none.
  QPainterPath getQuadRegion(const _t_DUFixedQuad* quad) const;
  QPainterPath getWordQuadRegion(const YSWordQuad& word, int32_t start, int32_t end) const;
  QPainterPath getTextRegion() const;
  void transQuad(const _t_DUFixedQuad& quad, QPointF points[4]) const;
  void transQuad(const _t_DUFixedQuad& quad, _t_DVPoint points[4]) const;
  // The document's word finder and engine document; null without them.
  DDWordFinder wordFinder() const;
  DDDoc pdDoc() const;
  YSPageLayout* layout() const;
  // The dragged rectangle of a rectangle drag, in view coordinates.
  QRectF dragingRect;
  // One page quad per page while a drag selects across pages.
  std::vector<std::unique_ptr<YSPageQuad>>* trackingPageQuads() { return tracking_.get(); }

  // ---- selection (YSTextSelection.cpp); selections answered are owned
  // by the caller ----
  bool calcWordSelFromPoint(int32_t x, int32_t y, int32_t* word, int32_t* chr, bool inflate);
  bool getWordSelFromPoint(int32_t x, int32_t y, int32_t* word, int32_t* chr) override;
  DDTextSelect getTextSelectFromPoint(int32_t x, int32_t y) override;
  DDTextSelect getLineTextSelectFromPoint(int32_t x, int32_t y) override;
  DDTextSelect selectRangeInPage(int32_t page, int32_t startWord, int32_t startChar,
                                 int32_t endWord, int32_t endChar) const;
  void selectInRect(const QRectF& viewRect);
  DDTextSelect selectTextInRect(const DVRect& rect) override;
  bool hasTextInRect(const DVRect& rect) override;
  bool wordQuadInRect(const YSWordQuad* word, const _t_DUFixedRect* rect) const;
  bool wordQuadInRect(const YSWordQuad* word, const QRectF& viewRect) const;
  bool wordQuadInRect(const YSWordQuad* word, const DVRect& rect) const;
  bool pointInText(int32_t x, int32_t y) override;
  bool pointInText(int32_t x, int32_t y, DDTextSelect sel) override;
  void highlightText(DDTextSelect sel, const QColor& color) override;
  void invalidateText(DDTextSelect sel) override;
  void clearSelect();
  void setSelect(DDTextSelect chain);
  QPainterPath getTextSelRegion();
  QPainterPath getPageQuadRegion(YSPageQuad* pageQuad);

  // The three drags: started at a press (device point of the logical
  // page), fed the view points of the drag, finished at the release.
  enum class Drag { Text, Rect, Across };
  void beginTrack(Drag kind, int32_t x, int32_t y, DDTextSelect current = nullptr);
  void trackTo(QPointF viewPoint);
  // The release point: the cross-page drag takes it as a last move.
  DDTextSelect endTrack(QPointF viewPoint);
  bool isTracking() const { return track_ != nullptr; }
  // The nested loop of the entries that must answer the selection.
  DDTextSelect trackText(int32_t x, int32_t y, DDTextSelect current) override;
  DDTextSelect trackTextInRect(int32_t x, int32_t y) override;
  DDTextSelect trackTextAcross(int32_t x, int32_t y) override;
  void trackTextDraw(const QRectF& dirty);
  void trackTextAcrossDraw(const QRectF& dirty);

  // ---- caret (YSCaretNav.cpp) ----
  void setCaretPos(int32_t page, int32_t word, int32_t chr) override;
  void getCaretPos(int32_t* page, int32_t* word, int32_t* chr) const override;
  int32_t getCaretPage() const override { return caretPage; }
  void getCaretPos(_t_DUFixedPoint* start, _t_DUFixedPoint* end) override;
  bool isCaretValid() override;
  bool isCaretVisible() override;
  bool checkCaretPos();
  bool isCaretVertWriting();
  void updateCaretPos();
  void getCaretPosInLine(_t_DUFixedPoint point, int32_t page, int32_t line, int32_t* word,
                         int32_t* chr);
  void updateTextSel(int32_t pagePrev, int32_t wordPrev, int32_t charPrev);
  void makeCaretVisible();
  void resetCaret() override;
  void nextChar();
  void prevChar();
  void nextLine();
  void prevLine();
  void lineHome();
  void lineEnd();

  int32_t caretPage = -1;
  int32_t caretWord = 0;
  int32_t caretChar = 0;
  _t_DUFixedPoint fpCaretStart{0, 0};
  _t_DUFixedPoint fpCaretEnd{0, 0};

  // The document changes that drop the current page quad.
  void observeChanges(const YSDocChange& change);
  void pageChanged(DDDoc doc, int32_t first, int32_t last);
  void docChanged(DDDoc doc);

private:
  int32_t engineWordCount(int32_t page) const;
  // Each corner in the order tl, tr, br, bl, with the logical page.
  template <class Convert> void forCorners(const _t_DUFixedQuad& quad, Convert&& convert) const;
  // Runs body with page as the layout's logical page, then restores it.
  template <class Body> void withLogicalPage(int32_t page, Body&& body) const
  {
    if (YSPageLayout* l = layout()) {
      const YSLogicalPageScope scope(l, page);
      body();
    }
  }
  DVRect caretBox() const;
  // A caret move: none, within the page, or onto another page (which the
  // view goes to). step makes the move and answers which.
  enum class Moved { No, InPage, ToPage };
  template <class Step> void runMove(Step&& step);
  void lineEdge(bool end);
  // The word (or its line) at a device point of the logical page; the
  // caret goes to its end.
  DDTextSelect selectWordsAt(int32_t x, int32_t y, bool wholeLine);
  bool trackHit(QPointF viewPoint, int32_t page, int32_t* word, int32_t* chr);

  QPointer<YSPageView> view_;
  std::unique_ptr<YSPageQuad> pageQuad_;
  std::unique_ptr<std::vector<std::unique_ptr<YSPageQuad>>> tracking_;
  std::unique_ptr<YSTextTrack> track_;
  YSDocChangeSubscription changes_;
};

// A new selection with the same page and ranges and no successor; null for
// no selection or no ranges.
DDTextSelect PDTextSelectCopy(DDDoc doc, DDTextSelect sel);
