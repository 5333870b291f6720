// Authoring: the handler registry, selection nodes and chains, the copy
// buffer, page changes, the arrange commands over a page view, and the
// "Authoring" selection server.
#include "AnnotFixture.h"
#include "DocApiFakes.h"
#include "FakePageView.h"
#include "FakeSelectionHost.h"
#include "FakeViewHost.h"
#include "MenuItemNamed.h"

#include "BuildinSelection/AuthoringFormatObj.h"
#include "BuildinSelection/AuthoringPastePlace.h"
#include "BuildinSelection/AuthoringSelServer.h"
#include "BuildinSelection/YSAuthMenu.h"
#include "DVAPI/DVAuthArrange.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVGeneralSelData.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/YSAuthSelect.h"
#include "DVAPI/YSGlobalData.h"
#include "Format/OVFormatPanel.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// What the test handler was asked, by the index of the annotation.
struct Offset {
  int index;
  int32_t dx, dy;
  bool operator==(const Offset&) const = default;
};
std::vector<DDAnnot> gAnnots;
std::vector<Offset> gOffsets;
std::vector<int> gMoved;
std::vector<std::pair<int, _t_DUFixedRect>> gSized;
int gReleasedData = 0;
int gReleasedCopies = 0;
DVDoc gCopiedFrom = nullptr;
int gUndoBegins = 0;
std::vector<std::string> gUndoEnds;
DVAuthSelect gAllOnPage = nullptr;

int indexOf(DDAnnot annot)
{
  for (size_t i = 0; i < gAnnots.size(); ++i) {
    if (DDAnnotEqual(gAnnots[i], annot))
      return int(i);
  }
  return -1;
}

DUAtom objType()
{
  return DUAtomFromString("TestObj");
}
DUAtom textType()
{
  return DUAtomFromString("Text");
}

_t_DVAuthHandler movingHandler()
{
  _t_DVAuthHandler h{};
  h.GetType = objType;
  h.AcceptAnnot = [](DVDoc, DDAnnot, DUBool) -> DUBool { return 1; };
  h.NewObjData = [](DVDoc, DDAnnot) -> void* { return DUmalloc(4); };
  h.ReleaseObjData = [](void* data) {
    ++gReleasedData;
    DUfree(data);
  };
  h.OffsetObjRect = [](DVPageView, DVAuthObj obj, int32_t dx, int32_t dy) {
    gOffsets.push_back({indexOf(obj->annot), dx, dy});
    _t_DUFixedRect r{};
    DDAnnotGetRect(obj->annot, &r);
    return r;
  };
  h.MoveObj = [](DVDoc, DDAnnot annot, int32_t, const _t_DUFixedRect*, DUBool) {
    gMoved.push_back(indexOf(annot));
    return annot;
  };
  h.SetObjRect = [](DVDoc, DDAnnot annot, int32_t, const _t_DUFixedRect* r) {
    gSized.emplace_back(indexOf(annot), *r);
  };
  h.CopyObj = [](DVDoc doc, DVAuthObj) -> void* {
    gCopiedFrom = doc;
    return DUmalloc(4);
  };
  h.ReleaseCopyData = [](void* data) {
    ++gReleasedCopies;
    DUfree(data);
  };
  h.SelectAllOnPage = [](DVDoc, int32_t) {
    DVAuthSelect found = gAllOnPage;
    gAllOnPage = nullptr;
    return found;
  };
  return h;
}

class Authoring : public testing::Test {
protected:
  void SetUp() override
  {
    YSGlobalData::destroySharedForTesting();
    gAnnots.clear();
    gOffsets.clear();
    gMoved.clear();
    gSized.clear();
    gReleasedData = gReleasedCopies = gUndoBegins = 0;
    gUndoEnds.clear();
    DVAuthInstallUndoHooks(
        {[](DVDoc) { ++gUndoBegins; },
         [](DVDoc, DUText undo, DUText) { gUndoEnds.push_back(undo ? "titled" : "untitled"); }});
    host.view = view.handle();
  }
  void TearDown() override
  {
    DVAuthClearCopyData();
    DVAuthInstallUndoHooks({});
    YSGlobalData::destroySharedForTesting();
  }

