// The properties inspector with two fake sheet types: what it shows, what it
// keeps across shows, what it ignores, and that the sheets' views and data
// are freed by their handlers only, once.
#include "Common/StringConv.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/YSAppearance.h"
#include "Dialog/YSPropertyDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <folvane/du.h>

#include <memory>
#include <vector>

namespace {

// A sheet's data: its pages, owned here, and what the inspector asked.
struct Sheet {
  // Runs parallel to titles: index i in both describes one page. The handlers index them without a
  // range check, so a test that adds a page has to add to both.
  std::vector<QWidget*> views;
  std::vector<QString> titles;
  int disabled = 0;
  // Starts as protected, which is why the lock button is expected to be checked at first.
  DUBool isProtected = 1;
  int protectCalls = 0;
};

// The handlers are plain functions, so what they count across sheets lives in globals. SetUp()
// resets them and TearDown() compares them.
int gCreated = 0;
int gDestroyed = 0;
// Views still inside the inspector when their handler frees them.
int gHeldAtDestroy = 0;
// A QPointer turns null when its widget is deleted, so TearDown() can find leaked views without
// touching freed memory.
std::vector<QPointer<QWidget>> gAllViews;

QWidget* newView(const QString& name)
{
  // Created without a parent, so no Qt parent deletes it unless the inspector takes it and fails
  // to give it back.
  auto* view = new QWidget;
  view->setObjectName(name);
  gAllViews.emplace_back(view);
  return view;
}

void* create(void*)
{
  ++gCreated;
  auto* sheet = new Sheet;
  for (const char* title : {"General", "Advanced"}) {
    sheet->views.push_back(newView(QLatin1String(title)));
    sheet->titles.push_back(QLatin1String(title));
  }
  return sheet;
}

void destroy(void* data)
{
  ++gDestroyed;
  auto* sheet = static_cast<Sheet*>(data);
  // The handler frees its views: a view Qt already deleted would be freed
  // twice here.
  for (QWidget* view : sheet->views) {
    // A view that still has a parent here was not released by the inspector before it called the
    // handler. This has to be read before the delete.
    gHeldAtDestroy += view->parent() != nullptr;
    delete view;
  }
  delete sheet;
}

void getTitle(void*, DUText title)
{
  ASTextSetString(title, QStringLiteral("Sheet"));
}

int32_t pageCount(void* data)
{
  // Taken from the vector on each call, so a test can add a page after the sheet was created.
  return static_cast<int32_t>(static_cast<Sheet*>(data)->views.size());
}

void* pageWindow(void* data, int32_t index)
{
  return static_cast<Sheet*>(data)->views[static_cast<std::size_t>(index)];
}

void pageTitle(void* data, int32_t index, DUText title)
{
  ASTextSetString(title, static_cast<Sheet*>(data)->titles[static_cast<std::size_t>(index)]);
}

void disablePage(void* data, int32_t)
{
  // The index is ignored: one count per call is enough to tell that every page was reached.
  ++static_cast<Sheet*>(data)->disabled;
}

void setProtected(void* data, DUBool on)
{
  auto* sheet = static_cast<Sheet*>(data);
  sheet->isProtected = on;
  ++sheet->protectCalls;
}

DUBool isProtected(void* data)
{
  return static_cast<Sheet*>(data)->isProtected;
}

constexpr char kPlain[] = "TestSheetPlain";
constexpr char kGuarded[] = "TestSheetGuarded";

_t_DVPropertyHandlerRec plainProcs()
{
  // Value initialization leaves the entries not set here null, so the plain type has no protection
  // handlers.
  _t_DVPropertyHandlerRec procs{};
  procs.Create = &create;
  procs.Destroy = &destroy;
  procs.GetTitle = &getTitle;
  procs.GetPageCount = &pageCount;
  procs.GetPageWindow = &pageWindow;
  procs.GetPageTitle = &pageTitle;
  procs.DisablePageWindow = &disablePage;
  return procs;
}

void registerOnce()
{
  // SetUp() runs for each test, while the registration is meant to happen once per process.
  static bool done = false;
  if (done)
    return;
  done = true;
  _t_DVPropertyHandlerRec procs = plainProcs();
  DVAppRegisterPropertyHandler(kPlain, &procs);
  // The same record is extended for the guarded type, so the plain one has to be registered before
  // this. The setter goes in slot 0 and the getter in slot 1.
  procs.first = reinterpret_cast<void*>(uintptr_t{1});
  procs.unnamed[0] = reinterpret_cast<void*>(&setProtected);
  procs.unnamed[1] = reinterpret_cast<void*>(&isProtected);
  DVAppRegisterPropertyHandler(kGuarded, &procs);
}

DUAtom atom(const char* type)
{
  return DUAtomFromString(type);
}

QStringList tabTitles(const QTabWidget* tabs)
{
  QStringList titles;
  for (int i = 0; i < tabs->count(); ++i)
    titles << tabs->tabText(i);
  return titles;
}

class PropertyDlg : public testing::Test {
protected:
  void SetUp() override
  {
    registerOnce();
    gCreated = gDestroyed = gHeldAtDestroy = 0;
    gAllViews.clear();
    dlg = std::make_unique<YSPropertyDlg>();
  }
  void TearDown() override
  {
    // The inspector has to go first, because destroying it is what runs the remaining Destroy
    // handlers. If a test has already released it, this does nothing.
    dlg.reset();
    EXPECT_EQ(gCreated, gDestroyed);
    EXPECT_EQ(gHeldAtDestroy, 0);
    for (const QPointer<QWidget>& view : gAllViews)
      EXPECT_TRUE(view.isNull());
  }
  // Returns the object create() made for the type. Asking creates it if needed, so a test can
  // change a sheet before it is first shown.
  Sheet* sheet(const char* type) { return static_cast<Sheet*>(dlg->getState(atom(type))); }

