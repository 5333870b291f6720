// The annotation-handler registry, and copying annotations and showing
// their properties through it.
#include "AnnotFixture.h"
#include "DocApiFakes.h"

#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVDocAnnotCopy.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace viewer_test;

namespace {

std::vector<std::string> gCalls;

DUAtom popupType(DVAnnotHandler)
{
  return DUAtomFromString("Popup");
}
DUAtom textType(DVAnnotHandler)
{
  return DUAtomFromString("Text");
}
// Gives the null atom, for a record that has a GetType procedure but no usable type.
DUAtom noType(DVAnnotHandler)
{
  return DU_ATOM_NULL;
}
void drawA(DVAnnotHandler, DDAnnot, DVPageView)
{
  gCalls.push_back("drawA");
}
void drawB(DVAnnotHandler, DDAnnot, DVPageView)
{
  gCalls.push_back("drawB");
}
// Hands back the source annotation itself, so the test can see that the handler's result is passed
// through unchanged.
DDAnnot copyProc(DVAnnotHandler, DVDoc, DDAnnot annot, DVDoc)
{
  gCalls.push_back("copy");
  return annot;
}
// Logs whether a document arrived, because this form gets a document where propertiesEx gets a
// page view.
void properties(DVAnnotHandler, DDAnnot, DVDoc doc)
{
  gCalls.push_back(doc ? "properties doc" : "properties null");
}
void propertiesEx(DVAnnotHandler, DDAnnot, DVPageView)
{
  gCalls.push_back("propertiesEx");
}

class AnnotHandlers : public testing::Test {
protected:
  void SetUp() override
  {
    YSGlobalData::destroySharedForTesting();
    gCalls.clear();
  }
  void TearDown() override { YSGlobalData::destroySharedForTesting(); }

  static _t_DVAnnotHandler handler(DVAnnotGetTypeProc type)
  {
    _t_DVAnnotHandler h{};
    h.size = sizeof h;
    h.GetType = type;
    return h;
  }
  // Counts through the public enumeration. The callback has no captures so that it converts to a
  // function pointer, and the counter travels through the data pointer; it answers 1 to keep the
  // enumeration going.
  static int count()
  {
    int n = 0;
    DVAppEnumAnnotHandlers(
        [](DVAnnotHandler, void* data) -> DUBool {
          ++*static_cast<int*>(data);
          return 1;
        },
        &n);
    return n;
  }
};

TEST_F(AnnotHandlers, ASecondRegistrationOverwritesTheKeptCopyInPlace)
{
  _t_DVAnnotHandler first = handler(popupType);
  first.Draw = drawA;
  DVAppRegisterAnnotHandler(&first);
  DVAnnotHandler kept = DVAppGetAnnotHandlerByName(DUAtomFromString("Popup"));
  ASSERT_NE(kept, nullptr);
  // The registry returns its own copy, so the caller's record need not stay alive.
  EXPECT_NE(kept, &first);

  _t_DVAnnotHandler second = handler(popupType);
  second.Draw = drawB;
  // The old entry point fills the same registry. The kept address must stay the same, so that a
  // handler pointer fetched earlier remains valid and sees the new procedures, as the Draw call
  // through it shows.
  oldDVAppRegisterAnnotHandler(&second);
  EXPECT_EQ(DVAppGetAnnotHandlerByName(DUAtomFromString("Popup")), kept);
  kept->Draw(kept, DDAnnot{}, nullptr);
  EXPECT_EQ(gCalls, std::vector<std::string>{"drawB"});
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(DVAppGetAnnotHandlerByName(DUAtomFromString("Text")), nullptr);
}

TEST_F(AnnotHandlers, RecordsWithoutATypeAreIgnored)
{
  // Three ways of having no type are covered: no record at all, no GetType procedure, and a
  // GetType that answers the null atom.
  DVAppRegisterAnnotHandler(nullptr);
  _t_DVAnnotHandler none = handler(nullptr);
  DVAppRegisterAnnotHandler(&none);
  _t_DVAnnotHandler minusOne = handler(noType);
  DVAppRegisterAnnotHandler(&minusOne);
  EXPECT_EQ(count(), 0);
}

TEST_F(AnnotHandlers, EnumerationStopsAtTheFirstFalseAnswer)
{
  _t_DVAnnotHandler a = handler(popupType), b = handler(textType);
  DVAppRegisterAnnotHandler(&a);
  DVAppRegisterAnnotHandler(&b);
  std::vector<DVAnnotHandler> seen;
  // The callback answers 0 at once, so of the two handlers one is seen, and it is the one
  // registered first.
  DVAppEnumAnnotHandlers(
      [](DVAnnotHandler h, void* data) -> DUBool {
        static_cast<std::vector<DVAnnotHandler>*>(data)->push_back(h);
        return 0;
      },
      &seen);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], DVAppGetAnnotHandlerByName(DUAtomFromString("Popup")));
  EXPECT_EQ(count(), 2);
}

