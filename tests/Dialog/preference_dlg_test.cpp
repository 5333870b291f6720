// The preferences window over fake registered pages: where it opens, which
// page a row shows, a page that refuses to be left, what OK stores, the
// keys and the close box, and a fresh set of views per window.
#include "DialogTestSupport.h"

#include "Common/StringConv.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSPrefPages.h"
#include "Dialog/YSPreferenceDlg.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"

#include <folvane/du.h>

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace dialog_test;

namespace {

// What the fake pages were asked, by page name (the view's object name).
struct PageCalls {
  // Filled in the order of the calls and with repeats kept, so a page made twice appears twice.
  std::vector<std::string> created;
  std::vector<std::string> checked;
  std::vector<std::string> updated;
  std::vector<QWidget*> views;
  // A page that is not listed does not refuse: looking it up adds it with the value false.
  std::map<std::string, bool> refuses;
};
// Global because the page handlers are plain functions. SetUp clears it, so a test sets its
// refusals after that.
PageCalls gCalls;

// Needs a live view made by create(), as the pointer is used without a null check.
std::string nameOf(void* view)
{
  return static_cast<QWidget*>(view)->objectName().toStdString();
}

// The handler is not told which page it makes, so the name is a template argument and each page
// gets a function of its own.
template <const char* Name> void* create(void*)
{
  auto* view = new QWidget;
  view->setObjectName(QLatin1String(Name));
  gCalls.created.emplace_back(Name);
  gCalls.views.push_back(view);
  return view;
}

// Recorded before the answer is given, so a refusal counts as a check too. 0 keeps the window on
// the page.
DUBool check(void* view)
{
  gCalls.checked.push_back(nameOf(view));
  return gCalls.refuses[nameOf(view)] ? 0 : 1;
}

DUBool update(void* view)
{
  gCalls.updated.push_back(nameOf(view));
  return 1;
}

// A page whose view cannot be made.
void* createNothing(void*)
{
  gCalls.created.emplace_back("nothing");
  return nullptr;
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char kStartup[] = "Startup";
constexpr char kDisplay[] = "PageDisplay";
constexpr char kFirst[] = "First";
constexpr char kSecond[] = "Second";

// The title and the handler record live only until this function returns.
void addPage(const char* type, const char* page, void* (*make)(void*))
{
  const _t_DVPrefPageHandler handler{make, &check, &update, nullptr};
  DUText title = ASTextFromString(QString::fromLatin1(page));
  DVAppRegisterPrefsPage(type, page, title, &handler);
  DUTextDestroy(title);
}

void addType(const char* type)
{
  DUText title = ASTextFromString(QString::fromLatin1(type));
  DVAppRegisterPrefsType(type, title);
  DUTextDestroy(title);
}

// Registrations last for the process; each is made once.
void registerFakes()
{
  // The order matters to the tests: PageDisplay has to follow Startup for the arrow keys, and
  // First has to lead its type for the click on the type row.
  addType("General");
  addPage("General", kStartup, &create<kStartup>);
  addPage("General", kDisplay, &create<kDisplay>);
  addPage("General", "Broken", &createNothing);
  addType("Other");
  addPage("Other", kFirst, &create<kFirst>);
  addPage("Other", kSecond, &create<kSecond>);
  // A type without pages, so that the outline also holds a row with nothing beneath it.
  addType("Empty");
}

class PreferenceWindow : public testing::Test {
protected:
  void SetUp() override
  {
    registerFakes();
    gCalls = {};
    YSDVPrefs& prefs = YSDVPrefs::shared();
    // The preferences are shared by the whole process, and showing a page changes them, so
    // TearDown puts the old values back.
    savedType_ = prefs.prefsType;
    savedSubType_ = prefs.prefsSubType;
  }
  void TearDown() override
  {
    YSDVPrefs& prefs = YSDVPrefs::shared();
    prefs.prefsType = savedType_;
    prefs.prefsSubType = savedSubType_;
  }
  // Call this before the dialog is made; it sets which page the window opens on.
  static void remember(const char* type, const char* subType)
  {
    YSDVPrefs::shared().prefsType = QLatin1String(type);
    YSDVPrefs::shared().prefsSubType = QLatin1String(subType);
  }
  // The titles of the selected row and of its parent row.
  static QStringList selection(YSPreferenceDlg& dlg)
  {
    // Gives type then page, such as General, Startup, and an empty list when nothing is selected.
    // For a selected type row the first title is empty, since it has no parent row.
    QStringList titles;
    for (const QModelIndex& row : dlg.outlineView()->selectionModel()->selectedIndexes())
      titles << row.parent().data().toString() << row.data().toString();
    return titles;
  }
  // Without a page title the type's own row is returned. An unknown title gives an invalid index.
  static QModelIndex row(YSPreferenceDlg& dlg, const QString& type, const QString& page = {})
  {
    QAbstractItemModel* model = dlg.outlineView()->model();
    for (int i = 0; i < model->rowCount(); ++i) {
      const QModelIndex typeRow = model->index(i, 0);
      if (typeRow.data().toString() != type)
        continue;
      if (page.isEmpty())
        return typeRow;
      for (int j = 0; j < model->rowCount(typeRow); ++j)
        if (model->index(j, 0, typeRow).data().toString() == page)
          return model->index(j, 0, typeRow);
    }
    return {};
  }
  static void click(YSPreferenceDlg& dlg, const QModelIndex& index)
  {
    QTreeView* view = dlg.outlineView();
    // The row is scrolled into view first, since visualRect is relative to the viewport and a row
    // outside it could not be hit. The click goes to the viewport because that is the widget that
    // receives an item view's mouse events.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(index).center());
  }
  // The object name of the view on display, which create() set to the page name, or an empty
  // string when there is none.
  static QString shown(YSPreferenceDlg& dlg)
  {
    return dlg.shownView() ? dlg.shownView()->objectName() : QString();
  }

private:
  QString savedType_;
  QString savedSubType_;
};

} // namespace

TEST_F(PreferenceWindow, OpensOnTheRememberedPageAndStartsAtGeneralStartup)
{
  // An empty store remembers General / Startup.
  YSDVPrefs::shared().load();
  EXPECT_EQ(YSDVPrefs::shared().prefsType, QStringLiteral("General"));
  EXPECT_EQ(YSDVPrefs::shared().prefsSubType, QStringLiteral("Startup"));

  struct Case {
    const char* type;
    const char* subType;
    QStringList selected;
    QString page;
  } cases[] = {
      {"General", "Startup", {"General", "Startup"}, "Startup"},
      {"Other", "Second", {"Other", "Second"}, "Second"},
      // A type no longer registered, or a page gone from its type: nothing
      // chosen, nothing shown.
      {"Gone", "Startup", {}, QString()},
      {"Other", "Gone", {}, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "/" + c.subType);
    // Cleared for each case so that the count of pages made below covers this window only.
    gCalls = {};
    remember(c.type, c.subType);
    YSPreferenceDlg dlg;
    DialogRunner runner;
    QStringList selected;
    QString page;
    bool timer = false;
    runner.steps.push_back({"YSPreferenceDlg", [&](QDialog& d) {
                              selected = selection(dlg);
                              page = shown(dlg);
                              // Read inside the run and again after it, because the timer has to
                              // stop when the window closes.
                              timer = dlg.timerActive();
                              if (QString::fromLatin1(c.type) == QLatin1String("General"))
                                saveScreenshot(&d, QStringLiteral("preferences"));
                            }});
    EXPECT_EQ(dlg.runModal(), 0);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(page, c.page);
    EXPECT_TRUE(timer) << "the column follows its rows while the window runs";
    EXPECT_FALSE(dlg.timerActive());
    // Pages are made on demand: opening on one page makes that one and no other.
    EXPECT_EQ(gCalls.created.size(), c.page.isEmpty() ? 0u : 1u);
    // Nothing was shown, so nothing new is remembered.
    EXPECT_EQ(YSDVPrefs::shared().prefsType, QLatin1String(c.type));
  }
}

TEST_F(PreferenceWindow, ATypeRowShowsItsFirstPageAndRemembersIt)
{
  remember("General", "Startup");
  YSPreferenceDlg dlg;
  DialogRunner runner;
  QString page;
  runner.steps.push_back({"YSPreferenceDlg", [&](QDialog&) {
                            // A type row has no view of its own, so choosing it shows the first
                            // page registered under it.
                            click(dlg, row(dlg, "Other"));
                            page = shown(dlg);
                          }});
  EXPECT_EQ(dlg.runModal(), 0);
  EXPECT_EQ(page, QStringLiteral("First"));
  // Remembered even though the window was cancelled.
  EXPECT_EQ(YSDVPrefs::shared().prefsType, QStringLiteral("Other"));
  EXPECT_EQ(YSDVPrefs::shared().prefsSubType, QStringLiteral("First"));
}

TEST_F(PreferenceWindow, ArrowKeysWalkTheOutlineAndEachPageIsMadeOnce)
{
  remember("General", "Startup");
  YSPreferenceDlg dlg;
  DialogRunner runner;
  QStringList pages;
  runner.steps.push_back({"YSPreferenceDlg", [&](QDialog&) {
                            QTreeView* view = dlg.outlineView();
                            view->setFocus();
                            QTest::keyClick(view, Qt::Key_Down);
                            pages << shown(dlg);
                            QTest::keyClick(view, Qt::Key_Up);
                            pages << shown(dlg);
                            QTest::keyClick(view, Qt::Key_Down);
                            pages << shown(dlg);
                            // Return pressed in the outline counts as OK, so the run answers 1.
                            QTest::keyClick(view, Qt::Key_Return);
                          }});
  EXPECT_EQ(dlg.runModal(), 1);
  EXPECT_EQ(pages, (QStringList{"PageDisplay", "Startup", "PageDisplay"}));
  // PageDisplay was shown twice but made once; its view is kept for the return visit.
  EXPECT_EQ(gCalls.created, (std::vector<std::string>{"Startup", "PageDisplay"}));
  // OK checks the page shown and stores every page made, in creation order.
  EXPECT_EQ(gCalls.updated, (std::vector<std::string>{"Startup", "PageDisplay"}));
}

TEST_F(PreferenceWindow, ARefusingPageKeepsTheSelectionAndBlocksOkButCancelCloses)
{
  remember("General", "PageDisplay");
  // Set after SetUp has cleared the record, and before the window opens on this page.
  gCalls.refuses["PageDisplay"] = true;
  YSPreferenceDlg dlg;
  DialogRunner runner;
  QStringList afterClick, afterKey;
  bool openAfterOk = false;
  runner.steps.push_back({"YSPreferenceDlg", [&](QDialog& d) {
                            // Three attempts to get past the page follow: a click on another row,
                            // an arrow key and OK. Each of them has to ask the page first.
                            click(dlg, row(dlg, "Other", "Second"));
                            afterClick = selection(dlg) << shown(dlg);
                            QTreeView* view = dlg.outlineView();
                            view->setFocus();
                            QTest::keyClick(view, Qt::Key_Up);
                            // The current row is read as well, since in an item view it can move
                            // away from the selection.
                            afterKey = selection(dlg)
                                       << shown(dlg) << view->currentIndex().data().toString();
                            clickWidget(d.findChild<QWidget*>(QStringLiteral("okButton")));
                            openAfterOk = d.isVisible();
                            // Escape closes the window although the page still refuses to be left.
                            pressKey(&d, Qt::Key_Escape);
                          }});
  EXPECT_EQ(dlg.runModal(), 0);
  // The titles of the type and the page row, followed by the name of the page on display.
  const QStringList stayed{"General", "PageDisplay", "PageDisplay"};
  EXPECT_EQ(afterClick, stayed);
  EXPECT_EQ(afterKey, QStringList(stayed) << "PageDisplay");
  EXPECT_TRUE(openAfterOk);
  EXPECT_TRUE(gCalls.updated.empty());
  // Second was never made, so the refusal is settled before the next page is built.
  EXPECT_EQ(gCalls.created, std::vector<std::string>{"PageDisplay"});
  // At least one check for each of the three attempts; more are allowed.
  EXPECT_GE(gCalls.checked.size(), 3u);
}

TEST_F(PreferenceWindow, OkStoresOnlyTheShownPagesAndNoPageIsAskedOnCancelOrClose)
{
  struct Case {
    const char* how;
    int answer;
    // Only First is made in these windows, so it is all that OK can store, and the other ways out
    // store nothing.
    std::vector<std::string> updated;
  } cases[] = {
      {"ok", 1, {"First"}},
      {"cancel", 0, {}},
      {"close", YSPreferenceDlg::kClosedResult, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    gCalls = {};
    remember("Other", "First");
    YSPreferenceDlg dlg;
    DialogRunner runner;
    runner.steps.push_back({"YSPreferenceDlg", [&](QDialog& d) {
                              // Made a std::string so that == compares the text and not the
                              // pointers.
                              const std::string how = c.how;
                              if (how == "ok")
                                clickWidget(d.findChild<QWidget*>(QStringLiteral("okButton")));
                              else if (how == "cancel")
                                clickWidget(d.findChild<QWidget*>(QStringLiteral("cancelButton")));
                              else
                                d.close();
                            }});
    EXPECT_EQ(dlg.runModal(), c.answer);
    EXPECT_EQ(gCalls.updated, c.updated);
    EXPECT_TRUE(gCalls.checked.size() <= 1u);
  }
}

TEST_F(PreferenceWindow, APageWithoutAViewShowsNothingAndCanBeLeft)
{
  remember("General", "Broken");
  YSPreferenceDlg dlg;
  DialogRunner runner;
  QString before, after;
  runner.steps.push_back({"YSPreferenceDlg", [&](QDialog& d) {
                            before = shown(dlg);
                            // Leaving Broken must not call check, because nameOf would use the
                            // null view.
                            click(dlg, row(dlg, "Other", "Second"));
                            after = shown(dlg);
                            clickWidget(d.findChild<QWidget*>(QStringLiteral("okButton")));
                          }});
  EXPECT_EQ(dlg.runModal(), 1);
  EXPECT_EQ(before, QString());
  EXPECT_EQ(after, QStringLiteral("Second"));
  // Broken has no view to store, so OK passes it over.
  EXPECT_EQ(gCalls.updated, std::vector<std::string>{"Second"});
}

TEST_F(PreferenceWindow, EachWindowMakesItsOwnViews)
{
  remember("Other", "First");
  // Guarded: a view gone with its window may leave its address to the next.
  std::vector<QPointer<QWidget>> shownViews;
  // The dialog is destroyed at the end of each turn, so the second window starts with no views.
  for (int run = 0; run < 2; ++run) {
    YSPreferenceDlg dlg;
    DialogRunner runner;
    runner.steps.push_back({"YSPreferenceDlg", [&](QDialog&) {
                              // Inside a lambda a failed ASSERT leaves only the step, not the
                              // whole test.
                              ASSERT_NE(dlg.shownView(), nullptr);
                              // The guarded pointer turns null once its view is destroyed, and
                              // then there is nothing left to compare.
                              if (!shownViews.empty() && shownViews[0])
                                EXPECT_NE(shownViews[0].data(), dlg.shownView());
                              shownViews.emplace_back(dlg.shownView());
                            }});
    dlg.runModal();
  }
  // Two creations of the same page show that the views were not reused, even when the pointer
  // comparison was skipped.
  EXPECT_EQ(gCalls.created, (std::vector<std::string>{"First", "First"}));
  EXPECT_EQ(shownViews.size(), 2u);
}

TEST_F(PreferenceWindow, TheWindowHasItsSizesAndTheColumnFitsItsRows)
{
  remember("General", "Startup");
  YSPreferenceDlg dlg;
  DialogRunner runner;
  runner.steps.push_back({"YSPreferenceDlg", [&](QDialog& d) {
                            QTreeView* view = dlg.outlineView();
                            EXPECT_EQ(view->width(), 200);
                            // Height and page width are lower bounds, while the outline's width is
                            // exact.
                            EXPECT_GE(view->height(), 400);
                            EXPECT_GE(d.findChild<QWidget*>(QStringLiteral("pageStack"))->width(),
                                      450);
                            EXPECT_TRUE(view->isHeaderHidden());
                            EXPECT_EQ(view->indentation(), 18);
                            EXPECT_EQ(view->visualRect(row(dlg, "General")).height(), 17);
                            // Called directly, so the check does not depend on when the timer next
                            // fires.
                            dlg.updateColumnWidth();
                            // The column has to fill the viewport to within 5 pixels, and may be
                            // wider when a row needs it.
                            EXPECT_GE(view->columnWidth(0), view->viewport()->width() - 5);
                            EXPECT_EQ(d.windowTitle(), QStringLiteral("prefs_dialog_title"));
                          }});
  dlg.runModal();
}
