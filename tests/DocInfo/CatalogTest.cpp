// The catalog side of the document-information model over real engine
// documents: initial view, open action, viewer preferences, reading
// direction and language.
#include "DVAPI/DVDestInfo.h"
#include "DocInfo/YDocInfo.h"
#include "DocInfo/YDocInfoLanguage.h"
#include "DocInfoTestEnv.h"
#include "xmp/YAdditionalDataMgr.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// Each test writes a small file with the given catalog entries, opens it in the engine and reads
// the result back from the catalog itself, not only through the model. The fixture owns the opened
// documents and closes them at the end.
class CatalogModel : public testing::Test {
protected:
  DDDoc open(const std::string& catalog, int pages = 3)
  {
    PdfParts parts;
    parts.catalog = catalog;
    parts.pages = pages;
    DDDoc doc = openPdf(writePdf(scratchFile("c.pdf"), parts));
    EXPECT_TRUE(doc);
    docs_.push_back(doc);
    return doc;
  }
  // The additional data attached to a document is reset while its handle is still valid; closing
  // comes second.
  void TearDown() override
  {
    for (DDDoc doc : docs_) {
      YuResetAdditionalDataInPDDoc(doc);
      DDDocClose(doc);
    }
  }
  static DabObj root(DDDoc doc) { return DabDocGetRoot(DDDocGetDabDoc(doc)); }
  static DabObj get(DabObj dict, const char* key)
  {
    return DabDictGet(dict, DUAtomFromString(key));
  }
  // The name under key, "" when absent, "?" for another type.
  static std::string name(DabObj dict, const char* key)
  {
    const DabObj value = get(dict, key);
    if (DabObjGetType(value) == DAB_T_NULL)
      return "";
    if (DabObjGetType(value) != DAB_T_NAME)
      return "?";
    return DUAtomGetString(DabNameValue(value));
  }
  static std::string string(DabObj dict, const char* key)
  {
    const DabObj value = get(dict, key);
    if (DabObjGetType(value) != DAB_T_STRING)
      return "<none>";
    int32_t length = 0;
    const char* bytes = DabStringValue(value, &length);
    return std::string(bytes, static_cast<size_t>(length));
  }
  static DabObj prefs(DDDoc doc) { return get(root(doc), "ViewerPreferences"); }
  // The open action's destination array as text: "[page N /Fit 100 100 0]".
  static std::string openDest(DDDoc doc)
  {
    const DabObj action = get(root(doc), "OpenAction");
    if (DabObjGetType(action) == DAB_T_NULL)
      return "none";
    // The model writes an action dictionary, not a bare destination array, so the array is found
    // under D.
    EXPECT_EQ(name(action, "S"), "GoTo");
    const DabObj dest = get(action, "D");
    std::string text = "[";
    for (int32_t i = 0; i < DabArrayLength(dest); ++i) {
      const DabObj item = DabArrayGet(dest, i);
      if (i > 0)
        text += " ";
      switch (DabObjGetType(item)) {
      case DAB_T_DICT:
        // A page is stored as a reference to its dictionary; turning it into an index, counted
        // from 0, makes the text independent of object numbers.
        text += "page " + std::to_string(DDPageNumFromDabObj(item));
        break;
      case DAB_T_NAME:
        text += std::string("/") + DUAtomGetString(DabNameValue(item));
        break;
      case DAB_T_NULL:
        text += "null";
        break;
      default: {
        char number[32];
        // The %g format drops trailing zeros, so 1.5 stays "1.5" and 100 becomes "100" in the
        // expected strings.
        std::snprintf(number, sizeof(number), "%g", DUFixedToFloat(DabFixedValue(item)));
        text += number;
      }
      }
    }
    return text + "]";
  }

  std::vector<DDDoc> docs_;
};

} // namespace

