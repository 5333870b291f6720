// Opening and saving as the windows see it: the tab and page area of an
// opened document, the open action and scripts once per opening, a
// replacement taking over its tab, window placement from the viewer
// preferences, the notices of a shown document, and page views and cached
// images following engine changes.
#include "DocumentTestSupport.h"

#include "Common/StringConv.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "Notification/YSNotifications.h"
#include "PDF/DUOwned.h"
#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "UIDocView/YSDocNoticeBar.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIDocView/YSDocViewHost.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameViewController.h"
#include "UITabbar/YSTabBar.h"
#include "UITabbar/YSTabButton.h"

#include <folvane/folvane.h>

#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace document_test;
using tessarin::test::makePdf;

namespace {

// The document tabs of the document's frame, after its start tab.
QStringList tabTitles(YSDoc* doc)
{
  // Reads the labels of the tab bar itself, so the tests see what is on the screen and not what
  // getTabTitle would answer. Other documents in the same frame are listed too, in tab order.
  QStringList titles;
  YSFrameController* frame = YSDocPresenter::of(doc)->frameController();
  if (!frame)
    return titles;
  for (YSTabButton* button :
       frame->frameViewController()->clientViewController()->tabBar()->tabButtons())
    titles.append(button->label()->text());
  // The start tab is recognised by its label alone, so no test document may carry the title
  // "Start".
  titles.removeAll(QStringLiteral("Start"));
  return titles;
}

// The document API reaches the page views as in the program.
struct PageViewsReached {
  // Installing a host returns the one it replaces. It is kept and put back by the destructor, so
  // the change ends with the scope even when an assertion leaves the test early.
  PageViewsReached() : previous(DVInstallDocViewHost(&YSDocViewHost::shared())) {}
  ~PageViewsReached() { DVInstallDocViewHost(previous); }
  DVDocViewHost* previous;
};

class OpeningInWindows : public DocumentTest {};

class SavingInWindows : public DocumentTest {
protected:
  void SetUp() override
  {
    // The base set-up comes first; the handlers for changes and notices are added to it. The tests
    // on this fixture check how windows, caches and notices react to a document that changes.
    DocumentTest::SetUp();
    RegisterNotifications();
    RegisterDocNotices();
  }
};

} // namespace

TEST_F(OpeningInWindows, PlainFileIsRegisteredShownAndAnnounced)
{
  const std::string path = makePdf(folder() + "/plain.pdf", 3);
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);

  EXPECT_EQ(YSDocumentController::shared().numDocs(), 1);
  EXPECT_EQ(doc->getTitle(), QStringLiteral("plain.pdf"));
  EXPECT_EQ(tabTitles(doc), QStringList{QStringLiteral("plain.pdf")});
  EXPECT_FALSE(doc->isTemp());
  ASSERT_NE(YSDocPresenter::of(doc)->getPageView(), nullptr)
      << "the tab hosts the document's page area";
  EXPECT_EQ(YSDocPresenter::of(doc)->getNumPageViews(), 1u);
  EXPECT_EQ(YSDocumentController::shared().currentDoc(), doc);
  ASSERT_EQ(didOpen.size(), 1u);
  EXPECT_EQ(didOpen[0].doc, doc->dvDoc());
  EXPECT_EQ(didOpen[0].error, 0);
  // The whole list is compared, so the path must be there exactly once and with nothing beside it.
  EXPECT_EQ(recents, QStringList{QString::fromStdString(path)});
  EXPECT_EQ(scriptRequests, 1);
  EXPECT_TRUE(notes.notes.isEmpty());
}

TEST_F(OpeningInWindows, TheLastOpenedTabIsTheCurrentDocument)
{
  YSDoc* a = openPath(makePdf(folder() + "/a.pdf", 1));
  YSDoc* b = openPath(makePdf(folder() + "/b.pdf", 1));
  ASSERT_TRUE(a && b);
  YSDocumentController& registry = YSDocumentController::shared();
  // The registry is asked in two ways, for the API handle and for the document object, and both
  // answers must name the last opened one.
  EXPECT_EQ(registry.currentDocument(), b->dvDoc()) << "the last opened tab is selected";
  EXPECT_EQ(registry.getDocument(), b);
}

