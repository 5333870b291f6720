// Find in the started program with the find plug-in loaded from its
// plug-ins folder: Ctrl+F opens the bar, the count and the steps follow
// the matches in page order, the options change the count, Escape closes;
// without the plug-in nothing of it exists. A long document scrolls while
// it is searched and shows its first match before the search ends.
#include "StartedApp.h"

#include "AppInit/AppInit.h"
#include "CommandUI/YSMainMenu.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "PageView/YSPageView.h"
#include "UIFrame/YSFrameController.h"
#include "UITabbar/YSTabButton.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using tessarin::test::PageSpec;

PageSpec pageWith(const std::vector<std::string>& lines)
{
  std::string content = "BT /F1 24 Tf 72 700 Td 30 TL";
  for (const std::string& line : lines)
    content += " (" + line + ") Tj T*";
  PageSpec page;
  page.content = content + " ET";
  return page;
}

// A plug-ins folder holding the find bundle alone, or nothing.
struct PluginsFolder {
  QTemporaryDir dir;
  explicit PluginsFolder(bool withFind)
  {
    // The host loads no links: a copy of the built bundle.
    if (withFind && QDir(dir.path()).mkdir("Find.ynokplugin"))
      QFile::copy(QStringLiteral(FIND_PLUGIN_BUNDLE "/Find.so"),
                  dir.filePath("Find.ynokplugin/Find.so"));
    AppSetPluginsFolder(dir.path());
  }
  ~PluginsFolder() { AppSetPluginsFolder(QString()); }
};

struct Shown {
  QTemporaryDir files;
  YSDoc* doc = nullptr;
  QWidget* window = nullptr;
  YSPageView* pageView = nullptr;
};

void show(Shown& s, const std::vector<PageSpec>& pages)
{
  const std::string file = s.files.filePath("find.pdf").toStdString();
  tessarin::test::makePdf(file, pages);
  s.doc = started_app::openDocument(file);
  s.window = s.doc ? s.doc->frameWindow() : nullptr;
  if (!s.window)
    return;
  s.window->resize(900, 700);
  s.window->show();
  QApplication::setActiveWindow(s.window);
  s.pageView = dynamic_cast<YSPageView*>(DVPageViewToImpl(DVDocGetPageView(s.doc->dvDoc())));
  if (s.pageView)
    s.pageView->setFocus();
  started_app::settle();
}

template <class T> T* part(const Shown& s, const char* name)
{
  return s.window->findChild<T*>(QString::fromLatin1(name));
}

using started_app::waitFor;

std::string countText(const Shown& s)
{
  return part<QLabel>(s, "FindCount")->text().toStdString();
}

// The page of the document's text selection; -1 without one.
int selectedPage(const Shown& s)
{
  DVDoc doc = s.doc->dvDoc();
  if (DVDocGetSelectionType(doc) != DUAtomFromString("Text"))
    return -1;
  return DDTextSelectGetPage(static_cast<DDTextSelect>(DVDocGetSelection(doc)));
}

// Pixels of the find highlight's yellow in the page view.
int highlighted(const Shown& s)
{
  const QImage image = s.pageView->viewport()->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) {
      const QColor c = image.pixelColor(x, y);
      // Yellow to orange, lighter or darker: blue well below red.
      count += c.red() > 60 && c.red() - c.blue() > 50 && c.green() > c.blue();
    }
  return count;
}

// Two documents in tabs of one window, the second in front; their pages
// name the document they belong to.
struct TwoTabs {
  QTemporaryDir files;
  YSDoc* docs[2] = {nullptr, nullptr};
  QWidget* window = nullptr;
  YSFrameController* frame = nullptr;
};

