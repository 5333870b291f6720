// The page organiser in the started program: the thumbnail panel's item
// turns it on; pages selected with clicks and dragged by their label band
// show frames, labels and the red insertion bar while the drag is over the
// view, and land where the bar was, with the thumbnails following; the
// Pages commands act on the organiser's selection.
#include "AppDelegate.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSPageDialogController.h"
#include "BuildinPanel/Thumbnail/YSPagesMenus.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVSysInput.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "MenuCommand.h"
#include "PageView/YSDocumentAssemblyView.h"
#include "PageView/YSDragTokens.h"
#include "PageView/YSLayoutTypes.h"
#include "PageView/YSOrganiserDrag.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "PageView/YSPageViewMenus.h"
#include "StartedApp.h"

#include "HeldInput.h"
#include "NumberedPages.h"
#include "PopupMenuProbe.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using started_app::settle;

using HeldKeys = HeldInput;

using started_app::numberedOrder;

// Counts the pixels of area that match accepts. The area is first clipped to the image, so a
// rectangle reaching past the grab reads no pixel outside it, and one that misses it altogether,
// or an empty one, gives 0.
int count(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match)
{
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      n += match(image.pixel(x, y));
  return n;
}

// Compares red, green and blue only: the mask drops the alpha byte, so 0xffff0000 from qRgb(255,
// 0, 0) equals any pixel whose lower three bytes are ff0000. There is no tolerance, so blended
// edge pixels do not count.
bool exactly(QRgb pixel, QRgb colour)
{
  return (pixel & 0xffffff) == (colour & 0xffffff);
}

// Text is drawn with soft edges, so a grey level under 96 of 255 is asked for instead of pure
// black.
bool dark(QRgb pixel)
{
  return qGray(pixel) < 96;
}

// What the test and the drag starter pass to each other. The starter is a plain function that
// cannot capture anything, so the test sets target and at before the press, and dragOverAndDrop
// fills in the other members while the drag runs.
struct DragRun {
  YSPageView* target = nullptr;
  bool started = false;
  QPointF at; // in view coordinates
  QImage grab;
  QRect bar;  // in the grab
  QRect band; // the first page's label band, in the grab
  QSize imageSize;
  QPoint hotSpot; // the pointer in the drag image
};
// Outlives a single drag, so it is reset with gRun = {} before use; otherwise an old grab or
// started flag could pass for the new drag's.
DragRun gRun;

// View coordinates scroll with the layout; taking off the client rectangle's corner gives the
// position inside the viewport widget, rounded to whole pixels as the drag events need.
QPoint toViewport(YSPageView* view, const QPointF& at)
{
  return (at - view->clientRect().topLeft()).toPoint();
}

// The grab is of the whole view and not of its viewport, so after the shift to viewport
// coordinates the viewport's own position in the view is added. toAlignedRect rounds outwards, so
// the result may be a pixel larger than the drawn area.
QRect toGrab(YSPageView* view, const QRectF& r)
{
  return r.translated(-view->clientRect().topLeft())
      .toAlignedRect()
      .translated(view->viewport()->pos());
}