TEST_F(OpeningInWindows, OpenActionAndScriptsRunOncePerOpeningAlsoInFullScreenMode)
{
  const std::string path =
      makePdf(folder() + "/show.pdf", {{}, {}},
              "/PageMode /FullScreen /OpenAction << /S /URI /URI (https://example.invalid/) >>");
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].first, doc);
  EXPECT_EQ(fullScreenRequests, 1) << "page mode full screen, nothing restored";
  EXPECT_EQ(scriptRequests, 1);

  // Showing it again, or in another frame, runs nothing twice.
  doc->show();
  YSDocPresenter::of(doc)->showInFrame(YSFrameController::create());
  EXPECT_EQ(actions.size(), 1u);
  EXPECT_EQ(scriptRequests, 1);
}

TEST_F(OpeningInWindows, ReplacingADocumentTakesOverItsTabUnlessTheSavePromptIsCancelled)
{
  YSDoc* old = openPath(makePdf(folder() + "/old.pdf", 1));
  ASSERT_NE(old, nullptr);
  const std::string next = makePdf(folder() + "/next.pdf", 2);
  DDDocSetFlags(old->getPDDoc(), DD_DOC_MODIFIED);
  // The save prompt: Cancel, then Don't Save.
  alerts.buttons = {3, 2};

  // Both calls below use this path, so it is released only after the second.
  DUPathName name = ASPathNameFromString(QString::fromStdString(next));
  DUBool cancel = 0;
  // The first queued answer is Cancel: the call returns null, sets cancel to 1, and the old
  // document stays the only one registered.
  EXPECT_EQ(DVDocOpenAnotherFileWithRaiseWhenSaveCancel(old->dvDoc(), name, 0,
                                                        DUGetDefaultFileSys(), &cancel),
            nullptr);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(YSDocumentController::shared().documents(), QList<YSDoc*>{old});

  // Emptied so that only the replacement's opening is counted below. scriptRequests is not reset,
  // which is why it ends at 2.
  didOpen.clear();
  // Read before the second call, because the old document is replaced there and can no longer be
  // asked for its frame.
  YSFrameController* frame = YSDocPresenter::of(old)->frameController();
  YSDoc* replacement = YSDoc::fromDVDoc(DVDocOpenAnotherFileWithRaiseWhenSaveCancel(
      old->dvDoc(), name, 0, DUGetDefaultFileSys(), &cancel));
  DUFileSysReleasePath(nullptr, name);
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(YSDocumentController::shared().documents(), QList<YSDoc*>{replacement});
  EXPECT_EQ(YSDocPresenter::of(replacement)->frameController(), frame);
  EXPECT_EQ(tabTitles(replacement), QStringList{QStringLiteral("next.pdf")});
  ASSERT_EQ(didOpen.size(), 1u);
  EXPECT_EQ(didOpen[0].doc, replacement->dvDoc());
  EXPECT_EQ(scriptRequests, 2) << "once for each opening";
}

