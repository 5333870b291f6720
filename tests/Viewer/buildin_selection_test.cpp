// The built-in selection servers: "General" forwarding to the wrapped
// "Text", "Authoring" and "Image" servers, and "Annotation" telling the
// annotation's handler in every page view.
#include "AnnotFixture.h"
#include "DocApiFakes.h"
#include "FakePageView.h"
#include "ToolTestSupport.h"

#include "BuildinSelection/AnnotSelServer.h"
#include "BuildinSelection/BuildinSelection.h"
#include "BuildinSelection/GeneralSelServer.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVDocViewHost.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// Shared by the fake servers of all three kinds, in call order. A test clears it just before the
// call it checks, so a comparison with the whole vector also catches extra or misdirected calls.
std::vector<std::string> gLog;
// What the fake servers answer.
bool gAnswer = true;
// Text and Authoring get their own select-all answers because SelectAll without a selection
// chooses between them; the Image fake falls back to gAnswer.
bool gTextCanSelectAll = false, gAuthoringCanSelectAll = false;

// Indexed by the selection kind, which starts at 1. The empty slot 0 keeps kind and index equal,
// so kind 2 reads "Authoring" without an offset.
constexpr const char* kKinds[] = {"", "Text", "Authoring", "Image"};

// Builds a recognisable pointer out of a small number. It points at no object, so it may be passed
// along and compared but must not be dereferenced.
void* token(int n)
{
  return reinterpret_cast<void*>(uintptr_t(n));
}

// Reverses token() for the log: token(13) prints as "13", and a null pointer prints as "0".
std::string text(void* data)
{
  return std::to_string(reinterpret_cast<uintptr_t>(data));
}

// A wrapped server that logs "<type> <procedure> <data>" and answers gAnswer.
template <int K> struct FakeServer {
  // Static, like the other helpers here, so that the captureless lambdas in record() can call it
  // and still convert to plain function pointers. K picks the type name, which gives each
  // instantiation its own log prefix.
  static void log(const char* proc, void* data = nullptr)
  {
    gLog.push_back(std::string(kKinds[K]) + " " + proc + " " + text(data));
  }
  static DUAtom GetType() { return DUAtomFromString(kKinds[K]); }
  // Logs before answering, so a refused request leaves an entry too.
  static DUBool query(const char* proc, void* data)
  {
    log(proc, data);
    return gAnswer;
  }
  // Value-initialises the record first, which leaves the callbacks not assigned below null.
  // CanFormatPanel is one of those.
  static _t_DVDocSelectionServer record()
  {
    _t_DVDocSelectionServer s{};
    s.size = sizeof s;
    s.GetType = GetType;
    s.GettingSelection = [](DVDoc, void* d, DUBool) { log("GettingSelection", d); };
    s.LosingSelection = [](DVDoc, void* d, DUBool) { log("LosingSelection", d); };
    s.AddedToSelection = [](DVDoc, void* c, void*, DUBool) -> void* {
      log("AddedToSelection", c);
      // 99 differs from the tokens the tests pass in, so a result holding it must come from this
      // answer and not from either input. Null stands for a refusal.
      return gAnswer ? token(99) : nullptr;
    };
    s.RemovedFromSelection = [](DVDoc, void* c, void*, DUBool) -> void* {
      log("RemovedFromSelection", c);
      return gAnswer ? token(98) : nullptr;
    };
    s.CanSelectAll = [](DVDoc, void* d) -> DUBool {
      log("CanSelectAll", d);
      // With the flags at their SetUp values, Text and Authoring say no here while Image says yes.
      return K == 1 ? gTextCanSelectAll : K == 2 ? gAuthoringCanSelectAll : gAnswer;
    };
    s.SelectAll = [](DVDoc, void* d) -> void* {
      log("SelectAll", d);
      // The kind is encoded in the result: Text gives 51, Authoring 52 and Image 53, so a caller
      // can tell which server did the selecting.
      return token(50 + K);
    };
    s.CanProperties = [](DVDoc, void* d) { return query("CanProperties", d); };
    s.Properties = [](DVDoc, void* d) { log("Properties", d); };
    s.CanDelete = [](DVDoc, void* d) { return query("CanDelete", d); };
    s.Delete = [](DVDoc, void* d) { return query("Delete", d); };
    s.CanCopy = [](DVDoc, void* d) { return query("CanCopy", d); };
    s.Copy = [](DVDoc, void* d) { log("Copy", d); };
    s.EnumSelection = [](DVDoc, void* d, void*, void*) { log("EnumSelection", d); };
    s.ShowSelection = [](DVDoc, void* d) { log("ShowSelection", d); };
    s.CanCut = [](DVDoc, void* d) { return query("CanCut", d); };
    s.Cut = [](DVDoc, void* d) { return query("Cut", d); };
    // Pasting takes no selection data, so the entry ends in 0.
    s.CanPaste = [](DVDoc) { return query("CanPaste", nullptr); };
    s.Paste = [](DVDoc) { log("Paste"); };
    s.KeyDown = [](DVDoc, void* d, uint16_t, int16_t) { return query("KeyDown", d); };
    s.ShowMenu = [](DVDoc, void* d, int32_t, int32_t) { return query("ShowMenu", d); };
    s.HighlightSelectionEx = [](DVDoc, DVPageView, void* d) { log("HighlightSelectionEx", d); };
    s.ShowFormatPanel = [](DVDoc, DUBool, void* d) { log("ShowFormatPanel", d); };
    s.UpdateFormatPanel = [](DVDoc, void* d) { log("UpdateFormatPanel", d); };
    return s;
  }
};

