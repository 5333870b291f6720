/*
 * Test doubles that let the page layout run without a document or a window. LayoutHarness builds a
 * page source, hands it to the layout and ties the layout to a fake view. From then on the layout
 * reads pages from the source, and the view calls back into the layout when its client rectangle
 * scrolls or is resized.
 */
#include "LayoutFakes.h"

#include <folvane/du.h>

#include <algorithm>

namespace tessarin::test {

void FakePageSource::readPageBox(int64_t page, _t_DUFixedRect* cropBox, int16_t* rotate,
                                 float* userUnit)
{
  ++reads;
  const FakePage& p = pages[static_cast<size_t>(page)];
  *cropBox = _t_DUFixedRect{FloatToDUFixed(p.left), FloatToDUFixed(p.bottom + p.height),
                            FloatToDUFixed(p.left + p.width), FloatToDUFixed(p.bottom)};
  *rotate = p.rotate;
  *userUnit = p.userUnit;
}

void FakePageSource::pageVisibleSize(int64_t page, float* width, float* height)
{
  const FakePage& p = pages[static_cast<size_t>(page)];
  const bool turned = p.rotate % 180 != 0;
  *width = float(turned ? p.height : p.width);
  *height = float(turned ? p.width : p.height);
}

int32_t FakePrefs::preference(int32_t number) const
{
  auto it = prefs.find(number);
  return it == prefs.end() ? 0 : it->second;
}

void RecordingSink::pageViewDidChange(int16_t flags)
{
  events.push_back("flags " + std::to_string(flags));
}

std::vector<std::string> RecordingSink::flagsOnly() const
{
  std::vector<std::string> out;
  for (const std::string& e : events)
    if (e.rfind("flags", 0) == 0)
      out.push_back(e);
  return out;
}

void FakePageView::setClientRect(const QRectF& rect)
{
  QRectF r = rect;
  // max keeps the upper bound at 0 when the client is larger than the frame, since clamp needs low
  // <= high.
  r.moveLeft(std::clamp(r.x(), 0.0, std::max(0.0, frameRect.width() - r.width())));
  r.moveTop(std::clamp(r.y(), 0.0, std::max(0.0, frameRect.height() - r.height())));
  // Compared after clamping, so a request that ends at the same place sends no onScroll.
  const bool moved = r.topLeft() != client.topLeft();
  client = r;
  if (moved && layout)
    layout->onScroll();
}

void FakePageView::setFrame(const QRectF& f)
{
  frameRect = f;
  // A smaller frame can leave the client outside it, so the client is clamped again.
  setClientRect(client);
}

bool FakePageView::getAnnotRectRZ(DDAnnot, DVRect* rect)
{
  annotLogicalPage = layout ? layout->getLogicalPageNum() : -1;
  *rect = annotRect;
  return true;
}

void FakePageView::resize(double width, double height)
{
  client.setSize(QSizeF(width, height));
  if (layout)
    layout->onSize();
}

LayoutHarness::LayoutHarness(std::vector<FakePage> pages, double clientW, double clientH)
{
  auto src = std::make_unique<FakePageSource>(std::move(pages));
  // Taken before the move: the layout gets the ownership, and tests go on changing the pages
  // through this pointer.
  source = src.get();
  view.client = QRectF(0, 0, clientW, clientH);
  view.frameRect = view.client;
  view.layout = &layout;
  layout.initLayout(std::move(src), &view);
}

void LayoutHarness::layOut(int16_t mode, int32_t zoomType, double zoom)
{
  layout.layoutMode = mode;
  layout.layoutModeSet = mode;
  layout.zoomType = zoomType;
  layout.zoom = zoom;
  layout.calcLayout();
  // Leaves a test only the events that follow this setup.
  sink.events.clear();
}

std::vector<FakePage> uniformPages(int count, double width, double height)
{
  std::vector<FakePage> pages(static_cast<size_t>(count));
  for (FakePage& p : pages) {
    p.width = width;
    p.height = height;
  }
  return pages;
}

} // namespace tessarin::test