TEST_F(OpeningInWindows, ViewerPreferencesTitleFitAndCentreTheWindow)
{
  // Without the preferences the file name stays and the window stays put.
  YSDoc* plain = openPath(makePdf(folder() + "/plain.pdf", {{}}, "", "/Title (Ignored)"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getTitle(), QStringLiteral("plain.pdf"));
  QWidget* window = YSDocPresenter::of(plain)->frameController()->window();
  // Serves as the baseline twice: an opening without preferences must leave exactly this geometry,
  // and the opening with them must change it.
  const QRect corner(10, 10, 420, 320);
  window->setGeometry(corner);
  ASSERT_NE(openPath(makePdf(folder() + "/other.pdf", {{}}, "", "")), nullptr);
  EXPECT_EQ(window->geometry(), corner);

  const std::string path =
      makePdf(folder() + "/prefs.pdf", {{}},
              "/ViewerPreferences << /DisplayDocTitle true /FitWindow true /CenterWindow true "
              "/NonFullScreenPageMode /UseThumbs >>",
              "/Title (Annual Report)");
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  // The document has to land in the window measured so far, otherwise the geometry checks would
  // say nothing about the preferences.
  ASSERT_EQ(YSDocPresenter::of(doc)->frameController()->window(), window);
  // Fitted first, then centred on the screen's free area.
  const QRect area = window->screen()->availableGeometry();
  EXPECT_NE(window->geometry(), corner);
  // QRect::center() works in whole pixels, so one pixel of difference is allowed. A width of 420
  // from x = 10 covers 10 to 429, and its centre is given as 219 instead of 219.5.
  EXPECT_LE(std::abs(window->geometry().center().x() - area.center().x()), 1);
  EXPECT_LE(std::abs(window->geometry().center().y() - area.center().y()), 1);
  EXPECT_TRUE(area.contains(window->geometry()));
  // The file's /UseThumbs is read as mode 2.
  EXPECT_EQ(doc->viewerPrefs().nonFullScreenMode, 2);
  EXPECT_EQ(doc->getTitle(), QStringLiteral("Annual Report"));
  ASSERT_FALSE(tabTitles(doc).isEmpty());
  // The tabs of plain.pdf and other.pdf come before it in the same frame, so the new title is the
  // last.
  EXPECT_EQ(tabTitles(doc).last(), QStringLiteral("Annual Report"));
}

TEST_F(OpeningInWindows, FittingTheWindowShowsTheWholeWidthOfThePagesNotTheFirstPageAlone)
{
  // Preferences outlast the test, so both values are read before they are changed.
  const intptr_t type = DVAppGetPreference(kDVPrefDefaultZoomType);
  const intptr_t scale = DVAppGetPreference(kDVPrefDefaultZoomScale);
  DVAppSetPreference(kDVPrefDefaultZoomType, 0);
  // In 16.16 fixed point 1.0 is 0x10000, so 0x8000 is 0.5. At that scale the pages of fit.pdf, 200
  // and 700 points wide, come to 100 and 350 points, and a window fitted to the first page alone
  // would cut off the second.
  DVAppSetPreference(kDVPrefDefaultZoomScale, 0x8000); // half size
  PageViewsReached host;
  YSDoc* plain = openPath(makePdf(folder() + "/plain.pdf", {{}}, "", ""));
  ASSERT_NE(plain, nullptr);
  QWidget* window = YSDocPresenter::of(plain)->frameController()->window();
  window->setGeometry(QRect(10, 10, 500, 400));

  // A narrow first page over a wide second one.
  const std::string path = makePdf(folder() + "/fit.pdf", {{200, 300}, {700, 300}},
                                   "/ViewerPreferences << /FitWindow true >>", "");
  YSDoc* doc = openPath(path);
  // Restored ahead of the next assertion, because a failing ASSERT returns from the test at once.
  DVAppSetPreference(kDVPrefDefaultZoomType, type);
  DVAppSetPreference(kDVPrefDefaultZoomScale, scale);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(YSDocPresenter::of(doc)->frameController()->window(), window);
  // The view is reached through the document API handle. dynamic_cast gives null if another kind
  // of view is behind it, which the assertion then catches.
  auto* view = dynamic_cast<YSPageView*>(DVPageViewToImpl(DVDocGetPageView(doc->dvDoc())));
  ASSERT_NE(view, nullptr);
  // The wide page fits without scrolling sideways.
  EXPECT_GE(view->clientRect().width() + 1, view->frame().width());
}

TEST_F(SavingInWindows, SavingToAFileDropsTheFocusAnnotation)
{
  // A subtype of its own, so that no other test meets this handler.
  _t_DVAnnotHandler focusable{};
  focusable.size = sizeof focusable;
  focusable.GetType = [](DVAnnotHandler) { return DUAtomFromString("TessarinFocusable"); };
  // Agrees to each operation it is asked about, so the handler is never the reason for a focus
  // change to be refused.
  focusable.CanPerformOp = [](DVAnnotHandler, DDAnnot, DVPageView, int16_t, void*) -> DUBool {
    return 1;
  };
  focusable.PerformOp = [](DVAnnotHandler, DDAnnot, DVPageView, int16_t, void*) -> DUBool {
    return 1;
  };
  DVAppRegisterAnnotHandler(&focusable);
  PageViewsReached host;
  tessarin::test::PageSpec page;
  // The subtype has to match the atom returned by GetType, since that ties the annotation to the
  // handler above.
  page.extra = "/Annots [<< /Type /Annot /Subtype /TessarinFocusable /Rect [10 10 50 50] >>]";
  YSDoc* doc = openPath(makePdf(folder() + "/focus.pdf", {page}));
  ASSERT_NE(doc, nullptr);
  const DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  DDPage first = DDDocAcquirePage(doc->getPDDoc(), 0);
  const DDAnnot annot = DDPageGetAnnot(first, 0);
  DDPageRelease(first);
  ASSERT_TRUE(DVPageViewSetFocusAnnot(view, annot, nullptr));
  // Makes sure the focus is really set before the save; without this the last check could pass
  // with no focus ever given.
  ASSERT_TRUE(DVPageViewGetFocusAnnot(view, nullptr));

  const DUOwnedPath copy(ASPathNameFromString(QString::fromStdString(folder() + "/copy.pdf")));
  _t_DDDocSaveParams params{};
  params.size = sizeof params;
  params.saveFlags = DD_SAVE_FULL;
  // Only lent to the parameters; copy keeps the path and has to outlive the save.
  params.newPath = copy.get();
  ASSERT_NE(doc->saveToFile(&params), 0);
  EXPECT_FALSE(DVPageViewGetFocusAnnot(view, nullptr));
}

TEST_F(SavingInWindows, OpenedDocumentsShowTheirReaderRightsAndPdfaNotices)
{
  const std::string rights = makePdf(folder() + "/rights.pdf", 1);
  // The files are edited before they are opened, so the notices come from what opening finds in
  // them.
  editFile(rights, [](DDDoc, DabDoc dab, DabObj root) {
    // Builds /Perms << /UR3 << >> >>. The empty UR3 dictionary is enough for the notice, as its
    // contents are not needed.
    DabObj perms = DabNewDict(dab, 0, 1);
    DabDictPut(perms, DUAtomFromString("UR3"), DabNewDict(dab, 0, 0));
    DabDictPut(root, DUAtomFromString("Perms"), perms);
  });
  const std::string other = makePdf(folder() + "/otherperms.pdf", 1);
  editFile(other, [](DDDoc, DabDoc dab, DabObj root) {
    // The counterpart: a Perms dictionary holding DocMDP in place of UR3 must bring no notice.
    DabObj perms = DabNewDict(dab, 0, 1);
    DabDictPut(perms, DUAtomFromString("DocMDP"), DabNewDict(dab, 0, 0));
    DabDictPut(root, DUAtomFromString("Perms"), perms);
  });
  const std::string pdfa = makePdf(folder() + "/pdfa.pdf", 1);
  // Part 2 with conformance B is what the notice later shows as "PDF/A-2b", with the letter in
  // lower case.
  editFile(pdfa, [](DDDoc pd, DabDoc, DabObj) {
    DUText packet = ASTextFromString(
        QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                       "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                       "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" pdfaid:part=\"2\" "
                       "pdfaid:conformance=\"B\"/></rdf:RDF></x:xmpmeta>"));
    DDDocSetXAPMetadata(pd, packet);
    DUTextDestroy(packet);
  });

  YSDoc* withRights = openPath(rights);
  YSDoc* withOther = openPath(other);
  YSDoc* withPdfa = openPath(pdfa);
  ASSERT_TRUE(withRights && withOther && withPdfa);
  EXPECT_EQ(YSDocNoticeTexts(withRights->dvDoc()),
            QStringList{QStringLiteral("This document grants extra rights to readers.")});
  EXPECT_TRUE(YSDocNoticeTexts(withOther->dvDoc()).isEmpty());
  EXPECT_EQ(YSDocNoticeTexts(withPdfa->dvDoc()),
            QStringList{QStringLiteral("This document claims conformance with PDF/A-2b.")});
  // Finding the claim must not count as a change to the document.
  EXPECT_FALSE(withPdfa->isModified());

  // Confirming the button removes the rights; with nothing else in Perms,
  // Perms goes too.
  withRights->show();
  alerts.confirms = {true};
  // The call names no document while three are open, so withRights has to be shown before it.
  ReaderExtendedNotifyExecute(nullptr);
  EXPECT_TRUE(YSDocNoticeTexts(withRights->dvDoc()).isEmpty());

  // Closing drops the PDF/A record (the document itself goes later).
  const DVDoc pdfaHandle = withPdfa->dvDoc();
  withPdfa->close(true);
  EXPECT_EQ(FindPDFANotice(pdfaHandle), nullptr);
}

