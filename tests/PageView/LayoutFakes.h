// Fakes around a page layout: pages of given sizes, injected preferences, a
// scrolling page view and a sink that records what is reported, in order.
#pragma once

#include "Document/YSPageSource.h"
#include "PageView/YSLayoutPrefs.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageLayoutSink.h"
#include "PageView/YSPageLayoutView.h"

#include <map>
#include <string>
#include <vector>

namespace tessarin::test {

struct FakePage {
  double width = 612;
  double height = 792;
  int16_t rotate = 0;
  float userUnit = 1.0f;
  double left = 0; // crop box origin
  double bottom = 0;
};

class FakePageSource : public YSPageSource {
public:
  explicit FakePageSource(std::vector<FakePage> pages) : pages(std::move(pages)) {}
  int64_t numPages() override { return static_cast<int64_t>(pages.size()); }
  void readPageBox(int64_t page, _t_DUFixedRect* cropBox, int16_t* rotate,
                   float* userUnit) override;
  int16_t layoutMode() override { return docLayoutMode; }
  bool isRightBinding() override { return rightBinding; }
  void pageVisibleSize(int64_t page, float* width, float* height) override;
  // Any annotation with a non-zero handle lies on annotPageNum.
  bool isAnnotValid(DDAnnot annot) override { return annot.a != 0; }
  int64_t annotPage(DDAnnot) override { return annotPageNum; }

  std::vector<FakePage> pages;
  int64_t annotPageNum = -1;
  int16_t docLayoutMode = 0;
  bool rightBinding = false;
  int reads = 0;
};

class FakePrefs : public YSLayoutPrefs {
public:
  double dpi() const override { return dpiValue; }
  bool showCoverPage() const override { return coverPage; }
  void setShowCoverPage(bool on) override { coverPage = on; }
  bool showGapsBetweenPages() const override { return gaps; }
  int32_t preference(int32_t number) const override;

  double dpiValue = 72;
  bool coverPage = false;
  bool gaps = true;
  std::map<int32_t, int32_t> prefs;
};

// Events as text: "popup", "history", "flags 4", "pageAction", "visible",
// "toolbar".
class RecordingSink : public YSPageLayoutSink {
public:
  void pageViewDidChange(int16_t flags) override;
  void updatePopupPos() override { events.push_back("popup"); }
  void pushViewHistory() override { events.push_back("history"); }
  void performPageAction() override { events.push_back("pageAction"); }
  void checkVisiblePage() override { events.push_back("visible"); }
  void validateVisibleItems() override { events.push_back("toolbar"); }
  std::vector<std::string> flagsOnly() const;

  std::vector<std::string> events;
};

// A scroll area over the layout's document: the client rectangle stays
// inside the frame, and every scroll reaches the layout's onScroll.
class FakePageView : public YSPageLayoutView {
public:
  QRectF clientRect() const override { return client; }
  void setClientRect(const QRectF& rect) override;
  QRectF frame() const override { return frameRect; }
  void setFrame(const QRectF& f) override;
  double scaleFactor() const override { return scale; }
  int verticalScrollerHitPart() const override { return hitPart; }
  void showDocumentAssembly(bool on) override { organiserShown = on; }
  bool getAnnotRectRZ(DDAnnot, DVRect* rect) override;

  // Resizes the visible area as a window resize would.
  void resize(double width, double height);

  YSPageLayout* layout = nullptr;
  QRectF client{0, 0, 800, 600};
  QRectF frameRect{0, 0, 800, 600};
  double scale = 1.0;
  int hitPart = 0;
  bool organiserShown = false;
  DVRect annotRect{0, 0, 0, 0};
  int64_t annotLogicalPage = -1; // the logical page when the rectangle was asked for
};

// One layout with its fakes.
struct LayoutHarness {
  explicit LayoutHarness(std::vector<FakePage> pages, double clientW = 800, double clientH = 600);
  // Mode and zoom set directly (no anchoring), then laid out.
  void layOut(int16_t mode, int32_t zoomType, double zoom = 1.0);

  FakePrefs prefs;
  RecordingSink sink;
  FakePageView view;
  FakePageSource* source = nullptr;
  YSPageLayout layout{&prefs, &sink};
};

std::vector<FakePage> uniformPages(int count, double width = 612, double height = 792);

} // namespace tessarin::test
