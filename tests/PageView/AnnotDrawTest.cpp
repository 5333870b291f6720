// Annotations drawn over rendered pages: a handler's own drawing, a stamp
// without a handler drawn from its appearance, hidden annotations left
// out, and the page drawn synchronously into a caller's bitmap with one
// annotation excluded.
#include "PageViewFakes.h"

#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVPageViewDraw.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSAnnotDrawHelpers.h"
#include "PageView/YSLinkLine.h"
#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "PageView/YSRenderClock.h"
#include "common/TestEnv.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QPainter>

#include <filesystem>
#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

using DrawDoc = EngineViewDoc;

// The atom equals the /Subtype that the layer test writes, which ties those annotations to this
// handler.
DUAtom layeredType(DVAnnotHandler)
{
  return DUAtomFromString("TestLayered");
}

// The layer comes from the annotation's own /L entry, so a test sets the drawing order in the PDF
// it writes and needs no handler of its own.
int32_t layerOf(DVAnnotHandler, DDAnnot annot)
{
  return DabIntegerValue(DabDictGet(DDAnnotGetDabObj(annot), DUAtomFromString("L")));
}

// Fills the clip with the colour named by /NM.
void drawNamed(DVAnnotHandler, DDAnnot annot, DVPageView view, const DVRect* clip)
{
  // QColor takes a colour name here, so /NM (green) gives 0, 128/255, 0, the darker SVG green and
  // not Qt::green. The names used in this file are blue, red and green.
  const QColor c(
      DabStringValue(DabDictGet(DDAnnotGetDabObj(annot), DUAtomFromString("NM")), nullptr));
  _t_DDColorValue colour{
      1, 0, {FloatToDUFixed(c.redF()), FloatToDUFixed(c.greenF()), FloatToDUFixed(c.blueF()), 0}};
  DVPageViewSetColor(view, &colour);
  // The whole clip is filled, so the area covered is the rectangle the page view hands over and
  // not one computed here from /Rect.
  DVPageViewDrawRect(view, clip);
}

DUAtom boxType(DVAnnotHandler)
{
  return DUAtomFromString("TestRedBox");
}

// Fills the clip red.
void drawBox(DVAnnotHandler, DDAnnot, DVPageView view, const DVRect* clip)
{
  _t_DDColorValue red{1, 0, {FloatToDUFixed(1), 0, 0, 0}};
  DVPageViewSetColor(view, &red);
  DVPageViewDrawRect(view, clip);
}

// The engine's renderer, counting the renders it begins.
class CountingEngine : public YSPageRenderEngine {
public:
  // The handle returned is the wrapped engine's own, which is why interval() and end() must pass
  // it back to that same engine. Only begin() is counted: one call stands for one page render,
  // however many intervals it then takes.
  void* begin(DDPage page, const _t_DURealMatrix* m, int32_t flags, const _t_DUFixedRect* update,
              bool hasUpdate, const _t_RipDeviceInfo* dev, void* pixels) override
  {
    ++begins;
    return engine()->begin(page, m, flags, update, hasUpdate, dev, pixels);
  }
  int16_t interval(void* handle, int32_t budgetMs) override
  {
    return engine()->interval(handle, budgetMs);
  }
  _t_DDDrawError* end(void* handle, int16_t lastStatus) override
  {
    return engine()->end(handle, lastStatus);
  }
  int begins = 0;
};

