// The built-in tools over a real two-page document in a shown frame: the
// hand tool drags the pages, and Ctrl+wheel zooms through the tools' table.
#include "AnnotFixture.h"
#include "RealDocumentFixture.h"

#include "BuildinTool/BuildinTool.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// While it lives, this object is the input state that DVInputState users see, with the left button
// held and no modifier. Events passed to sendEvent do not change the real button state, so it has
// to be supplied separately. The destructor installs null and not the previous state, so two of
// these must not be nested.
struct LeftButtonDown final : DVInputState {
  LeftButtonDown() { DVSetInputState(this); }
  ~LeftButtonDown() override { DVSetInputState(nullptr); }
  Qt::KeyboardModifiers keyboardModifiers() const override { return Qt::NoModifier; }
  Qt::MouseButtons mouseButtons() const override { return buttons; }
  Qt::MouseButtons buttons = Qt::LeftButton;
};

void sendMouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
  // Qt names the button that caused an event apart from the buttons held during it: a move has no
  // causing button, while a press or release names the left one.
  QMouseEvent event(type, pos, target->mapToGlobal(pos),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

void sendCtrlWheel(QWidget* target, int angle)
{
  const QPointF pos(200, 200);
  // The pixel delta is left empty so that only the angle counts; 120 is one notch of an ordinary
  // wheel.
  QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(target, &event);
}

class BuildinToolReal : public RealDocumentFixture {};

TEST_F(BuildinToolReal, HandDragScrollsAndCtrlWheelStepsTheZoom)
{
  // The shared data is dropped before the tools are set up, so that state from an earlier test
  // does not mix with theirs.
  YSGlobalData::destroySharedForTesting();
  InitBuildinTool();
  DDDoc written = viewer_test::openAnnotDoc(dir.filePath("two.pdf").toStdString(),
                                            std::vector<viewer_test::AnnotPage>(2));
  ASSERT_NE(written, nullptr);
  DDDocClose(written);

  YSDoc* doc = openFile("two.pdf");
  ASSERT_NE(doc, nullptr);
  const DVPageView view = DVDocGetPageView(doc->dvDoc());
  auto* widget = dynamic_cast<QAbstractScrollArea*>(DVPageViewToImpl(view));
  ASSERT_NE(widget, nullptr);
  widget->resize(600, 400);
  QCoreApplication::processEvents();
  DVPageViewZoomTo(view, 0, FloatToDUFixed(1.0));
  QCoreApplication::processEvents();

  {
    LeftButtonDown input;
    QScrollBar* bar = widget->verticalScrollBar();
    const int before = bar->value();
    // The pointer goes from y 300 to y 100, pulling the page up by 200, which raises the scroll
    // value. The check asks for more than 100, so it does not depend on an exact distance.
    const QPointF start(300, 300);
    sendMouse(widget->viewport(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(widget->viewport(), QEvent::MouseMove, start - QPointF(0, 200), Qt::LeftButton);
    // The held state is cleared before the release is sent, so that it agrees with the event's own
    // empty button set.
    input.buttons = Qt::NoButton;
    sendMouse(widget->viewport(), QEvent::MouseButtonRelease, start - QPointF(0, 200),
              Qt::NoButton);
    EXPECT_GT(bar->value(), before + 100);
  }

  // From 1.0 two notches up give 1.25 and 1.5, and three down give 1.25, 1.0 and 0.75. These are
  // table entries and not a constant factor, which would give 1.5625 at the second notch.
  const double expected[] = {1.25, 1.5, 1.25, 1.0, 0.75};
  const int angles[] = {120, 120, -120, -120, -120};
  for (size_t i = 0; i < std::size(angles); ++i) {
    sendCtrlWheel(widget->viewport(), angles[i]);
    EXPECT_NEAR(DUFixedToFloat(DVPageViewGetZoom(view)), expected[i], 1e-3) << i;
  }

  // Documents are closed while the shared data still exists, and only then is the data destroyed.
  YSDocumentController::shared().closeAll();
  YSGlobalData::destroySharedForTesting();
}

} // namespace
