// Page-view events handed to annotation handlers over real engine
// documents: the click forms, right clicks on pop-ups, cursor records,
// keys, and the comment tooltip with its review state and reply count.
#include "AnnotFixture.h"
#include "DocApiFakes.h"
#include "FakePageView.h"
#include "FakeSelectionHost.h"
#include "ToolTestSupport.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVAnnotDispatch.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YSCommentTooltip.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// Handler procedures are plain function pointers, so they log here instead of in the fixture.
// SetUp empties the log, and a test that checks several calls clears it in between where needed.
std::vector<std::string> gCalls;
DDAnnot gLastAnnot{};

// The parameters are 64 bits wide so that 16-bit and 32-bit arguments print with the value and
// sign the procedure received.
std::string values(int64_t a, int64_t b, int64_t c, int64_t d)
{
  return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
         std::to_string(d);
}

DUAtom squareType(DVAnnotHandler)
{
  return DUAtomFromString("Square");
}
DUAtom textType(DVAnnotHandler)
{
  return DUAtomFromString("Text");
}
DUAtom popupType(DVAnnotHandler)
{
  return DUAtomFromString("Popup");
}
// The coordinates are 16 bits wide here, so a large device x arrives wrapped: 70500 becomes 70500
// - 65536 = 4964.
DUBool oldClick(DVAnnotHandler, DDAnnot, DVPageView, int16_t x, int16_t y, int16_t f, int16_t c)
{
  gCalls.push_back("old " + values(x, y, f, c));
  return 1;
}
DUBool click(DVAnnotHandler, DDAnnot annot, DVPageView, int32_t x, int32_t y, int32_t f, int32_t c)
{
  gLastAnnot = annot;
  gCalls.push_back("plain " + values(x, y, f, c));
  return 1;
}
// Logs the record's size, its four values and a final 1 when the tool in it is Hand. The "ex"
// prefix tells this form from "plain" and "old" in the log.
DUBool clickEx(DVAnnotHandler, DDAnnot annot, DVPageView, const _t_DVAnnotClickParams* p)
{
  gLastAnnot = annot;
  gCalls.push_back("ex " + std::to_string(p->size) + " " + values(p->x, p->y, p->flags, p->clicks) +
                   " " + std::to_string(p->toolType == DUAtomFromString("Hand")));
  return 1;
}
DUBool cursorEx(DVAnnotHandler, DDAnnot, DVPageView, const _t_DVAnnotCursorParams* p)
{
  gCalls.push_back("cursor " + std::to_string(p->size) + " " + std::to_string(p->x) + " " +
                   std::to_string(p->y) + " " +
                   std::to_string(p->toolType == DUAtomFromString("Hand")));
  return 1;
}
DUBool keyUsed(DVAnnotHandler, DDAnnot, DVPageView, uint16_t key, int16_t)
{
  gCalls.push_back("key " + std::to_string(key));
  return 1;
}
// Logs the same text as keyUsed and differs only in its answer, so a declined key is recognised by
// what the page view gets afterwards.
DUBool keyDeclined(DVAnnotHandler, DDAnnot, DVPageView, uint16_t key, int16_t)
{
  gCalls.push_back("key " + std::to_string(key));
  return 0;
}
DUBool oldKey(DVAnnotHandler, DDAnnot, uint16_t key, int16_t)
{
  gCalls.push_back("old key " + std::to_string(key));
  return 1;
}
void enter(DVAnnotHandler, DDAnnot, DVPageView)
{
  gCalls.push_back("enter");
}
void exitProc(DVAnnotHandler, DDAnnot, DVPageView)
{
  gCalls.push_back("exit");
}

// The record starts zeroed, so a slot that a test does not set is null and counts as not served.
// Passing the older size makes the slots beyond it invisible to the registry, even if they are
// filled in.
_t_DVAnnotHandler handlerOf(DVAnnotGetTypeProc type, uint64_t size = sizeof(_t_DVAnnotHandler))
{
  _t_DVAnnotHandler h{};
  h.size = size;
  h.GetType = type;
  return h;
}

// The record may be a local because registration keeps its own copy.
void registerType(DVAnnotGetTypeProc type)
{
  const _t_DVAnnotHandler handler = handlerOf(type);
  DVAppRegisterAnnotHandler(&handler);
}