  // One page holding annotations of these page rectangles (and flags); the
  // document is the active one and the page view shows page 0.
  void open(const std::vector<std::string>& rects, double pageHeight = 792,
            const std::string& flags = "")
  {
    std::vector<std::string> annots;
    for (const std::string& r : rects)
      annots.push_back("<< /Type /Annot /Subtype /Square /Rect [" + r + "] " + flags + " >>");
    openDicts(annots, pageHeight);
  }
  // The same with whole annotation dictionaries.
  void openDicts(const std::vector<std::string>& annots, double pageHeight = 792)
  {
    const std::string path = dir.filePath(QString("a%1.pdf").arg(opened++)).toStdString();
    pd = openAnnotDoc(path, {AnnotPage(annots), AnnotPage()});
    ASSERT_NE(pd, nullptr);
    doc = model.make(QStringLiteral("/a.pdf"), pd);
    model.registry.push_back(doc);
    view.document = doc;
    view.layout.pages = 2;
    view.layout.pageHeight = pageHeight;
    DDPage page = DDDocAcquirePage(pd, 0);
    for (int32_t i = 0; i < DDPageGetNumAnnots(page); ++i)
      gAnnots.push_back(DDPageGetAnnot(page, i));
    DDPageRelease(page);
  }
  // A node of the handler's objects for the annotations, the last current
  // unless another is named; made the document's authoring selection.
  DVAuthSelect select(const std::vector<int>& indexes, int current = -1)
  {
    YSAuthSelect* node = YSAuthSelect::create(doc, 0);
    for (int i : indexes)
      node->addData(objType(), gAnnots[size_t(i)], nullptr);
    if (current >= 0)
      node->setCurObj(gAnnots[size_t(current)]);
    selection.type = DUAtomFromString("Authoring");
    selection.data = node;
    return node;
  }

  QTemporaryDir dir;
  FakeDocModel model;
  FakePageView view;
  FakeViewHost host;
  FakeSelectionHost selection;
  DDDoc pd = nullptr;
  DVDoc doc = nullptr;
  int opened = 0;
};

TEST_F(Authoring, RegistrationRefusesClashesAndLookupsFindTheFirst)
{
  _t_DVDocSelectionServer server{};
  server.size = sizeof(server);
  server.GetType = textType;
  DVDocRegisterSelectionServer(&server);

  _t_DVAuthHandler first = movingHandler();
  _t_DVAuthHandler second = movingHandler();
  second.CanSelectAll = [](DVDoc) -> DUBool { return 0; };
  _t_DVAuthHandler clash = movingHandler();
  clash.GetType = textType;
  _t_DVAuthHandler keysOnly = movingHandler();
  keysOnly.DoKeyDown = [](DVDoc, DDAnnot, int32_t, int16_t, int16_t, DUBool) -> DUBool {
    return 1;
  };
  EXPECT_FALSE(DVAuthCanSelectAll(nullptr));
  DVAppRegisterAuthHandler(&first);
  DVAppRegisterAuthHandler(&second);
  DVAppRegisterAuthHandler(&clash);
  DVAppRegisterAuthHandler(&keysOnly);
  EXPECT_EQ(YSGlobalData::shared().avAuthHandlers()->count(), 2u);
  DVAuthHandler found = DVAppGetAuthHandlerByType(objType());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->CanSelectAll, nullptr);
  EXPECT_EQ(DVAppGetAuthHandlerByType(textType()), nullptr);
  EXPECT_TRUE(DVAuthCanSelectAll(nullptr));
}

TEST_F(Authoring, NodesKeepEachAnnotationOnceAndFollowTheirCurrentObject)
{
  open({"0 0 10 10", "20 0 30 10", "40 0 50 10"});
  _t_DVAuthHandler h = movingHandler();
  DVAppRegisterAuthHandler(&h);
  YSAuthSelect* node = YSAuthSelect::create(doc, 0);
  for (DDAnnot a : gAnnots)
    node->addData(objType(), a, DUmalloc(4));
  node->setCurObj(gAnnots[1]);
  // A second add of a held annotation changes nothing, not even the
  // current object; its data stays the caller's.
  void* spare = DUmalloc(4);
  EXPECT_FALSE(node->addData(objType(), gAnnots[0], spare));
  DUfree(spare);
  EXPECT_EQ(node->getCurObjIndex(), 1);
  EXPECT_EQ(node->getAuthType(), objType());

  // Removing an object before the current one keeps the same current
  // object; removing the current one leaves none. Removed data is released.
  YSAuthSelect* first = YSAuthSelect::create(doc, 0);
  first->addData(objType(), gAnnots[0], nullptr);
  node->removeSelect(first);
  EXPECT_EQ(node->getCurObj()->annot.a, gAnnots[1].a);
  YSAuthSelect* current = YSAuthSelect::create(doc, 0);
  current->addData(objType(), gAnnots[1], nullptr);
  node->removeSelect(current);
  EXPECT_EQ(node->getCurObjIndex(), -1);
  EXPECT_EQ(gReleasedData, 2);

  // Mixed types have no common type.
  node->addData(textType(), gAnnots[0], nullptr);
  EXPECT_EQ(node->getAuthType(), DU_ATOM_NULL);
  // The node's own data goes with it.
  DVAuthSelectDestroy(node);
  EXPECT_EQ(gReleasedData, 3);
}

