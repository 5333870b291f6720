// Tool bars and tool buttons over the C API: procedures read in full,
// hide-floating before execute, tooltips, lookups and keep-alive lists.
#include "MenuTestSupport.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolBarPosition.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolBar.h"
#include "ToolBar/YSToolButton.h"
#include "ViewerTestSupport.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

using namespace menu_test;

namespace {

// Drives tool bars and tool buttons through their C functions, and in places through the methods
// of the button object behind the handle. Small callbacks supply state, tooltips and commands; the
// recording ones append their name and a tag to the shared list gCalls, so a test can check which
// ran and in what order. The tag is the client data given with the procedure, which this helper
// makes from a string literal. The fixture empties gCalls before each test and destroys the
// buttons it made afterwards.
void* data(const char* tag)
{
  return const_cast<char*>(tag);
}

DUText tooltipNull(void*, DUBool)
{
  return nullptr;
}
// Needs no return value, since DURaise leaves the function by raising.
DUText tooltipRaise(void*, DUBool)
{
  DURaise(DU_ERR_BAD_PARAMETER);
}
// Turns the state it is passed into text, so a test can read back what the button handed to its
// tooltip procedure.
DUText tooltipEnabledState(void*, DUBool enabled)
{
  return DUTextFromEncoded(enabled ? "on" : "off", 2);
}

class ToolButtons : public testing::Test {
protected:
  void SetUp() override { gCalls.clear(); }
  _t_DVToolButton make(const char* name)
  {
    _t_DVToolButton button = DVToolButtonNew(DUAtomFromString(name), nullptr, 1, 0);
    made_.push_back(button);
    return button;
  }
  void TearDown() override
  {
    for (_t_DVToolButton button : made_)
      DVToolButtonDestroy(button);
  }

private:
  std::vector<_t_DVToolButton> made_;
};

TEST_F(ToolButtons, ProceduresAreReadInFull)
{
  struct Case {
    const char* what;
    DVComputeStateProc proc;
    bool enabled, marked, visible;
  };
  // With no procedure a button counts as enabled, unmarked and visible. The last row expects yes
  // from an answer whose set bits lie outside the low byte; reading only that byte would give no.
  const Case cases[] = {
      {"missing", nullptr, true, false, true},
      {"false", &answerFalse, false, false, false},
      {"high byte only", &answerHighByte, true, true, true},
  };
  for (const Case& c : cases) {
    _t_DVToolButton button = make("Probe");
    DVToolButtonSetComputeEnabledProc(button, c.proc, nullptr);
    DVToolButtonSetComputeMarkedProc(button, c.proc, nullptr);
    DVToolButtonSetComputeVisibleProc(button, c.proc, nullptr);
    // The C function answers a number, and any nonzero value means yes, so it is reduced to a bool
    // before the comparison.
    EXPECT_EQ(DVToolButtonIsEnabled(button) != 0, c.enabled) << c.what;
    EXPECT_EQ(DVToolButtonIsMarked(button) != 0, c.marked) << c.what;
    EXPECT_EQ(DVToolButtonIsVisible(button) != 0, c.visible) << c.what;
  }
}

TEST_F(ToolButtons, HideFloatingRunsBeforeExecuteAndNeitherWhenDisabled)
{
  _t_DVToolButton button = make("Probe");
  DVToolButtonExecute(button); // no procedures: nothing
  button->setHideFloatingProc(&hideFloating, data("bar"));
  DVToolButtonSetExecuteProc(button, &execute, data("cmd"));
  DVToolButtonExecute(button);
  // The list compares order as well as content: hideFloating must come first.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"hideFloating:bar", "execute:cmd"}));

  gCalls.clear();
  DVToolButtonSetComputeEnabledProc(button, &answerFalse, data("enabled"));
  DVToolButtonExecute(button);
  // One entry means the enabled procedure was asked once and its no stopped both hideFloating and
  // execute.
  EXPECT_EQ(gCalls, std::vector<std::string>{"false:enabled"});
}

TEST_F(ToolButtons, CallersOfTheTableGetTheRaiseAndViewsDoNot)
{
  _t_DVToolButton button = make("Probe");
  DVToolButtonSetComputeEnabledProc(button, &answerRaise, nullptr);
  DVToolButtonSetComputeMarkedProc(button, &answerRaise, nullptr);
  DVToolButtonSetComputeVisibleProc(button, &answerRaise, nullptr);
  EXPECT_THROW(DVToolButtonIsEnabled(button), folvane::EngineError);
  // No execute procedure is set yet, so this raise comes from the enabled procedure, which execute
  // asks first.
  EXPECT_THROW(DVToolButtonExecute(button), folvane::EngineError);
  // The guarded methods catch the raise and answer no, even for enabled and visible, which are yes
  // when no procedure is set.
  EXPECT_FALSE(button->isEnabledGuarded());
  EXPECT_FALSE(button->isMarkedGuarded());
  EXPECT_FALSE(button->isVisibleGuarded());

  // Clearing the procedure makes the button enabled again, so the next raise can only come from
  // the command itself.
  DVToolButtonSetComputeEnabledProc(button, nullptr, nullptr);
  DVToolButtonSetExecuteProc(button, &executeRaise, data("cmd"));
  EXPECT_THROW(DVToolButtonExecute(button), folvane::EngineError);
  // The throwing call above has already logged its entry; without this the guarded call could not
  // be told apart from it.
  gCalls.clear();
  button->executeGuarded();
  EXPECT_EQ(gCalls, std::vector<std::string>{"executeRaise:cmd"});
}

TEST_F(ToolButtons, TooltipComesFromItsProcedureInAFrameElseTheHelpText)
{
  _t_DVToolButton button = make("Probe");
  EXPECT_TRUE(button->getHelpText().isEmpty());
  // The three escaped bytes are the UTF-8 form of the check mark compared on the next line.
  DVToolButtonSetHelpText(button, "Help \xE2\x9C\x93");
  EXPECT_EQ(button->getHelpText(), QStringLiteral("Help ✓"));
  DVToolButtonSetHelpTextWithUnicode(button, u"Wide help");
  EXPECT_EQ(button->getHelpText(), QStringLiteral("Wide help"));

  // Once a tooltip procedure is set its answer wins over the stored text, so "Wide help" does not
  // come back when the procedure gives null or raises.
  DVToolButtonSetComputeTooltipProc(button, &tooltipNull, nullptr);
  EXPECT_TRUE(button->getHelpText().isEmpty()) << "a null answer hides the help text";
  DVToolButtonSetComputeTooltipProc(button, &tooltipRaise, nullptr);
  EXPECT_TRUE(button->getHelpText().isEmpty());
  // The button passes its enabled state along: with no enabled procedure the answer is "on", and
  // with one that says no it is "off".
  DVToolButtonSetComputeTooltipProc(button, &tooltipEnabledState, nullptr);
  EXPECT_EQ(button->getHelpText(), QStringLiteral("on"));
  DVToolButtonSetComputeEnabledProc(button, &answerFalse, nullptr);
  EXPECT_EQ(button->getHelpText(), QStringLiteral("off"));
}

TEST_F(ToolButtons, LookupFindsTheFirstAddedAndButtonsStayWhileHeld)
{
  _t_DVToolBar bar = DVToolBarNew("Panel", "Panel");
  _t_DVToolButton first = make("Hand");
  _t_DVToolButton second = make("Hand");
  DVToolBarAddButton(bar, first, 0, nullptr);
  DVToolBarAddButton(bar, second, 0, nullptr);
  // Adding the same button twice is kept as two places, hence a count of 3 for two different
  // buttons.
  DVToolBarAddButton(bar, second, 0, nullptr);
  EXPECT_EQ(DVToolBarGetNumButtons(bar), 3);
  EXPECT_EQ(DVToolBarGetButtonByName(bar, DUAtomFromString("Hand")), first);
  EXPECT_EQ(DVToolBarGetButtonByName(bar, DUAtomFromString("None")), nullptr);

  // This call does not take the button out of bar: the lookup by name still finds it.
  DVToolButtonRemove(first);
  EXPECT_EQ(DVToolBarGetButtonByName(bar, DUAtomFromString("Hand")), first);

  // Destroyed, it lives on in the tool bar; a view holds it weakly.
  const std::weak_ptr<YSToolButton> watch = first->weak_from_this();
  DVToolButtonDestroy(first);
  EXPECT_FALSE(watch.expired());
  // Removing it from the bar drops the last strong reference, so watch expires and the name now
  // leads to second.
  bar->removeButton(first);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(DVToolBarGetButtonByName(bar, DUAtomFromString("Hand")), second);
  EXPECT_NE(DVAppGetToolBar(), nullptr);
  EXPECT_EQ(DVAppGetToolBar(), &YSToolBar::shared());
}

TEST_F(ToolButtons, LabelIconAndMenuAreKeptByTheButton)
{
  _t_DVToolButton button = make("Probe");
  DUText label = DUTextFromEncoded("Rotate Pages", 2);
  DVToolButtonSetLabelText(button, label, 700);
  // The caller's text is destroyed before the label is read, so the button must hold its own copy.
  DUTextDestroy(label);
  EXPECT_EQ(button->getLabelText(), QStringLiteral("Rotate Pages"));
  // A null label is ignored and the old one stays, unlike a null icon below, which clears the
  // icon.
  DVToolButtonSetLabelText(button, nullptr, 700);
  EXPECT_EQ(button->getLabelText(), QStringLiteral("Rotate Pages"));
  // The caller creates and destroys this text; the getter only fills it.
  DUText out = DUTextNew();
  EXPECT_TRUE(DVToolButtonGetLabelText(button, out));
  EXPECT_STREQ(DUTextGetEncoded(out, 2), "Rotate Pages");
  DUTextDestroy(out);

  QImage icon(4, 4, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  DVToolButtonSetIcon(button, &icon);
  ASSERT_NE(DVToolButtonGetIcon(button), nullptr);
  EXPECT_EQ(DVToolButtonGetIcon(button)->pixelColor(0, 0), QColor(Qt::red));
  DVToolButtonSetIcon(button, nullptr);
  EXPECT_EQ(DVToolButtonGetIcon(button), nullptr);
}

TEST_F(ToolButtons, MissingFunctionsNameThemselves)
{
  viewer_test::ScriptedAlerts alerts;
  _t_DVToolButton button = make("Probe");
  EXPECT_EQ(DVToolBarIsRoomFor(DVAppGetToolBar(), 1, 0), 0);
  EXPECT_EQ(DVAppGetToolBarByName("Any"), nullptr);
  EXPECT_EQ(DVToolButtonGetAnimationIconCount(button), 0);
  EXPECT_EQ(DVToolBarNewFlyout(), nullptr);
  // One alert for each of the four calls above, in call order, so index 0 is the first call and
  // index 2 the third.
  ASSERT_EQ(alerts.shown.size(), 4u);
  EXPECT_EQ(alerts.shown[0].message, QStringLiteral("DVToolBarIsRoomFor is not implemented yet!"));
  EXPECT_EQ(alerts.shown[2].message,
            QStringLiteral("DVToolButtonGetAnimationIconCount is not implemented yet!"));
  // Starts nonzero so that the clearing can be seen; the four values or-ed together are 0 only if
  // each one is 0.
  int16_t frame[4] = {1, 2, 3, 4};
  oldDVToolBarGetFrame(DVAppGetToolBar(), frame);
  EXPECT_EQ(frame[0] | frame[1] | frame[2] | frame[3], 0);
}

// The older position record is widened into the current one, which the
// current form receives: its own alert is the one shown.
TEST_F(ToolButtons, TheOlderPositionRecordReachesTheCurrentForm)
{
  _t_oldDVToolBarPosition older{};
  // A deliberately odd size: the converted record must carry its own size, 64, and not copy this
  // one.
  older.size = 12345;
  older.value8 = 3;
  older.value10 = 4;
  // Fills all eight bytes, so a cut to 32 bits would show.
  older.value16 = 0x1122334455667788u;
  older.value24 = 24;
  older.value28 = 28;
  older.value32 = 32;
  // Negative edges test the widening: a 16-bit -1 taken as unsigned would come out as 65535.
  older.frame = {-1, 2, 300, -5};
  older.value44 = 7;
  older.value46 = 8;
  older.value48 = 9;
  const _t_DVToolBarPosition current = DVToolBarPositionFromOld(older);
  EXPECT_EQ(current.size, 64u);
  EXPECT_EQ(current.value8, 3);
  EXPECT_EQ(current.value10, 4);
  EXPECT_EQ(current.value16, 0x1122334455667788u);
  EXPECT_EQ(current.value24 + current.value28 + current.value32, 84u);
  EXPECT_EQ(current.frame.left, -1) << "widened with its sign";
  EXPECT_EQ(current.frame.top, 2);
  EXPECT_EQ(current.frame.right, 300);
  EXPECT_EQ(current.frame.bottom, -5);
  // The fields after the frame land in members numbered eight higher: 44 goes to 52, 46 to 54 and
  // 48 to 56.
  EXPECT_EQ(current.value52, 7);
  EXPECT_EQ(current.value54, 8);
  EXPECT_EQ(current.value56, 9);

  viewer_test::ScriptedAlerts alerts;
  oldDVAppRegisterToolBarPosition("Probe", 0, &older);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message,
            QStringLiteral("DVAppRegisterToolBarPosition is not implemented yet!"));
}

} // namespace
