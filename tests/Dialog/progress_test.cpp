// The progress window: the bar's fill, placement, cancel checks through the
// input filter, redraws, the modal run and the progress monitor.
#include "DialogTestSupport.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVFrame.h"
#include "DVAPI/DVProgressWindow.h"
#include "DVAPI/ProgressMonitor.h"
#include "Dialog/YSDialogInstall.h"
#include "Dialog/YSProgressIndicator.h"
#include "Dialog/YSProgressWindowController.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace dialog_test;

namespace {

// Serves as both the only frame and the frame list, so activeFrame() and frames() lead back to
// this object and its plain QWidget. It is the installed list from construction to destruction, so
// a test controls whether a frame exists simply by the scope of this object.
class FakeFrame final : public DVFrame, public DVFrameList {
public:
  FakeFrame()
  {
    window_.setGeometry(100, 80, 800, 600);
    button_ = new QPushButton(QStringLiteral("Elsewhere"), &window_);
    button_->setGeometry(10, 10, 120, 30);
    // Counts the clicks that get through to a widget outside the progress window.
    QObject::connect(button_, &QPushButton::clicked, [this] { ++otherClicks; });
    // The list that was installed before is kept so the destructor can put it back. Nested fakes
    // therefore have to be destroyed in reverse order of construction.
    previous_ = DVInstallFrameList(this);
  }
  ~FakeFrame() override { DVInstallFrameList(previous_); }

  QWidget* window() const override { return const_cast<QWidget*>(&window_); }
  DVDoc currentDocument() const override { return nullptr; }
  int32_t numDocs() const override { return 0; }
  int32_t numTabs() const override { return 0; }
  DVDoc documentAt(int32_t) const override { return nullptr; }
  bool isDoingFullScreen() const override { return false; }
  void togglePDFFullScreen() override {}
  void syncExitFullScreen() override {}
  void closeCurrentTab() override {}
  DVFrame* activeFrame() const override { return const_cast<FakeFrame*>(this); }
  std::vector<DVFrame*> frames() const override { return {const_cast<FakeFrame*>(this)}; }

  QWidget window_;
  QPushButton* button_ = nullptr;
  int otherClicks = 0;

private:
  DVFrameList* previous_ = nullptr;
};

class CountingProgress final : public YSProgressWindowController {
public:
  void updateWindow() override
  {
    // Count first, then forward, so the real redraw still happens.
    ++updates;
    YSProgressWindowController::updateWindow();
  }
  int updates = 0;
};

} // namespace

