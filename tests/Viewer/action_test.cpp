// Action handlers, performing and copying actions, and the chain helpers,
// over real engine documents.
#include "DocApiFakes.h"

#include "Common/YSPDActionEnumerator.h"
#include "Common/YuPDAction.h"
#include "DVAPI/DVActionHandler.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocAnnotCopy.h"
#include "DVAPI/YSGlobalData.h"
#include "DVAPI/YuPDActionUI.h"
#include "Fixtures.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// The /N of each action, which the tests use as its name.
std::string nameOf(DDAction action)
{
  const DabObj n = DabDictGet(DDActionGetDabObj(action), atom("N"));
  return DabObjGetType(n) == DAB_T_NAME ? DUAtomGetString(DabNameValue(n)) : "?";
}

// Filled by recordPerform in the order of execution. SetUp empties it, and a test that performs
// several trees clears it in between.
std::vector<std::string> gPerformed;

void recordPerform(void*, DDAction action, DVDoc)
{
  gPerformed.push_back(nameOf(action));
}

DDAction copyNamed(void*, DVDoc from, DDAction action, DVDoc to)
{
  DDAction copy = DVDocCopyActionCommon(from, action, to);
  const DabObj n = DabDictGet(DDActionGetDabObj(action), atom("N"));
  // The name is created in the copy's own document, because an object of the source document
  // cannot simply be put into another one. The tests read it back through nameOf to identify
  // copies.
  DabDictPut(DDActionGetDabObj(copy), atom("N"),
             DabNewName(DabObjGetDoc(DDActionGetDabObj(copy)), 0, DabNameValue(n)));
  return copy;
}

int16_t editNamed(void*, DVDoc, DDAction*, int32_t)
{
  // Reports success without touching the actions; the last test expects this 1 back from
  // YuSetAction.
  return 1;
}

// Gives a test a one-page document on disk, opened by the engine and wrapped by the fake model,
// plus a handler for the type "Named" alone. Actions of another type, such as "GoTo", thus serve
// as the case without a handler.
class ActionTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Dropped here and again in TearDown. The registry test compares the complete list of
    // handlers, which registrations left by another test would upset.
    YSGlobalData::destroySharedForTesting();
    gPerformed.clear();
    const std::string path = dir.filePath("a.pdf").toStdString();
    tessarin::test::makePdf(path, 1);
    pd = tessarin::test::openDoc(path);
    doc = model.make(QStringLiteral("/a.pdf"), pd);
    // Zeroed, so callbacks not assigned below are null; the test of detail lines relies on that.
    _t_DVActionHandlerProcs procs{};
    procs.size = sizeof procs;
    procs.Perform = recordPerform;
    procs.Copy = copyNamed;
    procs.DoPropertiesEx = editNamed;
    DVAppRegisterActionHandler(&procs, nullptr, "Named", "Named action");
  }
  void TearDown() override { YSGlobalData::destroySharedForTesting(); }

  // Makes an action whose N entry is its label. Passing another type gives one that recordPerform
  // does not see unless a handler is registered for it.
  DDAction named(const char* name, const char* type = "Named")
  {
    DDAction action = DDActionNew(pd, atom(type));
    DabDictPut(DDActionGetDabObj(action), atom("N"), DabNewName(pd, 0, atom(name)));
    return action;
  }
  // Takes either a single action's dictionary or an array of them, the two forms of Next the tests
  // cover.
  void setNext(DDAction action, DabObj next)
  {
    DabDictPut(DDActionGetDabObj(action), atom("Next"), next);
  }
  DabObj array(std::initializer_list<DDAction> actions)
  {
    DabObj list = DabNewArray(pd, 0, 2);
    int32_t i = 0;
    for (DDAction action : actions)
      DabArrayPut(list, i++, DDActionGetDabObj(action));
    return list;
  }
  // A -> [B -> D, C]
  DDAction tree()
  {
    // Read depth first this is A, B, D, C: D belongs to B and so comes before B's sibling C.
    DDAction a = named("A"), b = named("B"), c = named("C"), d = named("D");
    setNext(b, DDActionGetDabObj(d));
    setNext(a, array({b, c}));
    return a;
  }
  std::vector<std::string> names(const std::vector<DDAction>& actions)
  {
    std::vector<std::string> out;
    for (DDAction action : actions)
      out.push_back(nameOf(action));
    return out;
  }

  // Declared first and so destroyed last, after model; the folder holding the PDF goes only then.
  QTemporaryDir dir;
  viewer_test::FakeDocModel model;
  DDDoc pd = nullptr;
  DVDoc doc = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(ActionTest, RegistryKeepsTheFirstHandlerOfATypeAndListsInOrder)
{
  DVActionHandler handler = DVAppGetActionHandlerByType(atom("Named"));
  ASSERT_NE(handler, nullptr);
  _t_DVActionHandlerProcs other{};
  // The type is already taken, so this call has no effect: the checks below still find the first
  // handler, its null object and its name.
  DVAppRegisterActionHandler(&other, &other, "Named", "Other");
  // Without a type nothing is registered, which is why the list below has two entries after four
  // registrations.
  DVAppRegisterActionHandler(&other, &other, nullptr, "No type");
  DVAppRegisterActionHandler(&other, &other, "URI", "Web link");
  EXPECT_EQ(DVAppGetActionHandlerByType(atom("Named")), handler);
  EXPECT_EQ(DVActionHandlerGetObject(handler), nullptr);
  EXPECT_STREQ(DVActionHandlerGetUIName(handler), "Named action");
  // The handler handle and the pointer to its callbacks are the same address.
  EXPECT_EQ(reinterpret_cast<void*>(DVActionHandlerGetProcs(handler)), handler);
  EXPECT_EQ(DVActionHandlerGetType(handler), atom("Named"));
  // A null handler answers the all-ones atom instead of crashing, and a null name.
  EXPECT_EQ(DVActionHandlerGetType(nullptr), static_cast<DUAtom>(-1));
  EXPECT_EQ(DVActionHandlerGetUIName(nullptr), nullptr);

  std::vector<std::string> listed;
  DVAppEnumActionHandlers(
      [](DUAtom type, const char* ui, void* data) -> DUBool {
        static_cast<std::vector<std::string>*>(data)->push_back(std::string(DUAtomGetString(type)) +
                                                                "=" + ui);
        return 1;
      },
      &listed);
  EXPECT_EQ(listed, (Names{"Named=Named action", "URI=Web link"}));
  EXPECT_EQ(YuPDActionGetUIName(named("X")), QStringLiteral("Named action"));
  // No handler is registered for GoTo, so there is no name to show.
  EXPECT_EQ(YuPDActionGetUIName(named("X", "GoTo")), QString());
}

