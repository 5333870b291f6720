// Back and forward after a link in the started program, as a user reaches
// them: a click on a link on page 3 shows page 14; Alt+Left, sent to the
// focused page view, shows page 3 at the place it was left, Alt+Right page
// 14 again; Ctrl+Left and Ctrl+Right and a plug-in's calls walk the same
// history; the mouse's Back and Forward buttons do the same, Ctrl+Page Up
// still turns the page, and the View menu shows the keys beside Previous
// View and Next View. F11 enters and
// leaves full screen with the focus on the pages and in the find field.
#include "AnnotsBundle.h"

#include "CommandUI/YSMainMenu.h"
#include "DVAPI/DVPageViewNav.h"
#include "DocCore/YSDocViewState.h"
#include "DocCore/YSViewHistorySteps.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "Notification/YSDocChanges.h"
#include "UIFrame/YSFrameController.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace annots_test;

constexpr int kPages = 15;

// Fifteen pages; page 3 (index 2) links to the top of page 14 (index 13).
std::string writeLinked(const QString& path)
{
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  int page[kPages];
  for (int& p : page)
    p = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  const int link = w.add("<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [50 300 300 350] "
                         "/A << /S /GoTo /D [" +
                         ref(page[13]) + " /XYZ 0 792 0] >> >>");
  std::string kids;
  for (int i = 0; i < kPages; ++i) {
    const std::string annots = i == 2 ? " /Annots [" + ref(link) + "]" : "";
    w.set(page[i], "<< /Type /Page /MediaBox [0 0 612 792] /Parent " + ref(pages) + annots + " >>");
    kids += ref(page[i]) + " ";
  }
  w.set(pages, "<< /Type /Pages /Count " + std::to_string(kPages) + " /Kids [" + kids + "] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " >>");
  tessarin::test::writeFileBytes(path.toStdString(), w.finish(catalog));
  return path.toStdString();
}

// A key to whatever widget has the focus, as a keyboard sends it.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key, modifiers);
  settle();
}

struct Place {
  int32_t page;
  int scroll;
};

Place placeOf(const Shown& s)
{
  return {DVPageViewGetCurPageNo(s.view), s.area->verticalScrollBar()->value()};
}

void expectAt(const Shown& s, const Place& place, const char* what)
{
  const Place now = placeOf(s);
  EXPECT_EQ(now.page, place.page) << what;
  // The history keeps the place within 3 points.
  EXPECT_NEAR(now.scroll, place.scroll, 4) << what;
}

class ViewHistoryEndToEnd : public BundleTest {};

// Page 3, scrolled a little way down as a reader leaves it, then a click on
// its link to page 14, with the focus on the pages. Each move from the
// click on reaches observers on the change route with the page shown.
struct Followed {
  Place before{};
  Place after{};
  std::vector<int32_t> moves;
  YSDocChangeSubscription watch;
};

void followTheLink(Shown& s, QTemporaryDir& files, Followed& link)
{
  show(s, writeLinked(files.filePath("linked.pdf")));
  ASSERT_FALSE(testing::Test::HasFailure());
  goTo(s, 2);
  QScrollBar* bar = s.area->verticalScrollBar();
  bar->setValue(bar->value() + 120);
  settle();
  link.before = placeOf(s);
  ASSERT_EQ(link.before.page, 2);
  link.watch = YSDocChanges::observe(s.doc->pdDoc(), [&link](const YSDocChange& change) {
    if (change.flags & kYSDocView)
      link.moves.push_back(change.firstPage);
  });
  clickOnPage(s, 2, 150, 325);
  link.after = placeOf(s);
  ASSERT_EQ(link.after.page, 13) << "the link shows page 14";
  s.area->setFocus();
  settle();
  ASSERT_EQ(QApplication::focusWidget(), s.area);
}