TEST(ProgressIndicator, FillFraction)
{
  // Inside the range the result is (value - min) / (max - min), so 10..20 at 15 gives 5 / 10 =
  // 0.5. A value outside the range gives 0 and is not clamped: 101 of 100 reads as empty, not
  // full. An empty or reversed range gives 0 too, so there is no division by zero.
  struct Case {
    double min, max, value, fraction;
  } cases[] = {{0, 100, 25, 0.25}, {0, 100, 100, 1}, {0, 100, 0, 0},    {0, 0, 5, 0},
               {0, 100, 101, 0},   {0, 100, -1, 0},  {10, 20, 15, 0.5}, {20, 10, 15, 0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(YSProgressIndicator::fillFraction(c.min, c.max, c.value), c.fraction)
        << c.min << ".." << c.max << " at " << c.value;
}

TEST(ProgressWindow, NothingWithoutAVisibleFrameWindow)
{
  DialogRunner runner; // a modal run would be an unexpected dialog
  YSProgressWindowController progress;
  progress.startAnimation(false);
  EXPECT_EQ(progress.window(), nullptr);
  // The modal start has to return at once here, with no modal state left behind.
  progress.startAnimation(true);
  EXPECT_FALSE(progress.isModal());
  progress.stopAnimation();

  FakeFrame frame; // present but not shown
  progress.startAnimation(true);
  EXPECT_EQ(runner.ran, 0);
}

TEST(ProgressWindow, PlacedAtTheFrameCornerAndCancelledByClickOrEscape)
{
  FakeFrame frame;
  // A frame window inside the screen.
  const QRect area = frame.window_.screen()->availableGeometry();
  // The insets keep the frame's lower right corner well inside the screen, so the placement
  // measured below is not altered by the rule that keeps the window on the screen.
  frame.window_.setGeometry(area.adjusted(20, 40, -30, -50));
  frame.window_.show();
  YSProgressWindowController progress;
  // These are set before the start, so the checks below also show that early values reach the
  // label and the bar.
  progress.setShowCancel(true);
  progress.setText(QStringLiteral("Saving"));
  progress.setCurrValue(40);
  progress.startAnimation(false);
  QWidget* window = progress.window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  EXPECT_FALSE(progress.isModal());
  EXPECT_EQ(progress.labelText()->text(), QStringLiteral("Saving"));
  EXPECT_EQ(progress.progressBar()->doubleValue(), 40);
  // The window's corner belongs 10 pixels inside the frame's, give or take 8. With a frame ending
  // at x 900 the target is 890, and 882 to 898 passes.
  const QRect outer = frame.window_.frameGeometry();
  const QRect placed = window->frameGeometry();
  // Frame margins appear only once the window shows.
  EXPECT_NEAR(placed.x() + placed.width(), outer.x() + outer.width() - 10, 8);
  EXPECT_NEAR(placed.y() + placed.height(), outer.y() + outer.height() - 10, 8);

  // Input elsewhere is dropped while the work runs.
  clickWidget(frame.button_);
  // Space presses a button just as a click does, so the keyboard path is covered as well.
  QTest::keyClick(frame.button_, Qt::Key_Space);
  EXPECT_FALSE(progress.isCancelled());
  // Read after the cancel check, so a click let through during that check would be counted too.
  EXPECT_EQ(frame.otherClicks, 0);

  clickWidget(progress.btnCancel());
  EXPECT_TRUE(progress.isCancelled());
  // No new input came in between, so the answer has to be remembered, not used up by the first
  // call.
  EXPECT_TRUE(progress.isCancelled()) << "stays cancelled";
  progress.stopAnimation();
  // The pointer was taken before the stop, so stopping may hide the window but must not delete it.
  EXPECT_FALSE(window->isVisible());

  // Once stopped, input is the application's again.
  clickWidget(frame.button_);
  EXPECT_EQ(frame.otherClicks, 1);

  // Cancel hidden: a click where it would be does nothing, Escape still cancels.
  YSProgressWindowController hidden;
  hidden.setShowCancel(false);
  hidden.startAnimation(false);
  clickWidget(hidden.btnCancel());
  EXPECT_FALSE(hidden.isCancelled());
  // The key goes to a widget of the frame, not to the progress window, and still has to count as a
  // cancel.
  QTest::keyClick(frame.button_, Qt::Key_Escape);
  EXPECT_TRUE(hidden.isCancelled());
  hidden.stopAnimation();

  // A frame window reaching past the screen's edges keeps the whole
  // window, title bar included, on the screen.
  const QRect screen = area;
  // The frame now ends 40 pixels below the available area. A corner 10 pixels inside it would lie
  // 30 pixels too low, so the window has to be moved up.
  frame.window_.setGeometry(screen.adjusted(0, 0, 0, 40));
  YSProgressWindowController low;
  low.startAnimation(false);
  ASSERT_NE(low.window(), nullptr);
  EXPECT_TRUE(screen.contains(low.window()->frameGeometry()))
      << low.window()->frameGeometry().bottom() << " below " << screen.bottom();
  low.stopAnimation();
}

TEST(ProgressWindow, SameValueTwiceRedrawsOnce)
{
  CountingProgress progress;
  // Called directly, so the bar can be tested without a frame or a start.
  progress.loadedWindow();
  // Setting up may redraw as well, so counting starts from here.
  progress.updates = 0;
  progress.setCurrValue(10);
  progress.setCurrValue(10);
  EXPECT_EQ(progress.updates, 1);
  // The duration becomes the bar's maximum. The value is still 10, now above a maximum of 0, and
  // the fill has to come out as 0.
  progress.setDuration(0);
  EXPECT_EQ(progress.progressBar()->maxValue(), 0);
  EXPECT_EQ(YSProgressIndicator::fillFraction(progress.progressBar()->minValue(),
                                              progress.progressBar()->maxValue(),
                                              progress.progressBar()->doubleValue()),
            0);
}

TEST(ProgressWindow, ModalRunEndsWithStopAndEscapeCancelsWithoutEndingIt)
{
  FakeFrame frame;
  frame.window_.show();
  DialogRunner runner;
  YSProgressWindowController progress;
  bool modalDuring = false;
  bool stillRunning = false;
  // The step is queued before startAnimation(true), because that call returns only when the modal
  // run is over. What it sees is stored in the locals and checked afterwards.
  runner.steps.push_back({"YSProgressWindowController", [&](QDialog& d) {
                            modalDuring = progress.isModal() && DVAppModalWindowIsOpen();
                            pressKey(&d, Qt::Key_Escape);
                            // Read between Escape and stopAnimation(), the only moment that shows
                            // Escape sets the cancelled state without closing the window.
                            stillRunning = d.isVisible();
                            EXPECT_TRUE(progress.isCancelled());
                            // This is what ends the modal run and lets startAnimation(true)
                            // return.
                            progress.stopAnimation();
                          }});
  progress.setShowCancel(true);
  progress.startAnimation(true);
  EXPECT_EQ(runner.ran, 1);
  EXPECT_TRUE(modalDuring);
  EXPECT_TRUE(stillRunning) << "Escape ended the modal run";
  EXPECT_FALSE(progress.isModal());
  EXPECT_FALSE(DVAppModalWindowIsOpen());
}

TEST(ProgressWindow, DrivenByTheProgressMonitor)
{
  InitDialogs();
  FakeFrame frame;
  frame.window_.show();
  void* data = nullptr;
  const _t_ProgressMonitor* monitor = YuGetProgressMonitor(&data);
  // The void pointer is first cast to DVProgressWindow, the type it is handed out as, and only
  // then down to the controller. Casting it straight to the controller would give a wrong address
  // if that base were not at its start.
  auto* progress = dynamic_cast<YSProgressWindowController*>(static_cast<DVProgressWindow*>(data));
  ASSERT_NE(progress, nullptr);
  monitor->beginOperation(data);
  monitor->setDuration(50, data);
  monitor->setCurrValue(20, data);
  EXPECT_TRUE(progress->window()->isVisible());
  // Nothing on this path calls setShowCancel(), yet the button has to be available.
  EXPECT_FALSE(progress->btnCancel()->isHidden());
  EXPECT_EQ(progress->progressBar()->maxValue(), 50);
  EXPECT_EQ(monitor->getCurrValue(data), 20);
  clickWidget(progress->btnCancel());
  EXPECT_TRUE(YuIsProgressCancelled(data));
  monitor->endOperation(data);
  EXPECT_EQ(YuGetCurrentProgressData(), nullptr);
}