// Carries the drag over the target, grabs it there, then drops.
Qt::DropAction dragOverAndDrop(QWidget*, QMimeData* data, const QImage& image, QPoint hotSpot,
                               Qt::DropActions allowed)
{
  // Ownership is taken here, so the data is freed on every return path, while the events below
  // only borrow the pointer and must be handled before the function ends.
  std::unique_ptr<QMimeData> owned(data);
  gRun.started = true;
  gRun.imageSize = image.size();
  gRun.hotSpot = hotSpot;
  YSPageView* view = gRun.target;
  QWidget* vp = view->viewport();
  const QPoint p = toViewport(view, gRun.at);
  // Enter, move and drop are sent in the order Qt delivers them for a real drag, all with the same
  // point, data and allowed actions.
  QDragEnterEvent enter(p, allowed, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &enter);
  QDragMoveEvent move(p, allowed, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  // A refused move ends the run without a drop. The grab then stays null, which the test checks
  // for after the drag.
  if (!move.isAccepted())
    return Qt::IgnoreAction;
  settle();
  // The picture and the rectangles belong to the moment when the drag hovers over the view, so
  // they are taken before the drop, which reorders the pages.
  gRun.grab = view->grab().toImage();
  gRun.bar = toGrab(view, view->documentAssemblyView()->dragSelectedPositionRect());
  const QRectF page = view->getPageLayout()->getPageRect(0);
  // The label band begins just under the page's rectangle and is as wide as the page. Page 0 comes
  // before both dragged pages and is not moved itself.
  gRun.band = toGrab(view, QRectF(page.left(), page.bottom() + 1, page.width(),
                                  YSDocumentAssemblyView::kLabelBandHeight));
  QDropEvent drop(QPointF(p), allowed, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Sends one left-button event at a point given in view coordinates. The held state in keys is set
// to agree with the event before it is sent. Afterwards the modifiers are cleared but the buttons
// are left, so a press keeps the left button down until a release is sent.
void mouse(YSPageView* view, QEvent::Type type, const QPointF& at, HeldKeys& keys,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
  // Static, so the clock goes on rising over all calls: the first event is stamped 105000, the
  // next 110000, five seconds apart.
  static quint64 time = 100000;
  QWidget* vp = view->viewport();
  const QPointF local = at - view->clientRect().topLeft();
  keys.modifiers = modifiers;
  keys.buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, local, vp->mapToGlobal(local), Qt::LeftButton, keys.buttons, modifiers);
  // Far apart in time, so that no two clicks make a double click.
  time += 5000;
  event.setTimestamp(time);
  QApplication::sendEvent(vp, &event);
  keys.modifiers = Qt::NoModifier;
}

void clickPage(YSPageView* view, int32_t page, HeldKeys& keys,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
  // The rectangle is looked up at each call, so after a reorder the click goes to the page now at
  // that index. Indices start at 0.
  const QPointF at = view->getPageLayout()->getPageRect(page).center();
  mouse(view, QEvent::MouseButtonPress, at, keys, modifiers);
  mouse(view, QEvent::MouseButtonRelease, at, keys, modifiers);
}

// Looks through the menu's direct items by name and executes the first match. A disabled item is
// reported but still executed, and a missing name is recorded as a failure without stopping the
// test.
void runItem(_t_DVMenu menu, const char* name)
{
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    const bool found = DVMenuItemGetName(item) == DUAtomFromString(name);
    if (found) {
      EXPECT_TRUE(DVMenuItemIsEnabled(item)) << name;
      DVMenuItemExecute(item);
    }
    // Each acquired item is released once, matched or not, and only after its execution.
    DVMenuItemRelease(item);
    if (found) {
      settle();
      return;
    }
  }
  ADD_FAILURE() << name << " is not in the menu";
}

using started_app::runCommand;

// The thumbnails' page shapes, as original page numbers.
std::vector<int32_t> thumbnailOrder(YSThumbnailView* thumbs)
{
  std::vector<int32_t> order;
  for (int32_t i = 0; i < thumbs->numPages(); ++i) {
    const QSizeF size = thumbs->getPageSize(i);
    // The page's number is coded in its proportions: page n is 200 + 10n wide for a height of 300.
    // A thumbnail of 115 by 150 gives 230 - 200 = 30, so page 3. Using the ratio makes the result
    // independent of the thumbnails' scale, and lround takes up small rounding errors.
    order.push_back(int32_t(std::lround((size.width() / size.height() * 300 - 200) / 10)));
  }
  return order;
}

} // namespace

