// The application delegate: opening what a launch hands over, sign-in
// URLs, quitting with per-frame closing, reopen, and the Open Recent and
// Window menus.
#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "AppInit/AppLaunchRequest.h"
#include "AppInit/YSApp.h"
#include "AppTestFakes.h"
#include "DocApiFakes.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "FrameFakes.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameViewController.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Exercises the application delegate against a fake document model, with real frames on screen.
// The fixture makes frames and small PDF files, the tests hand the delegate launches, URLs, menus
// or quit requests, and the fakes record what was opened, shown, checked or removed. Frame
// manager, URL receivers, step observer and document registry are shared by the whole process, so
// whatever a test puts there has to be taken out again before the next one. Opening files needs a
// frame first, hence the makeFrame() call at the start of those tests.
class DelegateTest : public testing::Test {
protected:
  void TearDown() override
  {
    // Windows from makeFrame() go first. A QPointer turns null when its window has already been
    // destroyed, and deleting null does nothing, so a test may close its own windows.
    for (const QPointer<QWidget>& window : windows)
      delete window.data();
    // Frames the delegate made by itself, as on reopen, are not in the list above and are found
    // through the frame manager.
    for (YSFrameController* frame : YSFrameMgr::shared().windows())
      delete frame->window();
    // No event loop runs between tests, so objects waiting for deleteLater() are destroyed here,
    // while the fixture's members still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  YSFrameController* makeFrame()
  {
    YSFrameController* frame = YSFrameController::create();
    windows.append(frame->window());
    frame->showWindow();
    return frame;
  }

  QString pdf(const char* name)
  {
    return QString::fromStdString(tessarin::test::makePdf(dir.filePath(name).toStdString(), 1));
  }

  QTemporaryDir dir;
  viewer_test::FakeDocModel model;
  QList<QPointer<QWidget>> windows;
  // Declared last, so it is destroyed first, while the fake model is still there.
  AppDelegate delegate;
};

TEST_F(DelegateTest, LaunchFilesOpenOnceEach)
{
  makeFrame();
  const QString a = pdf("a.pdf");
  const QString b = pdf("b.pdf");
  // The arguments are bare names that are resolved against the given directory, so the model
  // should end up with the full paths of a and b.
  delegate.handleLaunchRequest(AppLaunchRequest::fromArguments({"a.pdf", "b.pdf"}, dir.path()));
  ASSERT_EQ(model.numDocs(), 2);
  EXPECT_EQ(model.filePath(model.documentAt(0)), a);
  EXPECT_EQ(model.filePath(model.documentAt(1)), b);

  // A file already open is shown and recorded, not opened a second time.
  delegate.openFiles({a});
  EXPECT_EQ(model.numDocs(), 2);
  EXPECT_EQ(model.fileOpens, 2);
  EXPECT_EQ(model.doc(model.documentAt(0)).shows, 1);
  EXPECT_EQ(model.recentAdds, 1);
}

TEST_F(DelegateTest, NothingOpensWithoutAFrame)
{
  const QString a = pdf("a.pdf");
  delegate.openFiles({a});
  // Without a frame openFile() reports failure, and the model sees no attempt to open anything.
  EXPECT_FALSE(delegate.openFile(a));
  EXPECT_EQ(model.numDocs(), 0);
  EXPECT_EQ(model.fileOpens, 0);
}

TEST_F(DelegateTest, OnlyALoneUrlIsOfferedToTheSignInReceivers)
{
  makeFrame();
  QList<QUrl> offered;
  // The receivers are the process's: they go with the test.
  struct Restore {
    // The receivers capture the local list by reference. This guard is declared after the list and
    // so runs before it is destroyed, also when a failed assertion leaves the test early.
    ~Restore()
    {
      AppDelegate::setESignatureUrlReceiver({});
      AppDelegate::setCloudDriveUrlReceiver({});
    }
  } restore;
  AppDelegate::setESignatureUrlReceiver([&](const QUrl& url) {
    offered.append(url);
    // Returning true claims the URL. The second receiver is then not asked, so the sign-in URL is
    // recorded once.
    return url.scheme() == QLatin1String("tessarindocusign");
  });
  AppDelegate::setCloudDriveUrlReceiver([&](const QUrl& url) {
    offered.append(url);
    return false;
  });
  const QUrl signIn(QStringLiteral("tessarindocusign://callback?code=x&state=y"));
  delegate.openURLs({signIn});
  EXPECT_EQ(offered, QList<QUrl>{signIn});

  offered.clear();
  const QString a = pdf("a.pdf");
  delegate.openURLs({QUrl::fromLocalFile(a)});
  EXPECT_EQ(offered.size(), 2) << "both receivers were asked and declined";
  EXPECT_EQ(model.numDocs(), 1);

  offered.clear();
  // With two URLs neither receiver is asked. The file opens, bringing the count from 1 to 2, and
  // the sign-in URL opens nothing.
  delegate.openURLs({signIn, QUrl::fromLocalFile(pdf("b.pdf"))});
  EXPECT_TRUE(offered.isEmpty());
  EXPECT_EQ(model.numDocs(), 2);
}

TEST_F(DelegateTest, PrintingNeedsExactlyOneFile)
{
  makeFrame();
  EXPECT_EQ(delegate.printFiles({}), 0);
  // Two files are turned down as a whole: 0 comes back and neither of them is opened.
  EXPECT_EQ(delegate.printFiles({pdf("a.pdf"), pdf("b.pdf")}), 0);
  EXPECT_EQ(model.numDocs(), 0);
}

TEST_F(DelegateTest, QuitStopsAtTheFirstFrameThatRefuses)
{
  frame_test::FakeRegistry registry;
  std::vector<std::unique_ptr<frame_test::FakeDoc>> docs;
  for (int i = 0; i < 3; ++i)
    makeFrame();
  // The expectations follow the frame manager's order, which need not be the order of creation.
  const QList<YSFrameController*> order = YSFrameMgr::shared().windows();
  ASSERT_EQ(order.size(), 3);
  QList<YSClientViewController*> clients;
  for (YSFrameController* frame : order) {
    YSClientViewController* client = frame->frameViewController()->clientViewController();
    clients.append(client);
    for (int d = 0; d < 2; ++d) {
      // The vector owns the documents and the clients get plain pointers. Two go to each frame, so
      // frame f holds docs[2 * f] and docs[2 * f + 1].
      docs.push_back(std::make_unique<frame_test::FakeDoc>(QStringLiteral("D%1").arg(d), nullptr));
      docs.back()->client = client;
      client->showWithDoc(docs.back().get());
    }
  }
  docs[2]->refuseClose = true; // the second frame's first document

  QStringList steps;
  AppSetStepObserver([&](const char* step) { steps.append(QString::fromLatin1(step)); });
  // The first frame closes both its documents. The second closes docs[3], then docs[2] refuses and
  // the quit stops with one left, so the third frame keeps its two and no quitting step is
  // reported.
  EXPECT_FALSE(delegate.applicationShouldTerminate());
  EXPECT_EQ(clients[0]->numDocs(), 0);
  EXPECT_EQ(clients[1]->numDocs(), 1) << "closed from the last tab to the refusing one";
  EXPECT_EQ(clients[2]->numDocs(), 2);
  EXPECT_TRUE(steps.isEmpty());

  docs[2]->refuseClose = false;
  // A second attempt carries on from what is left, and the clearing step is reported once all
  // frames have agreed.
  EXPECT_TRUE(delegate.applicationShouldTerminate());
  EXPECT_EQ(clients[2]->numDocs(), 0);
  EXPECT_EQ(steps, QStringList{"DVAuthClearCopyData"});
  // The observer refers to the local list, so it has to be removed before the list goes out of
  // scope.
  AppSetStepObserver({});
  EXPECT_FALSE(delegate.applicationShouldTerminateAfterLastWindowClosed());
}

TEST_F(DelegateTest, ReopenBringsBackAFrame)
{
  // This relies on TearDown having removed the frames of the tests before it.
  ASSERT_TRUE(YSFrameMgr::shared().windows().isEmpty());
  delegate.handleLaunchRequest(AppLaunchRequest{});
  ASSERT_EQ(YSFrameMgr::shared().windows().size(), 1);
  QWidget* window = YSFrameMgr::shared().windows().first()->window();
  EXPECT_TRUE(window->isVisible());

  EXPECT_EQ(YSApp::frameCount(), 1);
  EXPECT_EQ(YSApp::activeFrame(), window);

  // Hidden frames count as none visible: the empty one is reused.
  window->hide();
  // The count covers visible frames, while the frame manager still lists the hidden one. That is
  // how the second launch can show it again and leave the number of frames at 1.
  EXPECT_EQ(YSApp::frameCount(), 0);
  delegate.handleLaunchRequest(AppLaunchRequest{});
  EXPECT_EQ(YSFrameMgr::shared().windows().size(), 1);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(DelegateTest, OpenRecentOpensTheItemOfTheRowNotOfItsIndex)
{
  makeFrame();
  app_test::FakeRecents recents;
  const QString a = pdf("a.pdf");
  const QString b = pdf("b.pdf");
  recents.items = {{"a.pdf", QUrl::fromLocalFile(a), {}, {}, 0},
                   {"b.pdf", QUrl::fromLocalFile(b), {}, {}, 0}};
  QMenu menu;
  menu.setObjectName(QStringLiteral("recent_menu"));
  // This stands for the menu's own last item, which every update has to keep below the recent
  // files and a separator.
  menu.addAction(QStringLiteral("Clear Menu"));
  delegate.menuNeedsUpdate(&menu);
  QStringList rows;
  for (QAction* action : menu.actions())
    rows.append(action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(rows, (QStringList{"a.pdf", "b.pdf", "-", "Clear Menu"}));

  // The list changes after the menu was built; row 0 still means a.pdf.
  recents.items.prepend({"c.pdf", QUrl::fromLocalFile(dir.filePath("c.pdf")), {}, {}, 0});
  // A row that kept just its index would now find c.pdf at 0. The checks below expect a.pdf, so
  // the row has to carry the item itself.
  menu.actions().first()->trigger();
  // The document registry opens it.
  YSDocumentController& registry = YSDocumentController::shared();
  ASSERT_EQ(registry.documents().size(), 1);
  EXPECT_EQ(registry.documentBy(a), registry.document(0));
  ASSERT_EQ(recents.checked.size(), 1);
  EXPECT_EQ(recents.checked.first().url, QUrl::fromLocalFile(a));

  // Rebuilding keeps only the last item of the menu's own.
  delegate.menuNeedsUpdate(&menu);
  // Three files, the separator and Clear Menu make 5. Rows left over from the first build would
  // raise the count.
  EXPECT_EQ(menu.actions().size(), 5);
  EXPECT_EQ(menu.actions().last()->text(), QStringLiteral("Clear Menu"));

  // An entry that cannot be opened leaves the list.
  menu.actions().first()->trigger();
  // The file c.pdf was never written to disk, so opening it fails and its entry is taken off the
  // list.
  EXPECT_EQ(recents.removed.size(), 1);
  EXPECT_EQ(recents.removed.first().name, QStringLiteral("c.pdf"));
  // The registry is shared by the process, so the document opened here must not remain for later
  // tests.
  registry.closeAll();
}

TEST_F(DelegateTest, OpenRecentCarriesACloudItemUnchangedThroughItsRow)
{
  makeFrame();
  app_test::FakeRecents recents;
  // The item has a cloud URL and a parent path of two folders but no file URL. It is compared as a
  // whole below, not just by its name.
  AppRecentItem cloud;
  cloud.name = QStringLiteral("Plan.pdf");
  cloud.cloudURL = CloudItemURL::URLWithCloud(QStringLiteral("clouddrive-onedrive"),
                                              QStringLiteral("Mark>>Example"),
                                              QStringLiteral("ID+1"), QStringLiteral("Plan.pdf"));
  cloud.cloudParentPath = {{QStringLiteral("F1"), QStringLiteral("Docs")},
                           {QStringLiteral("F2"), QStringLiteral("2024")}};
  recents.items = {cloud};
  QMenu menu;
  menu.setObjectName(QStringLiteral("recent_menu"));
  menu.addAction(QStringLiteral("Clear Menu"));
  delegate.menuNeedsUpdate(&menu);
  menu.actions().first()->trigger();

  ASSERT_EQ(recents.checked.size(), 1);
  EXPECT_EQ(recents.checked.first(), cloud);
  EXPECT_EQ(model.numDocs(), 0) << "cloud items open through the cloud library";
  // No drive of its kind is set up here, so the entry cannot be opened: it
  // reaches the list's removal as the row gave it.
  ASSERT_EQ(recents.removed.size(), 1);
  EXPECT_EQ(recents.removed.first(), cloud);
}

TEST_F(DelegateTest, WindowMenuListsTabsAndActivatesTheChosenOne)
{
  frame_test::FakeRegistry registry;
  YSFrameController* frame = makeFrame();
  YSClientViewController* client = frame->frameViewController()->clientViewController();
  frame_test::FakeDoc one(QStringLiteral("One"), nullptr);
  frame_test::FakeDoc untitled(QString(), nullptr);
  one.client = client;
  untitled.client = client;
  client->showWithDoc(&one);
  // The document shown last becomes the selected tab, so the check mark is expected on its row.
  // Having no title, it is listed as a single space.
  client->showWithDoc(&untitled);
  QApplication::setActiveWindow(frame->window());

  QMenu menu;
  menu.setObjectName(QStringLiteral("window_menu"));
  menu.addAction(QStringLiteral("Minimize"));
  delegate.menuNeedsUpdate(&menu);
  delegate.menuNeedsUpdate(&menu); // rebuilt, not appended twice
  QStringList rows;
  QList<bool> checks;
  for (QAction* action : menu.actions()) {
    rows.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    checks.append(action->isChecked());
  }
  EXPECT_EQ(rows, (QStringList{"Minimize", "-", "One", " "}));
  EXPECT_EQ(checks, (QList<bool>{false, false, false, true}));

  // Row 2 comes after Minimize and the separator. It selects tab 1, because another tab stands
  // before the first document.
  menu.actions()[2]->trigger();
  EXPECT_EQ(client->selectedTabIndex(), 1);

  // A row whose frame is gone does nothing.
  QAction stale;
  // A row's data is a pair of frame object and tab number. Here the object is the action itself,
  // which is no frame.
  stale.setData(QVariantList{QVariant::fromValue<QObject*>(&stale), 1});
  delegate.doActivateDocument(&stale);
  EXPECT_EQ(client->selectedTabIndex(), 1);
}

} // namespace
