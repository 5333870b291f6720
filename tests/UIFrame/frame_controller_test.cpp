/*
 * Checks the frame window as a whole: dropping files, printing, closing, the saved position, both
 * kinds of full screen, the list of frames and the custom strip. The frame reaches the outside
 * through replaceable pieces, namely the document registry, the hooks, the alert sink and the
 * preferences, and each test sets these first and reads the frame's answer afterwards. Several of
 * them are shared by the whole program, so tests put them back. Tests without the fixture make and
 * delete their own windows.
 */
#include "FrameTestSupport.h"

#include "Common/YSStackView.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIUtil/YSColor.h"

#include <QApplication>
#include <QMimeData>
#include <QScreen>
#include <QToolBar>
#include <QUrl>

using namespace frame_test;

namespace {

// The caller owns the result. The files need not exist, because the fake registry looks only at
// their names.
QMimeData* filesDrag(const QStringList& paths)
{
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& path : paths)
    urls.append(QUrl::fromLocalFile(path));
  data->setUrls(urls);
  return data;
}

// Swallows the window's state changes, as a window manager that never
// reports leaving full screen would.
class StateChangeEater final : public QObject {
protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    // True stops the event here, so the window never learns that its state changed. Other events
    // pass through.
    return event->type() == QEvent::WindowStateChange;
  }
};

} // namespace

TEST_F(FrameTest, DroppingThreeFilesWithFortyNineOpenOpensOne)
{
  // One place is left: the first file takes it, the second meets the limit and the third is not
  // tried, although all three were dropped.
  registry.openCount = 49;
  std::unique_ptr<QMimeData> data(
      filesDrag({QStringLiteral("/tmp/one.pdf"), QStringLiteral("/tmp/two.pdf"),
                 QStringLiteral("/tmp/three.pdf")}));
  // The answer is 1 for a drag the frame would take and 0 for one it refuses.
  EXPECT_EQ(frame->draggingEntered(data.get()), 1);
  EXPECT_TRUE(frame->prepareForDragOperation(data.get()));
  EXPECT_TRUE(frame->performDragOperation(data.get()));
  EXPECT_EQ(registry.openCount, 50);
  EXPECT_EQ(registry.limitMessages, 1) << "the limit is reported once";
  EXPECT_EQ(registry.tried,
            (QStringList{QStringLiteral("/tmp/one.pdf"), QStringLiteral("/tmp/two.pdf")}));
}

TEST_F(FrameTest, DropAnswersWhetherSomethingOpened)
{
  registry.unreadable = {QStringLiteral("/tmp/bad1.pdf"), QStringLiteral("/tmp/bad2.pdf")};
  std::unique_ptr<QMimeData> bad(
      filesDrag({QStringLiteral("/tmp/bad1.pdf"), QStringLiteral("/tmp/bad2.pdf")}));
  EXPECT_FALSE(frame->performDragOperation(bad.get()));
  EXPECT_EQ(registry.tried.size(), 2) << "a file that fails does not stop the others";

  std::unique_ptr<QMimeData> mixed(
      filesDrag({QStringLiteral("/tmp/bad1.pdf"), QStringLiteral("/tmp/good.pdf")}));
  // One success is enough, even after a file that failed.
  EXPECT_TRUE(frame->performDragOperation(mixed.get()));

  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.com/a.pdf"))});
  // A web address is a URL but not a local file, so there is nothing to open.
  EXPECT_EQ(frame->draggingEntered(&web), 0);
  EXPECT_FALSE(frame->performDragOperation(&web));
  QMimeData text;
  text.setText(QStringLiteral("/tmp/good.pdf"));
  // A path given as plain text does not count as a dropped file.
  EXPECT_EQ(frame->draggingEntered(&text), 0);
}

TEST_F(FrameTest, DropIsRefusedWhileAModalWindowIsOpen)
{
  std::unique_ptr<QMimeData> data(filesDrag({QStringLiteral("/tmp/one.pdf")}));
  // Has to be paired with DVAppEndModal, or the program would stay modal for the tests that
  // follow.
  DVAppBeginModal(nullptr);
  EXPECT_EQ(frame->draggingEntered(data.get()), 0);
  // The modal state is checked on entering only; this later step still agrees.
  EXPECT_TRUE(frame->prepareForDragOperation(data.get()));
  DVAppEndModal();
  EXPECT_EQ(frame->draggingEntered(data.get()), 1);
}

TEST_F(FrameTest, PrintAnswersWhatPrintingDid)
{
  // Captured by reference, so changing it below alters what the installed hook answers.
  bool printed = false;
  YSFrameHooks::canPrintDocument.install([](YSFrameController*) { return true; });
  YSFrameHooks::printDocument.install([&printed](YSFrameController*) { return printed; });

  EXPECT_EQ(frame->printDocumentWithFilePath(QStringLiteral("/tmp/p.pdf")), 0)
      << "a print that failed is not reported as printed";
  printed = true;
  EXPECT_EQ(frame->printDocumentWithFilePath(QStringLiteral("/tmp/p.pdf")), 1);
  registry.unreadable = {QStringLiteral("/tmp/q.pdf")};
  // The file does not open, so the result is 0 although the print hook would now answer true.
  EXPECT_EQ(frame->printDocumentWithFilePath(QStringLiteral("/tmp/q.pdf")), 0);
  YSFrameHooks::canPrintDocument.install([](YSFrameController*) { return false; });
  // Here the file opens and printing would succeed, but the frame is told that it may not print.
  EXPECT_EQ(frame->printDocumentWithFilePath(QStringLiteral("/tmp/p.pdf")), 0);
}

