// The text tag's edit box: its least size for the font, plain pasting, the
// select-all item of its menu, and its left border dragged past the right.
#include "Common/RectHitTest.h"
#include "DVAPI/DVAppPrefs.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "ScreenShot/CTagEditCtrl.h"

#include <folvane/du.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Exercises the text tag's edit box on a plain 400 x 300 host, without the capture panel. The
// box's place comes from a start point plus a start rectangle relative to it, with y counted
// upwards. The clipboard belongs to the whole program, so the fixture clears it after each test.
class TagEdit : public testing::Test {
protected:
  TagEdit() : box(QRectF(), &host)
  {
    host.resize(400, 300);
    box.m_startPoint = QPointF(10, 10);
  }
  ~TagEdit() override { QApplication::clipboard()->clear(); }

  bool selectAllEnabled()
  {
    // Item 4 is fetched by position, and the name check shows when the menu's order has changed.
    // The menu is asked anew on each call, so the answer reflects the box's current text and
    // selection.
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(box.menu(), 4);
    EXPECT_EQ(DVMenuItemGetName(item), DUAtomFromString("tag_selectAll"));
    const bool enabled = DVMenuItemIsEnabled(item);
    DVMenuItemRelease(item);
    return enabled;
  }

  // Must be declared before box: members are destroyed in reverse, so box goes first. A host
  // destroyed earlier would try to delete its child box, which is not on the heap.
  QWidget host;
  CTagEditCtrl box;
};

TEST_F(TagEdit, ABoxTooSmallForTheFontGrowsDownFromItsTopEdge)
{
  // The top edge is at 10 + 0 + 5 = 15. The least sizes 16.8 and 15.4 are cut to 16 and 15, so the
  // frame's lower y becomes 15 - 16 = -1. Relative to the start point at 10, that is -11.
  box.setStartRect(QRectF(0, 0, 5, 5));
  box.refresh();
  // 14-point text: 16 high (1.2 x) and 15 wide (1.1 x), the top edge kept.
  EXPECT_EQ(box.frameRect(), QRectF(10, -1, 15, 16));
  EXPECT_EQ(box.windowDrawRect(), QRectF(0, -11, 15, 16));
}

TEST_F(TagEdit, PasteInsertsPlainText)
{
  // The clipboard offers both forms and takes ownership of this object. Had the HTML been
  // inserted, the text would be the same, so only the font weight checked below tells the two
  // apart.
  auto* mime = new QMimeData;
  mime->setHtml(QStringLiteral("<b>bold</b>"));
  mime->setText(QStringLiteral("bold"));
  QApplication::clipboard()->setMimeData(mime);
  box.paste();
  EXPECT_EQ(box.toPlainText(), QStringLiteral("bold"));
  QTextCursor cursor(box.document());
  // A cursor reports the format of the character before it, so position 2 reads one inside the
  // word.
  cursor.setPosition(2);
  EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(TagEdit, SelectAllIsOffForAnEmptyBoxAndWhenAllIsSelected)
{
  EXPECT_FALSE(selectAllEnabled());
  box.setPlainText(QStringLiteral("text"));
  EXPECT_TRUE(selectAllEnabled());
  box.selectAll();
  EXPECT_FALSE(selectAllEnabled());
}

TEST_F(TagEdit, TheLeftBorderDraggedPastTheRightBecomesIt)
{
  box.setStartRect(QRectF(0, 0, 100, 60)); // view x 10..110, y 10..70
  box.show();
  QWidget* port = box.viewport();
  auto send = [&](QEvent::Type type, QPointF hostPoint, Qt::MouseButtons buttons) {
    // y up in the host; the viewport's own position y down.
    const QPoint at = port->mapFrom(&host, QPoint(int(hostPoint.x()), int(300 - hostPoint.y())));
    QMouseEvent event(type, at, port->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &event);
  };
  // The press is on the left border at x 10, halfway up the box. The move to 150 passes the right
  // border at 110, so the frame ends as 110 to 150.
  send(QEvent::MouseButtonPress, {10, 40}, Qt::LeftButton);
  EXPECT_TRUE(box.borderDragging());
  send(QEvent::MouseMove, {150, 40}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {150, 40}, Qt::NoButton);
  EXPECT_FALSE(box.borderDragging());
  const QRectF frame = box.frameRect();
  EXPECT_DOUBLE_EQ(frame.x(), 110) << "the old right edge is now the left";
  EXPECT_DOUBLE_EQ(frame.x() + frame.width(), 150);
}

} // namespace