class AnnotDraw : public testing::Test {
protected:
  // Runs once for the suite, so each handler is registered a single time for all its tests.
  // Nothing here shuts the engine down again, and a start that answers -1 is accepted as well as
  // 0.
  static void SetUpTestSuite()
  {
    const std::string tmp = processTempRoot() + "/annot-draw-tmp";
    std::filesystem::create_directories(tmp);
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, tmp.c_str());
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
    // Zero-initialised, so callbacks left unset are null. This handler gives no GetLayer, while
    // the layered one below does.
    _t_DVAnnotHandler handler{};
    handler.size = sizeof handler;
    handler.GetType = &boxType;
    handler.DrawInRectEx = &drawBox;
    DVAppRegisterAnnotHandler(&handler);
    _t_DVAnnotHandler layered{};
    layered.size = sizeof layered;
    layered.GetType = &layeredType;
    layered.GetLayer = &layerOf;
    layered.DrawInRectEx = &drawNamed;
    DVAppRegisterAnnotHandler(&layered);
  }

  void SetUp() override
  {
    // The cache is shared by the whole process. Pages left from an earlier test could otherwise be
    // drawn without a render, and the render counts would no longer hold.
    YSPageCacheMgr::shared().clear();
    // Two pages of 200 x 200 points: on each a red box handled by its
    // handler at (20, 120)-(80, 180), a blue stamp drawn from its
    // appearance at (120, 120)-(180, 180), a hidden stamp at
    // (20, 20)-(80, 80) and a stamp whose appearance box has no area at
    // (120, 20)-(180, 80).
    PdfWriter w;
    // Object numbers are reserved before their contents exist because the page tree is circular:
    // each page names its parent, and the parent lists its pages. set() fills them in once the
    // kids are known.
    const int catalog = w.reserve(), pages = w.reserve();
    auto ref = [](int n) { return std::to_string(n) + " 0 R "; };
    // The appearance paints its whole 10 x 10 box blue. Fitted to a 60 x 60 /Rect it is scaled six
    // times each way, so the centre of the stamp must come out blue.
    const int ap =
        w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 1 rg 0 0 10 10 re f");
    // Damaged files carry appearances whose box has no area.
    const int flat =
        w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 0 0]", "0 0 1 rg 0 0 10 10 re f");
    std::string kids;
    for (int i = 0; i < 2; ++i) {
      const int box = w.add("<< /Type /Annot /Subtype /TestRedBox /Rect [20 120 80 180] >>");
      const int stamp = w.add("<< /Type /Annot /Subtype /Stamp /Rect [120 120 180 180] /AP << /N " +
                              ref(ap) + ">> >>");
      // /F 2 is the Hidden flag. The stamp has the same working appearance as the visible one, so
      // the flag alone can account for its absence.
      const int hidden =
          w.add("<< /Type /Annot /Subtype /Stamp /F 2 /Rect [20 20 80 80] /AP << /N " + ref(ap) +
                ">> >>");
      // The order in /Annots fixes the indexes used with annot(): 0 the red box, 1 the blue stamp,
      // 2 the hidden stamp, 3 the stamp without area.
      kids +=
          ref(w.add("<< /Type /Page /Parent " + ref(pages) + "/MediaBox [0 0 200 200] /Annots [" +
                    ref(box) + ref(stamp) + ref(hidden) +
                    ref(w.add("<< /Type /Annot /Subtype /Stamp /Rect [120 20 180 80] /AP << /N " +
                              ref(flat) + ">> >>")) +
                    "] >>"));
    }
    w.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 2 >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + ">>");
    const std::string dir = processTempRoot() + "/annot-draw";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/annots.pdf";
    writeFileBytes(path, w.finish(catalog));
    openView(path);
  }
  // SetUp calls this for the two-page file, and a test may call it again to swap in its own
  // document. The old view goes before the document object it points to, and both go before the
  // engine document is closed.
  void openView(const std::string& path)
  {
    if (pdDoc_) {
      view_.reset();
      doc_.reset();
      DDDocClose(pdDoc_);
    }
    pdDoc_ = openDoc(path);
    ASSERT_NE(pdDoc_, nullptr);
    doc_ = std::make_unique<DrawDoc>(pdDoc_);
    view_ = std::make_unique<ScaledView>(&prefs_);
    // Without scroll bars the 400 x 600 view keeps its full size whatever the length of the
    // document.
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->resize(400, 600);
    view_->show();
    view_->viewDidLoad(doc_.get(), nullptr);
    YSPageLayout& l = *view_->getPageLayout();
    // Zoom 1.0 makes a page point one unit of the view. at() depends on this, since it adds page
    // coordinates to the page rectangle without scaling them. The fields are set before
    // calcLayout(), which works from them.
    l.layoutMode = 2;
    l.zoomType = 0;
    l.zoom = 1.0;
    l.calcLayout();
    l.recalcVisiblePage();
    QApplication::processEvents();
  }
  // Same order as in openView(): view, document object, engine document. The cache is emptied last
  // so that no images of the closed document reach the next test.
  void TearDown() override
  {
    view_.reset();
    doc_.reset();
    DDDocClose(pdDoc_);
    YSPageCacheMgr::shared().clear();
  }

  // The screen as painted once the renderer has finished every page.
  QImage screen()
  {
    // Painting takes two passes because rendering is spread over timer calls. The first pass meets
    // pages not rendered yet, the loop drives the timer by hand until no page is dirty, and the
    // second pass shows the finished pages.
    const QRectF area = visibleArea();
    auto paint = [&] {
      QImage out(area.size().toSize(), QImage::Format_RGBA8888_Premultiplied);
      QPainter p(&out);
      // Moves the top-left corner of the area to pixel (0, 0), the origin that at() assumes when
      // it subtracts area.left() and area.top().
      p.translate(-area.topLeft());
      view_->drawRect(p, area);
      return out;
    };
    paint();
    // The limit of 2000 rounds turns a render that never finishes into a failed colour check
    // instead of a hang.
    for (int i = 0; i < 2000 && !view_->dirtyPages().empty(); ++i)
      view_->drawTimerMethod();
    return paint();
  }
  // The union of both pages' rectangles, so it needs a document of two pages. Tests that open a
  // one-page file take getPageGrayRect(0) themselves.
  QRectF visibleArea()
  {
    YSPageLayout& l = *view_->getPageLayout();
    return l.getPageGrayRect(0) | l.getPageGrayRect(1);
  }
  // The colour at a page point (y up) of a page, in an image of the area.
  static QColor at(const QImage& image, const QRectF& area, const YSPageLayout& l, int page,
                   double x, double y)
  {
    // Page y runs up and image y runs down, hence 200 - y for the 200-point pages used here. For
    // example (50, 150) lies 50 right of and 50 below the page's top-left corner. It holds for
    // unrotated pages at zoom 1.0.
    const QRectF r = l.getPageRect(page);
    const QPointF p(r.left() + x - area.left(), r.top() + (200 - y) - area.top());
    return image.pixelColor(p.toPoint());
  }
  // The page is released before returning, so the caller has nothing to give back.
  DDAnnot annot(int page, int index)
  {
    DDPage p = DDDocAcquirePage(pdDoc_, page);
    const DDAnnot a = DDPageGetAnnot(p, index);
    DDPageRelease(p);
    return a;
  }

  // The view is built with a pointer to these preferences. Members are destroyed in reverse order,
  // so declaring them first lets them outlive it.
  FakePrefs prefs_;
  DDDoc pdDoc_ = nullptr;
  std::unique_ptr<DrawDoc> doc_;
  std::unique_ptr<ScaledView> view_;
};

} // namespace