void showTwo(TwoTabs& t)
{
  const char* names[] = {"first", "second"};
  for (int i = 0; i < 2; ++i) {
    const std::string file = t.files.filePath(QString::fromLatin1(names[i]) + ".pdf").toStdString();
    tessarin::test::makePdf(file, {pageWith({names[i], "common words"}), pageWith({"page two"}),
                                   pageWith({"page three"}), pageWith({"common words again"})});
    t.docs[i] = started_app::openDocument(file);
  }
  t.window = t.docs[1] ? t.docs[1]->frameWindow() : nullptr;
  if (!t.window)
    return;
  t.frame = YSFrameController::controllerOfWindow(t.window);
  t.window->resize(900, 700);
  t.window->show();
  QApplication::setActiveWindow(t.window);
  started_app::settle();
}

YSPageView* pageViewOf(YSDoc* doc)
{
  return dynamic_cast<YSPageView*>(DVPageViewToImpl(DVDocGetPageView(doc->dvDoc())));
}

YSDoc* frontDoc(const TwoTabs& t)
{
  return YSDoc::fromFrameDocument(t.frame->getCurrentDocument());
}

// A click on the tab of that document, as the user makes it.
void clickTab(const TwoTabs& t, int index)
{
  // The documents' tabs, without the start tab.
  QList<YSTabButton*> tabs = t.window->findChildren<YSTabButton*>();
  tabs.removeIf([](const YSTabButton* tab) { return tab->doc() == nullptr; });
  ASSERT_EQ(tabs.size(), 2);
  QTest::mouseClick(tabs[index], Qt::LeftButton, Qt::NoModifier, tabs[index]->rect().center());
  started_app::settle();
  ASSERT_EQ(frontDoc(t), t.docs[index]);
}

// A key to whatever widget has the focus, as a keyboard sends it.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, modifiers);
  started_app::settle();
}

std::string countIn(QWidget* window)
{
  return window->findChild<QLabel*>(QStringLiteral("FindCount"))->text().toStdString();
}

TEST(FindEndToEnd, WithoutThePluginFindIsDisabledAndCtrlFDoesNothing)
{
  PluginsFolder plugins(false);
  started_app::run([] {
    Shown s;
    show(s, {pageWith({"matrix"})});
    ASSERT_NE(s.pageView, nullptr);
    YSMainMenu* menu = YSMainMenu::ofWindow(s.window);
    ASSERT_NE(menu, nullptr);
    QAction* find = menu->actionNamed(QStringLiteral("doFind:"));
    ASSERT_NE(find, nullptr);
    EXPECT_FALSE(menu->validateMenuItem(find));
    QTest::keyClick(s.pageView, Qt::Key_F, Qt::ControlModifier);
    started_app::settle();
    EXPECT_EQ(part<QWidget>(s, "FindBar"), nullptr);
    YSDocumentController::shared().closeAll();
  });
}

