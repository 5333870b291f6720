// The page view's keys and text input: the order of the key chain, the
// auto-scroll speed keys, the history key equivalents, typed text reaching
// a key-down-only selection server, and the composition strip.
#include "PageViewFakes.h"

#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/YSDVPrefs.h"
#include "PageView/YSMarkedTextView.h"

#include <folvane/du.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>

using namespace tessarin::test;
using Events = std::vector<std::string>;

namespace {

// The hosts report this type for the selection and the server registers under it. The two must
// agree, or the key chain finds no server to ask.
constexpr char kServerType[] = "KeysTestSelection";
bool gServerAnswers = false;
// Only the address is used, as a selection that is not null. The value is not read anywhere here.
int32_t gSelectionData = 0;

// Adds keys to what the recording procedures note down. The inherited answer flag decides whether
// the key counts as taken.
class KeyProcs : public RecordingProcs {
public:
  bool doKeyDown(DVPageView, uint16_t key, int16_t) override
  {
    gEvents.push_back("procs key " + std::to_string(key));
    return answer;
  }
};

// One selection of the test server's type for every document.
class SelectionHosts : public FakeDocHosts {
public:
  DUAtom selectionType(DVDoc) const override { return DUAtomFromString(kServerType); }
  void* selectionData(DVDoc) const override { return &gSelectionData; }
  void* selection(DVDoc) const override { return &gSelectionData; }
};

// Goes into the tool's DoKeyDown slot and answers with gToolAnswers, the flag the tool's click
// handler also uses in the hub tests.
DUBool toolKey(_t_DVTool*, uint16_t key, int16_t)
{
  gEvents.push_back("tool key " + std::to_string(key));
  return gToolAnswers;
}

// Fills only the key-down slot.
void registerServer()
{
  // The braces set every slot to null first, so the slots not filled below are really empty. That
  // is what makes this a server that knows keys but no text input.
  _t_DVDocSelectionServer s{};
  s.size = sizeof s;
  s.GetType = [] { return DUAtomFromString(kServerType); };
  s.KeyDown = [](DVDoc, void*, uint16_t key, int16_t) -> DUBool {
    gEvents.push_back("server key " + std::to_string(key));
    return gServerAnswers;
  };
  DVDocRegisterSelectionServer(&s);
}

// The fixture builds the same chain as the hub tests, with a selection server at its end. The keys
// under test also change things shared by the process, namely the scroll speed and the composition
// strip, so the destructor has to undo more than the view's own state.
struct Keys : testing::Test {
  Keys() : h(uniformPages(3))
  {
    h.layOut(2, 0, 0.5);
    registerServer();
    tool.DoKeyDown = toolKey;
    hosts.tool = &tool;
    gToolAnswers = false;
    gServerAnswers = false;
    gEvents.clear();
  }
  // Runs even when an assertion ended the test early, so a timer left running or a half-finished
  // composition does not leak into the next test.
  ~Keys() override
  {
    YSDVPrefs::shared().nScrollStep = savedStep;
    h.view->bHandScrolling = false;
    h.view->killScrollTimer();
    YSMarkedTextView::shared()->unmarkText();
  }

  // Sends the event straight to the view and returns when it has been handled. Keyboard focus
  // plays no part, and gEvents can be read right after the call.
  void key(int code, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(h.view, &press);
  }