TEST(OrganiserEndToEnd, DraggedPagesLandAtTheBarAndTheCommandsTakeTheSelection)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    HeldKeys keys;
    AppDelegate delegate;
    QTemporaryDir files;
    YSThumbnailView* thumbs = nullptr;
    YSDoc* doc = started_app::openNumberedPages(delegate, files, 8, &thumbs);
    ASSERT_NE(doc, nullptr);
    const DDDoc pd = doc->getPDDoc();
    const DVPageView handle = DVDocGetPageView(doc->dvDoc());
    auto* view = dynamic_cast<YSPageView*>(DVPageViewToImpl(handle));
    ASSERT_NE(view, nullptr);

    // The layout mode is checked before the assembly view is fetched, so a command that did not
    // switch the layout fails here and not in the drag.
    runItem(GetThumbnailPopupMenu(), "ThumbDocAssembly");
    ASSERT_EQ(DVPageViewGetLayoutMode(handle), kYSLayoutOrganizer);
    YSDocumentAssemblyView* organiser = view->documentAssemblyView();
    ASSERT_NE(organiser, nullptr);

    // Pages 2 and 5 dragged by the label band of 2 to after page 3.
    clickPage(view, 2, keys);
    clickPage(view, 5, keys, Qt::ControlModifier);
    // Both rectangles are copied before the drag, so they still describe the old layout when the
    // hot spot is checked after the drop.
    const QRectF two = view->getPageLayout()->getPageRect(2);
    const QRectF three = view->getPageLayout()->getPageRect(3);
    gRun = {};
    gRun.target = view;
    // A point just inside the right edge of page 3 asks for the gap after that page, not the one
    // before it.
    gRun.at = QPointF(three.right() - 2, three.center().y());
    // The starter has to be in place before the mouse moves, since the move starts the drag. The
    // previous one is kept and put back after the release.
    const auto previous = YSOrganiserDrag::setDragStarter(dragOverAndDrop);
    // Built drop events have no source widget; the drag is this process's.
    const auto previousCheck = YSDragTokens::setSourceCheck([](const QDropEvent*) { return true; });
    // 7 below the page's bottom edge is outside the page but in its label band.
    const QPointF band(two.center().x(), two.bottom() + 7);
    mouse(view, QEvent::MouseButtonPress, band, keys);
    EXPECT_EQ(organiser->dragPageNum(), 2) << "the press on the label band arms the drag";
    // The whole drag, drop included, runs inside this call, which is why gRun can be checked right
    // after it. The step of 20 and 10 makes a clear drag out of the press.
    mouse(view, QEvent::MouseMove, band + QPointF(20, 10), keys);
    EXPECT_TRUE(gRun.started);
    // The image lies over the page, where the pointer took it.
    ASSERT_FALSE(gRun.imageSize.isEmpty());
    // The pointer's place relative to the page's corner, scaled below from page size to image
    // size. Its y is the page height + 17, so the hot spot lies below the image: for a page 300
    // high and an image 150 high, 317 * 150 / 300 is about 158.
    const QPointF taken = band + QPointF(20, 10) - two.topLeft();
    EXPECT_NEAR(gRun.hotSpot.x(), taken.x() * gRun.imageSize.width() / two.width(), 1);
    EXPECT_NEAR(gRun.hotSpot.y(), taken.y() * gRun.imageSize.height() / two.height(), 1);
    EXPECT_GT(gRun.hotSpot.y(), gRun.imageSize.height()) << "the band is under the page";
    mouse(view, QEvent::MouseButtonRelease, band + QPointF(20, 10), keys);
    YSOrganiserDrag::setDragStarter(previous);
    YSDragTokens::setSourceCheck(previousCheck);
    settle();

    ASSERT_FALSE(gRun.grab.isNull()) << "the drag reached the page view";
    // More than half of the bar's area must be pure red; a full match is not asked for, as the
    // rectangle was rounded outwards.
    EXPECT_GT(count(gRun.grab, gRun.bar, [](QRgb c) { return exactly(c, qRgb(255, 0, 0)); }),
              gRun.bar.width() * gRun.bar.height() / 2);
    EXPECT_GT(
        count(gRun.grab, gRun.grab.rect(), [](QRgb c) { return exactly(c, qRgb(0, 0, 255)); }), 0);
    EXPECT_GT(count(gRun.grab, gRun.band, dark), 0) << "the label of the first page";
    // Without pages 2 and 5 the order is 0, 1, 3, 4, 6, 7; putting them in after 3, in their own
    // order, gives the list expected here.
    EXPECT_EQ(numberedOrder(pd), (std::vector<int32_t>{0, 1, 3, 2, 5, 4, 6, 7}));
    EXPECT_EQ(thumbnailOrder(thumbs), numberedOrder(pd));
    // Labels go by position, so they still read 1 to 8 although the pages under them have moved.
    for (int32_t i = 0; i < thumbs->numPages(); ++i)
      EXPECT_EQ(thumbs->labelText(i), QString::number(i + 1));

    // The second and fifth pages as the commands see them.
    clickPage(view, 1, keys);
    // Positions 1 and 4 now hold the original pages 1 and 5. The dialog shows positions counted
    // from 1, hence "2,5" below.
    clickPage(view, 4, keys, Qt::ControlModifier);
    QString offered;
    {
      // The step is queued before the command because the dialog is modal. Rejecting it leaves the
      // document as it was, so the order checked after SendToEnd depends on that command alone.
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YSExtractPagesWindowController"), [&](QDialog& d) {
                                auto* field =
                                    d.findChild<QLineEdit*>(QStringLiteral("editSelected"));
                                ASSERT_NE(field, nullptr);
                                offered = field->text();
                                d.reject();
                              }});
      runCommand("ExtractPage");
      EXPECT_EQ(runner.ran, 1);
    }
    // Spaces are removed, so "2, 5" and "2,5" both pass.
    EXPECT_EQ(offered.remove(QLatin1Char(' ')), QStringLiteral("2,5"));
    // From the organiser's own menu.
    runItem(GetPageMenuEx(doc->dvDoc()), "SendToEnd");
    // From 0, 1, 3, 2, 5, 4, 6, 7 the original pages 1 and 5 are taken out and added at the end in
    // the order they had.
    EXPECT_EQ(numberedOrder(pd), (std::vector<int32_t>{0, 3, 2, 4, 6, 7, 1, 5}));
    EXPECT_TRUE(alerts.shown.empty()) << "no note, no error";
  });
}