TEST_F(FrameTest, ClosingTheWindowKeepsItOpenWhenADocumentRefuses)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  a.refuseClose = true;
  client->showWithDoc(&a);
  window->show();
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(frame->numDocs(), 1);
  // Without lifting the refusal the window could not be closed at all.
  a.refuseClose = false;
  EXPECT_TRUE(window->close());
}

TEST_F(FrameTest, FramePositionIsRestoredByTheNextFrame)
{
  // Only the frames made below take part. The fixture's frame and client pointers must not be used
  // after this.
  delete window.data();
  // An earlier run or test may have saved a position, which would hide the default checked below.
  DVAppSetPrefString("", "Tessarin MainFrame Window", "");
  YSFrameController* first = YSFrameController::create();
  QScreen* screen = first->window()->screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(first->window()->geometry(), screen->availableGeometry())
      << "no saved position fills the work area";

  const QRect placed(100, 120, 640, 480);
  first->window()->setGeometry(placed);
  first->window()->show();
  // Closing is what hands the position on, so the test cannot go on if the window refuses.
  ASSERT_TRUE(first->window()->close());

  YSFrameController* next = YSFrameController::create();
  // Passed to the fixture, whose TearDown then deletes this window.
  window = next->window();
  EXPECT_EQ(next->window()->geometry(), placed);
}

TEST_F(FrameTest, DocumentFullScreenHidesBarsAndLeavingRestoresThem)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  client->showWithDoc(&a);
  window->show();
  frame->togglePDFFullScreen();
  EXPECT_TRUE(frame->isLogicFullScreen);
  EXPECT_TRUE(frame->isPDFFullScreen);
  EXPECT_TRUE(frame->isDoingFullScreen());
  EXPECT_FALSE(frame->toolBar()->isVisible());
  EXPECT_FALSE(client->tabBarRoot()->isVisible());

  const int before = validations;
  // Returns with the state already settled, so the bars can be checked on the very next line.
  frame->syncExitFullScreen();
  EXPECT_FALSE(frame->isLogicFullScreen);
  EXPECT_FALSE(frame->isPDFFullScreen);
  EXPECT_TRUE(frame->toolBar()->isVisible());
  EXPECT_TRUE(client->tabBarRoot()->isVisible());
  EXPECT_GT(validations, before);

  // Window full screen keeps the tool bar and the tabs.
  frame->toggleFullScreen();
  EXPECT_TRUE(frame->isLogicFullScreen);
  EXPECT_FALSE(frame->isPDFFullScreen);
  EXPECT_TRUE(frame->toolBar()->isVisible());
  EXPECT_TRUE(client->tabBarRoot()->isVisible());
  frame->toggleFullScreen();
  EXPECT_FALSE(frame->isLogicFullScreen);
}

TEST_F(FrameTest, SyncExitFullScreenGivesUpWaitingAndForcesTheState)
{
  window->show();
  frame->syncExitFullScreen(); // not in full screen: returns at once
  frame->togglePDFFullScreen();
  ASSERT_TRUE(frame->isLogicFullScreen);

  // Keeps the frame from hearing that the window left full screen, so only the forced path can
  // clear the flags.
  StateChangeEater eater;
  window->installEventFilter(&eater);
  // With no time to wait the call gives up at once and the test does not stall.
  YSFrameController::setExitFullScreenWait(0);
  frame->syncExitFullScreen();
  // The wait is static, so a zero left behind would reach every later frame.
  YSFrameController::setExitFullScreenWait(2000);
  window->removeEventFilter(&eater);

  EXPECT_FALSE(frame->isLogicFullScreen);
  EXPECT_FALSE(frame->isPDFFullScreen);
  EXPECT_TRUE(frame->toolBar()->isVisible());
}