class BuildinSelections : public testing::Test {
protected:
  void SetUp() override
  {
    // The order matters: old shared state goes first, then the built-in servers are set up, then
    // the fakes they forward to are registered, and "General" is looked up last.
    YSGlobalData::destroySharedForTesting();
    InitBuildinSelection();
    for (const _t_DVDocSelectionServer& s :
         {FakeServer<1>::record(), FakeServer<2>::record(), FakeServer<3>::record()})
      DVDocRegisterSelectionServer(&s);
    general = DVDocGetSelectionServerByType(DUAtomFromString("General"));
    // Cleared after registration, so that a test starts with an empty log whatever the setup
    // called.
    gLog.clear();
    gAnswer = true;
    gTextCanSelectAll = gAuthoringCanSelectAll = false;
  }
  void TearDown() override { YSGlobalData::destroySharedForTesting(); }

  _t_DVDocSelectionServer* general = nullptr;
  DVDoc doc = fakeDoc(1);
};

TEST_F(BuildinSelections, EveryRequestReachesTheWrappedKind)
{
  using Request = std::function<void(_t_DVDocSelectionServer*, DVDoc, void*)>;
  // Each name must match the string the fake logs, since the expected entry is built from it. One
  // wrapper serves the whole table, so requests that can use it up, such as Delete, Cut and
  // LosingSelection, don't belong here.
  const std::pair<const char*, Request> requests[] = {
      {"GettingSelection", [](auto* s, DVDoc d, void* w) { s->GettingSelection(d, w, 1); }},
      {"CanProperties", [](auto* s, DVDoc d, void* w) { EXPECT_TRUE(s->CanProperties(d, w)); }},
      {"Properties", [](auto* s, DVDoc d, void* w) { s->Properties(d, w); }},
      {"CanDelete", [](auto* s, DVDoc d, void* w) { EXPECT_TRUE(s->CanDelete(d, w)); }},
      {"CanCopy", [](auto* s, DVDoc d, void* w) { EXPECT_TRUE(s->CanCopy(d, w)); }},
      {"Copy", [](auto* s, DVDoc d, void* w) { s->Copy(d, w); }},
      {"EnumSelection",
       [](auto* s, DVDoc d, void* w) { s->EnumSelection(d, w, nullptr, nullptr); }},
      {"ShowSelection", [](auto* s, DVDoc d, void* w) { s->ShowSelection(d, w); }},
      {"CanCut", [](auto* s, DVDoc d, void* w) { EXPECT_TRUE(s->CanCut(d, w)); }},
      {"CanSelectAll", [](auto* s, DVDoc d, void* w) { s->CanSelectAll(d, w); }},
      {"KeyDown", [](auto* s, DVDoc d, void* w) { EXPECT_TRUE(s->KeyDown(d, w, 'a', 0)); }},
      {"ShowMenu", [](auto* s, DVDoc d, void* w) { EXPECT_TRUE(s->ShowMenu(d, w, 1, 2)); }},
      {"HighlightSelectionEx",
       [](auto* s, DVDoc d, void* w) { s->HighlightSelectionEx(d, nullptr, w); }},
      {"ShowFormatPanel", [](auto* s, DVDoc d, void* w) { s->ShowFormatPanel(d, 1, w); }},
      {"UpdateFormatPanel", [](auto* s, DVDoc d, void* w) { s->UpdateFormatPanel(d, w); }},
  };
  for (int kind = 1; kind <= 3; ++kind) {
    // The data differs per kind as well as the name: for Text the token is 11, so CanCopy must log
    // exactly "Text CanCopy 11".
    GeneralSelData* wrapped = MakeGeneralSelData(kind, token(10 + kind));
    EXPECT_EQ(DUAtomGetString(general->GetSelectionType(doc, wrapped)), std::string(kKinds[kind]));
    // The fakes supply no CanFormatPanel, so for a known kind this yes comes from "General"
    // itself.
    EXPECT_TRUE(general->CanFormatPanel(doc, wrapped));
    for (const auto& [name, request] : requests) {
      gLog.clear();
      request(general, doc, wrapped);
      EXPECT_EQ(gLog, (std::vector<std::string>{std::string(kKinds[kind]) + " " + name + " " +
                                                text(token(10 + kind))}));
    }
    // Losing the selection frees the wrapper after the wrapped server.
    gLog.clear();
    // Has to be the last use of the wrapper in this round.
    general->LosingSelection(doc, wrapped, 1);
    EXPECT_EQ(gLog.size(), 1u);
  }
}

