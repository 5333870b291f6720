// The document presenter: titles in one and two windows, the modified mark,
// page views of several windows, new windows, and hiding.
#include "DocumentTestSupport.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "PageView/YSPageView.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameViewController.h"

#include <folvane/folvane.h>

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>

using namespace document_test;
using tessarin::test::makePdf;

namespace {

// Runs one document through several frame windows and checks what the document and its presenter
// then report: tab titles, page view counts, the active view, and which frames stay open. Every
// test opens PDFs it has just written into the fixture's folder. Where a second window is needed,
// it comes from showInFrame on a newly created frame or from newWindow. The window numbers in
// titles follow the order of docViewControllers, so the tests address a window by its index in
// that list. The modified flag is set on the engine document and not through the document object.
class Document : public DocumentTest {};

// The cast is unchecked, so it rests on the list holding nothing but DocViewControllerProtocol
// objects. The index must lie inside the list, which is why the tests assert a size of 2 before
// they first ask for index 1.
DocViewControllerProtocol* controllerAt(YSDoc* doc, int index)
{
  return static_cast<DocViewControllerProtocol*>(doc->docViewControllers().at(index));
}

} // namespace

TEST_F(Document, TitlesInTwoWindowsCarryTheirNumberAndTheModifiedMark)
{
  YSDoc* doc = openPath(makePdf(folder() + "/report.pdf", 2));
  ASSERT_NE(doc, nullptr);
  // With one view the title is the bare file name; a number appears once there is a second view to
  // tell apart.
  EXPECT_EQ(doc->getTabTitle(controllerAt(doc, 0)), QStringLiteral("report.pdf"));

  YSDocPresenter::of(doc)->showInFrame(YSFrameController::create());
  ASSERT_EQ(doc->docViewControllers().size(), 2);
  // List indexes start at 0 and window numbers at 1, so index 0 gives ":1". The first tab is
  // renamed too, although only the second was added.
  EXPECT_EQ(doc->getTabTitle(controllerAt(doc, 0)), QStringLiteral("report.pdf:1"));
  EXPECT_EQ(doc->getTabTitle(controllerAt(doc, 1)), QStringLiteral("report.pdf:2"));
  EXPECT_EQ(YSDocPresenter::of(doc)->getNumPageViews(), 2u) << "the page views of both windows count";
  EXPECT_NE(YSDocPresenter::of(doc)->getNthPageView(1), nullptr);
  // Two views have the indexes 0 and 1; 2 is the first index past the end and gives null.
  EXPECT_EQ(YSDocPresenter::of(doc)->getNthPageView(2), nullptr);
  EXPECT_TRUE(YSDocPresenter::of(doc)->hasOtherFrame(YSDocPresenter::of(doc)->getDocViewController(nullptr)->view()->window()));

  EXPECT_FALSE(doc->isModified());
  DDDocSetFlags(doc->getPDDoc(), DD_DOC_MODIFIED);
  EXPECT_TRUE(doc->isModified());
  // The mark follows the window number. Asked without a controller, the title carries the mark but
  // no number, even with two windows open.
  EXPECT_EQ(doc->getTabTitle(controllerAt(doc, 1)), QStringLiteral("report.pdf:2 *"));
  EXPECT_EQ(doc->getTabTitle(), QStringLiteral("report.pdf *"));

  doc->setBlankDoc(true);
  DDDocClearFlags(doc->getPDDoc(), DD_DOC_MODIFIED);
  EXPECT_EQ(doc->getTabTitle(), QStringLiteral("report.pdf *")) << "a blank document is unsaved";
}

TEST_F(Document, ClosingOneOfTwoWindowsKeepsTheDocument)
{
  YSDoc* doc = openPath(makePdf(folder() + "/a.pdf", 1));
  ASSERT_NE(doc, nullptr);
  YSDocPresenter::of(doc)->showInFrame(YSFrameController::create());
  ASSERT_EQ(doc->docViewControllers().size(), 2);

  YSDocumentController& registry = YSDocumentController::shared();
  // Closing through a controller takes away just that view while another one still shows the
  // document, so the document stays registered.
  EXPECT_TRUE(registry.closeWithDocViewController(doc, controllerAt(doc, 1)));
  EXPECT_EQ(registry.numDocs(), 1);
  EXPECT_EQ(doc->docViewControllers().size(), 1);
  // With one view left the number goes again, from "a.pdf:1" back to "a.pdf".
  EXPECT_EQ(doc->getTabTitle(controllerAt(doc, 0)), QStringLiteral("a.pdf"));
}

TEST_F(Document, HidingLeavesTheOnlyFrameOpenAndClosesAnEmptiedSecondOne)
{
  YSDoc* first = openPath(makePdf(folder() + "/a.pdf", 1));
  ASSERT_NE(first, nullptr);
  // QPointer becomes null when its widget is deleted, so the checks after hide() can tell whether
  // the window still exists without touching a dead pointer.
  QPointer<QWidget> only = first->frameWindow();
  first->hide();
  EXPECT_TRUE(first->docViewControllers().isEmpty());
  EXPECT_FALSE(first->hasFrameWindow());
  ASSERT_TRUE(only);
  EXPECT_TRUE(only->isVisible()) << "the only frame stays";

  first->show();
  YSFrameController* second = YSFrameController::create();
  YSDoc* other = openPath(makePdf(folder() + "/b.pdf", 1));
  ASSERT_NE(other, nullptr);
  // Hiding first leaves b.pdf with no view, whichever frame it opened in, so the view made by
  // showInFrame is its only one and the next hide() empties the second frame.
  other->hide();
  YSDocPresenter::of(other)->showInFrame(second);
  QPointer<QWidget> secondWindow = second->window();
  other->hide();
  settle();
  // A closed window may already be deleted or may only be hidden, so both states count as closed.
  EXPECT_TRUE(!secondWindow || !secondWindow->isVisible()) << "the emptied second frame closes";
}