TEST(FrameList, CreateFrameReusesAnEmptyFrameBeforeMakingOne)
{
  FakeRegistry registry;
  YSFrameMgr& mgr = YSFrameMgr::shared();
  // Each frame made registers its window.
  const qsizetype before = mgr.windows().size();
  // The manager is shared by the program, so window counts are taken relative to the start of the
  // test.
  const auto made = [&mgr, before] { return mgr.windows().size() - before; };

  YSFrameController* first = mgr.createFrame();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(made(), 1);
  EXPECT_EQ(mgr.frames(), QList<YSFrameController*>{first});
  EXPECT_EQ(mgr.createFrame(), first) << "a frame with only its start tab counts as empty";

  // Has neither a log nor a client, so it cannot remove its own tab. The test has to hide it
  // before the document goes out of scope.
  FakeDoc doc(QStringLiteral("A"), nullptr);
  first->frameViewController()->showWithDoc(&doc);
  YSFrameController* second = mgr.createFrame();
  EXPECT_NE(second, first);
  EXPECT_EQ(made(), 2);
  EXPECT_EQ(mgr.frames(), (QList<YSFrameController*>{first, second}));

  // Window order is most recently active first; the viewer sees the same.
  mgr.frameActivated(first);
  EXPECT_EQ(mgr.windows().first(), first);
  // The last frame is the one at the far end of that order, which is the one longest inactive.
  EXPECT_EQ(mgr.lastFrame(), mgr.windows().last());
  ASSERT_NE(DVCurrentFrameList(), nullptr);
  EXPECT_EQ(DVCurrentFrameList()->frames().front(), first);

  // Null is accepted and leaves the list as it is.
  mgr.removeFrame(nullptr);
  second->window()->show();
  ASSERT_TRUE(second->window()->close());
  // A closed window leaves the list at once, without waiting for a deferred delete.
  EXPECT_EQ(mgr.frames(), QList<YSFrameController*>{first});
  EXPECT_FALSE(mgr.hasMiniaturizedFrame());

  QPointer<QWidget> firstWindow = first->window();
  first->frameViewController()->hideWithDoc(&doc);
  delete firstWindow.data();
  EXPECT_TRUE(mgr.frames().isEmpty());
}

namespace {

// Counts how often it is about to appear, which tells a strip shown twice from one left alone.
class Strip final : public YSViewController {
public:
  void viewWillAppear() override { ++shown; }
  int shown = 0;

protected:
  QWidget* loadView() override { return new QWidget; }
};

} // namespace

TEST_F(FrameTest, OneCustomStripAtATime)
{
  YSFrameViewController* content = frame->frameViewController();
  Strip a, b;
  EXPECT_FALSE(content->isCustomToolbarShown());
  content->showCustomToolbar(&a);
  content->showCustomToolbar(&a);
  EXPECT_EQ(a.shown, 1) << "showing the shown strip again does nothing";
  content->showCustomToolbar(&b);
  // The second strip replaces the first; the top area does not stack them.
  EXPECT_EQ(content->stackView()->viewsInGravity(YSStackView::Top), QList<QWidget*>{b.view()});
  EXPECT_TRUE(content->isCustomToolbarShown());
  // Both strips are locals and die before the fixture's window, so the shown one is taken out
  // first.
  content->hideCustomToolbar();
  EXPECT_FALSE(content->isCustomToolbarShown());
}

TEST(FrameAppearance, NewFrameTakesAppDarkMode)
{
  const struct {
    int pref;
    bool dark;
  } cases[] = {{-1, true}, {1, false}};
  for (const auto& c : cases) {
    // Set before the frame is made, since this test is about what a new frame picks up: -1 gives
    // the dark colours and 1 the light ones.
    DVAppSetPrefInt("", "appdarkmode", c.pref);
    YSFrameController* frame = YSFrameController::create();
    const YSNamedColor& color = YSColor::separatorColor();
    // The colour resolves against the given view, so it reveals which appearance the frame's view
    // took on.
    EXPECT_EQ(color.resolve(frame->frameViewController()->view()),
              c.dark ? color.dark() : color.light())
        << c.pref;
    delete frame->window();
  }
  // The preference belongs to the whole program and must not colour the frames of later tests.
  DVAppSetPrefInt("", "appdarkmode", 0);
}

namespace {

// Answers each alert with the same number and counts the calls. Like the fake registry it is
// installed for its own lifetime and then restores the sink it replaced.
class AnsweringSink final : public DVAlertSink {
public:
  explicit AnsweringSink(int16_t answer) : answer_(answer), previous_(DVInstallAlertSink(this)) {}
  ~AnsweringSink() override { DVInstallAlertSink(previous_); }
  int16_t runAlert(DVAlertRequest&) override
  {
    ++asked;
    return answer_;
  }
  int asked = 0;

private:
  int16_t answer_;
  DVAlertSink* previous_;
};

} // namespace

TEST_F(FrameTest, ClosingAFrameWithTwoDocumentsCanCloseJustTheCurrentTab)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  FakeDoc& b = makeDoc(QStringLiteral("B"));
  client->showWithDoc(&a);
  client->showWithDoc(&b);
  window->show();
  // Answer 2 makes the frame close the current tab, which is B as the last one shown, and keep the
  // window open. That is why the first close returns false.
  AnsweringSink closeCurrentTab(2);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(closeCurrentTab.asked, 1);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(titles(), (QStringList{QStringLiteral("Start"), QStringLiteral("A")}));
  // With one document left the frame asks nothing of its own.
  EXPECT_TRUE(window->close());
  // The count stays at 1, so the second close went through without another alert.
  EXPECT_EQ(closeCurrentTab.asked, 1);
}