// Installs itself as the tooltip on construction and puts the previous one back on destruction, so
// nested instances must be destroyed in reverse order.
class FakeTooltip final : public YSCommentTooltip {
public:
  FakeTooltip() { previous_ = YSInstallCommentTooltip(this); }
  ~FakeTooltip() override { YSInstallCommentTooltip(previous_); }
  void show(const QString& a, const QString& t, const QString& s, int32_t n, QPoint p) override
  {
    shown.push_back({a, t, s, n, p});
  }
  void hide() override { ++hides; }

  struct Shown {
    QString author, text, state;
    int32_t replies;
    QPoint pos;
  };
  std::vector<Shown> shown;
  int hides = 0;

private:
  YSCommentTooltip* previous_;
};

class AnnotDispatch : public testing::Test {
protected:
  void SetUp() override
  {
    // Registered handlers and tools live in the shared data, so dropping it keeps one test's
    // registrations out of the next.
    YSGlobalData::destroySharedForTesting();
    LocalizedString::SetResourceFolder(QStringLiteral(VIEWER_RESOURCES));
    gCalls.clear();
    gLastAnnot = {};
    // The click and cursor records name the active tool; with Hand registered here, the procedures
    // log a final 1.
    const _t_DVTool hand = makeTool(kHand);
    DVAppRegisterTool(&hand);
  }
  void TearDown() override
  {
    LocalizedString::SetResourceFolder(QString());
    YSGlobalData::destroySharedForTesting();
  }

  // Opens the pages as a new document and points the view at it. The counter gives the files
  // separate names (d0.pdf, d1.pdf), so a test can open several without overwriting one. The check
  // is EXPECT_NE because ASSERT macros need a function that returns void.
  DDDoc open(const std::vector<AnnotPage>& pages)
  {
    const QString name = QString("d%1.pdf").arg(opened++);
    DDDoc pd = openAnnotDoc(dir.filePath(name).toStdString(), pages);
    EXPECT_NE(pd, nullptr);
    view.document = model.make(QStringLiteral("/d.pdf"), pd);
    view.layout.pages = int64_t(pages.size());
    return pd;
  }

  // Members are destroyed in reverse order, so the folder goes after the view and the model that
  // refer to documents in it.
  QTemporaryDir dir;
  int opened = 0;
  FakeDocModel model;
  FakePageView view;
  FakeTooltip tooltip;
};

TEST_F(AnnotDispatch, EachHandlerFormGetsTheClickItServes)
{
  // At 200x a square at 350..360 points lies at device x 70000..72000.
  open({{{rectAnnot("Square", 350, 782, 360, 792)}, ""}});
  view.layout.zoom = 200;
  struct Case {
    const char* name;
    _t_DVAnnotHandler handler;
    DUBool answer;
    std::vector<std::string> calls;
  };
  // DoClick is set but lies past the older size, so the old 16-bit procedure has to be called
  // although a newer one is in the record.
  _t_DVAnnotHandler older = handlerOf(squareType, kDVAnnotHandlerOlderFormSize);
  older.oldDoClick = oldClick;
  older.DoClick = click;
  // With all three forms present, the one that takes a record wins and the other two are not
  // called.
  _t_DVAnnotHandler both = handlerOf(squareType);
  both.oldDoClick = oldClick;
  both.DoClick = click;
  both.DoClickEx = clickEx;
  _t_DVAnnotHandler plain = handlerOf(squareType);
  plain.DoClick = click;
  const _t_DVAnnotHandler none = handlerOf(squareType);
  const Case cases[] = {
      {"older form", older, 1, {"old " + values(70500 - 65536, 100, -2, 2)}},
      {"record first", both, 1, {"ex 24 " + values(70500, 100, -2, 2) + " 1"}},
      {"32-bit values", plain, 1, {"plain " + values(70500, 100, -2, 2)}},
      {"no procedure", none, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gCalls.clear();
    tooltip.hides = 0;
    // Registering the same type again replaces the kept record as a whole, so procedures from the
    // previous case cannot answer; that is why the last case logs nothing.
    DVAppRegisterAnnotHandler(&c.handler);
    // The flags 0xfffe reach every form as the signed 16-bit value -2, also where the parameter is
    // 32 bits wide.
    EXPECT_EQ(DVAnnotDoClick(view.handle(), 70500, 100, 0xfffe, 2), c.answer);
    EXPECT_EQ(gCalls, c.calls);
    // Once a handler was found the tooltip goes, whatever it answered.
    EXPECT_EQ(tooltip.hides, 1);
  }
  gCalls.clear();
  // At 200x, device x 10 is 0.05 points, far left of the square that starts at 350, so no handler
  // is asked.
  EXPECT_EQ(DVAnnotDoClick(view.handle(), 10, 100, 0, 1), 0);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(AnnotDispatch, ARightClickOnAPopupSelectsItAndReachesItsParentsHandler)
{
  FakeSelectionHost selection;
  DDDoc pd = open({{{rectAnnot("Text", 10, 10, 30, 30, "/Popup {1}"),
                     rectAnnot("Popup", 100, 600, 300, 700, "/Parent {0} /Open true")},
                    ""}});
  _t_DVAnnotHandler text = handlerOf(textType);
  text.DoRightClickEx = clickEx;
  _t_DVAnnotHandler popup = handlerOf(popupType);
  // This procedure would log "plain", so the "ex" entry below proves that the parent's handler was
  // called and not the pop-up's own.
  popup.DoRightClick = click;
  DVAppRegisterAnnotHandler(&text);
  DVAppRegisterAnnotHandler(&popup);

  const DDAnnot popupAnnot = annotAt(pd, 0, 1);
  // Device y runs down from the page top at 792, so the point is (150, 642) on the page, inside
  // the pop-up and away from the note.
  EXPECT_EQ(DVAnnotDoRightClick(view.handle(), 150, 150, 0, 1), 1);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].substr(0, 3), "ex ");
  // The handler is the parent's, but the annotation passed to it is the pop-up that was clicked.
  EXPECT_TRUE(DDAnnotEqual(gLastAnnot, popupAnnot));
  EXPECT_EQ(selection.type, DUAtomFromString("Annotation"));
  ASSERT_NE(selection.data, nullptr);
  EXPECT_TRUE(DDAnnotEqual(*static_cast<DDAnnot*>(selection.data), popupAnnot));
  EXPECT_EQ(tooltip.hides, 1);
}