  std::unique_ptr<YSPropertyDlg> dlg;
};

} // namespace

TEST_F(PropertyDlg, ShowsTheTypesPagesAsTabs)
{
  // The fixture's inspector is found, not a second one made. With false the call never creates
  // one, as the null answer after the locked test's cleanup shows.
  EXPECT_EQ(GetPropertyDlg(nullptr, false), dlg.get());
  dlg->showProperty(atom(kPlain), true);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Sheet"));
  EXPECT_EQ(tabTitles(dlg->tabView()), (QStringList{"General", "Advanced"}));
  EXPECT_TRUE(dlg->btnLock()->isHidden());
  // Only the shown type has data; the guarded one is registered but not yet created.
  EXPECT_EQ(gCreated, 1);

  dlg->showProperty(atom(kGuarded), true);
  EXPECT_EQ(dlg->curType(), atom(kGuarded));
  EXPECT_EQ(dlg->tabView()->widget(0), sheet(kGuarded)->views[0]);
  // Switching types has to take the old pages out of the tab widget without deleting them, since
  // their sheet still owns them.
  EXPECT_EQ(sheet(kPlain)->views[0]->parent(), nullptr);
  EXPECT_FALSE(dlg->btnLock()->isHidden());
  EXPECT_TRUE(dlg->btnLock()->isChecked());
  dlg->btnLock()->click();
  // One click makes exactly one setter call, which turns the initial 1 into 0.
  EXPECT_EQ(sheet(kGuarded)->protectCalls, 1);
  EXPECT_EQ(sheet(kGuarded)->isProtected, 0);
}

TEST_F(PropertyDlg, IgnoresUnknownTypesAndHiddenRefreshes)
{
  dlg->showProperty(atom("TestSheetNobodyRegistered"), true);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->tabView()->count(), 0);

  // With false the call only refreshes. A hidden inspector stays hidden and does not even create
  // the sheet's data.
  dlg->showProperty(atom(kPlain), false);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->tabView()->count(), 0);
  EXPECT_EQ(gCreated, 0);

  dlg->showProperty(atom(kPlain), true);
  // Once the inspector is visible, the same kind of call does switch the type.
  dlg->showProperty(atom(kGuarded), false);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->curType(), atom(kGuarded));
}

TEST_F(PropertyDlg, AReplacedPageKeepsTheOtherTabs)
{
  Sheet* data = sheet(kPlain);
  data->views.push_back(newView(QStringLiteral("Third")));
  data->titles.push_back(QStringLiteral("Third"));
  dlg->showProperty(atom(kPlain), true);
  // The selected tab lies behind the one about to be replaced, so a removal that is not made up
  // for by an insertion at the same place would shift the selection.
  dlg->tabView()->setCurrentIndex(2);
  QWidget* first = data->views[0];
  QWidget* old = data->views[1];
  QWidget* replacement = newView(QStringLiteral("New"));
  data->views[1] = replacement;
  data->titles[1] = QStringLiteral("New");

  dlg->showProperty(atom(kPlain), false);
  EXPECT_EQ(old->parent(), nullptr);
  // The sheet no longer lists this view, so destroy() will not free it and the test has to.
  delete old;
  EXPECT_EQ(tabTitles(dlg->tabView()), (QStringList{"General", "New", "Third"}));
  EXPECT_EQ(dlg->tabView()->widget(0), first);
  EXPECT_EQ(dlg->tabView()->widget(1), replacement);
  EXPECT_EQ(dlg->tabView()->currentIndex(), 2);
}

TEST_F(PropertyDlg, AStoredPagePastTheEndSelectsTheFirstTab)
{
  dlg->setPropertyCurPage(atom(kPlain), 1);
  dlg->showProperty(atom(kPlain), true);
  EXPECT_EQ(dlg->tabView()->currentIndex(), 1);
  // With two pages the valid indexes are 0 and 1, so 5 falls back to 0.
  dlg->setPropertyCurPage(atom(kPlain), 5);
  dlg->showProperty(atom(kPlain), true);
  EXPECT_EQ(dlg->tabView()->currentIndex(), 0);
}

