// The document core's view state without windows: links, Previous View and
// Next View walk the document's history; going somewhere new after going
// back drops the forward entries; an outer lock keeps the history still.
#include "DVAPI/DVDestInfo.h"
#include "DocCore/YSDocViewState.h"
#include "DocCore/YSDocViewTarget.h"
#include "Document/YSDoc.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

YSViewDest at(int32_t page, double top = 0)
{
  YSViewDest d;
  d.pageNum = page;
  d.layoutMode = 2;
  d.zoom = FloatToDUFixed(1.0);
  d.pos = {FloatToDUFixed(0), FloatToDUFixed(top)};
  return d;
}

// A view that shows what it is told and records as the page view does:
// nothing while the history is locked.
class FakeView final : public YSDocViewTarget {
public:
  FakeView(YSDoc& doc, YSViewDest start) : doc_(doc), shown_(start) {}
  YSViewDest shown() const override { return shown_; }
  void record() override
  {
    if (!doc_.isViewHistoryLocked())
      YSDocViewState::of(&doc_)->history().push(shown_);
  }
  void show(const YSViewDest& view) override { shown_ = view; }
  void show(const _t_DVDestInfo& dest) override
  {
    shown_ = at(dest.pageNum, DUFixedToFloat(dest.destRect.top));
  }
  YSViewDest shown_;

private:
  YSDoc& doc_;
};

// One step of a walk: "g14" follows a link to page 14, "d9" a destination
// record to page 9, "s500" scrolls the shown page to 500, "b" and "f" are
// Previous and Next View. shows is the page shown afterwards.
struct Step {
  std::string op;
  int32_t shows;
  bool back;
  bool forward;
};

struct Walk {
  const char* name;
  std::vector<Step> steps;
};

} // namespace

TEST(DocViewState, WalksTheHistoryAndBranches)
{
  const Walk walks[] = {
      {"a link, back and forward",
       {{"g14", 14, true, false}, {"b", 3, false, true}, {"f", 14, true, false}}},
      {"at either end a step is refused",
       {{"b", 3, false, false},
        {"g14", 14, true, false},
        {"f", 14, true, false},
        {"b", 3, false, true},
        {"b", 3, false, true}}},
      {"a new link after going back drops the forward entries",
       {{"g14", 14, true, false},
        {"g20", 20, true, false},
        {"b", 14, true, true},
        {"g7", 7, true, false},
        {"f", 7, true, false},
        {"b", 14, true, true},
        {"b", 3, false, true},
        {"f", 14, true, true},
        {"f", 7, true, false}}},
      {"a destination record lands like a link",
       {{"d9", 9, true, false}, {"b", 3, false, true}, {"f", 9, true, false}}},
      {"a link to the view shown adds nothing", {{"g3", 3, false, false}}},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    YSDoc doc;
    YSDocViewState* state = YSDocViewState::of(&doc);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(YSDocViewState::of(&doc), state) << "one view state per document";
    auto view = std::make_unique<FakeView>(doc, at(3));
    FakeView* fake = view.get();
    state->setTarget(std::move(view));
    for (const Step& step : walk.steps) {
      SCOPED_TRACE(step.op);
      const int32_t page = step.op.size() > 1 ? std::stoi(step.op.substr(1)) : -1;
      switch (step.op[0]) {
      case 'g':
        state->goTo(at(page));
        break;
      case 'd': {
        _t_DVDestInfo info{};
        info.pageNum = page;
        state->goTo(info);
        break;
      }
      case 'b':
        state->goBack();
        break;
      case 'f':
        state->goForward();
        break;
      }
      EXPECT_EQ(fake->shown_.pageNum, step.shows);
      EXPECT_EQ(state->current().pageNum, step.shows);
      EXPECT_EQ(state->canGoBack(), step.back);
      EXPECT_EQ(state->canGoForward(), step.forward);
    }
  }
}

TEST(DocViewState, BackComesToThePlaceOnThePageAndRecordsNothing)
{
  YSDoc doc;
  YSDocViewState* state = YSDocViewState::of(&doc);
  auto view = std::make_unique<FakeView>(doc, at(3, 500));
  FakeView* fake = view.get();
  state->setTarget(std::move(view));
  state->goTo(at(14, 40));
  state->goBack();
  EXPECT_TRUE(fake->shown_.isEqual(at(3, 500)));
  EXPECT_EQ(state->history().entries().size(), 2u) << "showing an entry records none";
  EXPECT_EQ(doc.isViewHistoryLocked(), 0u);
  state->goForward();
  EXPECT_TRUE(fake->shown_.isEqual(at(14, 40)));
}

TEST(DocViewState, AnOuterLockKeepsTheHistoryStillAndStaysSet)
{
  YSDoc doc;
  YSDocViewState* state = YSDocViewState::of(&doc);
  state->setTarget(std::make_unique<FakeView>(doc, at(3)));
  state->goTo(at(14));
  doc.lockViewHistory(uint16_t{1});
  state->goTo(at(20));
  EXPECT_EQ(state->current().pageNum, 20);
  state->goBack();
  EXPECT_EQ(state->current().pageNum, 3) << "page 20 was never recorded";
  EXPECT_EQ(doc.isViewHistoryLocked(), 1u);
  doc.lockViewHistory(uint16_t{0});
}