TEST_F(Document, ModifiedMarkFollowsTheEngineAndTheFileIsWatched)
{
  const std::string path = makePdf(folder() + "/watched.pdf", 1);
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  const auto tab = [&] {
    return static_cast<DocViewControllerProtocol*>(doc->docViewControllers().first());
  };
  EXPECT_FALSE(doc->isModified());
  DDDocSetFlags(doc->getPDDoc(), DD_DOC_MODIFIED);
  // Only a query tells the tabs; the next one brings the mark.
  EXPECT_TRUE(doc->isModified());
  EXPECT_EQ(doc->getTabTitle(tab()), QStringLiteral("watched.pdf *"));
  DDDocClearFlags(doc->getPDDoc(), DD_DOC_MODIFIED);
  EXPECT_FALSE(doc->isModified());

  // Switched off and then on, so that the final true comes from the setter and not from a default.
  doc->setShowGrid(false);
  doc->setShowGrid(true);
  EXPECT_TRUE(doc->isShowGrid());

  EXPECT_FALSE(doc->isFilePathChanged());
  std::filesystem::remove(path);
  // The change is not noticed at once. qWaitFor keeps the event loop running while it polls, and
  // gives up after its default of five seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return doc->isFilePathChanged(); }))
      << "the file went behind the application";
}

TEST_F(Document, ActivatingAnotherPageViewIsAnnounced)
{
  YSDoc* doc = openPath(makePdf(folder() + "/a.pdf", 1));
  ASSERT_NE(doc, nullptr);
  YSPageView* first = YSDocPresenter::of(doc)->getPageView();
  ASSERT_NE(first, nullptr);
  YSDocPresenter::of(doc)->showInFrame(YSFrameController::create());
  YSPageView* second = YSDocPresenter::of(doc)->getNthPageView(1);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);

  // Static, because the recorder has to convert to a plain function pointer and so cannot capture
  // a local. Static data outlives the test body, hence the clear() before use.
  static std::vector<std::pair<DVPageView, DVPageView>> changes;
  changes.clear();
  const auto record = [](DVDoc, DVPageView now, DVPageView before, void*) {
    changes.emplace_back(now, before);
  };
  // Showing the second frame may have made its view the active one.
  doc->onActivateView(first);
  // The lambda becomes a typed function pointer first, since a closure cannot be cast to void*.
  // The same pointer is then used to unregister.
  NTF_DVDocActivePageViewDidChangeProc proc = record;
  DVAppRegisterNotification(NTF_DVDocActivePageViewDidChange, 0, reinterpret_cast<void*>(proc),
                            nullptr);
  // The first view is already active, so these two calls announce nothing. Only the switch to the
  // second view does, which leaves the single entry (second, first).
  doc->onActivateView(first);
  doc->onActivateView(first);
  doc->onActivateView(second);
  DVAppUnregisterNotification(NTF_DVDocActivePageViewDidChange, 0, reinterpret_cast<void*>(proc),
                              nullptr);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].first, DVPageViewFromImpl(second));
  EXPECT_EQ(changes[0].second, DVPageViewFromImpl(first));
  EXPECT_EQ(YSDocPresenter::of(doc)->activeView(), second);
}

TEST_F(Document, NewWindowShowsTheDocumentInASecondFrameAndAnnouncesIt)
{
  YSDoc* doc = openPath(makePdf(folder() + "/a.pdf", 3));
  ASSERT_NE(doc, nullptr);
  static std::vector<void*> announced;
  announced.clear();
  const DVNotificationExProc proc = [](uint32_t, int32_t, void* doc, void*) {
    announced.push_back(doc);
  };
  const auto key = static_cast<uint32_t>(DUAtomFromString("WindowNew"));
  // Registered only around newWindow(), so the opening above cannot add an entry.
  YSAppNotificationEx::shared().registerProc(key, proc, nullptr);
  YSDocPresenter::of(doc)->newWindow();
  YSAppNotificationEx::shared().unregisterProc(key, proc, nullptr);

  ASSERT_EQ(doc->docViewControllers().size(), 2);
  EXPECT_EQ(YSFrameMgr::shared().windows().size(), 2);
  EXPECT_EQ(YSDocPresenter::of(doc)->getNumPageViews(), 2u);
  EXPECT_EQ(doc->getTabTitle(controllerAt(doc, 1)), QStringLiteral("a.pdf:2"));
  // Comparing the whole vector checks the count as well as the document: one announcement, for
  // this one.
  EXPECT_EQ(announced, std::vector<void*>{doc->dvDoc()});
  EXPECT_EQ(scriptRequests, 1) << "a second window is no second opening";

  // Moving the second view to a window of its own keeps both views; the
  // frame it leaves empty is the one reused.
  YSDocPresenter::of(doc)->showInNewWindow(controllerAt(doc, 1), nullptr);
  EXPECT_EQ(doc->docViewControllers().size(), 2);
  EXPECT_EQ(YSFrameMgr::shared().windows().size(), 2);
  EXPECT_NE(YSDocPresenter::of(doc)->getDocViewController(controllerAt(doc, 1)->view()->window()), nullptr);
  EXPECT_EQ(YSDocPresenter::of(doc)->getNumPageViews(), 2u);
}