// The view is read, edited, written and read again. The preferences in the file that the view does
// not cover act as witnesses that the dictionary is updated and not replaced.
TEST_F(CatalogModel, FullScreenWithItsPanelRoundTripsAndOtherPreferencesStay)
{
  DDDoc doc = open("/PageMode /FullScreen /PageLayout /TwoPageLeft "
                   "/ViewerPreferences << /NonFullScreenPageMode /UseThumbs /HideToolbar true "
                   "/DisplayDocTitle true /PrintScaling /None /Duplex /DuplexFlipLongEdge "
                   "/NumCopies 2 /Direction /R2L >>");
  YDocInfo info;
  info.initDocInfo(doc);
  const YDocInfoInitialView& v = *info.initialView();
  // Full screen is a flag of its own. The panel number then comes from NonFullScreenPageMode,
  // where UseThumbs is 2.
  EXPECT_TRUE(v.fullScreen);
  EXPECT_EQ(v.initView, 2);
  EXPECT_EQ(v.layout, 3);
  EXPECT_TRUE(v.hideToolBar);
  EXPECT_EQ(v.displayDocTitle, 1);
  EXPECT_EQ(v.numofPages, 3);
  EXPECT_TRUE(info.readOption()->rightBinding);

  // Edits go into a clone, so the view held by the model stays as it was and the setter can still
  // see a difference.
  auto changed = info.initialView()->clone();
  changed->hideToolBar = false;
  changed->centerWindow = true;
  // The setter answers 1 when the view differs from the one held and 0 when it is equal. The
  // second call passes a fresh clone, which shows that values are compared and not pointers.
  ASSERT_EQ(info.setInitialView_(changed), 1);
  EXPECT_EQ(info.setInitialView_(changed->clone()), 0);
  info.updateInitialViewToDoc();

  EXPECT_EQ(name(root(doc), "PageMode"), "FullScreen");
  EXPECT_EQ(name(root(doc), "PageLayout"), "TwoPageLeft");
  EXPECT_EQ(name(prefs(doc), "NonFullScreenPageMode"), "UseThumbs");
  // A flag that is off is removed from the dictionary, not written as false.
  EXPECT_EQ(DabObjGetType(get(prefs(doc), "HideToolbar")), DAB_T_NULL);
  EXPECT_TRUE(DabBooleanValue(get(prefs(doc), "CenterWindow")));
  EXPECT_TRUE(DabBooleanValue(get(prefs(doc), "DisplayDocTitle")));
  // Entries the dialog never shows survive the write.
  EXPECT_EQ(name(prefs(doc), "PrintScaling"), "None");
  EXPECT_EQ(name(prefs(doc), "Duplex"), "DuplexFlipLongEdge");
  EXPECT_EQ(DabIntegerValue(get(prefs(doc), "NumCopies")), 2);
  // The direction belongs to the reading options, so writing the initial view must leave it alone.
  EXPECT_EQ(name(prefs(doc), "Direction"), "R2L");

  YDocInfo again;
  again.initDocInfo(doc);
  EXPECT_TRUE(again.initialView()->equal(*changed));
}

// Objects 5, 6 and 7 are the three pages, so "7 0 R" gives page 2. Zoom type 0 is a fixed zoom, 1
// to 4 are the fit kinds and -1 is the default. A zoom between two steps goes up to the next, so
// 0.6 becomes 0.75 and 1.1 becomes 1.25; values outside the range end at 0.0833 or 64. A
// destination whose page does not exist falls back to page 0 and the default zoom.
TEST_F(CatalogModel, OpenActionReadsPageFitAndZoomStep)
{
  struct Case {
    const char* dest;
    int32_t pageNum;
    int32_t zoomType;
    float zoom;
  } cases[] = {
      {"[7 0 R /XYZ null null 0.6]", 2, 0, 0.75f},
      {"[7 0 R /XYZ null null 200]", 2, 0, 64.0f},
      {"[7 0 R /XYZ null null 0.01]", 2, 0, 0.0833f},
      {"[6 0 R /XYZ 0 0 1]", 1, 0, 1.0f},
      {"[6 0 R /XYZ 0 0 1.1]", 1, 0, 1.25f},
      {"[6 0 R /XYZ null null 0]", 1, -1, 0},
      {"[5 0 R /Fit]", 0, 1, 0},
      {"[5 0 R /FitH 10]", 0, 2, 0},
      {"[5 0 R /FitV 10]", 0, 3, 0},
      {"[5 0 R /FitBH 10]", 0, 4, 0},
      {"[5 0 R /FitR 0 0 10 10]", 0, -1, 0},
      {"<< /S /GoTo /D [7 0 R /FitB] >>", 2, 4, 0},
      {"<< /S /GoTo /D [99 0 R /Fit] >>", 0, -1, 0},
  };
  for (const Case& c : cases) {
    DDDoc doc = open(std::string("/OpenAction ") + c.dest);
    YDocInfo info;
    info.initDocInfo(doc);
    const YDocInfoInitialView& v = *info.initialView();
    EXPECT_EQ(v.pageNum, c.pageNum) << c.dest;
    EXPECT_EQ(v.zoomType, c.zoomType) << c.dest;
    // The zoom factor is compared only for a fixed zoom.
    if (c.zoomType == 0)
      EXPECT_FLOAT_EQ(v.zoom, c.zoom) << c.dest;
  }
}

