// What a page view asks of the document it shows. The document object
// implements it; tests and hosts without a document model use their own.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <memory>
#include <set>

class YSPageSource;
class YSPageView;

class YSPageViewDoc {
public:
  virtual ~YSPageViewDoc() = default;

  // The viewer handle that tools, selections and notifications see.
  virtual DVDoc dvDoc() const = 0;
  virtual DDDoc pdDoc() const = 0;
  // The pages to lay out; null lays out the engine document's.
  virtual std::unique_ptr<YSPageSource> makePageSource();

  // The view took the keyboard focus.
  virtual void onActivateView(YSPageView*) {}
  virtual void delayRecordingViewHistory() {}
  // Answers the previous state.
  virtual bool lockViewHistory(bool) { return false; }
  // The word finder of the document's text; null without one.
  virtual DDWordFinder wordFinder() { return nullptr; }
  virtual bool isCaretShown() const { return false; }
  virtual void showCaret(bool) {}
  // Rendering pauses while the document saves.
  virtual bool isSaving() const { return false; }
  virtual bool isShowLineWeights() const { return true; }
  // The grid is drawn over the pages.
  virtual bool isShowGrid() const { return false; }
  // Engine errors already reported for this document.
  virtual bool isInErrorList(uint32_t code) const { return errorList_.count(code) > 0; }
  virtual void addToErrorList(uint32_t code) { errorList_.insert(code); }

private:
  std::set<uint32_t> errorList_;
};
