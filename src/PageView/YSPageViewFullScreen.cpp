// The page view in full screen (one page fitted, the page-advance and
// cursor-hiding timers), destinations applied after a short delay, zoom
// steps, the page field's texts and typed pages, panel activation and the
// background colour.
#include "PageView/YSPageView.h"

#include "Common/LocalizedString.h"
#include "Common/YSPageLabels.h"
#include "Common/YSTimerSource.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/FrameBridge.h"
#include "DVAPI/YSAVPrefs.h"
#include "Document/YSDoc.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPanelActivation.h"
#include "UIUtil/YSColor.h"

#include <folvane/du.h>

#include <cstring>

namespace {

// Takes the view in and out of a one-page fitted layout and puts off three actions with timers:
// turning the page, hiding the cursor and applying a destination. Entering stores the layout mode
// and zoom in members that leaving reads back, so the two calls must alternate. Each timer lives
// in its own member, and clearing that member stops it. A waiting destination sits in destInfo,
// whose name the view owns. The page field converts between zero-based pages and the one-based
// numbers people read.
constexpr int16_t kSinglePage = 1;
constexpr int32_t kFitPage = 1;

bool prefOn(int32_t number)
{
  return DVAppGetPreference(number) != 0;
}

} // namespace

// ---- full screen ----

void YSPageView::enterFullScreen()
{
  bFullScreen_ = true;
  barsPinned_ = false;
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (YSPageLayout* layout = pageLayout_.get()) {
    layout->beginOperation();
    // The mode and zoom are read before the calls below change them; afterwards the getters would
    // report the fitted page and exitFullScreen would have nothing to return to.
    oldLayoutMode = layout->getMode();
    oldZoomType = layout->getZoomType();
    oldZoom = layout->getZoomFactor();
    if (oldLayoutMode != kSinglePage)
      layout->setLayoutMode(kSinglePage);
    if (oldZoomType != kFitPage)
      layout->zoomTo(kFitPage, 1.0);
    layout->endOperation();
  }
  startFullScreenTimer();
  setFocus();
  viewport()->update();
}

void YSPageView::exitFullScreen()
{
  bFullScreen_ = false;
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  if (YSPageLayout* layout = pageLayout_.get()) {
    layout->beginOperation();
    if (oldLayoutMode != layout->getMode())
      layout->setLayoutMode(oldLayoutMode);
    // The zoom goes back even when its type is unchanged, so a zoom made during full screen is
    // dropped.
    layout->zoomTo(oldZoomType, oldZoom);
    layout->endOperation();
  }
  killFullScreenTimer();
  // delayHideCursorTimerMethod does not ask whether full screen is still on, so a wait left
  // running would blank the cursor in the normal view.
  killDelayHideCursorTimer();
  viewport()->update();
}

void YSPageView::startFullScreenTimer()
{
  if (!prefOn(kDVPrefFullScreenUseTimer)) {
    killFullScreenTimer();
    return;
  }
  // A running timer is left alone; a changed delay counts only after the timer was killed and
  // started again.
  if (fullScreenTimer_)
    return;
  const intptr_t delay = DVAppGetPreference(kDVPrefFullScreenDelay);
  // Delays from 1 to 60 are used as they are, so 5 gives 5.0; 0 or 61 gives the default.
  fullScreenInterval_ =
      delay >= 1 && delay <= 60 ? static_cast<double>(delay) : kFullScreenDefaultDelay;
  fullScreenTimer_ = YSStartTimer(fullScreenInterval_, true, [this] { fullScreenTimerMethod(); });
}

void YSPageView::killFullScreenTimer()
{
  fullScreenTimer_.reset();
}

void YSPageView::fullScreenTimerMethod()
{
  if (isDoingFullScreen() && prefOn(kDVPrefFullScreenUseTimer))
    scrollToNextPage(false);
  else
    killFullScreenTimer();
}

// ---- cursor hiding ----

void YSPageView::updateFullScreenCursor()
{
  // Each call starts the wait afresh and shows the cursor again, so it goes blank only after
  // kHideCursorDelay passes without another call.
  killDelayHideCursorTimer();
  if (bCursorHidden_) {
    bCursorHidden_ = false;
    viewport()->unsetCursor();
  }
  if (isDoingFullScreen() && prefOn(kDVPrefFullScreenCursor))
    startDelayHideCursorTimer();
}

void YSPageView::startDelayHideCursorTimer()
{
  killDelayHideCursorTimer();
  delayHideCursorTimer_ =
      YSStartTimer(kHideCursorDelay, false, [this] { delayHideCursorTimerMethod(); });
}

void YSPageView::killDelayHideCursorTimer()
{
  delayHideCursorTimer_.reset();
}

void YSPageView::delayHideCursorTimerMethod()
{
  // Hidden until the mouse moves again.
  bCursorHidden_ = true;
  viewport()->setCursor(Qt::BlankCursor);
  killDelayHideCursorTimer();
}

