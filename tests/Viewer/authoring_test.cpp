// Authoring: the handler registry, selection nodes and chains, the copy
// buffer, page changes, and the arrange commands over a page view.
#include "AnnotFixture.h"
#include "DocApiFakes.h"
#include "FakePageView.h"
#include "FakeSelectionHost.h"
#include "FakeViewHost.h"
#include "MenuItemNamed.h"

#include "BuildinSelection/YSAuthMenu.h"
#include "DVAPI/DVAuthArrange.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/YSAuthSelect.h"
#include "DVAPI/YSGlobalData.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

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
  h.CopyObj = [](YSAuthCopyData*, DVAuthObj) -> void* { return DUmalloc(4); };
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
  ASSERT_TRUE(node->copy(doc));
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

} // namespace