TEST_F(ViewHistoryEndToEnd, AfterALinkAltLeftComesBackToThePlaceAndAltRightGoesAgain)
{
  started_app::run([] {
    Notes notes;
    QTemporaryDir files;
    Shown s;
    Followed link;
    followTheLink(s, files, link);
    ASSERT_FALSE(HasFailure());
    const Place& before = link.before;
    const Place& after = link.after;
    std::vector<int32_t>& moves = link.moves;

    pressKey(Qt::Key_Left, Qt::AltModifier);
    expectAt(s, before, "Alt+Left");
    pressKey(Qt::Key_Right, Qt::AltModifier);
    expectAt(s, after, "Alt+Right");
    pressKey(Qt::Key_Right, Qt::AltModifier);
    expectAt(s, after, "a second Alt+Right has nowhere to go");

    // The mouse's buttons walk the same history.
    QWidget* viewport = s.area->viewport();
    QTest::mouseClick(viewport, Qt::BackButton, Qt::NoModifier, viewport->rect().center());
    settle();
    expectAt(s, before, "the Back button");
    QTest::mouseClick(viewport, Qt::ForwardButton, Qt::NoModifier, viewport->rect().center());
    settle();
    expectAt(s, after, "the Forward button");
    EXPECT_EQ(moves, (std::vector<int32_t>{13, 2, 13, 2, 13}));

    // Ctrl+Page Up switches tabs: it goes neither through the history nor
    // to another page.
    DVPageViewGoTo(s.view, 5);
    settle();
    const std::vector<int32_t> movesBefore = moves;
    pressKey(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(DVPageViewGetCurPageNo(s.view), 5) << "Ctrl+Page Up turns no page";
    EXPECT_EQ(moves, movesBefore);
    YSFrameController* frame = YSFrameController::controllerOfWindow(s.doc->frameWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(YSDoc::fromFrameDocument(frame->getCurrentDocument()), s.doc) << "the tab before";

    YSMainMenu* menu = YSMainMenu::ofWindow(s.doc->frameWindow());
    ASSERT_NE(menu, nullptr);
    const struct {
      const char* action;
      const char* key;
    } items[] = {{"previousView:", "Alt+Left"}, {"nextView:", "Alt+Right"}};
    for (const auto& item : items) {
      QAction* action = menu->actionNamed(QString::fromLatin1(item.action));
      ASSERT_NE(action, nullptr) << item.action;
      EXPECT_TRUE(action->text().endsWith(QLatin1Char('\t') + QLatin1String(item.key)))
          << action->text().toStdString();
    }
    EXPECT_TRUE(notes.messages.isEmpty()) << notes.messages.join(u'|').toStdString();
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(ViewHistoryEndToEnd, CtrlLeftAltLeftAndThePlugInCallsWalkOneHistoryPostingEachMoveOnce)
{
  started_app::run([] {
    QTemporaryDir files;
    Shown s;
    Followed link;
    followTheLink(s, files, link);
    ASSERT_FALSE(HasFailure());
    // Each way back and forward: the keys to the focused page view, and the
    // calls a plug-in makes through its table.
    const struct {
      const char* name;
      std::function<void()> back;
      std::function<void()> forward;
    } ways[] = {
        {"Ctrl+Left and Ctrl+Right", [] { pressKey(Qt::Key_Left, Qt::ControlModifier); },
         [] { pressKey(Qt::Key_Right, Qt::ControlModifier); }},
        {"Alt+Left and Alt+Right", [] { pressKey(Qt::Key_Left, Qt::AltModifier); },
         [] { pressKey(Qt::Key_Right, Qt::AltModifier); }},
        {"the plug-in calls",
         [&] {
           DVPageViewGoBack(s.view);
           settle();
         },
         [&] {
           DVPageViewGoForward(s.view);
           settle();
         }},
        {"the plain functions",
         [&] {
           GoToPreviousView(s.view);
           settle();
         },
         [&] {
           GoToNextView(s.view);
           settle();
         }},
    };
    for (const auto& way : ways) {
      SCOPED_TRACE(way.name);
      link.moves.clear();
      way.back();
      expectAt(s, link.before, "back");
      EXPECT_EQ(link.moves, std::vector<int32_t>{2}) << "one post for the move back";
      way.forward();
      expectAt(s, link.after, "forward");
      EXPECT_EQ(link.moves, (std::vector<int32_t>{2, 13})) << "one post for each move";
    }
    YSDocViewState* state = YSDocViewState::of(s.doc);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->canGoBack());
    EXPECT_FALSE(state->canGoForward()) << "every way walked the one history";
    EXPECT_TRUE(CanDoPreviousView(s.doc->dvDoc()));
    EXPECT_FALSE(CanDoNextView(s.doc->dvDoc()));
    // Null arguments do nothing.
    EXPECT_FALSE(CanDoPreviousView(nullptr));
    GoToPreviousView(nullptr);
    PushViewHistory(nullptr);
    GoToDestView(s.view, nullptr);
    expectAt(s, link.after, "a null call moved the view");
    ClearViewHistory(s.view);
    EXPECT_FALSE(CanDoPreviousView(s.doc->dvDoc())) << "the history was not cleared";
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(ViewHistoryEndToEnd, WhileTheDocumentIsActiveItsViewIsSampledIntoTheHistory)
{
  started_app::run([] {
    QTemporaryDir files;
    Shown s;
    show(s, writeLinked(files.filePath("linked.pdf")));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(s.doc->isRecordingViewHistory());
    goTo(s, 6);
    YSDocViewHistory& history = YSDocViewState::of(s.doc)->history();
    history.clear();
    s.doc->startRecordingViewHistory(true);
    ASSERT_EQ(history.entries().size(), 1u);
    EXPECT_EQ(history.entries().back().pageNum, 6);
    YSDocumentController::shared().closeAll();
  });
}

TEST_F(ViewHistoryEndToEnd, F11TogglesFullScreenFromThePagesAndFromTheFindField)
{
  started_app::run([] {
    QTemporaryDir files;
    Shown s;
    show(s, writeLinked(files.filePath("linked.pdf")));
    ASSERT_FALSE(HasFailure());
    QWidget* window = s.doc->frameWindow();
    YSFrameController* frame = YSFrameController::controllerOfWindow(window);
    ASSERT_NE(frame, nullptr);
    s.area->setFocus();
    settle();
    pressKey(Qt::Key_F, Qt::ControlModifier);
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("FindField"));
    ASSERT_NE(field, nullptr) << "Ctrl+F shows the find bar";
    QTest::keyClicks(field, "page");
    for (QWidget* from : {static_cast<QWidget*>(s.area), static_cast<QWidget*>(field)}) {
      SCOPED_TRACE(from->metaObject()->className());
      from->setFocus();
      settle();
      ASSERT_EQ(QApplication::focusWidget(), from);
      ASSERT_FALSE(frame->isFullScreen());
      pressKey(Qt::Key_F11);
      EXPECT_TRUE(started_app::waitFor([&] { return frame->isFullScreen(); }, 5000));
      if (QApplication::focusWidget() != from)
        from->setFocus();
      pressKey(Qt::Key_F11);
      EXPECT_TRUE(started_app::waitFor([&] { return !frame->isFullScreen(); }, 5000));
    }
    EXPECT_EQ(field->text().toStdString(), "page") << "the field took no F11 as text";
    YSDocumentController::shared().closeAll();
  });
}

} // namespace
