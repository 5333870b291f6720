// Tiles under the user's hands: clicks, keys, in-place edits and drops.
#include "Items/AttachCollectionView.h"
#include "Items/AttachCollectionViewItemView.h"
#include "Items/AttachItemModel.h"
#include "Items/EditableTextFieldInAttachItem.h"
#include "PortfolioViewsFakes.h"
#include "UIPortfolio/PortfolioDragSource.h"
#include "UIPortfolio/YSPortfolioHomeViewController.h"
#include "UIPortfolio/YSPortfolioNavViewController.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <algorithm>

#include <gtest/gtest.h>

using namespace portfolio_views;
using Click = AttachCollectionViewItemView::Click;

// Plays the user on a real tile grid and reads the result from the model's selection and the
// controller's log. The first two tests need no window: one asks the pure click decision, the
// other types into a lone edit field. The rest build a navigator over the shared tree, show and
// activate it so that keys find a focused widget, and send synthetic mouse, key and drag events to
// the grid. Setting up or selecting may itself cause requests, so the log is cleared right before
// each action whose calls are compared.
TEST(TileClicks, DecideBySelectionClickCountAndCtrl)
{
  struct Case {
    // A plain click on a tile that is selected among others selects it alone, while the same click
    // on a tile selected alone means Focus. A double click opens just when the tile was already
    // selected alone, which the first click of the pair normally sees to.
    bool selected, alone;
    int clicks;
    bool ctrl;
    Click click;
  } cases[] = {
      {false, false, 1, false, Click::SelectAlone},
      {false, false, 1, true, Click::AddToSelection},
      {true, true, 1, false, Click::Focus},
      {true, false, 1, false, Click::SelectAlone},
      {true, false, 1, true, Click::RemoveFromSelection},
      {true, true, 2, false, Click::OpenDouble},
      {false, false, 2, false, Click::SelectAlone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AttachCollectionViewItemView::decideClick(c.selected, c.alone, c.clicks, c.ctrl),
              c.click)
        << c.selected << c.alone << c.clicks << c.ctrl;
}

// Line breaks go from both kinds of field, so "a\r\nb\n" becomes "ab". The limit of 255 characters
// holds for names; a description of 300 stays whole.
TEST(TileTyping, DropsLineBreaksAndCutsLongNames)
{
  struct Case {
    AttachCollectionViewItem::Field field;
    QString typed;
    QString kept;
  } cases[] = {
      {AttachCollectionViewItem::Name, "a\r\nb\n", "ab"},
      {AttachCollectionViewItem::Name, QString(300, 'x'), QString(255, 'x')},
      {AttachCollectionViewItem::Description, QString(300, 'x'), QString(300, 'x')},
      {AttachCollectionViewItem::Description, "one\rtwo", "onetwo"},
  };
  for (const Case& c : cases) {
    EditableTextFieldInAttachItem field(c.field);
    field.insert(c.typed);
    EXPECT_EQ(field.text(), c.kept);
  }
}

class Tiles : public Tree {
protected:
  void SetUp() override
  {
    Tree::SetUp();
    nav_ = YSPortfolioNavViewController::createWithDocument(nullptr, &controller_);
    grid_ = dynamic_cast<YSPortfolioHomeViewController*>(nav_->homeView())->collectionView();
    nav_->view()->resize(800, 700);
    nav_->view()->show();
    // Without an active window QApplication::focusWidget may be null, and the key helper would
    // fail.
    QApplication::setActiveWindow(nav_->view());
    grid_->setFocus();
    controller_.calls.clear();
  }
  void TearDown() override
  {
    nav_.reset();
    Tree::TearDown();
  }
  QPoint centreOf(int row) const { return grid_->visualRect(grid_->tiles()->index(row)).center(); }
  // Sends the key to whatever has the focus, which is the editor during an edit and otherwise the
  // grid, as a real keyboard would. A failed ASSERT leaves this helper but not the test that
  // called it.
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
  {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
  }

  std::unique_ptr<YSPortfolioNavViewController> nav_;
  AttachCollectionView* grid_ = nullptr;
};

TEST_F(Tiles, ClicksChangeTheModelsSelection)
{
  struct Case {
    const char* what;
    std::vector<Ptr> before;
    int row;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> after;
  } cases[] = {
      {"unselected", {a_}, 2, {}, {"B.txt"}},
      {"selected alone", {b_}, 2, {}, {"B.txt"}},
      {"one of several", {a_, b_}, 2, {}, {"B.txt"}},
      {"one of several with Ctrl", {a_, b_}, 2, Qt::ControlModifier, {"A.txt"}},
      {"unselected with Ctrl", {a_}, 2, Qt::ControlModifier, {"A.txt", "B.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data_->SetSelectedNodes(c.before);
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, c.modifiers, centreOf(c.row));
    std::vector<std::string> names = selectedNames();
    // The model keeps its own order of selection, and the cases care about the members alone, so
    // the names are sorted first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.after);
  }
  // A double click follows the click that selected the tile.
  data_->SetSelectedNodes({b_});
  controller_.calls.clear();
  QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, centreOf(2));
  EXPECT_EQ(controller_.calls.back(), "open B.txt fill");
  controller_.calls.clear();
  // A point below and to the right of the three tiles. A double click there has no node, and "open
  // - fill" is how a request with a null node would be logged.
  QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, QPoint(790, 690));
  EXPECT_EQ(std::count(controller_.calls.begin(), controller_.calls.end(), "open - fill"), 0);
}

