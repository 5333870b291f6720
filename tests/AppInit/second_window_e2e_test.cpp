// A document shown in a second window (Window > New Window): Ctrl+W, sent
// to the page view that has the focus as a keyboard sends it, closes that
// window only; in the document's last window it closes the document as it
// always did.
#include "AppDelegate.h"
#include "CommandUI/YSMainMenu.h"
#include "DVAPI/DVApp.h"
#include "Fixtures.h"
#include "PageView/YSPageView.h"
#include "StartedApp.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using started_app::pressCtrlW;
using started_app::settle;

// The page view of the document in that window, focused as a click leaves it.
void focusPageViewIn(YSDoc* doc, YSFrameController* frame)
{
  QApplication::setActiveWindow(frame->window());
  YSPageView* view = YSDocPresenter::of(doc)->getPageView(frame->window());
  ASSERT_NE(view, nullptr);
  view->setFocus();
  settle();
  ASSERT_EQ(QApplication::focusWidget(), view);
}

QAction* itemOf(const QList<QAction*>& items, const char* action)
{
  for (QAction* item : items) {
    if (item->property("ysAction").toString() == QLatin1String(action))
      return item;
    if (QAction* found = item->menu() ? itemOf(item->menu()->actions(), action) : nullptr)
      return found;
  }
  return nullptr;
}

// Opens a document in the first window and chooses Window > New Window.
struct TwoWindows {
  explicit TwoWindows(AppDelegate& delegate)
  {
    first = started_app::showFrame(delegate);
    const std::string path = files.filePath("twice.pdf").toStdString();
    tessarin::test::makePdf(path, 3);
    doc = started_app::openDocument(path);
    if (!doc)
      return;
    YSMainMenu* bar = YSMainMenu::ofWindow(first->window());
    if (QAction* item = bar ? itemOf(bar->actions(), "newWindow:") : nullptr)
      bar->perform(item);
    settle();
    for (YSFrameController* frame : YSFrameMgr::shared().windows())
      if (frame != first)
        second = frame;
  }
  QTemporaryDir files;
  YSFrameController* first = nullptr;
  YSFrameController* second = nullptr;
  YSDoc* doc = nullptr;
};

} // namespace

TEST(SecondWindow, CtrlWThereClosesThatWindowOnly)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    TwoWindows app(delegate);
    ASSERT_NE(app.doc, nullptr);
    ASSERT_NE(app.second, nullptr) << "New Window made no window";
    ASSERT_EQ(app.doc->docViewControllers().size(), 2);
    // A change the user has not saved: leaving one window is no reason to ask.
    DDDocSetFlags(app.doc->getPDDoc(), DD_DOC_MODIFIED);
    QPointer<QWidget> secondWindow = app.second->window();
    focusPageViewIn(app.doc, app.second);

    pressCtrlW();

    EXPECT_TRUE(alerts.shown.empty()) << "asked although the document stays open";
    EXPECT_TRUE(secondWindow.isNull() || !secondWindow->isVisible()) << "second window stayed";
    EXPECT_EQ(YSFrameMgr::shared().windows().size(), 1);
    ASSERT_EQ(DVAppGetNumDocs(), 1);
    EXPECT_EQ(app.doc->docViewControllers().size(), 1);
    EXPECT_EQ(app.first->numDocs(), 1) << "the first window keeps its tab";
    EXPECT_NE(YSDocPresenter::of(app.doc)->getPageView(app.first->window()), nullptr);
    DDDocClearFlags(app.doc->getPDDoc(), DD_DOC_MODIFIED);
  });
}

TEST(SecondWindow, CtrlWInTheLastWindowClosesTheDocument)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    TwoWindows app(delegate);
    ASSERT_NE(app.doc, nullptr);
    ASSERT_NE(app.second, nullptr);
    focusPageViewIn(app.doc, app.second);
    pressCtrlW();
    ASSERT_EQ(app.doc->docViewControllers().size(), 1);

    // The last view: the document closes, asking first when it has changes.
    DDDocSetFlags(app.doc->getPDDoc(), DD_DOC_MODIFIED);
    alerts.answers.push_back(2); // Don't Save
    focusPageViewIn(app.doc, app.first);
    pressCtrlW();
    EXPECT_EQ(alerts.shown.size(), 1u) << "no save question before closing";
    EXPECT_EQ(DVAppGetNumDocs(), 0);
    EXPECT_EQ(app.first->numDocs(), 0);
    EXPECT_EQ(YSFrameMgr::shared().windows().size(), 1) << "the last window stays";
  });
}
