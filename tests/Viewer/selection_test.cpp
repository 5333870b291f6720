/*
 * Checks how selection servers are registered and how selections, keys and pastes are routed to
 * them. A server is a record of procedures kept under the type its GetType answers; the document's
 * host holds the current selection's type and data, and each call looks up the server for that
 * type. A General selection wraps another one, so what it reports and who owns it differ. The
 * servers' procedures write to gCalls, which shows who was asked and with what. The registry is
 * shared by the process, so the fixture destroys it around each test.
 */
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSGlobalData.h"
#include "FakeSelectionHost.h"
#include "ToolTestSupport.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// The order must match the ServerName enum, whose values index this table, the type procedures and
// the paste procedures.
constexpr const char* kServerNames[] = {"General",    "Text",      "Image",
                                        "Annotation", "Authoring", "Bitmap"};
enum ServerName { kGeneral, kText, kImage, kAnnotation, kAuthoring, kBitmap };

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// GetType takes no arguments, so a server can't be told its name at run time. The name is a
// template argument instead, giving one function for each type.
template <int N> DUAtom serverTypeOf()
{
  return DUAtomFromString(kServerNames[N]);
}
DUAtom noType()
{
  return DU_ATOM_NULL;
}

_t_DVDocSelectionServer makeServer(ServerName name)
{
  static constexpr DVSelGetTypeProc procs[] = {serverTypeOf<0>, serverTypeOf<1>, serverTypeOf<2>,
                                               serverTypeOf<3>, serverTypeOf<4>, serverTypeOf<5>};
  // Every procedure that is not set stays null, so each test sees just the ones it fills in
  // itself.
  _t_DVDocSelectionServer server{};
  // Registration copies no more than this many bytes, so a record without its size would be
  // refused.
  server.size = sizeof server;
  server.GetType = procs[name];
  return server;
}

std::vector<std::string> gCalls;

// A "General" selection's data: the wrapped kind and data.
struct GeneralData {
  int32_t kind;
  void* data;
};

// A "General" selection's selection is the data it wraps.
class GeneralSelectionHost final : public FakeSelectionHost {
public:
  // The cast relies on each test passing a GeneralData whenever it sets the type General; other
  // types get their data back unchanged.
  void* selection(DVDoc) const override
  {
    return type == atom("General") ? static_cast<GeneralData*>(data)->data : data;
  }
};

DUBool keyDownA(DVDoc, void*, uint16_t key, int16_t)
{
  gCalls.push_back("KeyDownA " + std::to_string(key));
  return 1;
}
DUBool keyDownB(DVDoc, void*, uint16_t key, int16_t)
{
  gCalls.push_back("KeyDownB " + std::to_string(key));
  return 1;
}
DUBool insertText(DVDoc, void* data, int32_t count, const char16_t* chars, int16_t flags)
{
  // Writes down the count, the first character as a number, the flags and the selection's data,
  // which must be a zero-terminated string here.
  gCalls.push_back("InsertText " + std::to_string(count) + " " + std::to_string(chars[0]) + " " +
                   std::to_string(flags) + " " + static_cast<const char*>(data));
  return 1;
}
DUAtom wrappedType(DVDoc, void* data)
{
  return static_cast<GeneralData*>(data)->kind == 1 ? atom("Text") : atom("Image");
}
DUBool yes(DVDoc)
{
  return 1;
}
DUBool raising(DVDoc)
{
  // Raises an engine error and does not return, which is why there is no return statement. It
  // stands for a server that fails while it is asked.
  DURaise(DU_ERR_BAD_PARAMETER);
}
template <int N> void paste(DVDoc)
{
  std::string call = "Paste ";
  call += kServerNames[N];
  gCalls.push_back(std::move(call));
}
constexpr DVSelPasteProc kPaste[] = {paste<0>, paste<1>, paste<2>, paste<3>, paste<4>, paste<5>};

class Selection : public testing::Test {
protected:
  void SetUp() override
  {
    YSGlobalData::destroySharedForTesting();
    gCalls.clear();
  }
  void TearDown() override { YSGlobalData::destroySharedForTesting(); }