TEST_F(ActionTest, PerformsTheTreeDepthFirstOnceEachAndSkipsTypesWithoutHandler)
{
  DVDocPerformAction(doc, tree());
  EXPECT_EQ(gPerformed, (Names{"A", "B", "D", "C"}));

  // A type nobody handles is skipped, its chain is not.
  gPerformed.clear();
  DDAction goTo = named("G", "GoTo");
  setNext(goTo, DDActionGetDabObj(named("H")));
  DVDocPerformAction(doc, goTo);
  EXPECT_EQ(gPerformed, (Names{"H"}));

  gPerformed.clear();
  // Without a document nothing is performed, although the tree has handlers throughout.
  DVDocPerformAction(nullptr, tree());
  EXPECT_TRUE(gPerformed.empty());
}

TEST_F(ActionTest, CyclicNextChainsEnd)
{
  // A -> B -> A, and C -> [C]
  DDAction a = named("A"), b = named("B"), c = named("C");
  setNext(a, DDActionGetDabObj(b));
  setNext(b, DDActionGetDabObj(a));
  // The action is inside its own Next array, the shortest cycle through an array.
  setNext(c, array({c}));
  DVDocPerformAction(doc, a);
  DVDocPerformAction(doc, c);
  // The first call gives A and B and stops on returning to A; the second gives C once.
  EXPECT_EQ(gPerformed, (Names{"A", "B", "C"}));

  std::vector<DDAction> flat;
  YuPDActionGetArray(a, flat);
  EXPECT_EQ(names(flat), (Names{"A", "B"}));
  EXPECT_EQ(YuPDActionNum(c), 1);

  // Copying follows the same chain and ends too.
  const std::string path = dir.filePath("b.pdf").toStdString();
  tessarin::test::makePdf(path, 1);
  DDDoc otherPd = tessarin::test::openDoc(path);
  DVDoc other = model.make(QStringLiteral("/b.pdf"), otherPd);
  DDAction copy = DVDocCopyAction(doc, a, other);
  ASSERT_TRUE(DDActionIsValid(copy));
  std::vector<DDAction> copied;
  YuPDActionGetArray(copy, copied);
  EXPECT_EQ(names(copied), (Names{"A", "B"}));
  // The second action is checked as well as the head, so that the chain does not lead back into
  // the source document.
  EXPECT_EQ(DabObjGetDoc(DDActionGetDabObj(copied[1])), otherPd);
}