TEST_F(Tiles, KeysOpenEditDeleteAndShowTheMenu)
{
  struct Case {
    const char* what;
    std::vector<Ptr> selected;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* call; // null: nothing asked of the controller
    bool editing;
  } cases[] = {
      {"Return opens", {b_}, Qt::Key_Return, {}, "open B.txt fill", false},
      {"F2 edits a tile alone", {b_}, Qt::Key_F2, {}, nullptr, true},
      {"F2 with two selected", {a_, b_}, Qt::Key_F2, {}, nullptr, false},
      {"Delete", {b_}, Qt::Key_Delete, {}, "delete", false},
      {"Backspace", {b_}, Qt::Key_Backspace, {}, "delete", false},
      {"Menu key", {b_}, Qt::Key_Menu, {}, "menu 0 0", false},
      {"Shift+F10", {b_}, Qt::Key_F10, Qt::ShiftModifier, "menu 0 0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data_->SetSelectedNodes(c.selected);
    // NoUpdate moves the current tile to B and leaves the selection as the case has set it;
    // otherwise the case with two selected tiles would lose one.
    grid_->selectionModel()->setCurrentIndex(grid_->tiles()->index(2),
                                             QItemSelectionModel::NoUpdate);
    grid_->setFocus();
    controller_.calls.clear();
    key(c.key, c.modifiers);
    if (c.call)
      EXPECT_EQ(controller_.calls, std::vector<std::string>{c.call});
    else
      EXPECT_TRUE(controller_.calls.empty());
    // An editor that has been closed but not yet deleted can still be found as a child, so it must
    // also be visible to count as an edit.
    EXPECT_EQ(grid_->findChild<EditableTextFieldInAttachItem*>() != nullptr &&
                  grid_->findChild<EditableTextFieldInAttachItem*>()->isVisible(),
              c.editing);
    // Escape ends an edit and keeps the name.
    key(Qt::Key_Escape);
    // Closed editors wait for a deferred delete, which an ordinary round of events may leave
    // pending. Flushing it here keeps the next case from finding this editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid_->tiles()->index(2).data().toString(), QStringLiteral("B.txt"));
  }
}

// The accepted pass comes first and leaves the tile reading New.txt while the node stays B.txt,
// since the fake renames nothing. The refused pass must therefore log the old name again and end
// with the tile back at B.txt.
TEST_F(Tiles, AnEditEndsAtTheControllerAndARefusalRestoresTheName)
{
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted);
    controller_.renameAnswer = accepted;
    data_->SetSelectedNodes({b_});
    grid_->selectionModel()->setCurrentIndex(grid_->tiles()->index(2),
                                             QItemSelectionModel::NoUpdate);
    grid_->setFocus();
    controller_.calls.clear();
    ASSERT_TRUE(grid_->editName(grid_->tiles()->index(2)));
    auto* field = grid_->findChild<EditableTextFieldInAttachItem*>();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("New.txt"));
    QTest::keyClick(field, Qt::Key_Return);
    // Qt's item delegates commit on Return through a queued call, so the rename reaches the
    // controller once events have run.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller_.calls, std::vector<std::string>{"rename B.txt New.txt"});
    EXPECT_EQ(grid_->tiles()->item(2).name(), accepted ? "New.txt" : "B.txt");
  }
}

// Both the right to add and a local address are needed. The file is never created, as the fake
// controller just notes the path.
TEST_F(Tiles, DesktopDropsNeedTheRightToAddAndLocalFiles)
{
  struct Case {
    const char* what;
    bool mayAdd;
    QUrl url;
    bool accepted;
  } cases[] = {
      {"allowed local file", true, QUrl::fromLocalFile("/tmp/x.txt"), true},
      {"without the right", false, QUrl::fromLocalFile("/tmp/x.txt"), false},
      {"remote address", true, QUrl("https://example.com/x.txt"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    controller_.mayAdd = c.mayAdd;
    controller_.added.clear();
    QMimeData mime;
    mime.setUrls({c.url});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(grid_->viewport(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    // The drop is sent even after a refused enter, to show that the drop checks the right and the
    // address itself and adds nothing.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(grid_->viewport(), &drop);
    EXPECT_EQ(controller_.added.size(), c.accepted ? 1u : 0u);
  }
}

TEST_F(Tiles, TileDragsAreTakenOnlyFromThisNavigator)
{
  QMimeData mime;
  mime.setText(QStringLiteral("0\n2"));
  // Row 1 is the folder F, the one target here that the fake's ValidateDraging accepts, so a
  // refusal must come from the source check.
  const QPoint onFolder = centreOf(1);
  for (const bool fromHere : {false, true}) {
    SCOPED_TRACE(fromHere);
    // Synthetic events have no real drag source, so the check is swapped for a fixed answer. The
    // plus signs turn the lambdas into plain function pointers; without them the two branches have
    // different types and the conditional doesn't compile.
    const PortfolioDragSourceCheck previous = SetPortfolioDragSourceCheck(
        fromHere ? +[](const QDropEvent*, const QWidget*) { return true; }
                 : +[](const QDropEvent*, const QWidget*) { return false; });
    controller_.calls.clear();
    QDragEnterEvent enter(onFolder, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(grid_->viewport(), &enter);
    QDragMoveEvent move(onFolder, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(grid_->viewport(), &move);
    // The check is shared beyond this grid, so the earlier one is put back for the tests that
    // follow.
    SetPortfolioDragSourceCheck(previous);
    EXPECT_EQ(move.isAccepted(), fromHere);
    // Enter and move over the same folder together ask the controller once. A foreign drag is
    // turned away before the controller is asked at all.
    EXPECT_EQ(controller_.calls.size(), fromHere ? 1u : 0u);
  }
}