// An older-form record is 208 bytes long: nothing past its end is read,
// and the kept copy's later slots are empty.
TEST_F(AnnotHandlers, AnOlderFormRecordIsCopiedUpToItsEnd)
{
  struct {
    _t_DVAnnotHandler record;
  } buffer;
  // Fills the space past the older form with 0xAB. If registration copied the full record instead
  // of the 208 bytes the size field announces, those bytes would turn up in the kept copy.
  std::memset(&buffer, 0xAB, sizeof buffer);
  _t_DVAnnotHandler older = handler(popupType);
  older.size = kDVAnnotHandlerOlderFormSize;
  older.Draw = drawA;
  std::memcpy(&buffer.record, &older, kDVAnnotHandlerOlderFormSize);
  DVAppRegisterAnnotHandler(&buffer.record);

  DVAnnotHandler kept = DVAppGetAnnotHandlerByName(DUAtomFromString("Popup"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Draw, &drawA);
  const auto* bytes = reinterpret_cast<const unsigned char*>(kept);
  // Starts at the first byte past the older form; a zero in each means the later slots read as
  // null and not as stray pointers.
  for (size_t i = kDVAnnotHandlerOlderFormSize; i < sizeof(_t_DVAnnotHandler); ++i)
    ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(AnnotHandlers, CopyAndPropertiesGoThroughTheHandlerOfTheSubtype)
{
  QTemporaryDir dir;
  DDDoc pd =
      openAnnotDoc(dir.filePath("a.pdf").toStdString(),
                   {{{rectAnnot("Text", 10, 10, 30, 30), rectAnnot("Popup", 40, 40, 90, 90)}}});
  ASSERT_NE(pd, nullptr);
  FakeDocModel model;
  DVDoc doc = model.make(QStringLiteral("/a.pdf"), pd);
  const DDAnnot text = annotAt(pd, 0, 0), popup = annotAt(pd, 0, 1);

  // No handler yet: nothing copied, nothing shown.
  EXPECT_EQ(DabObjGetType(DDAnnotGetDabObj(DVDocCopyAnnot(doc, text, doc))), DAB_T_NULL);
  DVDocDoAnnotProperties(doc, nullptr, text);
  EXPECT_TRUE(gCalls.empty());

  _t_DVAnnotHandler current = handler(textType);
  current.Copy = copyProc;
  current.DoProperties = properties;
  // Both forms are set for Text, and the expected log holds just "propertiesEx", so the newer form
  // is preferred. The page view passed is null, and the form is chosen all the same.
  current.DoPropertiesEx = propertiesEx;
  DVAppRegisterAnnotHandler(&current);
  _t_DVAnnotHandler older = handler(popupType);
  // The older size leaves DoPropertiesEx out of reach, so the pop-up is served by DoProperties
  // with the document given in the call.
  older.size = kDVAnnotHandlerOlderFormSize;
  older.DoProperties = properties;
  DVAppRegisterAnnotHandler(&older);

  EXPECT_TRUE(DDAnnotEqual(DVDocCopyAnnot(doc, text, doc), text));
  // A null first document ends the copy before the handler is asked; the log below has a single
  // "copy", from the call above.
  EXPECT_EQ(DabObjGetType(DDAnnotGetDabObj(DVDocCopyAnnot(nullptr, text, doc))), DAB_T_NULL);
  DVDocDoAnnotProperties(doc, nullptr, text);
  DVDocDoAnnotProperties(doc, nullptr, popup);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"copy", "propertiesEx", "properties doc"}));
}

} // namespace