TEST_F(ActionTest, FlatteningAndEditingWriteOneChain)
{
  DDAction head = tree();
  std::vector<DDAction> flat;
  YuPDActionGetArray(head, flat);
  ASSERT_EQ(names(flat), (Names{"A", "B", "D", "C"}));

  // Index 3 counts in the flat order A, B, D, C, so C changes places with D. The head is not
  // involved and stays the same object.
  DDAction moved = YuPDActionUp(head, 3);
  EXPECT_TRUE(DabObjEqual(DDActionGetDabObj(moved), DDActionGetDabObj(head)));
  // One chain through "Next" dictionaries; the last has none.
  Names chain;
  // The loop follows dictionaries only. An array left over in Next would end it early and shorten
  // the list, so four names prove that the tree became one chain.
  for (DabObj at = DDActionGetDabObj(moved); DabObjGetType(at) == DAB_T_DICT;
       at = DabDictGet(at, atom("Next")))
    chain.push_back(nameOf(DDActionFromDabObj(at)));
  EXPECT_EQ(chain, (Names{"A", "B", "C", "D"}));
  // Entry 2 is D, which is now last; a Next left on it would point back into the chain.
  EXPECT_FALSE(DabDictKnown(DDActionGetDabObj(flat[2]), atom("Next")));

  // Out of range edits answer the head unchanged.
  EXPECT_TRUE(DabObjEqual(DDActionGetDabObj(YuPDActionUp(moved, 0)), DDActionGetDabObj(moved)));
  // Index 3 is the last of four actions and cannot move further down, just as index 0 above cannot
  // move up.
  EXPECT_TRUE(DabObjEqual(DDActionGetDabObj(YuPDActionDown(moved, 3)), DDActionGetDabObj(moved)));
  // Four actions have the indexes 0 to 3, so 4 finds nothing.
  EXPECT_FALSE(DDActionIsValid(YuPDActionGetAt(moved, 4)));

  // A and B change places, giving B, A, C, D. The head itself changes here, so the answer must
  // replace the old head in later calls.
  DDAction down = YuPDActionDown(moved, 0);
  EXPECT_EQ(nameOf(down), "B");
  // An index equal to the length appends: B, A, C, D, E.
  DDAction inserted = YuPDActionInsert(down, 4, named("E"));
  EXPECT_EQ(nameOf(YuPDActionGetAt(inserted, 4)), "E");
  // Already in the list: nothing changes.
  EXPECT_EQ(YuPDActionNum(YuPDActionInsert(inserted, 0, YuPDActionGetAt(inserted, 2))), 5);

  DDAction single = named("S");
  // Removing the only action leaves no head, hence an invalid one.
  EXPECT_FALSE(DDActionIsValid(YuPDActionDelete(single, 0)));
  // Removing the head B promotes its successor A.
  EXPECT_EQ(nameOf(YuPDActionDelete(inserted, 0)), "A");
}