TEST_F(AnnotDispatch, TheCursorRecordCarriesThePointAndTheActiveTool)
{
  DDDoc pd = open({{{rectAnnot("Square", 100, 692, 200, 792)}, ""}});
  _t_DVAnnotHandler square = handlerOf(squareType);
  square.AdjustCursorEx = cursorEx;
  DVAppRegisterAnnotHandler(&square);

  DDAnnot under{};
  EXPECT_EQ(DVAnnotAdjustCursorAt(view.handle(), 150, 50, &under), 1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"cursor 24 150 50 1"}));
  EXPECT_TRUE(DDAnnotEqual(under, annotAt(pd, 0, 0)));

  // Nothing lies there, and the out value must be overwritten with a null annotation; otherwise
  // the square from the previous call would still be in it.
  EXPECT_EQ(DVAnnotAdjustCursorAt(view.handle(), 400, 400, &under), 0);
  EXPECT_EQ(DabObjGetType(DDAnnotGetDabObj(under)), DAB_T_NULL);
}

DUBool refuseCursor(DVAnnotHandler, DDAnnot, DVPageView, int32_t, int32_t)
{
  gCalls.push_back("refuse");
  return 0;
}

// The entry point reports the annotation under the point to the page view on its own, so a handler
// that answers 0 must not suppress the report.
TEST_F(AnnotDispatch, TheServedCursorEntryRecordsTheAnnotationWhateverTheAnswer)
{
  DDDoc pd = open({{{rectAnnot("Square", 100, 692, 200, 792)}, ""}});
  _t_DVAnnotHandler square = handlerOf(squareType);
  square.AdjustCursor = refuseCursor;
  DVAppRegisterAnnotHandler(&square);

  EXPECT_EQ(DVAnnotAdjustCursor(view.handle(), 150, 50), 0);
  EXPECT_EQ(gCalls, std::vector<std::string>{"refuse"});
  ASSERT_EQ(view.cursorAnnots.size(), 1u);
  EXPECT_TRUE(DDAnnotEqual(view.cursorAnnots[0], annotAt(pd, 0, 0)));
  // Bare page: the null object, so the page view tells the note it left.
  EXPECT_EQ(DVAnnotAdjustCursor(view.handle(), 400, 400), 0);
  ASSERT_EQ(view.cursorAnnots.size(), 2u);
  EXPECT_EQ(DabObjGetType(DDAnnotGetDabObj(view.cursorAnnots[1])), DAB_T_NULL);
}