TEST_F(BuildinSelections, UnknownKindsAnswerNothingAndReportGeneral)
{
  // The values just outside the known range of 1 to 3.
  for (int kind : {0, 4}) {
    GeneralSelData* wrapped = MakeGeneralSelData(kind, token(7));
    EXPECT_EQ(DUAtomGetString(general->GetSelectionType(doc, wrapped)), std::string("General"));
    EXPECT_FALSE(general->CanProperties(doc, wrapped));
    EXPECT_FALSE(general->CanDelete(doc, wrapped));
    // A failed Delete leaves the wrapper with the caller, which is why the checks below can go on
    // using it.
    EXPECT_FALSE(general->Delete(doc, wrapped));
    EXPECT_FALSE(general->CanCopy(doc, wrapped));
    EXPECT_FALSE(general->CanCut(doc, wrapped));
    EXPECT_FALSE(general->CanSelectAll(doc, wrapped));
    EXPECT_EQ(general->SelectAll(doc, wrapped), nullptr);
    EXPECT_FALSE(general->KeyDown(doc, wrapped, 'a', 0));
    EXPECT_FALSE(general->CanFormatPanel(doc, wrapped));
    EXPECT_TRUE(gLog.empty());
    // No request above took the wrapper over, so the test releases it.
    ReleaseGeneralSelData(wrapped);
  }
  // Null data yields no wrapper even for a valid kind. The two getters accept a null wrapper and
  // report kind 0 and null data, which the select-all test relies on when nothing was selected.
  EXPECT_EQ(MakeGeneralSelData(1, nullptr), nullptr);
  EXPECT_EQ(GetDocGeneralSelType(nullptr), 0);
  EXPECT_EQ(GetDocGeneralSelData(nullptr), nullptr);
}