TEST_F(ActionTest, SelectionsVaryByLengthAndTypesOnly)
{
  DDAction a = named("A"), b = named("B");
  DDAction pair1 = named("P");
  setNext(pair1, DDActionGetDabObj(named("Q")));
  DDAction pair2 = named("R");
  setNext(pair2, DDActionGetDabObj(named("S")));
  DDAction uri = named("U", "URI");
  struct Case {
    std::vector<DDAction> heads;
    // The expected answer: 0 when the selections count as alike, 1 when they vary. P, Q and R, S
    // are alike because both are two Named actions, whatever their labels; P, Q against A varies
    // by length, and A against U by type.
    int16_t varies;
  } cases[] = {
      {{a}, 0},
      {{a, b}, 0},
      {{pair1, pair2}, 0},
      {{pair1, a}, 1},
      {{a, uri}, 1},
      // The first type has no editor for several actions.
      {{uri, named("V", "URI")}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(YuIsActionsVaries(c.heads), c.varies) << c.heads.size();
}

TEST_F(ActionTest, CopiesNeedTheEditPermissionAndCopyAdditionalActionsInOrder)
{
  const std::string path = dir.filePath("b.pdf").toStdString();
  tessarin::test::makePdf(path, 1);
  DDDoc otherPd = tessarin::test::openDoc(path);
  DVDoc other = model.make(QStringLiteral("/b.pdf"), otherPd);

  DDAction copy = DVDocCopyAction(doc, tree(), other);
  std::vector<DDAction> flat;
  YuPDActionGetArray(copy, flat);
  EXPECT_EQ(names(flat), (Names{"A", "B", "D", "C"}));
  // The type has no handler and so no Copy callback, which gives an invalid action rather than a
  // partial copy.
  EXPECT_FALSE(DDActionIsValid(DVDocCopyAction(doc, named("G", "GoTo"), other)));
  EXPECT_FALSE(DDActionIsValid(DVDocCopyAction(nullptr, tree(), other)));

  DabObj from = DabNewDict(pd, 0, 4);
  DabDictPut(from, atom("X"), DDActionGetDabObj(named("X1")));
  DabDictPut(from, atom("E"), DDActionGetDabObj(named("E1")));
  DabDictPut(from, atom("Z"), DDActionGetDabObj(named("Z1")));
  DabObj to = DabNewDict(otherPd, 0, 4);
  DVDocCopyAdditionalActions(doc, from, other, to);
  // Three entries go in and two come out: E and X are copied, Z is left behind.
  EXPECT_EQ(DabDictLength(to), 2);
  EXPECT_EQ(nameOf(DDActionFromDabObj(DabDictGet(to, atom("E")))), "E1");
  EXPECT_EQ(nameOf(DDActionFromDabObj(DabDictGet(to, atom("X")))), "X1");
  // The copied entry belongs to the target document, not just the dictionary around it.
  EXPECT_EQ(DabObjGetDoc(DabDictGet(to, atom("E"))), otherPd);
}

TEST_F(ActionTest, AnnotationCommonCopyPutsTheSharedKeysAndItsActions)
{
  const std::string path = dir.filePath("b.pdf").toStdString();
  tessarin::test::makePdf(path, 1);
  DDDoc otherPd = tessarin::test::openDoc(path);
  DVDoc other = model.make(QStringLiteral("/b.pdf"), otherPd);

  // No Rect and no Border; a title and additional actions.
  DabObj dict = DabNewDict(pd, 1, 4);
  DabDictPut(dict, atom("Type"), DabNewName(pd, 0, atom("Annot")));
  DabDictPut(dict, atom("Subtype"), DabNewName(pd, 0, atom("Square")));
  DabDictPut(dict, atom("T"), DabNewString(pd, 0, "me", 2));
  DabDictPut(dict, atom("NM"), DabNewString(pd, 0, "id", 2));
  DabObj aa = DabNewDict(pd, 0, 2);
  DabDictPut(aa, atom("E"), DDActionGetDabObj(named("E1")));
  DabDictPut(dict, atom("AA"), aa);

  const DabObj copy = DDAnnotGetDabObj(DVDocCopyAnnotCommon(doc, DDAnnotFromDabObj(dict), other));
  // The remaining checks read from this dictionary, so the test stops here if the copy failed.
  ASSERT_EQ(DabObjGetType(copy), DAB_T_DICT);
  EXPECT_EQ(DabObjGetDoc(copy), otherPd);
  EXPECT_TRUE(DabObjIsIndirect(copy));
  EXPECT_EQ(DabNameValue(DabDictGet(copy, atom("Subtype"))), atom("Square"));
  EXPECT_TRUE(DabDictKnown(copy, atom("T")));
  // The source has no Border, and the copy must not gain one.
  EXPECT_FALSE(DabDictKnown(copy, atom("Border")));
  EXPECT_FALSE(DabDictKnown(copy, atom("NM"))) << "not one of the shared keys";
  EXPECT_EQ(nameOf(DDActionFromDabObj(DabDictGet(DabDictGet(copy, atom("AA")), atom("E")))), "E1");
  EXPECT_FALSE(DDAnnotIsValid(DVDocCopyAnnotCommon(nullptr, DDAnnotFromDabObj(dict), other)));
}

TEST_F(ActionTest, DetailLinesAndEditorsComeFromTheHandler)
{
  // The first entry starts as a null object, so a valid action there afterwards was put in by
  // YuSetAction.
  std::vector<DDAction> actions{DDActionFromDabObj(DabNewNull()), named("A")};
  EXPECT_EQ(YuSetAction(doc, &actions, atom("Named"), 2), 1);
  EXPECT_TRUE(DDActionIsValid(actions[0]));
  EXPECT_EQ(DDActionGetSubtype(actions[0]), atom("Named"));
  // No handler for GoTo means no editor, so the answer is 0; a missing list below gives the same.
  EXPECT_EQ(YuSetAction(doc, &actions, atom("GoTo"), 2), 0);
  EXPECT_EQ(YuSetAction(doc, nullptr, atom("Named"), 2), 0);
  QStringList lines;
  YuPDActionGetDetails(doc, named("A"), lines);
  // The handler registered in SetUp has no callback for details, so the list stays empty even
  // though the type is known.
  EXPECT_TRUE(lines.isEmpty());
}

} // namespace