TEST(FindEndToEnd, CtrlFFindsEveryMatchInPageOrderAndEscapeCloses)
{
  PluginsFolder plugins(true);
  started_app::run([] {
    Shown s;
    show(s, {pageWith({"The matrix and a Matrix"}),
             pageWith({"nothing here", "inverse of the", "matrix"}),
             pageWith({"MATRIX submatrix ma-", "trix"})});
    ASSERT_NE(s.pageView, nullptr);
    YSMainMenu* menu = YSMainMenu::ofWindow(s.window);
    EXPECT_TRUE(menu->validateMenuItem(menu->actionNamed(QStringLiteral("doFind:"))));

    QTest::keyClick(s.pageView, Qt::Key_F, Qt::ControlModifier);
    started_app::settle();
    auto* field = part<QLineEdit>(s, "FindField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(part<QWidget>(s, "FindBar")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);

    QTest::keyClicks(field, "matrix");
    ASSERT_TRUE(waitFor([&] { return countText(s) == "1 of 6"; })) << countText(s);
    EXPECT_EQ(selectedPage(s), 0);
    EXPECT_GT(highlighted(s), 0) << "the matches on the shown page are highlighted";

    // Return steps in page order and wraps from the last to the first.
    const std::vector<int> pages = {0, 1, 2, 2, 2, 0};
    for (std::size_t i = 0; i < pages.size(); ++i) {
      QTest::keyClick(field, Qt::Key_Return);
      EXPECT_EQ(countText(s), std::to_string((i + 1) % 6 + 1) + " of 6");
      EXPECT_EQ(selectedPage(s), pages[i]) << "step " << i;
    }
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(countText(s), "6 of 6") << "Shift+Return wraps back";
    QTest::keyClick(field, Qt::Key_F3);
    EXPECT_EQ(countText(s), "1 of 6");
    QTest::keyClick(s.pageView, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(countText(s), "6 of 6") << "F3 steps while the page view has the focus";
    QTest::keyClick(s.pageView, Qt::Key_F3);
    QTest::keyClick(s.pageView, Qt::Key_F3);
    EXPECT_EQ(countText(s), "2 of 6");
    QApplication::clipboard()->clear();
    s.pageView->setFocus();
    QTest::keyClick(s.pageView, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Matrix")
        << "the current match is selected";

    // The field keeps its own editing keys.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), "matrix");

    struct Option {
      const char* box;
      const char* query;
      const char* count;
    };
    for (const Option& o :
         {Option{"FindMatchCase", "matrix", "1 of 4"}, Option{"FindMatchCase", "matrix", "1 of 6"},
          Option{"FindWholeWords", "matrix", "1 of 5"},
          Option{"FindWholeWords", "the matrix", "1 of 2"}}) {
      if (field->text() != o.query)
        field->setText(o.query);
      else
        part<QCheckBox>(s, o.box)->toggle();
      EXPECT_TRUE(waitFor([&] { return countText(s) == o.count; }))
          << o.box << " " << o.query << ": " << countText(s);
    }
    EXPECT_EQ(selectedPage(s), 0);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(selectedPage(s), 1) << "the phrase broken over a line end";

    QTest::keyClick(field, Qt::Key_Escape);
    started_app::settle();
    EXPECT_FALSE(part<QWidget>(s, "FindBar")->isVisible());
    EXPECT_EQ(highlighted(s), 0) << "the highlights go with the bar";

    // Edit > Search runs the plug-in's "Search" button, which opens the bar
    // again on the same text, searching from the page shown.
    menu->actionNamed(QStringLiteral("doSearch:"))->trigger();
    started_app::settle();
    EXPECT_TRUE(part<QWidget>(s, "FindBar")->isVisible());
    EXPECT_TRUE(waitFor([&] { return countText(s) == "2 of 2"; })) << countText(s);
    EXPECT_EQ(selectedPage(s), 1);
    YSDocumentController::shared().closeAll();
  });
}

TEST(FindEndToEnd, ALongDocumentScrollsWhileItIsSearched)
{
  PluginsFolder plugins(true);
  started_app::run([] {
    Shown s;
    std::vector<PageSpec> pages;
    for (int i = 0; i < 3000; ++i)
      pages.push_back(pageWith({"the matrix of page " + std::to_string(i + 1),
                                "another line of ordinary words", "and a third one"}));
    show(s, pages);
    ASSERT_NE(s.pageView, nullptr);
    DVPageView view = DVDocGetPageView(s.doc->dvDoc());
    QTest::keyClick(s.pageView, Qt::Key_F, Qt::ControlModifier);
    auto* field = part<QLineEdit>(s, "FindField");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "matrix");

    int paints = 0; // while the search runs
    std::string firstShown;
    int page = 0;
    const bool ended = waitFor(
        [&] {
          // Scroll a page further each turn, as a user holding a key.
          DVPageViewGoTo(view, ++page % 3000);
          s.pageView->viewport()->repaint();
          const std::string count = countText(s);
          paints += count.find('%') != std::string::npos;
          if (firstShown.empty() && count.rfind("1 of ", 0) == 0)
            firstShown = count;
          return count.rfind("1 of 3000", 0) == 0 && count.find('%') == std::string::npos;
        },
        120000);
    EXPECT_TRUE(ended) << countText(s);
    EXPECT_FALSE(firstShown.empty());
    EXPECT_NE(firstShown.substr(0, 9), "1 of 3000")
        << "the first match shows before the search ends";
    EXPECT_GE(paints, 1) << "paints while the search ran";
    YSDocumentController::shared().closeAll();
  });
}

// "No matches" is an answer only once the last page was read: while the
// search runs the bar shows its progress alone. Closing the document while
// a search runs stops it.
TEST(FindEndToEnd, NoMatchesShowsOnlyWhenTheSearchEndsAndClosingStopsIt)
{
  PluginsFolder plugins(true);
  started_app::run([] {
    Shown s;
    std::vector<PageSpec> pages;
    for (int i = 0; i < 2000; ++i)
      pages.push_back(pageWith({"ordinary words of page " + std::to_string(i + 1)}));
    show(s, pages);
    ASSERT_NE(s.pageView, nullptr);
    QTest::keyClick(s.pageView, Qt::Key_F, Qt::ControlModifier);
    auto* field = part<QLineEdit>(s, "FindField");
    ASSERT_NE(field, nullptr);
    started_app::settle();
    // The field and the check boxes keep their places whatever the count says.
    const auto places = [&] {
      QList<QRect> out;
      for (const char* name : {"FindField", "FindMatchCase", "FindWholeWords"})
        out << part<QWidget>(s, name)->geometry();
      return out;
    };
    const QList<QRect> before = places();
    const int64_t readsBefore = DDDocGetPageReadCount(s.doc->pdDoc());
    QTest::keyClicks(field, "zeppelin");
    // Every new text the bar shows, until it has said "No matches" and a
    // while has passed.
    std::vector<std::string> shown;
    QElapsedTimer answered;
    waitFor(
        [&] {
          const std::string count = countText(s);
          if (shown.empty() || shown.back() != count) {
            shown.push_back(count);
            part<QWidget>(s, "FindBar")->layout()->activate();
            EXPECT_EQ(places(), before) << "with the count " << count;
          }
          if (count == "No matches" && !answered.isValid())
            answered.start();
          return answered.isValid() && answered.elapsed() > 300;
        },
        120000);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "No matches");
    const auto first = std::find(shown.begin(), shown.end(), "No matches");
    EXPECT_EQ(first, shown.end() - 1) << "said once, after every other state";
    EXPECT_TRUE(std::any_of(shown.begin(), first, [](const std::string& t) {
      return t.find('%') != std::string::npos;
    })) << "the progress showed while the search ran";
    // The search read the pages apart from the document the view draws.
    EXPECT_LT(DDDocGetPageReadCount(s.doc->pdDoc()) - readsBefore, 100);

    field->setText(QStringLiteral("ordinary"));
    ASSERT_TRUE(waitFor([&] { return countText(s).find('%') != std::string::npos; }, 20000))
        << countText(s);
    EXPECT_TRUE(YSDocumentController::shared().closeWithDocument(s.doc, true));
    // What the stopped search had queued goes nowhere.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    YSDocumentController::shared().closeAll();
  });
}

TEST(FindEndToEnd, EachTabKeepsItsOwnFindAndNoMatchesDropsTheSelection)
{
  PluginsFolder plugins(true);
  started_app::run([] {
    TwoTabs t;
    showTwo(t);
    ASSERT_NE(t.frame, nullptr);
    ASSERT_EQ(frontDoc(t), t.docs[1]);
    pageViewOf(t.docs[1])->setFocus();
    pressKey(Qt::Key_F, Qt::ControlModifier);
    auto* field = t.window->findChild<QLineEdit*>(QStringLiteral("FindField"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "common");
    ASSERT_TRUE(waitFor([&] { return countIn(t.window) == "1 of 2"; })) << countIn(t.window);

    // The other tab shows its own, empty find.
    clickTab(t, 0);
    EXPECT_EQ(field->text().toStdString(), "");
    EXPECT_EQ(countIn(t.window), "");
    EXPECT_NE(DVDocGetSelectionType(t.docs[0]->dvDoc()), DUAtomFromString("Text"));
    field->setFocus();
    QTest::keyClicks(field, "first");
    ASSERT_TRUE(waitFor([&] { return countIn(t.window) == "1 of 1"; })) << countIn(t.window);

    // Back: the first search's text and result again.
    clickTab(t, 1);
    EXPECT_EQ(field->text().toStdString(), "common");
    EXPECT_TRUE(waitFor([&] { return countIn(t.window) == "1 of 2"; })) << countIn(t.window);
    clickTab(t, 0);
    EXPECT_EQ(field->text().toStdString(), "first");
    ASSERT_TRUE(waitFor([&] { return countIn(t.window) == "1 of 1"; })) << countIn(t.window);

    // Typing on past every match leaves no match of the shorter text
    // selected on the page.
    EXPECT_EQ(DVDocGetSelectionType(t.docs[0]->dvDoc()), DUAtomFromString("Text"));
    field->setFocus();
    QTest::keyClicks(field, "zzz");
    ASSERT_TRUE(waitFor([&] { return countIn(t.window) == "No matches"; })) << countIn(t.window);
    EXPECT_NE(DVDocGetSelectionType(t.docs[0]->dvDoc()), DUAtomFromString("Text"));
    YSDocumentController::shared().closeAll();
  });
}

TEST(FindEndToEnd, TabsGiveThePagesTheKeysAndF11WorksFromTheFindField)
{
  PluginsFolder plugins(true);
  started_app::run([] {
    TwoTabs t;
    showTwo(t);
    ASSERT_NE(t.frame, nullptr);
    // A click on a tab, then the reading keys at once.
    clickTab(t, 0);
    YSPageView* first = pageViewOf(t.docs[0]);
    EXPECT_EQ(QApplication::focusWidget(), first);
    DVPageView view = DVDocGetPageView(t.docs[0]->dvDoc());
    pressKey(Qt::Key_End);
    EXPECT_EQ(DVPageViewGetPageNum(view), 3);
    pressKey(Qt::Key_Home);
    EXPECT_EQ(DVPageViewGetPageNum(view), 0);
    const int top = first->verticalScrollBar()->value();
    pressKey(Qt::Key_PageDown);
    EXPECT_TRUE(first->verticalScrollBar()->value() > top || DVPageViewGetPageNum(view) > 0);
    // Switching by keys gives the shown tab's pages the focus too.
    pressKey(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(frontDoc(t), t.docs[1]);
    EXPECT_EQ(QApplication::focusWidget(), pageViewOf(t.docs[1]));

    // F11 in and out of full screen, from the pages and from the find field.
    pressKey(Qt::Key_F, Qt::ControlModifier);
    auto* field = t.window->findChild<QLineEdit*>(QStringLiteral("FindField"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "words");
    for (QWidget* from :
         {static_cast<QWidget*>(pageViewOf(t.docs[1])), static_cast<QWidget*>(field)}) {
      SCOPED_TRACE(from->metaObject()->className());
      from->setFocus();
      started_app::settle();
      ASSERT_EQ(QApplication::focusWidget(), from);
      ASSERT_FALSE(t.frame->isFullScreen());
      pressKey(Qt::Key_F11);
      EXPECT_TRUE(waitFor([&] { return t.frame->isFullScreen(); }, 5000));
      if (QApplication::focusWidget() != from)
        from->setFocus();
      pressKey(Qt::Key_F11);
      EXPECT_TRUE(waitFor([&] { return !t.frame->isFullScreen(); }, 5000));
    }
    EXPECT_EQ(field->text().toStdString(), "words") << "the field took no F11 as text";

    // Ctrl+Page Up / Down switch tabs from the find field too.
    field->setFocus();
    started_app::settle();
    ASSERT_EQ(QApplication::focusWidget(), field);
    DVPageView secondView = DVDocGetPageView(t.docs[1]->dvDoc());
    const int page = DVPageViewGetPageNum(secondView);
    pressKey(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(frontDoc(t), t.docs[0]);
    EXPECT_EQ(DVPageViewGetPageNum(secondView), page) << "no page turned";
    pressKey(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(frontDoc(t), t.docs[1]);
    EXPECT_EQ(field->text().toStdString(), "words");
    YSDocumentController::shared().closeAll();
  });
}

} // namespace