TEST(OrganiserEndToEnd, ARightClickSelectsAnUnselectedPageFirstAndAlwaysOpensTheMenu)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    HeldKeys keys;
    AppDelegate delegate;
    started_app::showFrame(delegate, 1100, 800);
    QTemporaryDir files;
    YSDoc* doc = started_app::openDocument(
        tessarin::test::makePdf(files.filePath("eight.pdf").toStdString(), 8));
    ASSERT_NE(doc, nullptr);
    DVDocShowNavigationPanel(doc->dvDoc(), DUAtomFromString("Thumbnail"), 1);
    settle();
    const DVPageView handle = DVDocGetPageView(doc->dvDoc());
    auto* view = dynamic_cast<YSPageView*>(DVPageViewToImpl(handle));
    ASSERT_NE(view, nullptr);
    runItem(GetThumbnailPopupMenu(), "ThumbDocAssembly");
    YSDocumentAssemblyView* organiser = view->documentAssemblyView();
    ASSERT_NE(organiser, nullptr);
    YSPageLayout* layout = view->getPageLayout();
    const QRectF last = layout->getPageRect(7);
    // The assertion after this makes sure that the point 40 beyond the last page's corner really
    // hits no page, as the empty space case relies on it.
    const QPointF empty = last.bottomRight() + QPointF(40, 40);
    ASSERT_EQ(layout->getPageAtPoint(empty), -1);

    clickPage(view, 1, keys);
    struct Click {
      const char* name;
      QPointF at;
      Qt::KeyboardModifiers keys;
      std::vector<int32_t> selected;
    };
    // The cases build on each other and must keep their order. The left click selected page 1;
    // Ctrl adds 4; a selected page and empty space change nothing; page 6 without Ctrl replaces
    // the selection.
    const std::vector<Click> clicks = {
        {"an unselected page with Ctrl",
         layout->getPageRect(4).center(),
         Qt::ControlModifier,
         {1, 4}},
        {"a selected page", layout->getPageRect(1).center(), Qt::NoModifier, {1, 4}},
        {"empty space", empty, Qt::NoModifier, {1, 4}},
        {"an unselected page", layout->getPageRect(6).center(), Qt::NoModifier, {6}},
    };
    for (const Click& c : clicks) {
      // Stays false unless a menu with at least one action appears, so a click that opens nothing
      // fails.
      bool shown = false;
      withPopupMenu(
          [&] {
            keys.modifiers = c.keys;
            keys.buttons = Qt::RightButton;
            QWidget* vp = view->viewport();
            const QPointF local = c.at - view->clientRect().topLeft();
            // The events are built here because mouse() sends the left button only. The press
            // reports the right button as held, the release reports none.
            QMouseEvent press(QEvent::MouseButtonPress, local, vp->mapToGlobal(local),
                              Qt::RightButton, Qt::RightButton, c.keys);
            QApplication::sendEvent(vp, &press);
            keys.buttons = Qt::NoButton;
            QMouseEvent release(QEvent::MouseButtonRelease, local, vp->mapToGlobal(local),
                                Qt::RightButton, Qt::NoButton, c.keys);
            QApplication::sendEvent(vp, &release);
            keys.modifiers = Qt::NoModifier;
          },
          [&](QMenu* menu) {
            shown = !menu->actions().isEmpty();
            menu->close();
          });
      EXPECT_TRUE(shown) << c.name;
      EXPECT_EQ(organiser->selectedPageList(), c.selected) << c.name;
    }
    EXPECT_TRUE(alerts.shown.empty());
  });
}