TEST_F(PropertyDlg, TheUsersTabIsRememberedPerType)
{
  dlg->showProperty(atom(kPlain), true);
  QTabBar* bar = dlg->tabView()->tabBar();
  // A real click on the tab, not setCurrentIndex(), so the choice arrives the way a user makes it.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(dlg->tabView()->currentIndex(), 1);
  dlg->showProperty(atom(kGuarded), true);
  // The guarded type has no stored page and starts at 0, untouched by the choice made for the
  // plain type.
  EXPECT_EQ(dlg->tabView()->currentIndex(), 0);
  dlg->showProperty(atom(kPlain), true);
  EXPECT_EQ(dlg->tabView()->currentIndex(), 1);
}

TEST_F(PropertyDlg, DisableReachesEveryPage)
{
  dlg->showProperty(atom(kGuarded), true);
  dlg->disable();
  EXPECT_FALSE(dlg->btnLock()->isEnabled());
  // One call for each of the two pages.
  EXPECT_EQ(sheet(kGuarded)->disabled, 2);
}

TEST_F(PropertyDlg, ALockedInspectorIgnoresTheViewerCalls)
{
  // The viewer layer's calls reach the instance the factory answers.
  YSPropertyDlg* raw = dlg.release();
  // The factory only looks up the existing inspector. The fixture gave up its ownership above,
  // because putting the previous factory back frees the inspector and TearDown() would otherwise
  // free it again.
  const DVPropertyInspectorFactory previous = DVInstallPropertyInspectorFactory(
      [] { return static_cast<DVPropertyInspector*>(GetPropertyDlg(nullptr, false)); });
  ASSERT_EQ(DVDocGetDVProperty(nullptr, kPlain), raw->getState(atom(kPlain)));

  // The call answers the former state: 0 here, and 1 when the lock is taken off below.
  EXPECT_EQ(DVDocLockProperty(nullptr, 1), 0);
  DVDocShowProperty(nullptr, kPlain, 1);
  DVDocSetPropertyCurPage(nullptr, kPlain, 1);
  DVDocDisableProperty(nullptr);
  EXPECT_FALSE(raw->isVisible());
  EXPECT_EQ(static_cast<Sheet*>(raw->getState(atom(kPlain)))->disabled, 0);

  EXPECT_EQ(DVDocLockProperty(nullptr, 0), 1);
  DVDocShowProperty(nullptr, kPlain, 1);
  EXPECT_TRUE(raw->isVisible());
  // Page 1 was requested while locked. That request was dropped, not postponed, so the first tab
  // is selected.
  EXPECT_EQ(raw->tabView()->currentIndex(), 0);
  // Dropping the factory's inspector frees it.
  DVInstallPropertyInspectorFactory(previous);
  EXPECT_EQ(GetPropertyDlg(nullptr, false), nullptr);
}

TEST_F(PropertyDlg, ClosingTheShownDocumentHidesAndKeepsTheData)
{
  // A made-up handle that only has to be the same in setDoc() and docDidClose().
  auto* shown = reinterpret_cast<DVDoc>(uintptr_t{0x10});
  dlg->setDoc(shown);
  dlg->showProperty(atom(kPlain), true);
  Sheet* data = sheet(kPlain);
  dlg->docDidClose(shown);
  EXPECT_FALSE(dlg->isVisible());
  // The same pointer, so the data was kept and not created anew.
  EXPECT_EQ(sheet(kPlain), data);
  EXPECT_EQ(gDestroyed, 0);
  EXPECT_EQ(dlg->tabView()->count(), 2);
}

TEST_F(PropertyDlg, EscapeClosesLikeTheCloseButton)
{
  dlg->showProperty(atom(kPlain), true);
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
}

TEST_F(PropertyDlg, ATypeRegisteredLaterIsShownToo)
{
  // On the first run the inspector already exists when the type is registered, so it cannot rely
  // on a list of types taken at construction.
  static bool registered = false;
  if (!registered) {
    registered = true;
    const _t_DVPropertyHandlerRec procs = plainProcs();
    DVAppRegisterPropertyHandler("TestSheetLate", &procs);
  }
  dlg->showProperty(atom("TestSheetLate"), true);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->tabView()->count(), 2);
}

TEST_F(PropertyDlg, AShownInspectorTakesTheMainWindowsAppearance)
{
  // Both appearances are tried, so a fixed default cannot pass.
  for (const YSAppearance main : {YSAppearance::Dark, YSAppearance::Light}) {
    QWidget mainWindow;
    mainWindow.show();
    YSSetWindowAppearance(&mainWindow, main);
    QApplication::setActiveWindow(&mainWindow);
    dlg->showProperty(atom(kPlain), true);
    EXPECT_EQ(YSGetWindowAppearance(dlg.get()), main);
    // Hidden so that the next pass shows it afresh beside a new main window.
    dlg->hide();
  }
}