TEST_F(Authoring, ANodeIsNeverMergedIntoItself)
{
  open({"0 0 10 10", "20 0 30 10"});
  YSAuthSelect* node = YSAuthSelect::create(doc, 0);
  node->addData(objType(), gAnnots[0], nullptr);
  DVAuthSelectAddSelect(node, node);
  YSAuthSelect* later = YSAuthSelect::create(doc, 1);
  later->addData(objType(), gAnnots[1], nullptr);
  DVAuthSelect chain = DVAuthSelectAddSelectEx(node, later);
  ASSERT_EQ(chain, node);
  // Inserting a node the chain holds leaves the chain as it was.
  EXPECT_EQ(DVAuthSelectAddSelectEx(chain, later), chain);
  EXPECT_EQ(DVAuthSelectAddSelectEx(chain, node), chain);
  EXPECT_EQ(DVAuthSelectGetNumAnnot(node), 1);
  EXPECT_EQ(DVAuthSelectGetNext(node), later);
  // The inserted node's current object is the chain's.
  EXPECT_EQ(DVAuthSelectGetCurObj(chain)->annot.a, gAnnots[1].a);
  DVAuthSelectDestroy(later);
  DVAuthSelectDestroy(node);
}

TEST_F(Authoring, NodesFollowPageInsertionsMovesAndDeletions)
{
  struct Row {
    const char* change;
    int32_t a, b, c;
    int32_t page;
    int32_t expected;
  };
  // Insert: after page a, b pages. Move: pages b..c now stand after a.
  const Row rows[] = {
      {"insert", 4, 3, 0, 4, 4}, {"insert", 4, 3, 0, 5, 8}, {"insert", 4, 0, 0, 5, 5},
      {"move", 5, 2, 3, 3, 7},   {"move", 5, 2, 3, 4, 2},   {"move", 5, 2, 3, 8, 8},
      {"move", -3, 4, 5, 0, 2},  {"move", 0, 4, 5, 4, 1},
  };
  for (const Row& row : rows) {
    YSAuthSelect* node = YSAuthSelect::create(nullptr, row.page);
    if (std::string(row.change) == "insert")
      node->didInsertPages(row.a, row.b);
    else
      node->didMovePages(row.a, row.b, row.c);
    EXPECT_EQ(node->getPageNum(), row.expected) << row.change << " " << row.page;
    node->release();
  }

  // Deleting pages 3 to 5: a node on page 9 goes to 6; one on page 4
  // ends the selection.
  YSAuthSelect* low = YSAuthSelect::create(nullptr, 1);
  YSAuthSelect* high = YSAuthSelect::create(nullptr, 9);
  low->setNext(high);
  EXPECT_TRUE(YSAuthSelectDidDeletePages(low, 3, 5));
  EXPECT_EQ(low->getPageNum(), 1);
  EXPECT_EQ(high->getPageNum(), 6);
  YSAuthSelect* onDeleted = YSAuthSelect::create(nullptr, 4);
  high->setNext(onDeleted);
  EXPECT_FALSE(YSAuthSelectDidDeletePages(low, 3, 5));
  for (YSAuthSelect* n : {low, high, onDeleted})
    n->release();
}

TEST_F(Authoring, CopyingRecordsTheGroupAndFailsWithoutACopyProcedure)
{
  // A note at left 100, top 700 and a field at left 50, top 650.
  open({"100 680 120 700", "50 600 90 650"});
  _t_DVAuthHandler h = movingHandler();
  DVAppRegisterAuthHandler(&h);
  YSAuthSelect* node = select({0, 1});
  gCopiedFrom = nullptr;
  ASSERT_TRUE(node->copy(doc));
  EXPECT_EQ(gCopiedFrom, doc); // the handler is told whose object it copies
  const YSAuthCopyData* copied = YSAuthGetCopyData();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->objs.size(), 2u);
  EXPECT_EQ(copied->objs[0]->left, 50 << 16);
  EXPECT_EQ(copied->objs[0]->top, 0);
  EXPECT_EQ(copied->objs[1]->left, 0);
  EXPECT_EQ(copied->objs[1]->top, -(50 << 16));
  EXPECT_EQ(copied->fWidth, 70 << 16);
  EXPECT_EQ(copied->fHeight, 100 << 16);

  // An object whose type has no copy procedure refuses the copy: the buffer
  // is emptied and the copies made so far are released.
  node->addData(textType(), gAnnots[0], nullptr);
  YSAuthSelect* mixed = YSAuthSelect::create(doc, 0);
  mixed->addData(objType(), gAnnots[1], nullptr);
  mixed->addData(textType(), gAnnots[0], nullptr);
  EXPECT_FALSE(mixed->copy(doc));
  EXPECT_EQ(YSAuthGetCopyData(), nullptr);
  EXPECT_EQ(gReleasedCopies, 3);
  mixed->release();
  node->release();
}

