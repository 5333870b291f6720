/*
 * Checks the panel host beside a document view: its bar of buttons, the panel area behind the
 * divider, the stored set of visible buttons and the bar's context menu. The fixture opens one
 * document in a shown window; its tests click buttons, move the divider or call the host by name,
 * then read back the current panel, the divider and the hidden buttons. A registry of the tests'
 * own answers how many documents are open, which is current and which are portfolios. The stored
 * set lives in the application's preferences, so it is removed around each test. The last two
 * tests need no host.
 */
#include "DocTabTestSupport.h"

#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/YSPrefStore.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"
#include "Panel/YSPanelRegistry.h"
#include "UIDocView/YSDocBodyController.h"
#include "UIDocView/YSSplitView.h"
#include "UIPanel/YSPanelBar.h"
#include "UIPanel/YSPanelBarMenu.h"
#include "UIPanel/YSPanelButton.h"
#include "UIPanel/YSPanelViewController.h"
#include "UITabbar/YSNavigateButton.h"
#include "UIUtil/YSElidedLabel.h"

#include "Menu/DVMenu.h"

#include <QJsonArray>
#include <QTest>
#include <QVBoxLayout>

using namespace frame_test;

namespace {

// Counts documents and answers a portfolio for the documents listed.
class CountingRegistry final : public DVDocumentRegistry {
public:
  // Takes the place of the installed registry for its own lifetime and puts the previous one back
  // at the end, so nested instances must end in reverse order.
  CountingRegistry() : previous_(DVInstallDocumentRegistry(this)) {}
  ~CountingRegistry() override { DVInstallDocumentRegistry(previous_); }

  DVDoc currentDocument() const override { return current; }
  int32_t numDocs() const override { return count; }
  DVDoc documentAt(int32_t) const override { return nullptr; }
  QString filePath(DVDoc) const override { return QString(); }
  // A document listed as a portfolio is its own package; any other document has none.
  DVDoc packageDocOf(DVDoc doc) const override { return portfolios.contains(doc) ? doc : nullptr; }
  DVDoc hostingPackageOf(DVDoc) const override { return nullptr; }

  // With one document open, closing it is the last close, the case in which the host saves its
  // buttons.
  int32_t count = 1;
  DVDoc current = nullptr;
  QList<DVDoc> portfolios;

private:
  DVDocumentRegistry* previous_;
};

// The four test panels, registered out of bar order; the first
// registration of a name stays, so every test may ask.
void registerTestPanels()
{
  // Static, so that the address handed to the registry stays valid after this function returns.
  static const _t_DVPanelHandlerRec procs{};
  for (const char* name : {"Thumbnail", "Bookmark", "Destinations", "Attachment"})
    DVAppRegisterNavigationPanel(name, name, 0, &procs, nullptr);
}

const QString kKey = QString::fromLatin1(kVisiblePanelBarButtonsKey);

// A missing key and a stored empty array both give an empty list; a test that must tell them apart
// asks the store with contains.
QStringList storedNames()
{
  QStringList names;
  for (const QJsonValue& value : YSPrefStore::application().getArray(kKey).value_or(QJsonArray()))
    names << value.toString();
  return names;
}

} // namespace

// Fixture with one open document, its view and its panel host. The host belongs to the view, so
// the pointers are good only until the base class's TearDown.
class PanelHostTest : public DocTabTest {
protected:
  void SetUp() override
  {
    // The panels, the host's maker and the cleared key must all be in place before the document
    // opens, because the host's bar is built from them.
    registerTestPanels();
    YSInstallPanelViewController();
    YSPrefStore::application().remove(kKey);
    DocTabTest::SetUp();
    doc = &openDoc(QStringLiteral("A"));
    view = qobject_cast<YSDocViewController*>(client->getDocViewController(doc));
    showWindow(900, 600);
    host = qobject_cast<YSPanelViewController*>(view->getPanelViewController());
    ASSERT_NE(host, nullptr);
  }

  void TearDown() override
  {
    // The document and window go first, while the host hook is still installed.
    DocTabTest::TearDown();
    YSPanelHostHooks::makeHost.install({});
    // Saving drops the held set; the key then goes for the next test.
    saveVisiblePanelBarButtons({});
    YSPrefStore::application().remove(kKey);
  }