TEST_F(SavingInWindows, ShowingOrHidingALayerDropsTheDocumentsCachedImages)
{
  const std::string path = makePdf(folder() + "/layers.pdf", 1);
  // Without a layer in the file there would be no group whose state could change.
  editFile(path, [](DDDoc, DabDoc dab, DabObj root) { tessarin::test::addLayer(dab, root); });
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  std::vector<DDDoc> dropped;
  YSPageCacheMgr::setDropWatcher([&](DDDoc pd) { dropped.push_back(pd); });

  DabObj* groups = DDDocGetOCGs(doc->getPDDoc());
  ASSERT_NE(groups, nullptr);
  // One state for each group, in the same order. addLayer ran once, so one entry is enough; 0
  // hides the layer.
  const DUBool hidden[] = {0};
  DDOCContextSetOCGStates(DDDocGetOCContext(doc->getPDDoc()), groups, hidden);
  // The array of groups belongs to the caller and is freed here; the groups in it belong to the
  // document.
  DUfree(groups);
  // The watcher refers to the local vector, so it has to be removed before the test returns.
  YSPageCacheMgr::setDropWatcher({});
  EXPECT_EQ(dropped, std::vector<DDDoc>{doc->getPDDoc()});
}

// An inspector on the screen that records what it is told.
class ShownInspector final : public DVPropertyInspector {
public:
  // Static, because the inspector is made inside the factory and the test never holds the object.
  static inline std::vector<std::string> calls;
  void* getState(DUAtom) override { return nullptr; }
  void setDoc(DVDoc) override {}
  void updateAppearance() override {}
  void showProperty(DUAtom, bool) override {}
  // The only call that is recorded, so any entry in calls means that the sheet was disabled.
  void disable() override { calls.push_back("disable"); }
  bool isLocked() const override { return false; }
  void setIsLocked(bool) override {}
  void disableLock() override {}
  void setPropertyCurPage(DUAtom, int32_t) override {}
  bool isShown() const override { return true; }
};

