// The "Doc" view and window properties on a real page view in a shown
// frame, full-screen mode from a script, and a document whose open script
// changes its view and outline.
#include "BuildinPanel/Bookmark/BookmarkNotify.h"
#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "JavaScript/JSDocView.h"
#include "ScriptAppFixture.h"
#include "ScriptDocFixtures.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs scripts on documents opened in the real viewer and checks the page view, the full-screen
// state, the outline or the saved file from C++. A document's open script is stored in its
// JavaScript name tree, and its effects are expected to be there once open() has returned. The
// function here backs a script method that hands out a new fullScreenPrefs object and reports
// failure if none could be made.
DUBool makeFullScreen(ESContext cx, ESObject, int32_t, ESValue*, ESValue* result)
{
  const ESHFTView* es = JSEngine();
  const ESObject object =
      es->createObject(cx, DUAtomFromString("fullScreenPrefs"), nullptr, 0, nullptr);
  *result = es->objectValue(object);
  return object ? 1 : 0;
}

class DocView : public ScriptAppFixture {
protected:
  // Opens a document of pages pages whose open script is script (PDF
  // string syntax).
  YSDoc* open(const char* name, int pages, const std::string& script = {})
  {
    const std::vector<tessarin::test::PageSpec> specs(static_cast<size_t>(pages));
    // The script is placed between the parentheses of a PDF string, so the caller escapes what
    // that syntax needs. An empty script leaves out the Names entry altogether.
    tessarin::test::makePdf(dir.filePath(name).toStdString(), specs,
                            script.empty()
                                ? std::string()
                                : "/Names << /JavaScript << /Names [(a) << /S /JavaScript /JS (" +
                                      script + ") >>] >> >>");
    return openFile(QString::fromUtf8(name));
  }
};