  YSSplitView* split() const { return view->bodyview()->splitView(); }
  // Gives -1 if the split view has no divider position to report.
  double divider() const { return split()->getPositionOfDividerAt(0).value_or(-1); }
  // Moves the divider as a user would. The total stays the same: with sizes 300 and 600, a drag to
  // 250 sets 250 and 650. The body controller is then told directly, so that the host follows the
  // new size.
  void drag(int position)
  {
    const QList<int> sizes = split()->sizes();
    split()->setSizes({position, sizes[0] + sizes[1] - position});
    view->bodyview()->splitViewDidResizeSubviews();
    settle();
  }
  YSPanelButton* button(int index) const { return host->tabBar()->buttonAt(index); }
  // Relies on the bar's buttons standing in the order of getPanelNames. It asks isHidden, not
  // isVisible, so the answer does not depend on whether the window is on screen.
  QStringList visibleButtons() const
  {
    QStringList names;
    for (int i = 0; i < host->tabBar()->numberOfButtons(); ++i)
      if (!button(i)->isHidden())
        names << getPanelNames()[i];
    return names;
  }

  CountingRegistry documents;
  FakeDoc* doc = nullptr;
  YSDocViewController* view = nullptr;
  YSPanelViewController* host = nullptr;
};

TEST_F(PanelHostTest, BarListsRegisteredPanelsInBarOrderWithTheDefaultSetVisible)
{
  // This differs from the order of registration, so the bar must sort the names itself. The first
  // three form the default set; "Destinations", at index 3, starts hidden.
  const QStringList order{"Bookmark", "Thumbnail", "Attachment", "Destinations"};
  EXPECT_EQ(getPanelNames(), order);
  EXPECT_EQ(getDefaultVisiblePanelBarButtons(), order.mid(0, 3));
  EXPECT_FALSE(hasPanel(QStringLiteral("Comments")));
  EXPECT_TRUE(getPanelTitleByName(QStringLiteral("Comments")).isNull());
  ASSERT_EQ(host->tabBar()->numberOfButtons(), 4);
  EXPECT_EQ(button(1)->toolTip(), QStringLiteral("Thumbnail"));
  EXPECT_EQ(visibleButtons(), order.mid(0, 3));
  // The valid indexes are 0 to 3; one past either end gives null.
  EXPECT_EQ(host->tabBar()->buttonAt(4), nullptr);
  EXPECT_EQ(host->tabBar()->buttonAt(-1), nullptr);
  // Closed: only the bar shows and nothing is current.
  EXPECT_EQ(host->view()->width(), 44);
  EXPECT_TRUE(host->getCurrentPanel().isNull());
}