TEST_F(Authoring, MovingSkipsObjectsItsHandlerCannotPlaceInOneUndoStep)
{
  open({"0 0 10 10", "20 0 30 10"});
  _t_DVAuthHandler h = movingHandler();
  DVAppRegisterAuthHandler(&h);
  YSAuthSelect* node = YSAuthSelect::create(doc, 0);
  node->addData(textType(), gAnnots[0], nullptr);
  node->addData(objType(), gAnnots[1], nullptr);
  EXPECT_EQ(node->move(view.handle(), 5, -3, false), nullptr);
  EXPECT_EQ(gOffsets, (std::vector<Offset>{{1, 5, -3}}));
  EXPECT_EQ(gMoved, std::vector<int>{1});
  EXPECT_EQ(gUndoBegins, 1);
  EXPECT_EQ(gUndoEnds, std::vector<std::string>{"titled"});
  node->release();
}

// The arrange commands by their menu item names.
void runArrange(const char* item)
{
  int32_t count = 0;
  const DVAuthArrangeCommand* commands = DVAuthArrangeCommands(&count);
  for (int32_t i = 0; i < count; ++i) {
    if (std::string(commands[i].itemName) == item)
      return commands[i].execute(reinterpret_cast<void*>(commands[i].variant));
  }
  FAIL() << item;
}

TEST_F(Authoring, ArrangeCommandsMoveByTheReferenceOrThePage)
{
  struct Row {
    const char* item;
    std::vector<std::string> rects;
    int current;
    double pageHeight;
    std::vector<Offset> offsets;
  };
  const Row rows[] = {
      // Reference at left 100, the other at 140.
      {"Authoring_AlignLeft",
       {"100 700 150 750", "140 600 180 650"},
       0,
       792,
       {{0, 0, 0}, {1, -40, 0}}},
      // The union from device top 10 to bottom 31 on a page from 0 to 100.
      {"Authoring_CenterVertical", {"0 69 50 90", "10 75 20 80"}, 0, 100, {{0, 0, 30}, {1, 0, 30}}},
      // Centres at 10, 20 and 51 (device): the middle goes to
      // truncate(20.5 + 10 + 0.5) = 31; the outer ones stay.
      {"Authoring_DistributeVertical",
       {"0 80 10 100", "0 70 10 90", "0 39 10 59"},
       0,
       100,
       {{1, 0, 11}}},
      // Two objects are not distributed.
      {"Authoring_DistributeVertical", {"0 80 10 100", "0 70 10 90"}, 0, 100, {}},
  };
  _t_DVAuthHandler h = movingHandler();
  DVAppRegisterAuthHandler(&h);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item);
    gAnnots.clear();
    gOffsets.clear();
    gUndoBegins = 0;
    gUndoEnds.clear();
    open(row.rects, row.pageHeight);
    std::vector<int> all;
    for (size_t i = 0; i < row.rects.size(); ++i)
      all.push_back(int(i));
    YSAuthSelect* node = select(all, row.current);
    runArrange(row.item);
    EXPECT_EQ(gOffsets, row.offsets);
    const bool arranged = !row.offsets.empty();
    EXPECT_EQ(gUndoBegins, arranged ? 1 : 0);
    EXPECT_EQ(gUndoEnds,
              arranged ? std::vector<std::string>{"titled"} : std::vector<std::string>{});
    node->release();
  }
}

TEST_F(Authoring, SizeWidthKeepsTheCentreAndTakesTheReferenceWidth)
{
  // Reference 50 wide; the other 40 wide at left 10.
  open({"100 700 150 750", "10 600 50 650"});
  _t_DVAuthHandler h = movingHandler();
  DVAppRegisterAuthHandler(&h);
  YSAuthSelect* node = select({0, 1}, 0);
  runArrange("Authoring_SizeWidth");
  ASSERT_EQ(gSized.size(), 2u);
  EXPECT_EQ(gSized[1].first, 1);
  EXPECT_EQ(std::floor(gSized[1].second.left / 65536.0), 5);
  EXPECT_EQ(std::ceil(gSized[1].second.right / 65536.0), 55);
  EXPECT_EQ(gUndoBegins, 1);
  node->release();
}