TEST(DocViewMouse, PageCoordinatesRoundHalfUp)
{
  // Halves go up, not away from zero: -10.5 becomes -10, while -10.51 is already nearer to -11.
  const struct {
    double page;
    int32_t expected;
  } cases[] = {{10.5, 11}, {-10.5, -10}, {10.49, 10}, {-10.51, -11}, {0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(JSDocView::RoundFixed(FloatToDUFixed(c.page)), c.expected) << c.page;
}

TEST_F(DocView, ViewPropertiesReadAndMoveTheRealPageView)
{
  // Set up before the document is opened, so the check at the end covers the opening as well.
  viewer_test::ScriptedAlerts alerts;
  YSDoc* doc = open("view.pdf", 3);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* script;
    const char* expected;
  };
  // The cases share one view and run in order, so some depend on the one before: 6400.5 is refused
  // and leaves the 100 set earlier. Layout names are case-sensitive, and an unknown one selects
  // OneColumn instead of keeping the old layout. Pages count from 0, so in three pages numPages is
  // 3, one past the last.
  const Case cases[] = {
      {"this.layout = 'SinglePage'; this.layout", "SinglePage"},
      {"this.layout = 'singlepage'; this.layout", "OneColumn"},
      {"this.layout = 'TwoPageLeft'; this.layout = 'x'; this.layout", "OneColumn"},
      {"this.zoom = 8.33; this.zoom", "8"},
      {"this.zoom = 6400; this.zoom", "6400"},
      {"this.zoom = 100; try { this.zoom = 8.32 } catch (e) { e.message + ' ' + this.zoom }",
       "An argument is out of range. 100"},
      {"try { this.zoom = 6400.5 } catch (e) { e.message + ' ' + this.zoom }",
       "An argument is out of range. 100"},
      {"try { this.zoomType = 1 } catch (e) { e.message }", "An argument has the wrong type."},
      {"try { this.zoomType = 'Fit' } catch (e) { e.message }", "The value cannot be set."},
      {"this.zoomType = 'FitWidth'; this.zoomType", "FitWidth"},
      // One past the last page keeps the page and the zoom.
      {"this.zoom = 150; this.pageNum = 1; this.pageNum = this.numPages; "
       "[this.pageNum, this.zoom] + ''",
       "1,150"},
      {"this.pageNum = 0; [this.pageNum, this.zoom] + ''", "0,150"},
      {"[this.hidden, this.innerDocWindowRect + '' == this.outerDocWindowRect + '', "
       "this.outerDocWindowRect.length, typeof this.outerAppWindowRect, "
       "this.pageWindowRect.length] + ''",
       "false,true,4,undefined,4"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(pd, c.script), c.expected) << c.script;

  // The view is now changed from C++, so the property must read the view and not a remembered
  // value. The factor 1.25 is read as 125 percent.
  DVPageViewZoomTo(view, 0, FloatToDUFixed(1.25));
  EXPECT_EQ(run(pd, "this.zoom"), "125");
  DVPageViewZoomTo(view, 4, 0);
  EXPECT_EQ(run(pd, "this.zoomType"), "FitVisibleWidth");
  // The page organiser has no layout name.
  DVPageViewSetLayoutMode(view, 7);
  EXPECT_EQ(run(pd, "try { this.layout } catch (e) { e.message }"), "The value cannot be read.");
  DVPageViewSetLayoutMode(view, 2);
  // Reading the window rectangles puts up nothing.
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(DocView, AScriptEntersAndLeavesFullScreen)
{
  JSCreateClass("Maker", 0);
  JSAddMethod("Maker", "fullScreen", 0, &makeFullScreen);
  const ESHFTView* es = JSEngine();
  es->createObject(es->globalContext(nullptr), DUAtomFromString("Maker"), "maker",
                   es->globalObject(), nullptr);
  YSDoc* doc = open("full.pdf", 1);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(run(doc->pdDoc(), "var f = maker.fullScreen(); f.isFullScreen = true; f.isFullScreen"),
            "true");
  // Asking the application as well shows that the property did more than store the value in the
  // script object.
  EXPECT_TRUE(DVAppDoingFullScreen());
  // Leaves through a second object, so the full-screen state belongs to the application and not to
  // the object that switched it on.
  EXPECT_EQ(run(doc->pdDoc(), "var f = maker.fullScreen(); f.isFullScreen = false; f.isFullScreen"),
            "false");
  EXPECT_FALSE(DVAppDoingFullScreen());
}

TEST_F(DocView, AnOpenScriptZoomsLaysOutAndAddsABookmarkThatASaveKeeps)
{
  // C++ turns each doubled backslash into one, and the PDF string then reads the escaped
  // parenthesis as a plain character of the script.
  YSDoc* doc = open("opened.pdf", 3,
                    "this.zoom = 200; this.layout = 'TwoColumnLeft'; "
                    "this.bookmarkRoot.createChild\\('Added'\\)");
  ASSERT_NE(doc, nullptr);
  DVPageView view = DVDocGetPageView(doc->dvDoc());
  EXPECT_EQ(DVPageViewGetZoom(view), FloatToDUFixed(2.0));
  EXPECT_EQ(DVPageViewGetLayoutMode(view), 3);
  const DDBookmark root = DDDocGetBookmarkRoot(doc->pdDoc());
  ASSERT_TRUE(DDBookmarkIsValid(DDBookmarkGetFirstChild(root)));

  // The bookmark panel follows a script's outline changes.
  struct Observing {
    Observing() { RegisterBookmarkNotifications(); }
    ~Observing() { UnregisterBookmarkNotifications(); }
  } observing;
  YSBookmarkPanel panel(doc->dvDoc());
  EXPECT_NE(panel.find(DDBookmarkGetFirstChild(root)), nullptr);
  // Index 1 puts the new bookmark after "Added", which is why it is looked up below as the next
  // sibling of the first child.
  ASSERT_EQ(run(doc->pdDoc(), "this.bookmarkRoot.createChild('Later', '', 1); "
                              "this.bookmarkRoot.children.length"),
            "2");
  // Runs the events still waiting, so an update that the panel has queued is done before it is
  // searched.
  QCoreApplication::processEvents();
  const DDBookmark later = DDBookmarkGetNext(DDBookmarkGetFirstChild(root));
  YSBmItem* item = panel.find(later);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->title(), QStringLiteral("Later"));

  const std::string path = dir.filePath("opened.pdf").toStdString();
  DDDocSave(doc->pdDoc(), DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  // Opens the file from disk as a separate document, so the title found comes from the save and
  // not from the viewer's memory.
  DDDoc saved = script_test::openEngineDoc(path);
  ASSERT_NE(saved, nullptr);
  char title[64] = {};
  const DDBookmark first = DDBookmarkGetFirstChild(DDDocGetBookmarkRoot(saved));
  const int32_t length = DDBookmarkGetTitle(first, title, sizeof title);
  // The string is built from the returned length and does not rely on a terminator in the buffer.
  EXPECT_EQ(std::string(title, size_t(length)), "Added");
  DDDocClose(saved);
}

} // namespace