TEST_F(BuildinSelections, SelectAllWithoutSelectionPrefersTextThenAuthoring)
{
  // In the second case Text declines and Authoring accepts, giving kind 2 with data 52. In the
  // third both decline while gAnswer is still true, so a result of nothing also shows that Image
  // is not used as a fallback.
  struct Case {
    bool text, authoring;
    int kind; // 0: nothing
  } cases[] = {{true, true, 1}, {false, true, 2}, {false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    gTextCanSelectAll = c.text;
    gAuthoringCanSelectAll = c.authoring;
    EXPECT_EQ(general->CanSelectAll(doc, nullptr), c.kind != 0);
    auto* all = static_cast<GeneralSelData*>(general->SelectAll(doc, nullptr));
    EXPECT_EQ(GetDocGeneralSelType(all), c.kind);
    if (all) {
      EXPECT_EQ(GetDocGeneralSelData(all), token(50 + c.kind));
    }
    // Also reached with null in the case where nothing was selected.
    ReleaseGeneralSelData(all);
  }
}

TEST_F(BuildinSelections, AddingAndRemovingKeepTheSelectionOnARefusal)
{
  // Different kinds never reach a server.
  GeneralSelData* text = MakeGeneralSelData(kGeneralSelText, token(11));
  // Kinds 1 and 2 don't mix. The rejected call leaves both wrappers with the caller: this one is
  // released below, while the text one is used again.
  GeneralSelData* authoring = MakeGeneralSelData(kGeneralSelAuthoring, token(12));
  EXPECT_EQ(general->AddedToSelection(doc, text, authoring, 1), nullptr);
  EXPECT_TRUE(gLog.empty());
  ReleaseGeneralSelData(authoring);

  // A refusal spends the added wrapper; the current one stays the
  // document's selection.
  gAnswer = false;
  EXPECT_EQ(general->AddedToSelection(doc, text, MakeGeneralSelData(kGeneralSelText, token(13)), 1),
            nullptr);
  EXPECT_EQ(GetDocGeneralSelData(text), token(11));
  // The refused AddedToSelection reached the Text server and left an entry, which must not mix
  // with the check that follows.
  gLog.clear();
  general->LosingSelection(doc, text, 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"Text LosingSelection 11"}));

  // An answer replaces both by a new wrapper of the kind.
  gAnswer = true;
  // Traced through the fakes: adding 15 to 14 gives a wrapper around 99, and removing 15 from that
  // gives one around 98. Each successful step uses up both wrappers passed in, so just the final
  // one is released.
  auto* combined = static_cast<GeneralSelData*>(
      general->AddedToSelection(doc, MakeGeneralSelData(kGeneralSelImage, token(14)),
                                MakeGeneralSelData(kGeneralSelImage, token(15)), 1));
  EXPECT_EQ(GetDocGeneralSelType(combined), kGeneralSelImage);
  EXPECT_EQ(GetDocGeneralSelData(combined), token(99));
  auto* remaining = static_cast<GeneralSelData*>(general->RemovedFromSelection(
      doc, combined, MakeGeneralSelData(kGeneralSelImage, token(15)), 1));
  EXPECT_EQ(GetDocGeneralSelData(remaining), token(98));
  ReleaseGeneralSelData(remaining);
}

TEST_F(BuildinSelections, DeleteKeepsTheWrapperUnlessDoneAndPasteGoesToAuthoring)
{
  GeneralSelData* text = MakeGeneralSelData(kGeneralSelText, token(11));
  // The refusals come first because the wrapper has to survive them; the successful Cut below ends
  // its life, so no release follows.
  gAnswer = false;
  EXPECT_FALSE(general->Delete(doc, text));
  EXPECT_FALSE(general->Cut(doc, text));
  EXPECT_EQ(GetDocGeneralSelData(text), token(11));
  gAnswer = true;
  EXPECT_TRUE(general->Cut(doc, text));

  gLog.clear();
  // No selection is passed, so there is no kind to forward by; the log shows both requests going
  // to Authoring.
  EXPECT_TRUE(general->CanPaste(doc));
  general->Paste(doc);
  EXPECT_EQ(gLog, (std::vector<std::string>{"Authoring CanPaste 0", "Authoring Paste 0"}));
}

// ---- "Annotation" ----

std::vector<std::string> gNotes;

// Matches the signature of the handler callbacks. It records the annotation's subtype and the page
// view's handle, which shows who was told and for which view.
void added(DVAnnotHandler, DDAnnot annot, DVPageView view)
{
  gNotes.push_back("added " + std::string(DUAtomGetString(DDAnnotGetSubtype(annot))) + " " +
                   text(view));
}
void removed(DVAnnotHandler, DDAnnot annot, DVPageView view)
{
  gNotes.push_back("removed " + std::string(DUAtomGetString(DDAnnotGetSubtype(annot))) + " " +
                   text(view));
}