TEST_F(Authoring, ArrangingNeedsTheShownPageAndNoLockedObject)
{
  _t_DVAuthHandler h = movingHandler();
  DVAppRegisterAuthHandler(&h);
  const char* items[] = {"Authoring_AlignLeft", "Authoring_CenterBoth",
                         "Authoring_DistributeHorizontal", "Authoring_SizeBoth"};
  int32_t count = 0;
  const DVAuthArrangeCommand* commands = DVAuthArrangeCommands(&count);
  auto enabled = [&](const char* item) {
    for (int32_t i = 0; i < count; ++i) {
      if (std::string(commands[i].itemName) == item)
        return commands[i].isEnabled(reinterpret_cast<void*>(commands[i].variant)) != 0;
    }
    return false;
  };

  for (const std::string flags : {"", "/F 128"}) {
    SCOPED_TRACE(flags);
    gAnnots.clear();
    open({"0 0 10 10", "20 0 30 10", "40 0 50 10"}, 792, flags);
    YSAuthSelect* node = select({0, 1, 2}, 0);
    for (const char* item : items)
      EXPECT_EQ(enabled(item), flags.empty()) << item;
    node->release();
  }

  // A first node off the page the view shows is not arranged.
  gAnnots.clear();
  open({"100 700 150 750", "140 600 180 650"});
  YSAuthSelect* node = select({0, 1}, 0);
  view.layout.logical = 1;
  runArrange("Authoring_AlignLeft");
  EXPECT_TRUE(gOffsets.empty());
  EXPECT_EQ(gUndoBegins, 0);
  node->release();
}

// Item names of a menu, in order.
std::vector<std::string> itemNames(_t_DVMenu menu)
{
  std::vector<std::string> names;
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    names.push_back(DUAtomGetString(DVMenuItemGetName(item)));
    DVMenuItemRelease(item);
  }
  return names;
}

TEST_F(Authoring, TheContextMenuRunsTheArrangeCommands)
{
  open({"100 700 150 750", "140 600 180 650"});
  _t_DVAuthHandler h = movingHandler();
  DVAppRegisterAuthHandler(&h);
  YSAuthSelect* node = select({0, 1}, 0);

  _t_DVMenu menu = DVAuthGetMenu(nullptr);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(DVMenuGetName(menu), DUAtomFromString("Authoring"));
  EXPECT_EQ(itemNames(menu),
            (std::vector<std::string>{"Authoring_Edit", "Authoring_endEdit", "Authoring_Align",
                                      "Authoring_Center", "Authoring_Distribute", "Authoring_Size",
                                      "Authoring_endProperties", "Authoring_Properties"}));
  _t_DVMenuItem alignItem = itemNamed(menu, "Authoring_Align");
  _t_DVMenu align = DVMenuItemAcquireSubmenu(alignItem);
  EXPECT_EQ(
      itemNames(align),
      (std::vector<std::string>{"Authoring_AlignLeft", "Authoring_AlignRight", "Authoring_AlignTop",
                                "Authoring_AlignBottom", "Authoring_endAlign",
                                "Authoring_AlignVertical", "Authoring_AlignHorizontal"}));
  _t_DVMenuItem left = itemNamed(align, "Authoring_AlignLeft");
  EXPECT_TRUE(DVMenuItemIsEnabled(left));
  DVMenuItemExecute(left);
  EXPECT_EQ(gOffsets, (std::vector<Offset>{{0, 0, 0}, {1, -40, 0}}));
  // Without a handler that shows properties the properties item hides.
  _t_DVMenuItem properties = itemNamed(menu, "Authoring_Properties");
  EXPECT_FALSE(DVMenuItemIsVisible(properties));
  for (_t_DVMenuItem item : {left, properties, alignItem})
    DVMenuItemRelease(item);
  DVMenuRelease(align);
  DVMenuRelease(menu);
  node->release();
}

// The "Authoring" selection server, as the document reaches it.
_t_DVDocSelectionServer* authServer()
{
  RegisterAuthoringSelServer();
  return DVDocGetSelectionServerByType(DUAtomFromString("Authoring"));
}

// What the paste handler was asked: each object's top-left in points.
std::vector<std::pair<double, double>> gPasted;
std::vector<int> gRefuseDelete;
std::vector<int16_t> gKeys;

_t_DVAuthHandler editingHandler()
{
  _t_DVAuthHandler h = movingHandler();
  h.DeleteObj = [](DVDoc, DDAnnot annot, int32_t) -> DUBool {
    const int i = indexOf(annot);
    return std::find(gRefuseDelete.begin(), gRefuseDelete.end(), i) == gRefuseDelete.end();
  };
  h.PasteObj = [](DVDoc, void*, DUFixed x, DUFixed y, DVAuthSelect node) -> DUBool {
    gPasted.emplace_back(x / 65536.0, y / 65536.0);
    // The new object stands for the first annotation of the page.
    node->addData(objType(), gAnnots[0], nullptr);
    return 1;
  };
  h.CanKeyDown = [](DVDoc, DVAuthObj, int16_t, int16_t, DUBool) -> DUBool { return 1; };
  h.DoKeyDown = [](DVDoc, DDAnnot, int32_t, int16_t key, int16_t, DUBool) -> DUBool {
    gKeys.push_back(key);
    return 1;
  };
  return h;
}

