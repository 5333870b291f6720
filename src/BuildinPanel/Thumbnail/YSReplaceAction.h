// Keeps bookmarks, links and named destinations on their page numbers when
// a run of pages is replaced: collected before the pages change, re-pointed
// at the pages that then stand at those numbers.
#pragma once

#include "DVAPI/DVDestInfo.h"

#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <vector>

// One collected entry: an action (or a name-tree value read as one) and the
// destination it had, as a page number with its view.
struct YSReplaceActionItem {
  DDAction action{};
  QString destName;
  _t_DVDestInfo info{};
};

class YSReplaceAction {
public:
  YSReplaceAction() = default;
  // Collects at once; call before any page changes.
  YSReplaceAction(DDDoc pdDoc, int32_t delFrom, int32_t delCount, int32_t insCount);

  // Call after the new pages went in and the old ones were deleted, so that
  // page delFrom + k is the k-th new page.
  void updateActions();

  DDDoc pdDoc() const { return pdDoc_; }
  int32_t delFrom() const { return delFrom_; }
  int32_t delCount() const { return delCount_; }
  int32_t insCount() const { return insCount_; }
  // The replacement may bring fewer pages than announced.
  void setInsCount(int32_t count) { insCount_ = count; }
  const std::vector<YSReplaceActionItem>& actions() const { return actions_; }

  // Hands one candidate to the filter; public for the name-tree walk.
  void appendAction(DDAction action, const QString& destName);

private:
  void prepareActions();
  void appendBookmarkActions();
  void appendChildren(DDBookmark bookmark);
  void appendBookmarkAction(DDBookmark bookmark);
  void appendLinkActions();
  void appendLinkActions(int32_t page);
  void appendDestinationActions();
  void updateAction(YSReplaceActionItem& item, DDNameTree nameTree, DabDoc cosDoc);

  DDDoc pdDoc_ = nullptr;
  int32_t delFrom_ = -1;
  int32_t delCount_ = 0;
  int32_t insCount_ = 0;
  std::vector<YSReplaceActionItem> actions_;
};

// Whether the destination is given by name (a string object).
bool IsNameDest(DDViewDest dest);