TEST_F(SavingInWindows, ClosingADocumentDisablesThePropertySheet)
{
  const DVPropertyInspectorFactory previous = DVInstallPropertyInspectorFactory(
      []() -> DVPropertyInspector* { return new ShownInspector; });
  YSDoc* doc = openPath(makePdf(folder() + "/inspected.pdf", 1));
  ASSERT_NE(doc, nullptr);
  // Made by the first request to show a sheet.
  DVDocShowProperty(doc->dvDoc(), "Page", 1);
  ASSERT_TRUE(DVDocIsPropertyShown(doc->dvDoc()));
  // Emptied after the sheet is shown, so that a "disable" found later stems from the close.
  ShownInspector::calls.clear();
  ASSERT_TRUE(doc->close(true));
  // One call or several both pass; what counts is that closing disabled the sheet.
  EXPECT_NE(std::find(ShownInspector::calls.begin(), ShownInspector::calls.end(), "disable"),
            ShownInspector::calls.end());
  DVInstallPropertyInspectorFactory(previous);
}

TEST_F(SavingInWindows, TurningAPageDropsOnlyThatPagesCachedImages)
{
  YSDoc* doc = openPath(makePdf(folder() + "/turned.pdf", 3));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  YSPageCacheMgr& cache = YSPageCacheMgr::shared();
  // The size matters for the look-up: findCache below asks for the same 40 by 50.
  QImage image(40, 50, QImage::Format_RGB32);
  // A new QImage has undefined pixels until it is filled.
  image.fill(Qt::white);
  for (int64_t page = 0; page < 3; ++page)
    cache.addCache(image, pd, page, 0);

  DDPage page = DDDocAcquirePage(pd, 1);
  // Index 1 is the middle page of three, so a neighbour on each side shows whether too much was
  // dropped.
  DDPageSetRotate(page, 90);
  DDPageRelease(page);
  EXPECT_FALSE(cache.findCache(pd, 0, 40, 50, 0).isNull()) << "another page's image went";
  EXPECT_TRUE(cache.findCache(pd, 1, 40, 50, 0).isNull()) << "the turned page's image stayed";
  EXPECT_FALSE(cache.findCache(pd, 2, 40, 50, 0).isNull()) << "another page's image went";
  // The cache is shared and outlives the test, so the images left for pages 0 and 2 are removed.
  cache.clear(pd);
}