  GeneralSelectionHost host;
  DVDoc doc = fakeDoc(1);
};

TEST_F(Selection, RegisteringATypeAgainOverwritesTheKeptServer)
{
  _t_DVDocSelectionServer text = makeServer(kText);
  text.KeyDown = keyDownA;
  EXPECT_TRUE(DVDocRegisterSelectionServer(&text));
  _t_DVDocSelectionServer* handle = DVDocGetSelectionServerByType(atom("Text"));
  ASSERT_NE(handle, nullptr);

  text.KeyDown = keyDownB;
  EXPECT_TRUE(DVDocRegisterSelectionServer(&text));
  // The kept record is overwritten in place: the handle from the first registration stays valid
  // and now leads to keyDownB. The count stays at 1, so code that holds a handle needs no update.
  EXPECT_EQ(DVDocGetSelectionServerByType(atom("Text")), handle);
  EXPECT_EQ(YSGlobalData::shared().avSelServers()->count(), 1u);

  char data[] = "words";
  DVDocSetSelection(doc, atom("Text"), data, 1);
  EXPECT_TRUE(DVSelectionKeyDown(doc, 65, 0));
  EXPECT_EQ(gCalls, std::vector<std::string>{"KeyDownB 65"});
}

TEST_F(Selection, ServersWithoutATypeAreRefused)
{
  _t_DVDocSelectionServer none = makeServer(kText);
  // Three ways to have no type: a procedure that answers the null atom, no procedure, and no
  // record. Each must be refused without leaving an entry.
  none.GetType = noType;
  EXPECT_FALSE(DVDocRegisterSelectionServer(&none));
  none.GetType = nullptr;
  EXPECT_FALSE(DVDocRegisterSelectionServer(&none));
  EXPECT_FALSE(DVDocRegisterSelectionServer(nullptr));
  EXPECT_EQ(YSGlobalData::shared().avSelServers()->count(), 0u);
}

// An older record is read only as far as its size says; the rest of the
// kept copy is zero.
TEST_F(Selection, AShorterRecordIsCopiedUpToItsSize)
{
  union {
    _t_DVDocSelectionServer server;
    unsigned char bytes[sizeof(_t_DVDocSelectionServer)];
  } caller;
  // The union allows every byte to be filled first, so that anything read beyond the stated size
  // would show up as 0xA5 instead of zero.
  std::memset(caller.bytes, 0xA5, sizeof caller.bytes);
  // The size ends just before GettingSelection, as in a record that lacks this field and all later
  // ones. Copying the full structure would bring garbage procedure pointers into the registry.
  caller.server.size = offsetof(_t_DVDocSelectionServer, GettingSelection);
  caller.server.GetType = makeServer(kText).GetType;
  ASSERT_TRUE(DVDocRegisterSelectionServer(&caller.server));
  const _t_DVDocSelectionServer* kept = DVDocGetSelectionServerByType(atom("Text"));
  ASSERT_NE(kept, nullptr);
  const auto* bytes = reinterpret_cast<const unsigned char*>(kept);
  const size_t size = offsetof(_t_DVDocSelectionServer, GettingSelection);
  EXPECT_TRUE(
      std::all_of(bytes + size, bytes + sizeof *kept, [](unsigned char b) { return b == 0; }));

  // Too short to hold GetType: refused.
  caller.server.size = offsetof(_t_DVDocSelectionServer, GetType);
  EXPECT_FALSE(DVDocRegisterSelectionServer(&caller.server));
}

TEST_F(Selection, KeysPreferInsertTextWithOneCharacter)
{
  _t_DVDocSelectionServer text = makeServer(kText);
  text.KeyDown = keyDownA;
  text.InsertText = insertText;
  DVDocRegisterSelectionServer(&text);
  EXPECT_FALSE(DVSelectionKeyDown(doc, 65, 0)); // no selection yet

  char data[] = "words";
  DVDocSetSelection(doc, atom("Text"), data, 1);
  EXPECT_FALSE(DVSelectionKeyDown(doc, 0, 0));
  EXPECT_FALSE(DVSelectionKeyDown(nullptr, 65, 0));
  // Both values are cut to 16 bits on the way: 0x10041 becomes 0x41, which is 65, and 0x10002
  // becomes 2. KeyDown is set as well, but the log shows InsertText alone, called with a count of
  // 1.
  EXPECT_TRUE(DVSelectionKeyDown(doc, 0x10041, 0x10002));
  EXPECT_EQ(gCalls, std::vector<std::string>{"InsertText 1 65 2 words"});
}