class AuthoringServer : public Authoring {
protected:
  void SetUp() override
  {
    Authoring::SetUp();
    gPasted.clear();
    gRefuseDelete.clear();
    gKeys.clear();
    handler = editingHandler();
    DVAppRegisterAuthHandler(&handler);
    server = authServer();
    ASSERT_NE(server, nullptr);
  }
  void TearDown() override
  {
    DVSetDocPermCheck(nullptr);
    Authoring::TearDown();
  }
  // A node of objects of the annotations on the page.
  YSAuthSelect* node(int32_t page, const std::vector<int>& indexes)
  {
    YSAuthSelect* n = YSAuthSelect::create(doc, page);
    for (int i : indexes)
      n->addData(objType(), gAnnots[size_t(i)], nullptr);
    return n;
  }
  std::vector<int32_t> pagesOf(DVAuthSelect chain)
  {
    std::vector<int32_t> pages;
    for (DVAuthSelect n = chain; n; n = n->getNext())
      pages.push_back(n->getPageNum());
    return pages;
  }
  void destroy(DVAuthSelect chain) { server->LosingSelection(doc, chain, 0); }

  _t_DVAuthHandler handler{};
  _t_DVDocSelectionServer* server = nullptr;
};

TEST(AuthoringPaste, LandsCentredThenCascadesByTheShownRotation)
{
  // A 100 x 100 view over a 40 x 40 group: room for three 10-point steps
  // each side, so the fifth paste is back at the centre.
  const _t_DUFixedRect view{0, 100 << 16, 100 << 16, 0};
  struct Row {
    int32_t rotation;
    int32_t dx, dy; // one step, in points
  };
  const Row rows[] = {{0, 10, -10}, {90, 10, 10}, {180, -10, 10}, {270, -10, -10}, {45, 0, 0}};
  for (const Row& row : rows) {
    for (int32_t count = 0; count < 5; ++count) {
      const int32_t k = count % 4;
      const AuthPastePlace at = AuthoringPastePlace(view, 40 << 16, 40 << 16, count, row.rotation);
      EXPECT_EQ(at.x, (30 + k * row.dx) << 16) << row.rotation << " " << count;
      EXPECT_EQ(at.y, (70 + k * row.dy) << 16) << row.rotation << " " << count;
    }
  }
  // Room for two steps: centre, +1, +2, centre.
  const _t_DUFixedRect room2{0, 100 << 16, 100 << 16, 0};
  for (int32_t count = 0; count < 4; ++count) {
    const AuthPastePlace at = AuthoringPastePlace(room2, 50 << 16, 50 << 16, count, 0);
    const int32_t k = count % 3;
    EXPECT_EQ(at.x, (25 + 10 * k) << 16);
    EXPECT_EQ(at.y, (75 - 10 * k) << 16);
  }
  // A group larger than the view always lands centred on it.
  for (int32_t count = 0; count < 3; ++count) {
    const AuthPastePlace at = AuthoringPastePlace(view, 300 << 16, 20 << 16, count, 0);
    EXPECT_EQ(at.x, -(100 << 16));
    EXPECT_EQ(at.y, 60 << 16);
  }
}

TEST_F(AuthoringServer, PasteCentresTheGroupInTheVisiblePageThenStepsDownRight)
{
  // Two objects 20 x 20 apart. The view shows x 0 to 600 of the page and
  // more than its height: the crop box bounds the rest.
  open({"100 700 120 720", "120 680 140 700"});
  view.layout.aperture = DVRect{0, -100, 600, 900};
  YSAuthSelect* copied = select({0, 1});
  ASSERT_TRUE(copied->copy(doc));
  copied->release();
  selection.type = DU_ATOM_NULL;
  selection.data = nullptr;

  server->Paste(doc);
  // The group, 40 wide and 40 high, centred on (300, 396).
  EXPECT_EQ(gPasted, (std::vector<std::pair<double, double>>{{280, 416}, {300, 396}}));
  EXPECT_EQ(gUndoBegins, 1);
  EXPECT_EQ(gUndoEnds, std::vector<std::string>{"titled"});
  // The new objects are the selection, wrapped as a "General" one.
  EXPECT_EQ(selection.type, DUAtomFromString("General"));
  auto* general = static_cast<GeneralSelData*>(selection.data);
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(GetDocGeneralSelType(general), kGeneralSelAuthoring);
  destroy(static_cast<DVAuthSelect>(GetDocGeneralSelData(general)));
  ReleaseGeneralSelData(general);

  gPasted.clear();
  server->Paste(doc);
  EXPECT_EQ(gPasted, (std::vector<std::pair<double, double>>{{290, 406}, {310, 386}}));
  EXPECT_EQ(YSAuthGetCopyData()->nCopyCount, 2);
  general = static_cast<GeneralSelData*>(selection.data);
  destroy(static_cast<DVAuthSelect>(GetDocGeneralSelData(general)));
  ReleaseGeneralSelData(general);
}