// Each point is the centre of one annotation, well away from its edges, so smoothing at a border
// can't change the colour read.
TEST_F(AnnotDraw, HandlersDrawThemselvesStampsComeFromTheirAppearanceHiddenOnesNot)
{
  const QImage shot = screen();
  const QRectF area = visibleArea();
  const YSPageLayout& l = *view_->getPageLayout();
  for (int page = 0; page < 2; ++page) {
    EXPECT_EQ(at(shot, area, l, page, 50, 150), QColor(Qt::red)) << page;
    EXPECT_EQ(at(shot, area, l, page, 150, 150), QColor(Qt::blue)) << page;
    EXPECT_EQ(at(shot, area, l, page, 50, 50), QColor(Qt::white)) << page;
    // An appearance box without area can't be scaled to fit /Rect. The stamp must leave the paper
    // white rather than flood it with the blue its stream paints.
    EXPECT_EQ(at(shot, area, l, page, 150, 50), QColor(Qt::white)) << page;
  }
}

TEST_F(AnnotDraw, DrawingToACallersBitmapMatchesTheScreenWithoutTheExcludedAnnotation)
{
  // Besides giving the reference picture, this fills the shared cache with both pages, which the
  // first draw below relies on.
  const QImage shot = screen();
  const QRectF area = visibleArea();
  YSPageLayout& l = *view_->getPageLayout();
  DVRect dev{};
  // The conversion to device coordinates follows the choice of logical page, so page 0 is set
  // before the rectangle is converted.
  l.setLogicalPageNum(0);
  l.viewRectToDevice(area, &dev);
  QImage mine(shot.size(), QImage::Format_RGBA8888_Premultiplied);
  // No expected colour is black, so a page left undrawn can't pass by accident.
  mine.fill(Qt::black);
  // The page number passed is not used: every page in the rectangle is
  // drawn; pages in the shared cache are copied, not rendered again.
  CountingEngine counting;
  view_->setRenderEngine(&counting);
  // Excludes the red box of page 1. The box at the same index on page 0 must stay, which shows
  // that the match is on the annotation and not on its index.
  DVPageViewDrawPageToWindow(view_->handle(), nullptr, &mine, &dev, annot(1, 0));
  EXPECT_EQ(counting.begins, 0);
  // Without cached images both pages are rendered before the call returns.
  YSPageCacheMgr::shared().clear();
  QImage rendered(shot.size(), QImage::Format_RGBA8888_Premultiplied);
  rendered.fill(Qt::black);
  // An empty DDAnnot excludes nothing, so the red box is expected on both pages of this image.
  DVPageViewDrawPageToWindow(view_->handle(), nullptr, &rendered, &dev, DDAnnot{});
  // The counting engine is local to this test and the view lives until TearDown, so the view must
  // let go of it here.
  view_->setRenderEngine(nullptr);
  EXPECT_EQ(counting.begins, 2);
  for (int page = 0; page < 2; ++page) {
    EXPECT_EQ(at(rendered, area, l, page, 100, 100), QColor(Qt::white)) << page;
    EXPECT_EQ(at(rendered, area, l, page, 50, 150), QColor(Qt::red)) << page;
  }
  EXPECT_EQ(at(mine, area, l, 0, 50, 150), QColor(Qt::red));
  EXPECT_EQ(at(mine, area, l, 1, 50, 150), QColor(Qt::white));
  for (int page = 0; page < 2; ++page) {
    EXPECT_EQ(at(mine, area, l, page, 150, 150), QColor(Qt::blue)) << page;
    EXPECT_EQ(at(mine, area, l, page, 100, 100), at(shot, area, l, page, 100, 100)) << page;
  }
}