TEST_F(PanelHostTest, PanelAreaOpensAtTheRememberedWidth)
{
  // No width has been remembered yet, so the area opens at 300 points, the bar's 44 included.
  button(0)->click();
  settle();
  EXPECT_EQ(divider(), 300);
  EXPECT_EQ(host->getCurrentPanel(), QStringLiteral("Bookmark"));
  EXPECT_TRUE(host->isPanelVisibleWithName(QStringLiteral("Bookmark")));
  // The page takes all the room beside the bar.
  const QWidget* page = host->findPanelViewWithName(QStringLiteral("Bookmark"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->width(), host->view()->width() - 44);

  // A click on the current panel's button closes the area down to the bar, but 250 is kept as the
  // width for the next opening.
  drag(250);
  button(0)->click();
  settle();
  EXPECT_EQ(divider(), 44);
  EXPECT_TRUE(host->getCurrentPanel().isNull());
  EXPECT_FALSE(button(0)->isChecked());

  button(0)->click();
  settle();
  EXPECT_EQ(divider(), 250);
  EXPECT_EQ(host->getPanelWidth(), 250);

  // Another button switches panels without closing.
  button(1)->click();
  settle();
  EXPECT_EQ(host->getCurrentPanel(), QStringLiteral("Thumbnail"));
  EXPECT_EQ(divider(), 250);

  // 44 is the width of the bar alone and would leave no room for a panel, so the call changes
  // nothing.
  host->setPanelWidth(44);
  EXPECT_EQ(divider(), 250);
  host->setPanelWidth(200);
  EXPECT_EQ(divider(), 200);
  EXPECT_EQ(host->dividerPosition(), 200.0);
}

TEST_F(PanelHostTest, DraggingTheDividerOpenOpensTheLastSelectedPanelElseTheFirst)
{
  // No panel was selected before, so the first one opens.
  drag(200);
  EXPECT_EQ(host->getCurrentPanel(), QStringLiteral("Bookmark"));
  button(1)->click();
  // Dragging back to the bar's width closes the panel, but the choice of "Thumbnail" is remembered
  // for the next drag.
  drag(44);
  EXPECT_TRUE(host->getCurrentPanel().isNull());
  drag(200);
  EXPECT_EQ(host->getCurrentPanel(), QStringLiteral("Thumbnail"));

  host->hidePanels();
  settle();
  EXPECT_TRUE(host->getCurrentPanel().isNull());
  EXPECT_EQ(divider(), 44);
}

TEST_F(PanelHostTest, ShowingAPanelByNameShowsItsHiddenButtonAndMakesThePanelOnce)
{
  ASSERT_TRUE(button(3)->isHidden());
  // Finding a panel does not make it, so the answer is null until the panel is first shown.
  EXPECT_EQ(host->findPanelViewWithName(QStringLiteral("Destinations")), nullptr);
  host->showPanelWithName(QStringLiteral("Destinations"));
  settle();
  EXPECT_FALSE(button(3)->isHidden());
  EXPECT_EQ(host->getCurrentPanel(), QStringLiteral("Destinations"));
  EXPECT_EQ(divider(), 300);
  QWidget* panel = host->getPanelViewWithName(QStringLiteral("Destinations"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(host->findPanelViewWithName(QStringLiteral("Destinations")), panel);

  // An unregistered name leaves the current panel alone and creates no view.
  host->showPanelWithName(QStringLiteral("Comments"));
  EXPECT_EQ(host->getCurrentPanel(), QStringLiteral("Destinations"));
  EXPECT_EQ(host->getPanelViewWithName(QStringLiteral("Comments")), nullptr);
}

TEST_F(PanelHostTest, ANarrowPanelShortensItsTitleAtTheEnd)
{
  host->showPanelWithName(QStringLiteral("Destinations"));
  settle();
  // Leaves 120 - 44 = 76 points beside the bar, too few for the whole title.
  drag(120);
  YSElidedLabel* title = nullptr;
  // text() still returns the full title when the label is shortened, so it serves to find the
  // label; shownText() is what is drawn.
  for (YSElidedLabel* label : host->view()->findChildren<YSElidedLabel*>())
    if (label->text() == QStringLiteral("Destinations") && label->isVisible())
      title = label;
  ASSERT_NE(title, nullptr);
  const QString shown = title->shownText();
  EXPECT_TRUE(shown.startsWith(u'D')) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
}

TEST_F(PanelHostTest, OnlyTheLastCloseSavesTheVisibleButtons)
{
  // Makes the visible set differ from the default: "Destinations" comes in and "Thumbnail" goes
  // out.
  host->showPanelWithName(QStringLiteral("Destinations"));
  button(1)->hide();

  // While another document is open, closing this one must write nothing, so the key itself must be
  // absent.
  documents.count = 2;
  host->onClose();
  EXPECT_FALSE(YSPrefStore::application().contains(kKey));

  documents.count = 1;
  host->onClose();
  const QStringList saved{"Bookmark", "Attachment", "Destinations"};
  EXPECT_EQ(storedNames(), saved);
  EXPECT_EQ(getInitVisiblePanelBarButtons(false), saved);

  // A portfolio never keeps its attachment button.
  documents.portfolios << doc->dvDoc();
  // The attachment button is still visible in the bar; it is left out only when the names are
  // saved.
  host->onClose();
  EXPECT_EQ(storedNames(), (QStringList{"Bookmark", "Destinations"}));

  // A host whose view never loaded has no buttons: the stored set stays.
  YSPanelViewController unloaded;
  unloaded.onClose();
  EXPECT_EQ(storedNames(), (QStringList{"Bookmark", "Destinations"}));
}

TEST_F(PanelHostTest, ContextMenuShowsHidesAndResetsButtonsOfTheActiveDocument)
{
  // The menu procedures take the button's position in their data pointer, as a number and not as
  // an address.
  const auto at = [](int position) { return reinterpret_cast<void*>(intptr_t(position)); };
  // Without an active document the procedures answer yes and do nothing.
  EXPECT_TRUE(PanelButtonMarked(at(3)));
  PanelButtonExecute(at(3));
  EXPECT_TRUE(button(3)->isHidden());

  documents.current = doc->dvDoc();
  // The procedures are not given a host; they work on the active one, which the next line confirms
  // before anything is changed.
  QApplication::setActiveWindow(window.data());
  ASSERT_EQ(activePanelHost(), host);
  EXPECT_FALSE(PanelButtonMarked(at(3)));
  // The call toggles: a hidden button is shown and its panel opened, a visible one is hidden.
  PanelButtonExecute(at(3));
  settle();
  EXPECT_FALSE(button(3)->isHidden());
  EXPECT_EQ(host->getCurrentPanel(), QStringLiteral("Destinations"));
  // Hiding the open panel's button closes it.
  PanelButtonExecute(at(3));
  EXPECT_TRUE(button(3)->isHidden());
  EXPECT_TRUE(host->getCurrentPanel().isNull());
  // A position past the bar does nothing.
  PanelButtonExecute(at(9));
  EXPECT_FALSE(PanelButtonMarked(at(9)));

  // Sets up both things that a reset must undo: an open panel and a default button that is hidden.
  host->showPanelWithName(QStringLiteral("Bookmark"));
  button(1)->hide();
  PanelButtonReset(nullptr);
  settle();
  EXPECT_EQ(visibleButtons(), getDefaultVisiblePanelBarButtons());
  EXPECT_TRUE(host->getCurrentPanel().isNull());
  EXPECT_EQ(divider(), 44);

  // The portfolio's menu leaves out the attachment item.
  EXPECT_TRUE(PanelButtonVisible(at(2)));
  // The answer changes as soon as the document counts as a portfolio, with no new host or bar.
  // Position 2 is "Attachment"; position 1 is unaffected.
  documents.portfolios << doc->dvDoc();
  EXPECT_FALSE(PanelButtonVisible(at(2)));
  EXPECT_TRUE(PanelButtonVisible(at(1)));
  _t_DVMenu menu = createPanelBarContextMenu();
  EXPECT_EQ(DVMenuGetNumMenuItems(menu), 6);
  // The test made the menu, so it also has to release it.
  DVMenuRelease(menu);
}

TEST(PanelBar, ArrowsScrollTwelveButtonsByStepsAndGoWhenAllFit)
{
  YSPanelBar bar(44);
  for (int i = 0; i < 12; ++i)
    bar.addButton(new YSPanelButton(QSizeF(44, 48)));
  // The strip, the arrows and the 1-point gaps between them.
  bar.resize(44, 400 + 1 + 15 + 1 + 15);
  bar.show();
  QApplication::processEvents();
  bar.layoutPass();
  QApplication::processEvents();
  ASSERT_TRUE(bar.arrowsShown());
  // Twelve buttons of 48 points make 576; the other 22 are the 11 gaps of 2 points between them.
  ASSERT_EQ(bar.clipView()->documentLength(), 598);
  ASSERT_EQ(bar.clipView()->boundsLength(), 400);
  EXPECT_FALSE(bar.navUp()->isEnabled());
  EXPECT_TRUE(bar.navDown()->isEnabled());
  // A step is 45 points, and the row can move by 598 - 400 = 198 at most, so the fifth step ends
  // at 198 instead of 225.
  for (double expected : {45.0, 90.0, 135.0, 180.0, 198.0}) {
    bar.navDown()->click();
    EXPECT_EQ(bar.clipView()->boundsOrigin(), expected);
  }
  EXPECT_FALSE(bar.navDown()->isEnabled());
  // Back from 198 the steps give 153, 108, 63, 18 and then 0, not a negative origin.
  for (int i = 0; i < 5; ++i)
    bar.navUp()->click();
  EXPECT_EQ(bar.clipView()->boundsOrigin(), 0);

  // Selection stays inside the bar.
  bar.selectButtonAt(2);
  // The last index is 11, so this call and the next are ignored and button 2 stays selected.
  bar.selectButtonAt(12);
  bar.selectButtonAt(-1);
  EXPECT_EQ(bar.selectedButton(), bar.buttonAt(2));
  YSPanelButton stranger(QSizeF(44, 48));
  // Unlike an index out of range, a button that is not in the bar clears the selection.
  EXPECT_EQ(bar.selectButton(&stranger), -1);
  EXPECT_EQ(bar.selectedButton(), nullptr);

  // 700 points hold the whole row of 598, so the arrows have to go.
  bar.resize(44, 700);
  QApplication::processEvents();
  bar.layoutPass();
  EXPECT_FALSE(bar.arrowsShown());
}

TEST(PanelBar, AFocusedButtonShowsItsRingTwoPointsInsideOnlyWhileNavigating)
{
  KeyboardNavigationWindow window;
  auto* box = new QVBoxLayout(&window);
  auto* button = new YSPanelButton(QSizeF(44, 48));
  box->addWidget(button);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  button->setFocus();
  // The ring's colour just inside the left edge, half way down.
  const auto ringShown = [button] {
    const QImage image = button->grab().toImage();
    const QColor ring = button->palette().color(QPalette::Highlight);
    // One point in from the left edge: column 1 at pixel ratio 1, column 2 at ratio 2.
    const QColor pixel = image.pixelColor(int(image.devicePixelRatio()), image.height() / 2);
    // The three channel differences together must stay under 60, which allows for a blended edge
    // but not for another colour.
    return qAbs(pixel.red() - ring.red()) + qAbs(pixel.green() - ring.green()) +
               qAbs(pixel.blue() - ring.blue()) <
           60;
  };
  // The button already has the focus here, so only the navigation setting keeps the ring away.
  EXPECT_FALSE(ringShown());
  window.setNavigationEnabled(true);
  EXPECT_TRUE(ringShown());
  button->clearFocus();
  EXPECT_FALSE(ringShown());
}
