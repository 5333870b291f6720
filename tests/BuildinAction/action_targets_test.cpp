// Action targets and destination helpers: destination arrays, named
// destinations, URL coding, zoom names, open-in values and volume paths.
#include "BuildinAction/YSActionTargetInfo.h"
#include "BuildinAction/YuActionTargets.h"
#include "BuildinAction/YuDestination.h"
#include "BuildinAction/YuUrlCoding.h"
#include "BuildinAction/YuVolumePaths.h"
#include "Common/LocalizedString.h"
#include "DestFixtures.h"

#include <folvane/folvane.h>

#include <QStringList>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace action_test;
using tessarin::test::makePdf;
using tessarin::test::openDoc;

namespace {

// Documents opened through openPages belong to the fixture, which closes them in TearDown, so a
// test must not close them itself. A document opened directly with openDoc stays the test's own to
// close.
class ActionTargets : public document_test::DocumentTest {
protected:
  DDDoc openPages(int pages, const std::string& name = "pages.pdf")
  {
    // The default file name is fixed, so a test that opens two documents with openPages has to
    // pass different names, or both would use the same path.
    DDDoc pd = openDoc(makePdf(folder() + "/" + name, pages));
    opened_.push_back(pd);
    return pd;
  }
  void TearDown() override
  {
    // The documents are closed before the base class's TearDown runs, so none is still open while
    // the base cleans up.
    for (DDDoc pd : opened_)
      DDDocClose(pd);
    document_test::DocumentTest::TearDown();
  }

private:
  std::vector<DDDoc> opened_;
};

DUFixed fixed(double v)
{
  return FloatToDUFixed(v);
}

// The array as text: "P" for a page object, numbers as integers.
std::string describe(DabObj array)
{
  std::string text = "[";
  for (int32_t i = 0; i < DabArrayLength(array); ++i) {
    const DabObj e = DabArrayGet(array, i);
    if (i)
      text += ' ';
    switch (DabObjGetType(e)) {
    case DAB_T_DICT:
      text += 'P';
      break;
    case DAB_T_INTEGER:
      text += std::to_string(DabIntegerValue(e));
      break;
    case DAB_T_FIXED:
      // The cast drops the fraction, so 30.7 would read as 30. The cases use whole numbers, for
      // which nothing is lost.
      text += std::to_string(static_cast<int>(DUFixedToFloat(DabFixedValue(e))));
      break;
    case DAB_T_NAME:
      text += std::string("/") + DUAtomGetString(DabNameValue(e));
      break;
    default:
      // An entry of another type, null included, becomes a question mark, so it shows up in the
      // compared text instead of vanishing.
      text += '?';
    }
  }
  return text + "]";
}

} // namespace

TEST_F(ActionTargets, CreateDestinationWritesTheArrayOfEachFitType)
{
  DDDoc pd = openPages(5);
  struct Case {
    int page;
    const char* fit;
    _t_DUFixedRect rect;
    int16_t remote;
    const char* expected;
  };
  // A local destination on an existing page holds the page object, a remote one the zero-based
  // number. A page outside the five, such as 7 or -1, is written as a number even when local. The
  // rect holds left, top, right, bottom, while FitR writes left, bottom, right, top: {10, 400,
  // 300, 20} becomes 10 20 300 400.
  const Case cases[] = {
      {2, "FitH", {0, fixed(700), 0, 0}, 0, "[P /FitH 700]"},
      {2, "FitH", {0, fixed(700), 0, 0}, 1, "[2 /FitH 700]"},
      {7, "FitH", {0, fixed(700), 0, 0}, 0, "[7 /FitH 700]"},
      {-1, "FitV", {fixed(30), 0, 0, 0}, 0, "[-1 /FitV 30]"},
      {0, "FitR", {fixed(10), fixed(400), fixed(300), fixed(20)}, 0, "[P /FitR 10 20 300 400]"},
      // PDF allows no numbers after Fit and FitB.
      {1, "Fit", {}, 0, "[P /Fit]"},
      {1, "FitB", {}, 0, "[P /FitB]"},
      {1, "XYZ", {fixed(5), fixed(600), 0, 0}, 0, "[P /XYZ 5 600 0]"},
  };
  for (const Case& c : cases) {
    // Starting from YuNewDestInfo leaves the fields that a case does not name at their initial
    // values. No case sets a zoom, and XYZ ends in 0.
    _t_DVDestInfo info = YuNewDestInfo();
    info.pageNum = c.page;
    info.fitType = DUAtomFromString(c.fit);
    info.destRect = c.rect;
    const DabObj array = YuCreateDestination(pd, &info, c.remote);
    EXPECT_TRUE(DabObjIsIndirect(array)) << c.fit;
    EXPECT_EQ(describe(array), c.expected) << c.fit << " page " << c.page;
  }
}