TEST_F(AnnotDispatch, KeysGoToTheFocusHandlerThenToThePageViewsFocusHandling)
{
  DDDoc pd = open({{{rectAnnot("Square", 10, 10, 30, 30), rectAnnot("Text", 40, 10, 60, 30)}, ""}});
  _t_DVAnnotHandler square = handlerOf(squareType);
  // Both key forms are set on the square; "key 13" without an "old key 13" shows that the newer
  // form is preferred. The text handler has just the old form and is served through it.
  square.DoKeyDown = keyUsed;
  square.oldDoKeyDown = oldKey;
  _t_DVAnnotHandler text = handlerOf(textType);
  text.oldDoKeyDown = oldKey;
  DVAppRegisterAnnotHandler(&square);
  DVAppRegisterAnnotHandler(&text);

  // Without a focus annotation the page view decides.
  view.filterUsesKeys = true;
  EXPECT_EQ(DVAnnotDoKeyDown(view.handle(), 9, 0), 1);
  EXPECT_EQ(view.filteredKeys, (std::vector<uint16_t>{9}));
  EXPECT_TRUE(gCalls.empty());

  view.hasFocus = true;
  view.focus = annotAt(pd, 0, 0);
  EXPECT_EQ(DVAnnotDoKeyDown(view.handle(), 13, 0), 1);
  view.focus = annotAt(pd, 0, 1);
  EXPECT_EQ(DVAnnotDoKeyDown(view.handle(), 32, 0), 1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"key 13", "old key 32"}));
  // Still the single key from before the focus was set: a key the handler used is not offered to
  // the page view.
  EXPECT_EQ(view.filteredKeys.size(), 1u);

  // A declined key still reaches the page view.
  square.DoKeyDown = keyDeclined;
  // The registry holds a copy, so changing the local record has no effect until it is registered
  // again.
  DVAppRegisterAnnotHandler(&square);
  view.focus = annotAt(pd, 0, 0);
  view.filterUsesKeys = false;
  EXPECT_EQ(DVAnnotDoKeyDown(view.handle(), 27, 0), 0);
  EXPECT_EQ(view.filteredKeys, (std::vector<uint16_t>{9, 27}));
}

// A note 0 with replies; entering it shows the review of its page.
TEST_F(AnnotDispatch, TheTooltipShowsTheReviewStateAndTheReplyCount)
{
  // In these entries {0} refers to the annotation with that index on the page, so the note has to
  // come first in the lists below.
  const std::string note = rectAnnot("Text", 10, 10, 30, 30, "/T (Ann) /Contents (Look here)");
  const std::string reply = rectAnnot("Text", 40, 10, 60, 30, "/IRT {0}");
  // A state is itself stored as a reply to the note, yet it is not counted as one: the first case
  // has three annotations that answer the note and expects 2 replies.
  auto state = [](const char* s) {
    return rectAnnot("Text", 70, 10, 90, 30,
                     "/IRT {0} /StateModel /Review /State (" + std::string(s) + ")");
  };
  struct Case {
    const char* name;
    std::vector<std::string> annots;
    const char* state;
    int32_t replies;
  };
  // Marked neither replaces an earlier state nor shows as one. Replies are counted through the
  // whole chain: in the last case one answers the note and one answers that reply, which gives 2.
  const Case cases[] = {
      {"accepted", {note, reply, reply, state("Accepted")}, "Accepted", 2},
      {"marked changes nothing", {note, reply, state("Accepted"), state("Marked")}, "Accepted", 1},
      {"marked alone", {note, state("Marked")}, "", 0},
      {"unknown shown as it stands", {note, state("Pending")}, "Pending", 0},
      {"a reply to a reply counts",
       {note, reply, rectAnnot("Text", 0, 0, 5, 5, "/IRT {1}")},
       "",
       2},
  };
  _t_DVAnnotHandler text = handlerOf(textType);
  text.CursorEnter = enter;
  DVAppRegisterAnnotHandler(&text);
  // The tooltip is expected at the view's mouse position, not at the annotation's rectangle.
  view.mouse = {5, 6};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DDDoc pd = open({{c.annots, ""}});
    tooltip.shown.clear();
    DVAnnotCursorEnter(annotAt(pd, 0, 0), view.handle());
    ASSERT_EQ(tooltip.shown.size(), 1u);
    EXPECT_EQ(tooltip.shown[0].author, "Ann");
    EXPECT_EQ(tooltip.shown[0].text, "Look here");
    EXPECT_EQ(tooltip.shown[0].state, c.state);
    EXPECT_EQ(tooltip.shown[0].replies, c.replies);
    EXPECT_EQ(tooltip.shown[0].pos, QPoint(5, 6));
  }
  // One entry per case: the handler's own CursorEnter runs in addition to the tooltip, not instead
  // of it.
  EXPECT_EQ(gCalls.size(), std::size(cases));
}