TEST_F(AuthoringServer, AddingKeepsPageOrderAndMergesIntoTheSamePage)
{
  open({"0 0 10 10", "20 0 30 10", "40 0 50 10", "60 0 70 10"});
  void* chain = server->AddedToSelection(doc, nullptr, node(0, {0}), 0);
  chain = server->AddedToSelection(doc, chain, node(2, {1}), 0);
  // Between the two selected pages.
  chain = server->AddedToSelection(doc, chain, node(1, {2}), 0);
  EXPECT_EQ(pagesOf(static_cast<DVAuthSelect>(chain)), (std::vector<int32_t>{0, 1, 2}));
  // On a selected page: merged, and the added object becomes current.
  chain = server->AddedToSelection(doc, chain, node(2, {3}), 0);
  auto* head = static_cast<DVAuthSelect>(chain);
  EXPECT_EQ(pagesOf(head), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(head->getNext()->getNext()->getAnnotCount(), 2);
  EXPECT_EQ(indexOf(DVAuthSelectGetCurObj(head)->annot), 3);
  // A node without a current object is not added.
  YSAuthSelect* empty = YSAuthSelect::create(doc, 1);
  EXPECT_EQ(server->AddedToSelection(doc, chain, empty, 0), nullptr);
  empty->release();

  // Removing the current object picks the head's first; removing a page's
  // only object drops its node.
  chain = server->RemovedFromSelection(doc, chain, node(2, {3}), 0);
  EXPECT_EQ(indexOf(DVAuthSelectGetCurObj(static_cast<DVAuthSelect>(chain))->annot), 0);
  chain = server->RemovedFromSelection(doc, chain, node(0, {0}), 0);
  EXPECT_EQ(pagesOf(static_cast<DVAuthSelect>(chain)), (std::vector<int32_t>{1, 2}));
  chain = server->RemovedFromSelection(doc, chain, node(1, {2}), 0);
  chain = server->RemovedFromSelection(doc, chain, node(2, {1}), 0);
  EXPECT_EQ(chain, nullptr);
}

TEST_F(AuthoringServer, DeleteGroupsSeveralObjectsAndEndsTheSelectionEvenWhenAHandlerRefuses)
{
  struct Row {
    std::vector<int> selected;
    std::vector<int> refused;
    int undoGroups;
  };
  const Row rows[] = {
      {{0}, {}, 0},
      {{0, 1, 2}, {}, 1},
      {{0, 1, 2}, {1}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.selected.size() * 10 + row.refused.size());
    gAnnots.clear();
    gUndoBegins = 0;
    gUndoEnds.clear();
    gRefuseDelete = row.refused;
    open({"0 0 10 10", "20 0 30 10", "40 0 50 10"});
    YSAuthSelect* chain = select(row.selected);
    EXPECT_TRUE(server->CanDelete(doc, chain));
    // The object a handler refused stays on the page but not selected: the
    // document is told to drop its selection and is handed nothing to keep.
    EXPECT_TRUE(server->Delete(doc, chain));
    EXPECT_EQ(selection.data, chain);
    EXPECT_EQ(gUndoBegins, row.undoGroups);
    EXPECT_EQ(gUndoEnds.size(), size_t(row.undoGroups));
  }
}

TEST_F(AuthoringServer, CopyAndCutNeedOneNodeAndTheDocumentsCopyRight)
{
  open({"0 0 10 10", "20 0 30 10"});
  static int32_t refusedObject, refusedOperation;
  DVSetDocPermCheck([](DVDoc, int32_t object, int32_t operation) -> DUBool {
    return object == refusedObject && operation == refusedOperation ? 0 : 1;
  });
  struct Row {
    int32_t object, operation;
    bool copy, cut;
  };
  const Row rows[] = {
      {0, 0, true, true},
      {1, 5, false, false}, // the document forbids copying
      {6, 3, true, false},  // annotations may not be deleted
  };
  YSAuthSelect* one = select({0, 1});
  for (const Row& row : rows) {
    refusedObject = row.object;
    refusedOperation = row.operation;
    EXPECT_EQ(server->CanCopy(doc, one) != 0, row.copy) << row.object;
    EXPECT_EQ(server->CanCut(doc, one) != 0, row.cut) << row.object;
  }
  // Two pages: neither.
  refusedObject = 0;
  YSAuthSelect* other = node(1, {0});
  one->setNext(other);
  EXPECT_FALSE(server->CanCopy(doc, one));
  EXPECT_FALSE(server->CanCut(doc, one));
  destroy(one);
}

TEST_F(AuthoringServer, KeysReachTheObjectsOnlyWhenAllowedAndFree)
{
  static bool modifyAllowed;
  DVSetDocPermCheck([](DVDoc, int32_t object, int32_t operation) -> DUBool {
    return object == 6 && operation == 4 && !modifyAllowed ? 0 : 1;
  });
  struct Row {
    uint16_t key;
    bool allowed;
    std::string flags;
    bool taken;
    bool reachesObject;
  };
  const Row rows[] = {
      {8, true, "", false, false},   {127, true, "", false, false},
      {13, true, "", true, false},   {29, true, "", true, true},
      {29, false, "", false, false}, {29, true, "/F 128", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.key) + row.flags + (row.allowed ? "" : " refused"));
    gAnnots.clear();
    gKeys.clear();
    modifyAllowed = row.allowed;
    open({"0 0 10 10"}, 792, row.flags);
    YSAuthSelect* chain = select({0});
    EXPECT_EQ(server->KeyDown(doc, chain, row.key, 0) != 0, row.taken);
    EXPECT_EQ(!gKeys.empty(), row.reachesObject);
    destroy(chain);
  }
}