// The first page with the default zoom needs no action, so none is written. Page 1 with the
// default zoom does need one and gets a zoom of 0, which in PDF means unchanged. Page 3 does not
// exist in a document of three pages, so nothing is written for it either.
TEST_F(CatalogModel, OpenActionIsWrittenOnlyForAPlaceBeyondTheDefault)
{
  struct Case {
    int32_t pageNum;
    int32_t zoomType;
    float zoom;
    const char* written;
  } cases[] = {
      {0, 1, 0, "[page 0 /Fit 100 100 0]"},
      {0, -1, 0, "none"},
      {1, -1, 0, "[page 1 /XYZ null null 0]"},
      {2, 0, 1.5f, "[page 2 /XYZ null null 1.5]"},
      {2, 2, 0, "[page 2 /FitH]"},
      {0, 4, 0, "[page 0 /FitBH]"},
      {3, 1, 0, "none"},
  };
  for (const Case& c : cases) {
    // The document starts with an open action, so "none" proves that the old one was removed and
    // not merely that nothing was added.
    DDDoc doc = open("/OpenAction [6 0 R /Fit]");
    YDocInfo info;
    info.initDocInfo(doc);
    auto view = info.initialView()->clone();
    view->pageNum = c.pageNum;
    view->zoomType = c.zoomType;
    view->zoom = c.zoom;
    info.setInitialView_(view);
    info.updateInitialViewToDoc();
    EXPECT_EQ(openDest(doc), c.written) << c.pageNum << " " << c.zoomType;
  }
}

TEST_F(CatalogModel, PageModeAndLayoutNamesRoundTrip)
{
  const char* layouts[] = {"SinglePage",    "OneColumn",    "TwoPageLeft",
                           "TwoColumnLeft", "TwoPageRight", "TwoColumnRight"};
  const char* modes[] = {"UseNone", "UseOutlines", "UseThumbs", "UseAttachments"};
  // Six layouts are paired with four modes by taking i modulo 4, so i = 5 tests TwoColumnRight
  // with UseOutlines. Layout numbers start at 1, because 0 stands for none or unknown.
  for (int i = 0; i < 6; ++i) {
    DDDoc doc = open(std::string("/PageLayout /") + layouts[i] + " /PageMode /" + modes[i % 4]);
    YDocInfo info;
    info.initDocInfo(doc);
    EXPECT_EQ(info.initialView()->layout, i + 1);
    EXPECT_EQ(info.initialView()->initView, i % 4);
    auto view = info.initialView()->clone();
    // One unrelated flag is changed so that the view differs from the one held and there is
    // something to write.
    view->hideMenuBar = true;
    info.setInitialView_(view);
    info.updateInitialViewToDoc();
    EXPECT_EQ(name(root(doc), "PageLayout"), layouts[i]);
    EXPECT_EQ(name(root(doc), "PageMode"), modes[i % 4]);
    // Outside full screen there is no panel to come back to.
    EXPECT_EQ(name(prefs(doc), "NonFullScreenPageMode"), "");
  }
  // Names the model does not know, and UseOC, read as 0 instead of failing.
  DDDoc doc = open("/PageLayout /Unknown /PageMode /UseOC");
  YDocInfo info;
  info.initDocInfo(doc);
  EXPECT_EQ(info.initialView()->layout, 0);
  EXPECT_EQ(info.initialView()->initView, 0);
}