TEST_F(Selection, SetSelectionChecksItsArguments)
{
  char data[] = "words";
  EXPECT_TRUE(DVDocSetSelection(doc, atom("Text"), data, 1));
  // A refused call must leave the current selection alone, so the host still has Text and the same
  // data afterwards.
  EXPECT_FALSE(DVDocSetSelection(doc, atom("Image"), nullptr, 1));
  EXPECT_EQ(host.type, atom("Text"));
  EXPECT_EQ(host.data, data);
  EXPECT_FALSE(DVDocSetSelection(nullptr, atom("Image"), data, 1));

  // The null type is not merely refused: it clears the selection, and the call still answers
  // false.
  EXPECT_FALSE(DVDocSetSelection(doc, DU_ATOM_NULL, data, 1));
  EXPECT_EQ(host.clears, 1);
  EXPECT_EQ(DVDocGetSelectionType(doc), DU_ATOM_NULL);
  EXPECT_EQ(DVDocGetSelectionType(nullptr), DU_ATOM_NULL);
  EXPECT_EQ(DVDocGetSelection(nullptr), nullptr);
}

TEST_F(Selection, GeneralSelectionReportsWhatItWraps)
{
  _t_DVDocSelectionServer general = makeServer(kGeneral);
  general.GetSelectionType = wrappedType;
  DVDocRegisterSelectionServer(&general);
  char words[] = "words";
  GeneralData wrapped{1, words};
  DVDocSetSelection(doc, atom("General"), &wrapped, 1);
  // The type comes from the General server's GetSelectionType, where kind 1 means Text. The data
  // comes from the host, which unwraps it.
  EXPECT_EQ(DVDocGetSelectionType(doc), atom("Text"));
  EXPECT_EQ(DVDocGetSelection(doc), words);
}

// Paste asks the server that owns the selection: for a wrapped one that is
// the General server, not the server of what it wraps.
TEST_F(Selection, AGeneralSelectionPastesThroughTheGeneralServer)
{
  // Both servers can paste, so the log tells which one was chosen; with the General one alone the
  // test could not show a wrong choice.
  for (ServerName name : {kGeneral, kText}) {
    _t_DVDocSelectionServer server = makeServer(name);
    server.Paste = kPaste[name];
    if (name == kGeneral)
      server.GetSelectionType = wrappedType;
    DVDocRegisterSelectionServer(&server);
  }
  char words[] = "words";
  GeneralData wrapped{1, words};
  DVDocSetSelection(doc, atom("General"), &wrapped, 1);
  EXPECT_EQ(DVDocGetSelectionOwnerType(doc), atom("General"));
  EXPECT_EQ(DVDocGetSelectionOwnerType(nullptr), DU_ATOM_NULL);
  EXPECT_TRUE(DVSelectionPaste(doc, DVPasteboardState{}));
  EXPECT_EQ(gCalls, std::vector<std::string>{"Paste General"});
}

TEST_F(Selection, FindPasteServerNeedsAPasteProcedure)
{
  _t_DVDocSelectionServer text = makeServer(kText);
  text.CanPaste = yes; // but no Paste
  DVDocRegisterSelectionServer(&text);
  _t_DVDocSelectionServer image = makeServer(kImage);
  image.CanPaste = raising;
  image.Paste = kPaste[kImage];
  DVDocRegisterSelectionServer(&image);
  // Neither server qualifies: Text agrees to paste but has no procedure for it, and Image has one
  // but raises when asked. The error must count as a refusal and not leave the search.
  EXPECT_EQ(DVFindPasteSelServer(doc), DU_ATOM_NULL);

  _t_DVDocSelectionServer annot = makeServer(kAnnotation);
  annot.Paste = kPaste[kAnnotation]; // no CanPaste: always
  DVDocRegisterSelectionServer(&annot);
  EXPECT_EQ(DVFindPasteSelServer(doc), atom("Annotation"));
}