  ViewHarness h;
  SelectionHosts hosts;
  FakeInput input;
  KeyProcs procs;
  _t_DVTool tool = makeRecordingTool("SelectTool");
  // Read while the members are built, before any test body can change the preference.
  int32_t savedStep = YSDVPrefs::shared().nScrollStep;
};

TEST_F(Keys, AKeyGoesToProceduresThenToolThenSelectionServerUntilOneTakesIt)
{
  struct Case {
    const char* taker;
    Events events;
  } cases[] = {
      {"procs", {"procs key 31"}},
      {"tool", {"procs key 31", "tool key 31"}},
      {"server", {"procs key 31", "tool key 31", "server key 31"}},
      {"none", {"procs key 31", "tool key 31", "server key 31"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taker);
    procs.answer = std::string(c.taker) == "procs";
    gToolAnswers = std::string(c.taker) == "tool";
    gServerAnswers = std::string(c.taker) == "server";
    gEvents.clear();
    // The down arrow carries no text and reaches the handlers as key 31. Keys with text take
    // another path, shown in TypedTextReachesAKeyDownOnlyServerOneUnitAtATime.
    key(Qt::Key_Down);
    EXPECT_EQ(gEvents, c.events);
  }
}

TEST_F(Keys, ArrowsDuringAutoScrollChangeTheSpeedWithinItsRange)
{
  // Down raises the step and Up lowers it, within 0 to 9: 4 becomes 5 or 3, while 9 and 0 stay
  // where they are. Escape changes nothing and does not end the scrolling either.
  struct Case {
    int32_t step;
    int key;
    int32_t expected;
  } cases[] = {
      {4, Qt::Key_Down, 5}, {9, Qt::Key_Down, 9},   {4, Qt::Key_Up, 3},
      {0, Qt::Key_Up, 0},   {4, Qt::Key_Escape, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step * 100 + c.key);
    YSDVPrefs::shared().nScrollStep = c.step;
    // Scrolling has to be on before the key is sent. Without it the arrows would go through the
    // normal chain, as in the test above.
    h.view->startScrollTimer();
    gEvents.clear();
    key(c.key);
    EXPECT_EQ(YSDVPrefs::shared().nScrollStep, c.expected);
    EXPECT_TRUE(h.view->bHandScrolling); // auto-scroll goes on
    EXPECT_TRUE(gEvents.empty());        // nothing else saw the key
  }
}

TEST_F(Keys, OnlyExactlyCommandArrowsAreHistoryKeyEquivalents)
{
  // The modifiers must match exactly. Command with Shift is refused although Command is part of
  // it, so a test for the Command bit alone would be wrong here.
  struct Case {
    Qt::KeyboardModifiers modifiers;
    bool used;
  } cases[] = {
      {Qt::ControlModifier, true}, // Command
      {Qt::AltModifier, false},    // Option
      {Qt::ControlModifier | Qt::ShiftModifier, false},
      {Qt::NoModifier, false},
  };
  for (const Case& c : cases) {
    QKeyEvent event(QEvent::ShortcutOverride, Qt::Key_Left, c.modifiers);
    EXPECT_EQ(h.view->performKeyEquivalent(&event), c.used) << int(c.modifiers);
  }
}

TEST_F(Keys, TypedTextReachesAKeyDownOnlyServerOneUnitAtATime)
{
  key(Qt::Key_A, QStringLiteral("a"));
  key(Qt::Key_B, QStringLiteral("b"));
  // The characters arrive as their UTF-16 values, 97 for "a" and 98 for "b". The list holds server
  // entries only: typed text passes by the procedures and the tool, unlike the arrow keys.
  EXPECT_EQ(gEvents, (Events{"server key 97", "server key 98"}));
}

TEST_F(Keys, CompositionShowsTheMarkedTextAndTheCommitHidesIt)
{
  YSMarkedTextView* marked = YSMarkedTextView::shared();
  // An input method event with a preedit string and no commit string, which is how Qt reports text
  // still being composed.
  QInputMethodEvent preedit(QStringLiteral("ni"), {});
  QApplication::sendEvent(h.view, &preedit);
  EXPECT_TRUE(h.view->hasMarkedText());
  EXPECT_TRUE(marked->isVisible());
  EXPECT_EQ(marked->text(), QStringLiteral("ni"));
  // The strip is a child of the top-level window and not of the view. The qualified call picks
  // Qt's own window() for the comparison.
  EXPECT_EQ(marked->parentWidget(), h.view->QWidget::window());

  gEvents.clear();
  key(Qt::Key_Down); // composition keeps its keys
  EXPECT_TRUE(gEvents.empty());

  QInputMethodEvent commit;
  // 0x4F60 is 20320 in decimal. It fits in one UTF-16 unit, so the server gets exactly one key.
  commit.setCommitString(QString(QChar(0x4F60)));
  QApplication::sendEvent(h.view, &commit);
  EXPECT_FALSE(h.view->hasMarkedText());
  EXPECT_FALSE(marked->isVisible());
  EXPECT_EQ(gEvents, Events{"server key 20320"});
}

TEST_F(Keys, LongCompositionKeepsTheCaretVisibleAndShiftsBackWhenShortened)
{
  YSMarkedTextView* marked = YSMarkedTextView::shared();
  // Sixty wide letters make a text longer than the strip, so the caret at its end is visible only
  // if the text is shifted left.
  const QString longText(60, QLatin1Char('w'));
  h.view->setMarkedText(longText, longText.size(), 0);
  // grab() paints the strip at once, so the offset read next belongs to the text just set.
  marked->grab();
  EXPECT_LT(marked->xPrevPos(), 0); // the caret at the end is in view
  const double shifted = marked->xPrevPos();

  h.view->setMarkedText(longText.left(20), 20, 0);
  marked->grab();
  // The offset is zero or negative. Shortening the text to 20 letters must bring it closer to
  // zero, but never above it, which would leave a gap on the left.
  EXPECT_GT(marked->xPrevPos(), shifted); // the text end meets the right edge
  EXPECT_LE(marked->xPrevPos(), 0);

  h.view->setMarkedText(QString(), 0, 0);
  EXPECT_FALSE(marked->isVisible());
}

TEST_F(Keys, ACompositionPositionOutsideThePaneFallsBackToTheDefault)
{
  YSMarkedTextView* marked = YSMarkedTextView::shared();
  const QRectF visible = h.view->clientRect();
  // The default spot is 20 in from the left edge and 20 up from the bottom of the visible area.
  const QPointF fallback(visible.left() + 20, visible.bottom() - 20);
  const QPointF inside = visible.center();
  const QPointF outside = visible.bottomRight() + QPointF(500, 500);
  h.view->setMarkedTextPosition(&inside);
  // A position inside the pane is used with 20 added to its y, so the strip starts below the given
  // point.
  EXPECT_EQ(marked->getInsertionPoint(h.view), inside + QPointF(0, 20));
  h.view->setMarkedTextPosition(&outside);
  EXPECT_EQ(marked->getInsertionPoint(h.view), fallback);
  // A null position drops the one set before and goes back to the default.
  h.view->setMarkedTextPosition(nullptr);
  EXPECT_EQ(marked->getInsertionPoint(h.view), fallback);
}

} // namespace