// A host that reports the same page views for whatever document it is asked about. The list must
// be filled before pageView() is called, since that reads the first element unchecked.
class Views final : public DVDocViewHost {
public:
  DVPageView pageView(DVDoc) const override { return views[0]->handle(); }
  int64_t numPageViews(DVDoc) const override { return int64_t(views.size()); }
  DVPageView nthPageView(DVDoc, int64_t i) const override { return views[size_t(i)]->handle(); }
  void hideAllNavigationPanels(DVDoc) override {}
  void showNavigationPanel(DVDoc, const char*) override {}
  // Not owned; the page views must outlive their use through the host.
  std::vector<FakePageView*> views;
};

TEST_F(BuildinSelections, AnnotationHandlersHearEnteringAndLeavingOncePerPageView)
{
  QTemporaryDir dir;
  FakeDocModel model;
  DDDoc pd =
      openAnnotDoc(dir.filePath("a.pdf").toStdString(),
                   {{{deviceAnnot("Square", 10, 10, 20, 20), deviceAnnot("Circle", 50, 10, 20, 20),
                      deviceAnnot("Line", 90, 10, 20, 20)}}});
  ASSERT_NE(pd, nullptr);
  const DVDoc annotDoc = model.make(QStringLiteral("/a.pdf"), pd);
  FakePageView first, second;
  Views host;
  host.views = {&first, &second};
  // The host is a local, so the previous one is kept to be put back before the test ends.
  DVDocViewHost* previous = DVInstallDocViewHost(&host);

  // Value-initialised, so the callback for removal stays null. Deselecting a Square must therefore
  // pass without a call, and the Circle handler below covers the opposite gap.
  _t_DVAnnotHandler onlyAdded{};
  onlyAdded.size = sizeof onlyAdded;
  onlyAdded.GetType = [](DVAnnotHandler) { return DUAtomFromString("Square"); };
  onlyAdded.NotifyAnnotAddedToSelection = added;
  DVAppRegisterAnnotHandler(&onlyAdded);
  _t_DVAnnotHandler onlyRemoved{};
  onlyRemoved.size = sizeof onlyRemoved;
  onlyRemoved.GetType = [](DVAnnotHandler) { return DUAtomFromString("Circle"); };
  onlyRemoved.NotifyAnnotRemovedFromSelection = removed;
  DVAppRegisterAnnotHandler(&onlyRemoved);

  _t_DVDocSelectionServer* server = DVDocGetSelectionServerByType(DUAtomFromString("Annotation"));
  ASSERT_NE(server, nullptr);
  // Expected notes follow the host's view order, first and then second. Index 0 expects two notes
  // on entering and none on leaving; index 1 is the reverse.
  struct Case {
    int index;
    std::vector<std::string> entering, leaving;
  } cases[] = {
      {0, {"added Square " + text(first.handle()), "added Square " + text(second.handle())}, {}},
      {1,
       {},
       {"removed Circle " + text(first.handle()), "removed Circle " + text(second.handle())}},
      // No handler for the subtype: selected and deselected quietly.
      {2, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // A fresh block for each case, handed to the server and left alone by the test once
    // LosingSelection has run.
    auto* data = static_cast<AnnotSelData*>(DUmalloc(sizeof(AnnotSelData)));
    *data = AnnotSelData{annotAt(pd, 0, c.index), 0};
    gNotes.clear();
    server->GettingSelection(annotDoc, data, 1);
    EXPECT_EQ(gNotes, c.entering);
    // Keys are swallowed; properties are always offered.
    EXPECT_TRUE(server->KeyDown(annotDoc, data, 0x1C, 0));
    EXPECT_TRUE(server->CanProperties(annotDoc, data));
    // Drops the notes from entering, so that what follows comes from leaving alone.
    gNotes.clear();
    server->LosingSelection(annotDoc, data, 1);
    EXPECT_EQ(gNotes, c.leaving);
  }
  DVInstallDocViewHost(previous);
  // Done here as well as in TearDown because the handler records, the model and the page views are
  // locals, gone by the time TearDown runs.
  YSGlobalData::destroySharedForTesting();
}

} // namespace