// This and the next two are tools' ways of naming a server. They look it up at call time, so the
// servers have to be registered by then.
_t_DVDocSelectionServer* authoringServer(_t_DVTool*, DVDoc)
{
  return DVDocGetSelectionServerByType(atom("Authoring"));
}
_t_DVDocSelectionServer* bitmapServer(_t_DVTool*, DVDoc)
{
  return DVDocGetSelectionServerByType(atom("Bitmap"));
}
_t_DVDocSelectionServer* annotationServer(_t_DVTool*, DVDoc)
{
  return DVDocGetSelectionServerByType(atom("Annotation"));
}

TEST_F(Selection, PasteCandidatesInOrder)
{
  FakeToolDocHost tools;
  const uint16_t savedUseSelect = YSDVPrefs::shared().bUseSelectTool;
  // The preference is shared by the process, so the test fixes it at 0 for its own run and puts
  // the old value back at the end.
  YSDVPrefs::shared().bUseSelectTool = 0;
  for (ServerName name : {kText, kImage, kAnnotation, kAuthoring, kBitmap}) {
    _t_DVDocSelectionServer server = makeServer(name);
    server.Paste = kPaste[name];
    if (name == kText)
      server.CanPaste = yes;
    if (name == kAuthoring)
      server.CanPaste = raising;
    DVDocRegisterSelectionServer(&server);
  }
  struct ToolCase {
    ToolName tool;
    DVToolGetSelectionServerProc server;
  };
  for (ToolCase t : {ToolCase{kHand, nullptr}, ToolCase{kSelectTool, authoringServer},
                     ToolCase{kSnapshot, bitmapServer}, ToolCase{kZoomIn, annotationServer}}) {
    _t_DVTool record = makeTool(t.tool);
    // The hand tool gets no procedure and so adds no candidate of its own.
    record.GetSelectionServer = t.server;
    DVAppRegisterTool(&record);
  }
  char data[] = "words";
  DVDocSetSelection(doc, atom("Text"), data, 1);

  struct Case {
    const char* tool;
    bool image;
    std::vector<const char*> expected;
  };
  // The active tool's server comes first, then the selection's server (Text), then the
  // pasteboard's (Image). SelectTool shows the effect of an image: with one, Text is listed once
  // more at the end, without one the list stops at Image. Snapshot's own Bitmap server is left
  // out, and ZoomIn gets no closing entry. A server may appear twice, as duplicates are not
  // removed.
  const Case cases[] = {
      {"Hand", true, {"Text", "Image", "Text"}},
      {"SelectTool", true, {"Authoring", "Text", "Image", "Text"}},
      {"SelectTool", false, {"Authoring", "Text", "Image"}},
      {"Snapshot", true, {"Text", "Image", "Text"}},
      {"ZoomIn", true, {"Annotation", "Text", "Image"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tool << " image " << c.image);
    DVDocSetActiveTool(doc, DVAppGetToolByName(atom(c.tool)), 1);
    DVPasteboardState pasteboard;
    pasteboard.serverType = atom("Image");
    pasteboard.hasImage = c.image;
    std::vector<DUAtom> expected;
    for (const char* name : c.expected)
      expected.push_back(atom(name));
    EXPECT_EQ(DVSelectionPasteCandidates(doc, pasteboard), expected);
  }

  // The select tool's own server refuses by raising: the selection's
  // server pastes instead.
  DVDocSetActiveTool(doc, DVAppGetToolByName(atom("SelectTool")), 1);
  DVPasteboardState pasteboard;
  // Candidates are tried in order until one pastes. Authoring is first and raises in CanPaste,
  // then Text agrees, and the single log entry shows that the search ended there.
  EXPECT_TRUE(DVSelectionPaste(doc, pasteboard));
  EXPECT_EQ(gCalls, std::vector<std::string>{"Paste Text"});
  YSDVPrefs::shared().bUseSelectTool = savedUseSelect;
}

} // namespace