TEST_F(ActionTargets, TheLongFitFormOfOlderFilesStillReads)
{
  DDDoc pd = openPages(3);
  const DabDoc dab = DDDocGetDabDoc(pd);
  DabObj array = DabNewArray(dab, 0, 5);
  // The page is acquired only to reach its object and is released once that object is in the
  // array. Number 1 is zero-based, so this is the second of three pages.
  DDPage page = DDDocAcquirePage(pd, 1);
  DabArrayInsert(array, 0, DDPageGetDabObj(page));
  DDPageRelease(page);
  DabArrayInsert(array, 1, DabNewName(dab, 0, DUAtomFromString("Fit")));
  // Appends 100, 100 and 0 after Fit, so the array has five entries where the short form has two.
  // The reader must still report page 1 and Fit.
  for (int i = 0; i < 3; ++i)
    DabArrayInsert(array, 2 + i, DabNewFixed(dab, 0, i < 2 ? fixed(100) : 0));
  DDAction action = DDActionNew(pd, DUAtomFromString("GoTo"));
  DabDictPut(DDActionGetDabObj(action), DUAtomFromString("D"), array);
  _t_DVDestInfo info{};
  YuGetDestInfoFromAction(action, pd, &info);
  EXPECT_EQ(info.pageNum, 1);
  EXPECT_EQ(info.fitType, DUAtomFromString("Fit"));
}

TEST_F(ActionTargets, NamedDestinationsResolveFromTheNameTreeInBothForms)
{
  // The tree holds Array on page 3 as a plain array and Dict on page 4 in the dictionary form. Old
  // is placed only in the catalog's Dests dictionary.
  const std::string path =
      writeDestsFile(folder() + "/named.pdf", 5, {{"Array", 3}, {"Dict", 4, true}}, {{"Old", 2}});
  DDDoc pd = openDoc(path);
  auto pageOf = [&](const char* name) {
    // Starts at -1, the value the checks expect for a name that does not resolve. The length is
    // passed without the terminating zero.
    int32_t page = -1;
    DDViewDestGetAttr(YuGetResolvePDViewDest(pd, name, static_cast<int32_t>(std::strlen(name))),
                      &page, nullptr, nullptr, nullptr);
    return page;
  };
  EXPECT_EQ(pageOf("Array"), 3);
  EXPECT_EQ(pageOf("Dict"), 4);
  EXPECT_EQ(pageOf("Old"), -1) << "the catalog's own Dests dictionary is not consulted";
  EXPECT_EQ(pageOf("Missing"), -1);
  QStringList names;
  YuGetNamedDests(pd, names);
  EXPECT_EQ(names, (QStringList{"Array", "Dict"}));
  DDDocClose(pd);
}

TEST(UrlCoding, EncodesSpacesAndBytesAboveAsciiOnly)
{
  // The space becomes %20 and the two UTF-8 bytes of the last letter become %C3%A9. Percent and
  // plus stay as they are, so text that already holds escapes is not escaped twice. Decoding is no
  // exact inverse, because it turns a plus into a space.
  EXPECT_EQ(UrlEncode(QString::fromUtf8("a b%+\xC3\xA9")), QStringLiteral("a%20b%+%C3%A9"));
  EXPECT_EQ(UrlEncode(QString()), QString());
}