// Format panels for some subtypes; records what it was asked to show.
class FakeFormatHost final : public OVFormatDocHost {
public:
  FakeFormatHost() { previous_ = OVInstallFormatDocHost(this); }
  ~FakeFormatHost() override { OVInstallFormatDocHost(previous_); }
  void* formatPanelView(DVDoc, uint32_t) override { return nullptr; }
  void* formatPanelViewController(DVDoc, uint32_t) override { return nullptr; }
  void showFormatPanel(DVDoc, uint32_t type, bool) override { shown = type; }
  void hideFormatPanel(DVDoc) override {}
  void disableFormatPanel(DVDoc) override { ++disabled; }
  uint32_t currentFormatPanel(DVDoc) const override { return 0; }
  void enumFormatPanel(DVDoc, uint32_t, bool, OVFormatPanelEnumProc, void*) override {}
  bool canShowFormatPanel(DVDoc, uint32_t type) const override
  {
    for (const char* name : {"Text", "Stamp", "SignStamp"})
      if (type == DUAtomFromString(name))
        return true;
    return false;
  }

  uint32_t shown = 0;
  int disabled = 0;

private:
  OVFormatDocHost* previous_;
};

TEST_F(AuthoringServer, TheFormatPanelSkipsRepliesAndKnowsStampsForSigning)
{
  // 0 a reply note, 1 a note, 2 a square (no panel), 3 and 4 stamps.
  openDicts({"<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /IRT {1} >>",
             "<< /Type /Annot /Subtype /Text /Rect [20 0 30 10] >>",
             "<< /Type /Annot /Subtype /Square /Rect [40 0 50 10] >>",
             "<< /Type /Annot /Subtype /Stamp /Rect [60 0 70 10] /ForSign 0 >>",
             "<< /Type /Annot /Subtype /Stamp /Rect [80 0 90 10] /ForSign 1 >>"});
  FakeFormatHost panels;
  struct Row {
    std::vector<int> selected;
    int current;
    int chosen; // -1: none
  };
  const Row rows[] = {
      {{0, 1}, 0, 1}, // a current reply gives way to the next note
      {{2, 0}, 2, 0}, // replies only: the reply qualifies
      {{1, 2}, 2, 1}, // nothing after the square: the one before it
      {{0}, 0, 0},    // a lone reply shows its own panel
      {{2}, 2, -1},   // no panel at all
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.current);
    YSAuthSelect* chain = select(row.selected, row.current);
    DVAuthObj obj = GetFormatObj(doc, chain, OnlyHasReplayAnnot(doc, chain));
    EXPECT_EQ(obj ? indexOf(obj->annot) : -1, row.chosen);
    destroy(chain);
  }
  EXPECT_FALSE(OnlyHasReplayAnnot(nullptr, nullptr));

  const std::pair<int, const char*> stamps[] = {{3, "Stamp"}, {4, "SignStamp"}};
  for (const auto& [index, type] : stamps) {
    YSAuthSelect* chain = select({index});
    server->ShowFormatPanel(doc, 1, chain);
    EXPECT_EQ(panels.shown, DUAtomFromString(type));
    destroy(chain);
  }
  YSAuthSelect* square = select({2});
  server->ShowFormatPanel(doc, 1, square);
  EXPECT_EQ(panels.disabled, 1);
  destroy(square);
}

} // namespace