TEST_F(AnnotDispatch, LocalizedStatesAreLookedUp)
{
  QDir(dir.path()).mkdir("strings");
  QFile strings(dir.filePath("strings/en.json"));
  ASSERT_TRUE(strings.open(QIODevice::WriteOnly));
  strings.write(R"({"IDS_REVIEW_REJECTED_STATE": "Turned down"})");
  // Closing flushes the text to disk; it must be there before the lookup reads the folder set
  // next.
  strings.close();
  LocalizedString::SetResourceFolder(dir.path());
  DDDoc pd = open({{{rectAnnot("Text", 10, 10, 30, 30),
                     rectAnnot("Text", 70, 10, 90, 30, "/IRT {0} /State (Rejected)")},
                    ""}});
  // This handler has no CursorEnter procedure; being registered is enough for the tooltip to
  // appear.
  registerType(textType);
  DVAnnotCursorEnter(annotAt(pd, 0, 0), view.handle());
  ASSERT_EQ(tooltip.shown.size(), 1u);
  EXPECT_EQ(tooltip.shown[0].state, "Turned down");
}

// Two replies that answer each other, and a note whose reply chain comes
// back to a reply: the walks end.
TEST_F(AnnotDispatch, ReplyCyclesOnThePageEndTheTooltipWalks)
{
  // Annotations 0 and 1 answer each other, and so do 2 and 3. Each is entered in turn, so the
  // walks start from every point of both loops. Four tooltips are the whole check, since a walk
  // that did not notice its return would never get that far.
  DDDoc pd = open({{{rectAnnot("Text", 10, 10, 30, 30, "/IRT {1}"),
                     rectAnnot("Text", 40, 10, 60, 30, "/IRT {0} /State (Accepted)"),
                     rectAnnot("Text", 70, 10, 90, 30, "/IRT {3}"),
                     rectAnnot("Text", 100, 10, 120, 30, "/IRT {2}")},
                    ""}});
  const _t_DVAnnotHandler text = handlerOf(textType);
  DVAppRegisterAnnotHandler(&text);
  for (int i = 0; i < 4; ++i)
    DVAnnotCursorEnter(annotAt(pd, 0, i), view.handle());
  EXPECT_EQ(tooltip.shown.size(), 4u);
}

TEST_F(AnnotDispatch, AFreeTextWithItsPopupOpenShowsNoTooltipButIsHovered)
{
  DDDoc pd = open({{{rectAnnot("FreeText", 10, 10, 30, 30, "/Popup {1}"),
                     rectAnnot("Popup", 100, 600, 300, 700, "/Parent {0}"),
                     rectAnnot("Text", 40, 10, 60, 30, "/Popup {1}")},
                    ""}});
  _t_DVAnnotHandler freeText =
      handlerOf([](DVAnnotHandler) { return DUAtomFromString("FreeText"); });
  freeText.CursorExit = exitProc;
  DVAppRegisterAnnotHandler(&freeText);
  registerType(popupType);
  registerType(textType);

  // An open pop-up suppresses the tooltip alone; the hover is still reported to the view.
  view.popupOpen = true;
  DVAnnotCursorEnter(annotAt(pd, 0, 0), view.handle());
  EXPECT_TRUE(tooltip.shown.empty());
  ASSERT_EQ(view.hovers.size(), 1u);
  EXPECT_TRUE(DDAnnotEqual(view.hovers[0], annotAt(pd, 0, 0)));

  // A pop-up under the mouse hovers its parent and shows its tooltip.
  view.popupOpen = false;
  DVAnnotCursorEnter(annotAt(pd, 0, 1), view.handle());
  EXPECT_EQ(tooltip.shown.size(), 1u);
  ASSERT_EQ(view.hovers.size(), 2u);
  EXPECT_TRUE(DDAnnotEqual(view.hovers[1], annotAt(pd, 0, 0)));

  DVAnnotCursorExit(annotAt(pd, 0, 0), view.handle());
  EXPECT_EQ(gCalls, (std::vector<std::string>{"exit"}));
  // The count is exactly 1, so the two entries above did not hide the tooltip; only the exit did.
  // The exit also reports a null annotation, which ends the hover.
  EXPECT_EQ(tooltip.hides, 1);
  ASSERT_EQ(view.hovers.size(), 3u);
  EXPECT_EQ(DabObjGetType(DDAnnotGetDabObj(view.hovers[2])), DAB_T_NULL);
}

} // namespace