TEST(UrlCoding, DecodesEscapesButKeepsThoseOfLettersAndDigits)
{
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a+b", "a b"},
      {"a%2Fb", "a/b"},
      {"%41", "%41"},         // a letter stays escaped
      {"%zz1", "%zz1"},       // not hexadecimal
      {"50%", "50%"},         // too short
      {"%C3%A9", "\xC3\xA9"}, // UTF-8 bytes
      {"ab%00cd", "ab"},      // a zero byte ends the text
      {"%FF", ""},            // not UTF-8
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UrlDecode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(ActionTargets, ZoomNamesFollowTheFitTypeAndZoom)
{
  // For XYZ the zoom decides: 0 inherits, 0x10000 is actual size and twice that is custom. The
  // other fit types are named with a zoom of 0, and FitR still counts as custom.
  const struct {
    const char* fit;
    DUFixed zoom;
    const char* key;
  } cases[] = {
      {"Fit", 0, "action_zoom_fitpage"},      {"FitH", 0, "action_zoom_fitwidth"},
      {"FitBV", 0, "action_zoom_fitvisible"}, {"XYZ", 0x10000, "action_zoom_actualsize"},
      {"XYZ", 0, "action_zoom_inheritzoom"},  {"XYZ", 0x20000, "action_zoom_custom"},
      {"FitV", 0, "action_zoom_fitheight"},   {"FitR", 0, "action_zoom_custom"},
  };
  for (const auto& c : cases) {
    _t_DVDestInfo info = YuNewDestInfo();
    info.fitType = DUAtomFromString(c.fit);
    info.zoom = c.zoom;
    EXPECT_EQ(YuGetZoomString(&info), LocalizedString::Lookup(QString::fromLatin1(c.key))) << c.fit;
    // Without this check, a string that is empty on both sides would pass the comparison above.
    EXPECT_FALSE(YuGetZoomString(&info).isEmpty());
  }
  // A zeroed record has no fit type at all, which gives an empty name and not the custom one.
  _t_DVDestInfo none{};
  EXPECT_TRUE(YuGetZoomString(&none).isEmpty());
}

TEST_F(ActionTargets, OpenInValuesGoBothWaysThroughNewWindow)
{
  DDDoc pd = openPages(2);
  const struct {
    int32_t value;
    int expectedType; // of "NewWindow" after writing
    bool expectedTrue;
  } cases[] = {{0, DAB_T_NULL, false}, {1, DAB_T_BOOLEAN, true}, {2, DAB_T_BOOLEAN, false}};
  for (const auto& c : cases) {
    DDAction action = DDActionNew(pd, DUAtomFromString("GoToR"));
    const DabObj dict = DDActionGetDabObj(action);
    // Each action starts with NewWindow set to true, so the case of 0 shows that the writer
    // removes an old entry and does not merely skip it.
    DabDictPut(dict, DUAtomFromString("NewWindow"), DabNewBoolean(DDDocGetDabDoc(pd), 0, 1));
    YSGoToRInfo info;
    info.setNewWindow(c.value);
    YuSetGoToRInfoToAction(dict, &info, pd);
    const DabObj written = DabDictGet(dict, DUAtomFromString("NewWindow"));
    ASSERT_EQ(DabObjGetType(written), c.expectedType) << c.value;
    if (c.expectedType == DAB_T_BOOLEAN) {
      EXPECT_EQ(DabBooleanValue(written) != 0, c.expectedTrue) << c.value;
    }
    EXPECT_FALSE(DabDictKnown(dict, DUAtomFromString("F"))) << "an empty file name writes no F";
    YSGoToRInfo read;
    // Reading back closes the circle: no entry gives 0, true gives 1 and false gives 2.
    YuGetGoToRInfoFromAction(action, pd, &read);
    EXPECT_EQ(read.newWindow(), c.value);
  }
}

TEST(GoToRInfo, TheDestinationNameIsCopiedOnGetAndSet)
{
  YSGoToRInfo info;
  char name[] = "Chapter";
  _t_DVDestInfo dest = YuNewDestInfo();
  dest.namedDest = name;
  dest.nameLength = 7;
  info.setAvDestInfo(dest);
  // Changes the caller's buffer after the set. The record must still answer "Chapter", which it
  // could not do if it had kept only the pointer.
  name[0] = 'X';
  _t_DVDestInfo got = info.avDestInfo();
  ASSERT_NE(got.namedDest, nullptr);
  EXPECT_EQ(std::string(got.namedDest, 7), "Chapter");
  // The caller frees its copy; the record keeps its own.
  DVDestInfoDestroy(&got);
  // Setting again frees the old name (a leak checker sees it) and takes
  // the record's own name without use after free.
  info.setAvDestInfo(info.destInfo());
  _t_DVDestInfo again = info.avDestInfo();
  EXPECT_EQ(std::string(again.namedDest, 7), "Chapter");
  DVDestInfoDestroy(&again);
  YSGoToRInfo copy = info;
  // A copied record needs a name buffer of its own. With a shared one, both records would free the
  // same memory.
  EXPECT_NE(copy.destInfo().namedDest, info.destInfo().namedDest);
}

TEST(VolumePaths, FilesOnOtherVolumesAreStoredByVolumeName)
{
  // Back is a textual prefix of Backup, so matching plain prefixes could pick the wrong volume.
  // For the first case /media/u is cut off when storing, which leaves /Backup/docs/a.pdf, and put
  // back in front when opening.
  const QStringList volumes{"/", "/media/u/Backup", "/media/u/Back"};
  const struct {
    const char* path;
    const char* stored;
    const char* opened;
  } cases[] = {
      {"/media/u/Backup/docs/a.pdf", "/Backup/docs/a.pdf", "/media/u/Backup/docs/a.pdf"},
      {"/home/u/a.pdf", "/home/u/a.pdf", "/home/u/a.pdf"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(YuNormalizeGoToRPathForCreate(c.path, volumes), QString(c.stored)) << c.path;
    EXPECT_EQ(YuNormalizeGoToRPathForLaunch(c.stored, volumes), QString(c.opened)) << c.stored;
  }
  // Only the comparison ignores case: the result keeps the stored spelling "backup" and does not
  // take over "Backup" from the list.
  EXPECT_EQ(YuNormalizeGoToRPathForLaunch("/backup/a.pdf", volumes),
            QString("/media/u/backup/a.pdf"))
      << "the volume name matches in any case";
  EXPECT_EQ(YuNormalizeGoToRPathForCreate("/media/u/Backup2/a.pdf", volumes),
            QString("/media/u/Backup2/a.pdf"))
      << "a volume path matches whole components only";
}