// Kinds of page change the cache has no narrower rule for (here a page's
// display duration) drop every image of the document.
TEST_F(SavingInWindows, ChangingAPagesPresentationDropsTheDocumentsCachedImages)
{
  YSDoc* doc = openPath(makePdf(folder() + "/presented.pdf", 2));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  std::vector<DDDoc> dropped;
  YSPageCacheMgr::setDropWatcher([&](DDDoc d) { dropped.push_back(d); });
  DDPage page = DDDocAcquirePage(pd, 1);
  // The duration is in 16.16 fixed point: 4 << 16 is 262144, which stands for 4 seconds.
  DDPageSetDuration(page, 4 << 16);
  DDPageRelease(page);
  YSPageCacheMgr::setDropWatcher({});
  EXPECT_EQ(dropped, std::vector<DDDoc>{pd});
}

TEST_F(SavingInWindows, PageChangesRelayOutThePageViewsAndDropCachedImages)
{
  YSDoc* doc = openPath(makePdf(folder() + "/pages.pdf", 3));
  ASSERT_NE(doc, nullptr);
  YSPageView* view = YSDocPresenter::of(doc)->getNthPageView(0);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->getPageLayout()->numPages(), 3);
  std::vector<DDDoc> dropped;
  YSPageCacheMgr::setDropWatcher([&](DDDoc pd) { dropped.push_back(pd); });

  // First and last are both 1, so only the middle page goes and three pages become two.
  DDDocDeletePages(doc->getPDDoc(), 1, 1, nullptr, nullptr);
  // Checked without running the event loop, so the layout must be up to date when the deletion
  // returns.
  EXPECT_EQ(view->getPageLayout()->numPages(), 2);
  EXPECT_FALSE(dropped.empty());
  EXPECT_EQ(dropped.front(), doc->getPDDoc());

  // The page-image cache preference: turning it off empties the cache.
  dropped.clear();
  // Puts the preference in a known state first: switching it on must drop nothing. Going from 1 to
  // 0 then drops once, with a null document because the whole cache is emptied and not one
  // document's images.
  DVAppSetPreference(22, 1);
  EXPECT_TRUE(dropped.empty());
  DVAppSetPreference(22, 0);
  EXPECT_EQ(dropped, std::vector<DDDoc>{nullptr});
  // Switched on again so that later tests find the cache working.
  DVAppSetPreference(22, 1);
  YSPageCacheMgr::setDropWatcher({});
}