TEST_F(CatalogModel, LanguageReadsTheFirstRowsTitleAndWritesOnlyWhenChanged)
{
  // Codes are matched without regard to case, and the title shown is that of the first matching
  // row.
  for (const char* code : {"en-US", "EN-US", "en-us", "En-Us"}) {
    DDDoc doc = open(std::string("/Lang (") + code + ")");
    YDocInfo info;
    info.initDocInfo(doc);
    EXPECT_EQ(info.readOption()->language.toStdString(), "English") << code;

    // A binding-only change leaves the document's code as it is.
    YDocInfoReadOption option = *info.readOption();
    option.rightBinding = true;
    // The setter answers 0 for no change, 1 when only the language differs and 2 when the binding
    // differs, with or without the language.
    EXPECT_EQ(info.setReadOption(option), 2);
    info.updateReadOption();
    EXPECT_EQ(string(root(doc), "Lang"), code);
    EXPECT_EQ(name(prefs(doc), "Direction"), "R2L");

    // Titles are matched without regard to case too, and the code is written as the table spells
    // it.
    option.language = QStringLiteral("english (us)");
    EXPECT_EQ(info.setReadOption(option), 1);
    info.updateReadOption();
    EXPECT_EQ(string(root(doc), "Lang"), "EN-US");
    // The title "English" leads to the plain code EN, not back to the regional code the document
    // came with. This is why the code may be written only after a real change of language.
    option.language = QStringLiteral("English");
    info.setReadOption(option);
    info.updateReadOption();
    EXPECT_EQ(string(root(doc), "Lang"), "EN");
  }

  DDDoc ru = open("/Lang (ru)");
  YDocInfo info;
  info.initDocInfo(ru);
  // A code without a row in the table is shown as it stands, and text that matches no title is
  // written as it stands. That is how "ru" survives the change to Dutch and back.
  EXPECT_EQ(info.readOption()->language.toStdString(), "ru");
  YDocInfoReadOption option = *info.readOption();
  option.language = QStringLiteral("Dutch");
  info.setReadOption(option);
  info.updateReadOption();
  EXPECT_EQ(string(root(ru), "Lang"), "NL");
  option.language = QStringLiteral("ru");
  info.setReadOption(option);
  info.updateReadOption();
  EXPECT_EQ(string(root(ru), "Lang"), "ru");
  // An empty language removes the entry from the catalog.
  option.language.clear();
  info.setReadOption(option);
  info.updateReadOption();
  EXPECT_EQ(string(root(ru), "Lang"), "<none>");
}

TEST_F(CatalogModel, BindingWithoutLanguageWritesNoLanguageAndLeftToRightNoDirection)
{
  DDDoc doc = open("/ViewerPreferences << /Direction /L2R /PrintScaling /None >>");
  YDocInfo info;
  info.initDocInfo(doc);
  EXPECT_FALSE(info.readOption()->rightBinding);
  EXPECT_TRUE(info.readOption()->language.isEmpty());
  YDocInfoReadOption option = *info.readOption();
  EXPECT_EQ(info.setReadOption(option), 0);
  option.rightBinding = true;
  option.language = QStringLiteral("German");
  // Both the language and the binding differ here, and the answer for the binding wins.
  EXPECT_EQ(info.setReadOption(option), 2);
  option.rightBinding = false;
  // Each call compares with the option set just before, not with the document, so going back to
  // left binding counts as a change again.
  EXPECT_EQ(info.setReadOption(option), 2);
  info.updateReadOption();
  // Left to right is the default in PDF, so the entry is dropped, even though the document had
  // spelled it out.
  EXPECT_EQ(name(prefs(doc), "Direction"), "");
  EXPECT_EQ(name(prefs(doc), "PrintScaling"), "None");
  EXPECT_EQ(string(root(doc), "Lang"), "DE");

  // This document has no viewer preferences at all, so the dictionary has to be created to hold
  // the direction.
  DDDoc bare = open("");
  YDocInfo plain;
  plain.initDocInfo(bare);
  option = *plain.readOption();
  option.rightBinding = true;
  plain.setReadOption(option);
  plain.updateReadOption();
  EXPECT_EQ(name(prefs(bare), "Direction"), "R2L");
  EXPECT_EQ(string(root(bare), "Lang"), "<none>");
}

// Several rows can share a title or a code, so the order of the table decides the result and must
// be kept when rows are added.
TEST(CatalogLanguageTable, EightyRowsAndTheFirstMatchWins)
{
  EXPECT_EQ(YDocInfo::getLangCodeCount(), 80);
  EXPECT_STREQ(getLangRow(0).code, "zh");
  EXPECT_STREQ(getLangRow(79).code, "sv-SE");
  EXPECT_EQ(codeFromLanguage(QStringLiteral("ENGLISH")).toStdString(), "EN");
  EXPECT_EQ(codeFromLanguage(QStringLiteral("Chinese Simplified")).toStdString(), "zh");
  // Case is ignored but the separator is not: "nl_nl" finds its row, while "nl-NL" finds none and
  // comes back unchanged.
  EXPECT_EQ(languageFromCode(QStringLiteral("nl_nl")).toStdString(), "Dutch");
  EXPECT_EQ(languageFromCode(QStringLiteral("nl-NL")).toStdString(), "nl-NL");
  EXPECT_EQ(languageFromCode(QString()).toStdString(), "");
}