// Checks that the size is summed over distinct forms and that the walk copes with a chain whose
// depth would cost a recursive version one nested call per form.
TEST_F(AnnotDraw, FormContentSizeCountsSharedResourcesOnceAndSurvivesDeepNesting)
{
  // Two forms share one resource dictionary holding a third form; a chain
  // of 20000 nested forms hangs under the first.
  PdfWriter w;
  const int catalog = w.reserve(), pages = w.reserve(), page = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R "; };
  int chain = w.addStream("/Subtype /Form /BBox [0 0 1 1]", "x");
  // Each new form names the previous one in its resources, so the last one made is the outermost.
  // With the starting form that makes 20001 streams of one byte each.
  for (int i = 0; i < 20000; ++i)
    chain = w.addStream(
        "/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /C " + ref(chain) + ">> >>", "x");
  const int inner = w.addStream("/Subtype /Form /BBox [0 0 1 1]", "1234");
  // A single indirect object that both a and b refer to by number. Counting the inner form once
  // for each of them would add 8 instead of 4.
  const int shared = w.add("<< /XObject << /I " + ref(inner) + ">> >>");
  const int a = w.addStream("/Subtype /Form /BBox [0 0 1 1] /Resources " + ref(shared), "12");
  const int b = w.addStream("/Subtype /Form /BBox [0 0 1 1] /Resources " + ref(shared), "123");
  const int deep = w.addStream(
      "/Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /C " + ref(chain) + ">> >>", "");
  w.set(page, "<< /Type /Page /Parent " + ref(pages) +
                  "/MediaBox [0 0 10 10] /Resources << /XObject << /A " + ref(a) + "/B " + ref(b) +
                  "/D " + ref(deep) + ">> >> >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + ">>");
  const std::string path = processTempRoot() + "/annot-draw/forms.pdf";
  writeFileBytes(path, w.finish(catalog));
  DDDoc forms = openDoc(path);
  ASSERT_NE(forms, nullptr);
  DDPage p = DDDocAcquirePage(forms, 0);
  YSXObjectSize size;
  // The expected total is 20010. Counting the shared form twice would give 20014.
  CalcXObjectContentSize(DDPageGetDabObj(p), &size);
  // a 2, b 3, the shared inner form 4 once, deep 0, the chain 20001 x 1.
  EXPECT_EQ(size.size, 2 + 3 + 4 + 0 + 20001);
  DDPageRelease(p);
  DDDocClose(forms);
}

TEST_F(AnnotDraw, LayersDrawBottomUpWithAnOpenPopupAboveThemAndTheFocusAnnotationLast)
{
  // Three overlapping annotations at layers 2, 0, 1 in page order, and an
  // open pop-up (black appearance) over part of them.
  PdfWriter w;
  const int catalog = w.reserve(), pages = w.reserve(), page = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R "; };
  // All layered annotations get the same /Rect, so whichever is drawn last hides the others and
  // its colour alone tells the order.
  auto layered = [&](int layer, const char* colour) {
    return w.add("<< /Type /Annot /Subtype /TestLayered /L " + std::to_string(layer) + " /NM (" +
                 colour + ") /Rect [20 20 100 100] >>");
  };
  // Page order is blue, red, green. Drawing in that order would leave green on top, while sorting
  // by layer leaves blue.
  const int top = layered(2, "blue"), bottom = layered(0, "red"), middle = layered(1, "green");
  const int black =
      w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 g 0 0 10 10 re f");
  // The pop-up covers (60, 60)-(140, 140). Point (40, 40) is therefore in the layered stack alone,
  // (80, 80) in both, and (120, 120) in the pop-up alone.
  const int popup = w.add("<< /Type /Annot /Subtype /Popup /Open true /Parent " + ref(bottom) +
                          "/Rect [60 60 140 140] /AP << /N " + ref(black) + ">> >>");
  w.set(page, "<< /Type /Page /Parent " + ref(pages) + "/MediaBox [0 0 200 200] /Annots [" +
                  ref(top) + ref(bottom) + ref(middle) + ref(popup) + "] >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + ">>");
  const std::string path = processTempRoot() + "/annot-draw/layers.pdf";
  writeFileBytes(path, w.finish(catalog));
  // Replaces the two-page document that SetUp opened.
  openView(path);
  const YSPageLayout& l = *view_->getPageLayout();
  const QRectF area = l.getPageGrayRect(0);
  QImage shot(area.size().toSize(), QImage::Format_RGBA8888_Premultiplied);
  {
    QPainter p(&shot);
    p.translate(-area.topLeft());
    view_->drawRect(p, area);
  }
  for (int i = 0; i < 2000 && !view_->dirtyPages().empty(); ++i)
    view_->drawTimerMethod();
  {
    QPainter p(&shot);
    p.translate(-area.topLeft());
    view_->drawRect(p, area);
  }
  EXPECT_EQ(at(shot, area, l, 0, 40, 40), QColor(Qt::blue));
  EXPECT_EQ(at(shot, area, l, 0, 80, 80), QColor(Qt::black));
  EXPECT_EQ(at(shot, area, l, 0, 120, 120), QColor(Qt::black));

  // The focus annotation comes last, over the pop-up too.
  DDPage p = DDDocAcquirePage(pdDoc_, 0);
  // Index 1 is the red annotation of layer 0, hidden by the other two until now. Seeing red at
  // (40, 40) and (80, 80) can only come from the focus rule.
  view_->focusAnnot = DDPageGetAnnot(p, 1);
  DDPageRelease(p);
  // Wipes the earlier picture, so the checks below see only what the next call draws.
  shot.fill(Qt::transparent);
  {
    DVRect dev{};
    YSPageLayout& layout = *view_->getPageLayout();
    layout.setLogicalPageNum(0);
    layout.viewRectToDevice(area, &dev);
    DVPageViewDrawPageToWindow(view_->handle(), nullptr, &shot, &dev, DDAnnot{});
  }
  // The focus annotation ends at (100, 100), so the pop-up still shows at (120, 120).
  EXPECT_EQ(at(shot, area, l, 0, 40, 40), QColor(Qt::red));
  EXPECT_EQ(at(shot, area, l, 0, 80, 80), QColor(Qt::red));
  EXPECT_EQ(at(shot, area, l, 0, 120, 120), QColor(Qt::black));
}

TEST(HoverLinkGeometry, TheBaseSpansSixtyUnitsAroundTheNearPointAndStaysOnTheEdge)
{
  struct Case {
    const char* what;
    // The near point lies on the edge, and the two ends may come in either order. The result
    // doesn't follow that order: base1 is the end with the smaller coordinate.
    _t_DVPoint near, edge1, edge2;
    YSHoverLinkShape shape; // the anchor is always (20, 180)
  };
  const _t_DVPoint a{20, 180};
  // In the expected shapes the control points m1 and m2 lie a fifth of the base's length to each
  // side of the near point. A base of 60 gives 200 - 12 = 188 and 200 + 12 = 212. Near the top end
  // the base is cut to 0-40 and the near point moves from 10 to 30, so they are 30 - 8 = 22 and 30
  // + 8 = 38. For the edge of 20 the near point ends at 90: m2 is 94, and m1 is 90 itself instead
  // of 86.
  const Case cases[] = {
      {"middle of a long edge",
       {100, 200},
       {100, 0},
       {100, 400},
       {{100, 170}, {100, 188}, a, {100, 212}, {100, 230}}},
      {"ends given the other way round",
       {100, 200},
       {100, 400},
       {100, 0},
       {{100, 170}, {100, 188}, a, {100, 212}, {100, 230}}},
      // The base would start above the edge: it starts at the edge's end
      // and the near point moves down to keep its distance.
      {"near the top end",
       {100, 10},
       {100, 0},
       {100, 400},
       {{100, 0}, {100, 22}, a, {100, 38}, {100, 40}}},
      // Shorter than 60: the whole edge, the near point shifted as far as
      // the edge allows.
      {"an edge of 40",
       {100, 120},
       {100, 100},
       {100, 140},
       {{100, 100}, {100, 102}, a, {100, 118}, {100, 140}}},
      // So short that the near point leaves the edge: the first control
      // point falls back to it.
      {"an edge of 20",
       {100, 110},
       {100, 100},
       {100, 120},
       {{100, 100}, {100, 90}, a, {100, 94}, {100, 120}}},
      {"a horizontal edge",
       {150, 50},
       {0, 50},
       {300, 50},
       {{120, 50}, {138, 50}, a, {162, 50}, {180, 50}}},
  };
  auto same = [](_t_DVPoint p, _t_DVPoint q) { return p.h == q.h && p.v == q.v; };
  for (const Case& c : cases) {
    // Names the failing case, since the checks don't stop the loop.
    SCOPED_TRACE(c.what);
    const YSHoverLinkShape s = YSHoverLinkGeometry(a, c.near, c.edge1, c.edge2);
    EXPECT_TRUE(same(s.base1, c.shape.base1)) << s.base1.h << "," << s.base1.v;
    EXPECT_TRUE(same(s.m1, c.shape.m1)) << s.m1.h << "," << s.m1.v;
    EXPECT_TRUE(same(s.anchor, a));
    EXPECT_TRUE(same(s.m2, c.shape.m2)) << s.m2.h << "," << s.m2.v;
    EXPECT_TRUE(same(s.base2, c.shape.base2)) << s.base2.h << "," << s.base2.v;
  }
}

TEST_F(AnnotDraw, TheHoveredNoteIsLinkedToItsPopupInItsColourHalfTransparent)
{
  // A red note at the left (its anchor the engine's, the top-left corner),
  // its pop-up at the right, neither drawn where the link runs.
  PdfWriter w;
  const int catalog = w.reserve(), pages = w.reserve(), page = w.reserve();
  // The note and the pop-up refer to each other through /Popup and /Parent, so both numbers must
  // be known before either is written.
  const int note = w.reserve(), popup = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R "; };
  w.set(note, "<< /Type /Annot /Subtype /Text /Rect [20 120 40 140] /C [1 0 0] "
              "/Popup " +
                  ref(popup) + ">>");
  w.set(popup,
        "<< /Type /Annot /Subtype /Popup /Parent " + ref(note) + "/Rect [120 80 190 180] >>");
  w.set(page, "<< /Type /Page /Parent " + ref(pages) + "/MediaBox [0 0 200 200] /Annots [" +
                  ref(note) + ref(popup) + "] >>");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + ">>");
  const std::string path = processTempRoot() + "/annot-draw/hover.pdf";
  writeFileBytes(path, w.finish(catalog));
  openView(path);
  const YSPageLayout& l = *view_->getPageLayout();
  const QRectF area = l.getPageGrayRect(0);
  auto paint = [&] {
    QImage shot(area.size().toSize(), QImage::Format_RGBA8888_Premultiplied);
    QPainter p(&shot);
    p.translate(-area.topLeft());
    view_->drawRect(p, area);
    return shot;
  };
  paint();
  for (int i = 0; i < 2000 && !view_->dirtyPages().empty(); ++i)
    view_->drawTimerMethod();
  // Just left of the pop-up's near edge, level with the note, and half way
  // between them.
  EXPECT_EQ(at(paint(), area, l, 0, 115, 127), QColor(Qt::white)) << "not hovered";
  DDPage p = DDDocAcquirePage(pdDoc_, 0);
  const DDAnnot hovered = DDPageGetAnnot(p, 0);
  DDPageRelease(p);
  // No timer rounds follow: the link has to appear with the next paint, over the page already
  // rendered.
  view_->setHoverAnnot(hovered);
  const QImage shot = paint();
  // Half-transparent red over white keeps red at 255 and brings green and blue to about half of
  // 255. The margin of 3 leaves room for rounding in the blend.
  for (const auto& [x, y] : {std::pair{115.0, 127.0}, std::pair{80.0, 127.0}}) {
    const QColor c = at(shot, area, l, 0, x, y);
    EXPECT_EQ(c.red(), 255) << x;
    EXPECT_NEAR(c.green(), 128, 3) << x;
    EXPECT_NEAR(c.blue(), 128, 3) << x;
  }
  EXPECT_EQ(at(shot, area, l, 0, 80, 170), QColor(Qt::white)) << "beside the link";
  // An empty annotation ends the hover, and the paint that follows must show bare paper again.
  view_->setHoverAnnot(DDAnnot{});
  EXPECT_EQ(at(paint(), area, l, 0, 115, 127), QColor(Qt::white)) << "no longer hovered";
}
