// Thumbnails dragged in the started program: while the drag is over the
// panel the insertion bar shows in the selection colour where the pages
// will go, a drop moves them there, and with Ctrl held one copies them.
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "DVAPI/DVDocView.h"
#include "HeldInput.h"
#include "History/YSDocUndoList.h"
#include "NumberedPages.h"
#include "PageView/YSDragTokens.h"
#include "PageView/YSOrganiserDrag.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using started_app::settle;

struct DragRun {
  YSThumbnailView* target = nullptr;
  QPointF at;
  Qt::KeyboardModifiers keys; // held from the drag's start to its drop
  HeldInput* held = nullptr;
  bool started = false;
  QImage grab;
  QRect bar;
};
DragRun gRun;

// Carries the drag over the target with the keys held, grabs it there, then
// drops.
Qt::DropAction overAndDrop(QWidget*, QMimeData* data, const QImage&, QPoint,
                           Qt::DropActions allowed)
{
  std::unique_ptr<QMimeData> owned(data);
  gRun.started = true;
  YSThumbnailView* view = gRun.target;
  const QPoint p = gRun.at.toPoint();
  gRun.held->modifiers = gRun.keys;
  QDragEnterEvent enter(p, allowed, data, Qt::LeftButton, gRun.keys);
  QApplication::sendEvent(view, &enter);
  QDragMoveEvent move(p, allowed, data, Qt::LeftButton, gRun.keys);
  QApplication::sendEvent(view, &move);
  if (!move.isAccepted())
    return Qt::IgnoreAction;
  settle();
  gRun.grab = view->grab().toImage();
  gRun.bar = view->dropBarRect().toAlignedRect();
  QDropEvent drop(QPointF(p), allowed, data, Qt::LeftButton, gRun.keys);
  QApplication::sendEvent(view, &drop);
  gRun.held->modifiers = Qt::NoModifier;
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

void mouse(YSThumbnailView* view, QEvent::Type type, const QPointF& at, HeldInput& keys)
{
  keys.buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, keys.buttons, Qt::NoModifier);
  QApplication::sendEvent(view, &event);
}

} // namespace

TEST(ThumbnailDragEndToEnd, TheBarShowsWhereTheDraggedPagesGoAndCtrlCopiesThem)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    HeldInput keys;
    AppDelegate delegate;
    QTemporaryDir files;
    YSThumbnailView* thumbs = nullptr;
    YSDoc* doc = started_app::openNumberedPages(delegate, files, 6, &thumbs);
    ASSERT_NE(doc, nullptr);
    const DDDoc pd = doc->getPDDoc();
    const auto previous = YSOrganiserDrag::setDragStarter(overAndDrop);
    // Built drop events have no source widget; the drag is this process's.
    const auto previousCheck = YSDragTokens::setSourceCheck([](const QDropEvent*) { return true; });

    struct Drag {
      int32_t page;
      int32_t before;
      Qt::KeyboardModifiers keys;
      std::vector<int32_t> order;
    };
    // Pages far from the page view's, away from the pan box.
    const std::vector<Drag> drags = {
        {5, 1, Qt::NoModifier, {0, 5, 1, 2, 3, 4}},
        {5, 3, Qt::ControlModifier, {0, 5, 1, 4, 2, 3, 4}},
    };
    for (const Drag& d : drags) {
      // Left of the target's middle: the pages go before it.
      const QRectF target = thumbs->getThumbRect(d.before);
      gRun = {};
      gRun.target = thumbs;
      gRun.at = {target.left() + 3, target.center().y()};
      gRun.keys = d.keys;
      gRun.held = &keys;
      // A plain press selects the page; Ctrl goes down once the drag runs.
      const QPointF start = thumbs->getPageRect(d.page).center();
      mouse(thumbs, QEvent::MouseButtonPress, start, keys);
      mouse(thumbs, QEvent::MouseMove, start + QPointF(4, 3), keys);
      mouse(thumbs, QEvent::MouseButtonRelease, start + QPointF(4, 3), keys);
      settle();
      ASSERT_TRUE(gRun.started);
      ASSERT_FALSE(gRun.grab.isNull()) << "the drag reached the panel";
      // A bar in the selection colour at the target's left edge.
      EXPECT_LT(gRun.bar.right(), target.left() + 1);
      EXPECT_GT(gRun.bar.right(), target.left() - 6);
      const QColor colour = thumbs->palette().color(QPalette::Highlight);
      int coloured = 0;
      for (int y = gRun.bar.top(); y <= gRun.bar.bottom(); ++y)
        for (int x = gRun.bar.left(); x <= gRun.bar.right(); ++x)
          coloured += gRun.grab.pixelColor(x, y).rgb() == colour.rgb();
      EXPECT_GT(coloured, gRun.bar.width() * gRun.bar.height() / 2);
      if (d.keys == Qt::NoModifier)
        gRun.grab.save(QStringLiteral(TESSARIN_TEST_OUTPUT "/thumbnail_drag_bar.png"));
      EXPECT_EQ(started_app::numberedOrder(pd), d.order);
      EXPECT_EQ(thumbs->numPages(), int32_t(d.order.size()));
      EXPECT_FALSE(doc->undoList()->canUndo());
    }
    started_app::keepGrab(thumbs, "thumbnail_drag.png");
    YSOrganiserDrag::setDragStarter(previous);
    YSDragTokens::setSourceCheck(previousCheck);
    EXPECT_TRUE(alerts.shown.empty());
  });
}