// ---- delayed destination ----

void YSPageView::delayUseDestInfo(const _t_DVDestInfo& info)
{
  // The named destination is the caller's and may be freed as soon as
  // this returns: the view keeps its own copy until it is applied,
  // replaced or cancelled.
  char* name = nullptr;
  if (info.namedDest && info.nameLength > 0) {
    // One byte more than nameLength for the terminator: a 5-byte name takes 6 bytes. If the
    // allocation fails, the destination is kept without a name.
    name = static_cast<char*>(DUmalloc(size_t(info.nameLength) + 1));
    if (name) {
      std::memcpy(name, info.namedDest, size_t(info.nameLength));
      name[info.nameLength] = '\0';
    }
  }
  DVDestInfoDestroy(&destInfo);
  // The plain copy brings along the caller's name pointer, which the next line replaces at once so
  // that the view does not free memory it does not own.
  destInfo = info;
  destInfo.namedDest = name;
  if (!name)
    destInfo.nameLength = 0;
  // A newer destination rides on the timer already waiting.
  if (!delayUseDestTimer_)
    startDelayUseDestTimer();
}

void YSPageView::startDelayUseDestTimer()
{
  delayUseDestTimer_ =
      YSStartTimer(kDelayUseDestDelay, false, [this] { delayUseDestTimerMethod(); });
}

void YSPageView::killDelayUseDestTimer()
{
  delayUseDestTimer_.reset();
  // Unlike the other kill methods this one drops data too; the empty value keeps a later destroy
  // from freeing the name twice.
  DVDestInfoDestroy(&destInfo);
  destInfo = _t_DVDestInfo{};
}

void YSPageView::delayUseDestTimerMethod()
{
  const _t_DVDestInfo info = destInfo;
  // Member and timer are cleared before the destination is applied, so a delayUseDestInfo call
  // made meanwhile stores its own destination and starts its own timer.
  destInfo = _t_DVDestInfo{};
  delayUseDestTimer_.reset();
  DVPageViewUseDestInfo(handle(), &info);
  _t_DVDestInfo applied = info;
  DVDestInfoDestroy(&applied);
}

void YSPageView::cancelUseDestInfo()
{
  killDelayUseDestTimer();
}

// ---- zoom steps ----

bool YSPageView::canZoomIn()
{
  return DVPageViewCanZoomIn(handle()) != 0;
}

bool YSPageView::canZoomOut()
{
  return DVPageViewCanZoomOut(handle()) != 0;
}

void YSPageView::zoomIn()
{
  DVPageViewZoomIn(handle());
}

void YSPageView::zoomOut()
{
  DVPageViewZoomOut(handle());
}

// ---- page field ----

namespace {

YSPageLabels* labelsOf(YSPageViewDoc* doc)
{
  YSDoc* model = doc ? YSDoc::fromDVDoc(doc->dvDoc()) : nullptr;
  return model ? model->pageLabels() : nullptr;
}

} // namespace

QString YSPageView::getPageNumberString()
{
  YSPageLabels* labels = labelsOf(doc_);
  if (!labels || !pageLayout_)
    return QString();
  return labels->getLabelText(int32_t(pageLayout_->currentPage));
}

QString YSPageView::getPageLabelString()
{
  if (!pageLayout_)
    return QString();
  const int64_t count = pageLayout_->numPages();
  YSPageLabels* labels = labelsOf(doc_);
  if (labels && labels->isExistPageLabel()) {
    QString text = LocalizedString::Lookup(QStringLiteral("label_pagenumber"));
    // Each pass fills the first %ld still left, so the order matters: index 4 of 20 pages puts in
    // 5, then 20.
    for (int64_t value : {pageLayout_->currentPage + 1, count}) {
      const qsizetype at = text.indexOf(QStringLiteral("%ld"));
      if (at >= 0)
        text.replace(at, 3, QString::number(value));
    }
    return text;
  }
  return QStringLiteral("/ %1").arg(count);
}

void YSPageView::gotoPageString(const QString& text)
{
  int32_t pageNo = 0;
  YSPageLabels* labels = labelsOf(doc_);
  if (text.isEmpty() || !labels || !labels->getPageNum(text, &pageNo)) {
    AVAlertInvalidPage(text);
    return;
  }
  // getPageNum yields a one-based page: 3 goes to index 2.
  if (pageLayout_)
    pageLayout_->goTo(int64_t(pageNo) - 1);
}

// ---- panels and colour ----

void YSPageView::activatePanel(const char* name, void* panelView, bool activate)
{
  if (!name || !*name)
    return;
  YSActivatePanel(doc(), name, panelView, activate);
}

QColor YSPageView::backgroundColor() const
{
  if (isDoingFullScreen()) {
    const QColor color = YSAVPrefs::shared().clrFullScreen;
    if (color.isValid())
      return color;
  }
  return YSColor::pageViewBackgroundColor().resolve(this);
}
