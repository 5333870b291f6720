// Annotations: /Annots indexes, create/add/remove with notifications,
// properties through a save, flattening, the print bounding box.
#include "EngineTestEnv.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

DUFixed fx(double v)
{
  return FloatToDUFixed(v);
}

DUAtom atom(const char* s)
{
  return DUAtomFromString(s);
}

// One page (object 3) with `pageExtra`; `objects` get numbers 5, 6, ...
std::string onePage(const std::string& path, const std::string& pageExtra,
                    const std::vector<std::string>& objects, const std::string& content = "")
{
  // The reserve calls come first so that the catalog, page tree and page become objects 1, 2 and 3
  // and the content stream 4. The literal "2 0 R" and "3 0 R" below, and the numbers callers write
  // into /Annots, depend on this order.
  PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int page = w.reserve();
  // Empty content is replaced by a short stroked line. A test that needs a page without marks has
  // to pass an operator that paints nothing, as the flatten test does with "1 0 0 1 0 0 cm".
  const int contents = w.addStream("", content.empty() ? "0 0 m 10 10 l S" : content);
  for (const std::string& o : objects)
    w.add(o);
  w.set(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
  w.set(pages, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.set(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                  std::to_string(contents) + " 0 R " + pageExtra + " >>");
  writeFileBytes(path, w.finish(catalog));
  return path;
}

// The callbacks are registered with null client data, so they reach the log through this pointer.
// They use it unchecked: it is set only while a Recorder lives, and two Recorders must not
// overlap, since the first to go clears it for both.
std::vector<std::string>* gLog = nullptr;
// A null name becomes "?", because a std::string must not be built from a null pointer.
std::string keyText(DUAtom key)
{
  const char* s = DUAtomGetString(key);
  return s ? s : "?";
}
// Each entry starts with a number for its notification, so a test can compare the whole sequence
// as plain strings: 36 added, 37 and 38 before and after a removal, 111 the Ex form of 38, 40 and
// 41 before and after a property change, 34 and 50 page contents.
void onAdd(DDPage, DDAnnot a, DUErrorCode e, void*)
{
  gLog->push_back("36:" + std::to_string(a.a) + ":" + std::to_string(e));
}
void onWillRemove(DDPage, int32_t i, void*)
{
  gLog->push_back("37:" + std::to_string(i));
}
void onDidRemove(DDPage, int32_t i, DUErrorCode e, void*)
{
  gLog->push_back("38:" + std::to_string(i) + ":" + std::to_string(e));
}
// This form is handed the annotation where onDidRemove gets the index, so the log shows both which
// entry went and what it was.
void onDidRemoveEx(DDPage, DDAnnot a, DUErrorCode, void*)
{
  gLog->push_back("111:" + std::to_string(a.a));
}
void onWillChange(DDAnnot, DUAtom key, void*)
{
  gLog->push_back("40:" + keyText(key));
}
void onDidChange(DDAnnot, DUAtom key, DUErrorCode, void*)
{
  gLog->push_back("41:" + keyText(key));
}
void onContents(DDPage, void*)
{
  gLog->push_back("34");
}
void onContentsEx(DDPage, DUBool invalidate, void*)
{
  gLog->push_back("50:" + std::to_string(invalidate));
}

// Records the annotation notifications into `log` while alive.
class Recorder {
public:
  // The log is borrowed and must outlive the recorder. The pointer is set before anything is
  // registered, so no callback can run while it is null.
  explicit Recorder(std::vector<std::string>& log)
  {
    gLog = &log;
    for (const auto& [index, proc] : procs())
      __DVAppRegisterNotification(index, gExtensionID, proc, nullptr);
  }
  // Undoes the constructor in reverse: the callbacks are unregistered, with the same arguments as
  // before, and only then is the pointer they write through cleared.
  ~Recorder()
  {
    for (const auto& [index, proc] : procs())
      __DVAppUnregisterNotification(index, gExtensionID, proc, nullptr);
    gLog = nullptr;
  }

private:
  // One table serves registering and unregistering, so the two can't drift apart. The casts to
  // void* switch off type checking: a callback whose parameters don't fit its notification still
  // compiles and fails only when called.
  static std::vector<std::pair<int32_t, void*>> procs()
  {
    return {{NTF_DDPageDidAddAnnot, reinterpret_cast<void*>(&onAdd)},
            {NTF_DDPageWillRemoveAnnot, reinterpret_cast<void*>(&onWillRemove)},
            {NTF_DDPageDidRemoveAnnot, reinterpret_cast<void*>(&onDidRemove)},
            {NTF_DDPageDidRemoveAnnotEx, reinterpret_cast<void*>(&onDidRemoveEx)},
            {NTF_DDAnnotWillChange, reinterpret_cast<void*>(&onWillChange)},
            {NTF_DDAnnotDidChange, reinterpret_cast<void*>(&onDidChange)},
            {NTF_DDPageContentsDidChange, reinterpret_cast<void*>(&onContents)},
            {NTF_DDPageContentsDidChangeEx, reinterpret_cast<void*>(&onContentsEx)}};
  }
};

// The string is built from the returned length, not from a terminator. An annotation without /T
// gives an empty string, which is how the new stamp shows up in the expected lists. Titles here
// must fit the 64-byte buffer.
std::string title(DDAnnot a)
{
  char buf[64] = {};
  const int32_t n = DDAnnotGetTitle(a, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(n));
}

std::vector<std::string> titles(DDPage page)
{
  std::vector<std::string> out;
  for (int32_t i = 0; i < DDPageGetNumAnnots(page); ++i)
    out.push_back(title(DDPageGetAnnot(page, i)));
  return out;
}

// Edits the page under a Recorder, comparing indexes and posts after each stage, then saves,
// reopens and reads the same values back from the file.
TEST(AnnotPage, EditsKeepIndexesNotifyInOrderAndSurviveSaveAndReopen)
{
  const std::string dir = makeScratchFolder("annot-edit");
  // Entry 0 is a direct dictionary, entry 2 a pop-up: every entry counts.
  const std::string path = onePage(
      dir + "/a.pdf",
      "/Annots [<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /T (direct) >> 5 0 R 6 0 R]",
      {"<< /Type /Annot /Subtype /Square /Rect [50 50 90 90] /T (square) /Popup 6 0 R >>",
       "<< /Type /Annot /Subtype /Popup /Rect [100 100 200 150] /T (popup) /Parent 5 0 R >>"});
  DDDoc doc = openDoc(path);
  DDPage page = DDDocAcquirePage(doc, 0);
  ASSERT_EQ(DDPageGetNumAnnots(page), 3);

  const DDAnnot direct = DDPageGetAnnot(page, 0);
  EXPECT_TRUE(DDAnnotEqual(direct, DDPageGetAnnot(page, 0))) << "made indirect when handed out";
  EXPECT_TRUE(DabObjIsIndirect(DDAnnotGetDabObj(direct)));
  // Making the direct entry indirect rewrites /Annots in memory, yet it doesn't count as a change
  // by the user of the document.
  EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u);
  EXPECT_EQ(DDAnnotGetSubtype(DDPageGetAnnot(page, 2)), atom("Popup"));
  // With three entries the last valid index is 2.
  EXPECT_EQ(raisedCode([&] { DDPageGetAnnot(page, 3); }), DU_ERR_BAD_PARAMETER);

  std::vector<std::string> log;
  {
    Recorder rec(log);
    // Left 300 and right 200 are the wrong way round, while top 400 and bottom 300 are in order.
    // Reading the rectangle back must give left 200 and top 400.
    const _t_DUFixedRect r{fx(300), fx(400), fx(200), fx(300)}; // not normalised
    const DDAnnot created = DDPageCreateAnnot(page, atom("Circle"), &r);
    const DDAnnot first = DDPageAddNewAnnot(page, 0, atom("Stamp"), &r);
    // The circle was appended at 3. Inserting the stamp at 0 then moved every older entry up by
    // one, so the circle is at 4 and the direct one at 1.
    EXPECT_EQ(DDPageGetAnnotIndex(page, created), 4);
    EXPECT_EQ(DDPageGetAnnotIndex(page, first), 0);
    EXPECT_EQ(DDPageGetAnnotIndex(page, direct), 1);
    _t_DUFixedRect got{};
    DDAnnotGetRect(created, &got);
    EXPECT_EQ(got.left, fx(200));
    EXPECT_EQ(got.top, fx(400));
    EXPECT_EQ(DDAnnotGetFlags(created), DD_ANNOT_PRINT);
    _t_DUTimeRec now{};
    EXPECT_TRUE(DDAnnotGetDate(created, &now));

    DDAnnotSetTitle(created, "circle", 6);
    const _t_DDColorValue red{DD_COLOR_RGB, 0, {fx(1), 0, 0, 0}};
    DDAnnotSetColor(created, &red);
    DDAnnotSetFlags(created, DD_ANNOT_PRINT | DD_ANNOT_LOCKED);
    // The offset counts half hours: -9 * 30 minutes is -270, that is 4 hours 30 behind UTC.
    const _t_DUTimeRec when{2021, 2, 28, 13, 45, 7, 0, 0, -9}; // UTC-04:30
    DDAnnotSetDate(created, &when);
    DDAnnotAddNM(created);
    DDAnnotAddNM(created); // has one now: no change, no posts

    DDPageRemoveAnnot(page, 1); // the direct one, now indirect
    // Removal takes the entry out of /Annots and makes the handle invalid, but the handle can
    // still be given to DDPageAddAnnot below to put the annotation back.
    EXPECT_FALSE(DDAnnotIsValid(direct));
    EXPECT_TRUE(DDAnnotIsValid(created));
    EXPECT_EQ(DDPageGetAnnotIndex(page, direct), -1);
    EXPECT_EQ(titles(page), (std::vector<std::string>{"", "square", "popup", "circle"}))
        << "removing an annotation leaves its pop-up";

    const std::string c = std::to_string(created.a), f = std::to_string(first.a),
                      d = std::to_string(direct.a);
    // Each property call posts a pair, 40 before and 41 after, naming the key it writes: title T,
    // colour C, flags F, date M, name NM. The second DDAnnotAddNM leaves no trace. The one removal
    // posts 37, 38 and 111 in that order.
    EXPECT_EQ(log, (std::vector<std::string>{"36:" + c + ":0", "36:" + f + ":0", "40:T", "41:T",
                                             "40:C", "41:C", "40:F", "41:F", "40:M", "41:M",
                                             "40:NM", "41:NM", "37:1", "38:1:0", "111:" + d}));
    // Undo puts it back where it was.
    log.clear();
    // The handle goes back in at index 1, and adding an existing annotation posts the same single
    // notification as creating one.
    DDPageAddAnnot(page, 1, direct);
    EXPECT_TRUE(DDAnnotIsValid(direct));
    EXPECT_EQ(log, (std::vector<std::string>{"36:" + d + ":0"}));
    EXPECT_EQ(raisedCode([&] { DDPageAddAnnot(page, DD_ANNOT_INDEX_END, direct); }),
              DU_ERR_BAD_PARAMETER)
        << "an annotation already on the page";
    // The page has five annotations again, so 9 is past the end. An index out of range is refused,
    // not moved to the nearest valid one.
    EXPECT_EQ(raisedCode([&] { DDPageAddNewAnnot(page, 9, atom("Text"), &r); }),
              DU_ERR_BAD_PARAMETER);
  }
  EXPECT_NE(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u);
  DDPageRelease(page);
  DDDocSave(doc, 0, nullptr, nullptr, nullptr,
            nullptr); // incremental: every touched object appended
  DDDocClose(doc);

  doc = openDoc(path);
  page = DDDocAcquirePage(doc, 0);
  // The list read from the file shows that both the inserted stamp and the re-added annotation
  // kept their places.
  EXPECT_EQ(titles(page), (std::vector<std::string>{"", "direct", "square", "popup", "circle"}));
  const DDAnnot circle = DDPageGetAnnot(page, 4);
  EXPECT_EQ(DDAnnotGetSubtype(circle), atom("Circle"));
  EXPECT_EQ(DDAnnotGetFlags(circle), DD_ANNOT_PRINT | DD_ANNOT_LOCKED);
  _t_DDColorValue color{};
  ASSERT_TRUE(DDAnnotGetColor(circle, &color));
  EXPECT_EQ(color.space, DD_COLOR_RGB);
  EXPECT_EQ(color.value[0], fx(1));
  _t_DUTimeRec when{};
  ASSERT_TRUE(DDAnnotGetDate(circle, &when));
  EXPECT_EQ(when.year, 2021);
  EXPECT_EQ(when.date, 28);
  EXPECT_EQ(when.second, 7);
  EXPECT_EQ(when.gmtOffset, -9);
  // A PDF date string has no field for the weekday, so it has to be worked out from the date on
  // reading.
  EXPECT_EQ(when.day, 0) << "28 Feb 2021 was a Sunday";
  EXPECT_TRUE(DabDictKnown(DDAnnotGetDabObj(circle), atom("NM")));
  // Creating an annotation also sets /P to its page. IDs are compared because both sides must name
  // the same object, not merely equal dictionaries.
  EXPECT_EQ(DabObjGetID(DabDictGet(DDAnnotGetDabObj(circle), atom("P"))),
            DabObjGetID(DDPageGetDabObj(page)));
  DDPageRelease(page);
  DDDocClose(doc);
}

// Takes the count after opening, checks that a round of reads leaves it alone, then runs each
// write on its own and compares with the count just before it.
TEST(AnnotPage, TheEditCountMovesOnEveryWriteAndOnNoRead)
{
  const std::string dir = makeScratchFolder("annot-edits");
  const std::string path =
      onePage(dir + "/a.pdf",
              "/Annots [<< /Type /Annot /Subtype /Square /Rect [10 10 30 30] /F 4 >> 5 0 R]",
              {"<< /Type /Annot /Subtype /Popup /Rect [50 50 90 90] /Open false >>"});
  DDDoc doc = openDoc(path);
  // Taken before the page is acquired, so that acquiring it and fetching its annotations are
  // covered by the check that reads don't count.
  const uint64_t opened = DDDocGetEditCount(doc);
  DDPage page = DDDocAcquirePage(doc, 0);
  // Handing out the direct annotation makes it indirect: no edit.
  const DDAnnot square = DDPageGetAnnot(page, 0);
  const DDAnnot popup = DDPageGetAnnot(page, 1);
  _t_DUFixedRect r{};
  DDAnnotGetRect(square, &r);
  DDAnnotGetFlags(square);
  DabDictGet(DDAnnotGetDabObj(popup), atom("Open"));
  EXPECT_EQ(DDDocGetEditCount(doc), opened);

  // A write into the dictionary posts nothing but counts, as do the
  // annotation calls.
  uint64_t last = opened;
  const DabDoc cos = DDDocGetDabDoc(doc);
  // The writes are kept as functions so that the loop can run them one at a time. The removal
  // stands last because it takes away the pop-up that the first write needs.
  const std::vector<std::function<void()>> writes = {
      [&] { DabDictPut(DDAnnotGetDabObj(popup), atom("Open"), DabNewBoolean(cos, 0, 1)); },
      [&] { DDAnnotSetFlags(square, 2); },
      [&] { DDPageRemoveAnnot(page, 1); },
  };
  for (size_t i = 0; i < writes.size(); ++i) {
    writes[i]();
    // Only growth is required, not a step of one: a single call may touch several objects.
    EXPECT_GT(DDDocGetEditCount(doc), last) << i;
    last = DDDocGetEditCount(doc);
  }
  // Clearing the modified flag must leave the count alone, so a caller that remembered a count can
  // still tell whether anything changed since.
  DDDocClearFlags(doc, DD_DOC_MODIFIED);
  EXPECT_EQ(DDDocGetEditCount(doc), last);
  DDPageRelease(page);
  DDDocClose(doc);
}

TEST(AnnotProps, DatesAndColoursReadAsStored)
{
  // The offset is in half hours, and the fields after ok matter only where ok is true.
  struct Case {
    const char* stored;
    bool ok;
    int16_t year, month, day, hour, offset;
  };
  // Missing parts take their lowest value, so "D:2020" is 1 January at 0 hours. +05'30' is 5 * 2 +
  // 1 = 11 half hours and -08'00 is -16. The fourth case also shows that the "D:" prefix, the time
  // and the closing apostrophe may be absent. 2021 has no 29 February, and there is no month 13.
  const Case cases[] = {
      {"D:19991231235959Z", true, 1999, 12, 31, 23, 0},
      {"D:2020", true, 2020, 1, 1, 0, 0},
      {"D:20200229120000+05'30'", true, 2020, 2, 29, 12, 11},
      {"20010203-08'00", true, 2001, 2, 3, 0, -16},
      {"D:20210229", false, 0, 0, 0, 0, 0}, // not a leap year
      {"D:20201301", false, 0, 0, 0, 0, 0},
      {"yesterday", false, 0, 0, 0, 0, 0},
  };
  const std::string dir = makeScratchFolder("annot-dates");
  std::string annots;
  std::vector<std::string> objects;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // onePage() numbers the extra objects from 5, so case i is object 5 + i and also entry i of
    // /Annots.
    annots += std::to_string(5 + i) + " 0 R ";
    objects.push_back("<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /M (" +
                      std::string(cases[i].stored) + ") /C [0.5] >>");
  }
  DDDoc doc = openDoc(onePage(dir + "/d.pdf", "/Annots [" + annots + "]", objects));
  DDPage page = DDDocAcquirePage(doc, 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].stored);
    _t_DUTimeRec t{};
    // A marker no case contains: if reading fails, the year must still be -1, which shows that the
    // record wasn't partly filled.
    t.year = -1;
    const DDAnnot a = DDPageGetAnnot(page, static_cast<int32_t>(i));
    ASSERT_EQ(DDAnnotGetDate(a, &t) != 0, cases[i].ok);
    if (!cases[i].ok) {
      EXPECT_EQ(t.year, -1) << "untouched";
      continue;
    }
    EXPECT_EQ(t.year, cases[i].year);
    EXPECT_EQ(t.month, cases[i].month);
    EXPECT_EQ(t.date, cases[i].day);
    EXPECT_EQ(t.hour, cases[i].hour);
    EXPECT_EQ(t.gmtOffset, cases[i].offset);
  }
  _t_DDColorValue c{};
  ASSERT_TRUE(DDAnnotGetColor(DDPageGetAnnot(page, 0), &c));
  // The number of components in /C selects the colour space; a single one means grey.
  EXPECT_EQ(c.space, DD_COLOR_GRAY);
  EXPECT_EQ(c.value[0], fx(0.5));
  // Setting "none" takes the colour away. Unlike a failed date read, the colour read that follows
  // returns false but still writes its output: the space goes from grey, left by the read above,
  // to DD_COLOR_NONE.
  const _t_DDColorValue none{DD_COLOR_NONE, 0, {}};
  DDAnnotSetColor(DDPageGetAnnot(page, 0), &none);
  EXPECT_FALSE(DDAnnotGetColor(DDPageGetAnnot(page, 0), &c));
  EXPECT_EQ(c.space, DD_COLOR_NONE);
  DDPageRelease(page);
  DDDocClose(doc);
}

TEST(AnnotLink, ActionAndBorder)
{
  const std::string dir = makeScratchFolder("annot-link");
  // The two links cover the two ways to write each thing: the first has /Dest and the older
  // /Border array, the second has /A and a /BS dictionary.
  DDDoc doc =
      openDoc(onePage(dir + "/l.pdf", "/Annots [5 0 R 6 0 R]",
                      {"<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest [3 0 R /Fit] "
                       "/Border [2 3 4 [3 1]] >>",
                       "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /BS << /W 7 >> "
                       "/A << /S /URI /URI (https://example.org) >> >>"}));
  DDPage page = DDDocAcquirePage(doc, 0);
  const DDAnnot withDest = DDPageGetAnnot(page, 0);
  const DDAnnot withAction = DDPageGetAnnot(page, 1);
  _t_DDLinkBorder b{};
  DDLinkAnnotGetBorder(withDest, &b);
  // /Border [2 3 4 [3 1]] holds the horizontal and vertical corner radius, the width and the dash
  // pattern, so the width is the third number and the dash has two entries.
  EXPECT_EQ(b.hCornerRadius, 2);
  EXPECT_EQ(b.width, 4);
  ASSERT_EQ(b.dashArrayLen, 2);
  EXPECT_EQ(b.dashArray[1], fx(1));
  // The same struct is used again on purpose: it still holds two dashes from the first link, so a
  // length of 0 below shows that old values are cleared.
  DDLinkAnnotGetBorder(withAction, &b);
  EXPECT_EQ(b.width, 7) << "/BS /W wins";
  EXPECT_EQ(b.dashArrayLen, 0);
  b.width = 2;
  DDLinkAnnotSetBorder(withAction, &b);
  // Reads the dictionary directly, so the check doesn't depend on the getter agreeing with the
  // setter. The width must land in /BS, the entry that the getter prefers.
  EXPECT_EQ(
      DabIntegerValue(DabDictGet(DabDictGet(DDAnnotGetDabObj(withAction), atom("BS")), atom("W"))),
      2);

  const DDAction uri = DDLinkAnnotGetAction(withAction);
  EXPECT_TRUE(DabObjIsIndirect(DDActionGetDabObj(uri))) << "a direct /A is made indirect";
  EXPECT_EQ(DDActionGetSubtype(uri), atom("URI"));
  // This link has no /A, so its /Dest is presented as a GoTo action. Callers can therefore treat
  // both kinds of link alike.
  const DDAction go = DDLinkAnnotGetAction(withDest);
  EXPECT_EQ(DDActionGetSubtype(go), atom("GoTo"));
  // A link may not have both /A and /Dest, so setting an action has to remove the destination.
  DDLinkAnnotSetAction(withDest, uri);
  EXPECT_FALSE(DabDictKnown(DDAnnotGetDabObj(withDest), atom("Dest")));
  // Both links now refer to one action object; it isn't duplicated for the second link.
  EXPECT_TRUE(
      DabObjEqual(DDActionGetDabObj(DDLinkAnnotGetAction(withDest)), DDActionGetDabObj(uri)));
  // A null action clears the link. As /Dest went earlier, nothing is left to build an action from,
  // and the getter returns an object of type 0.
  DDLinkAnnotSetAction(withDest, DDActionFromDabObj(DabNewNull()));
  EXPECT_EQ(DabObjGetType(DDActionGetDabObj(DDLinkAnnotGetAction(withDest))), 0);
  DDPageRelease(page);
  DDDocClose(doc);
}

// Measures the page before and after flattening, so the new marks can be told from the page's own,
// and repeats the measurement on the saved file.
TEST(AnnotFlatten, BurnsAppearancesRemovesAnnotationsAndNotifies)
{
  const std::string dir = makeScratchFolder("annot-flatten");
  // The appearance is a 10 x 10 square drawn in a 100 x 100 box that lands on
  // /Rect [200 300 250 350]; a hidden annotation stays; one has no appearance.
  const std::string path = onePage(
      dir + "/f.pdf", "/Annots [5 0 R 6 0 R 7 0 R]",
      {"<< /Type /Annot /Subtype /Square /Rect [200 300 250 350] /F 4 /AP << /N 8 0 R >> >>",
       "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /F 2 /AP << /N 8 0 R >> >>",
       "<< /Type /Annot /Subtype /Text /Rect [400 400 420 420] >>",
       "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Length 23 >>\nstream\n"
       "0 0 m 100 100 l 3 w S\nendstream"},
      "1 0 0 1 0 0 cm");
  DDDoc doc = openDoc(path);
  DDPage page = DDDocAcquirePage(doc, 0);
  _t_DUFixedRect before{};
  DDPageGetBBox(page, &before);
  EXPECT_EQ(before.right, 0) << "the content marks nothing";

  _t_DUFixedRect annots{};
  // The hidden annotation and the one without an appearance both lie outside the expected box;
  // counting either would move its left edge or its top.
  ASSERT_TRUE(DDPageGetAnnotsBBox(page, DD_DRAW_PRINT | DD_DRAW_PRINT_COMMENTS, 0, &annots));
  EXPECT_EQ(annots.left, fx(200)) << "only the printable, visible one with an appearance";
  EXPECT_EQ(annots.top, fx(350));

  std::vector<std::string> log;
  {
    Recorder rec(log);
    DDPageAnnotationFlattenAll(page, nullptr, 0, 0, 0);
  }
  // Removal runs from the last entry to the first, so the indexes still to be handled stay valid.
  // Entry 2 has no appearance and goes without leaving a mark, entry 1 is hidden and stays, entry
  // 0 is drawn into the page. The contents notifications come once, after all removals.
  EXPECT_EQ(log, (std::vector<std::string>{"37:2", "38:2:0", "111:7", "37:0", "38:0:0", "111:5",
                                           "34", "50:1"}));
  ASSERT_EQ(DDPageGetNumAnnots(page), 1);
  EXPECT_EQ(DDAnnotGetFlags(DDPageGetAnnot(page, 0)), DD_ANNOT_HIDDEN);
  log.clear();
  {
    Recorder rec(log);
    // Called by hand with 0, the same pair is posted and the argument arrives as the invalidate
    // value, where flattening gave 1.
    DDPageNotifyContentsDidChange(page, 0);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"34", "50:0"}));
  _t_DUFixedRect after{};
  DDPageGetBBox(page, &after);
  // The 100 x 100 form box is halved to fit the 50 x 50 /Rect, so the line runs from (200, 300) to
  // (250, 350) and its width of 3 becomes 1.5. The tolerance of 2 leaves room for how the stroke's
  // ends are measured.
  EXPECT_NEAR(DUFixedToFloat(after.left), 200, 2);
  EXPECT_NEAR(DUFixedToFloat(after.right), 250, 2);
  EXPECT_NEAR(DUFixedToFloat(after.bottom), 300, 2);
  EXPECT_NEAR(DUFixedToFloat(after.top), 350, 2);

  EXPECT_EQ(raisedCode([&] {
              // Index 0 is valid and stands before the bad 5. The whole list has to be checked
              // before the first annotation is touched.
              const int32_t bad[] = {0, 5};
              DDPageAnnotationFlatten(page, bad, 2, 0, 0);
            }),
            DU_ERR_BAD_PARAMETER);
  EXPECT_EQ(DDPageGetNumAnnots(page), 1) << "nothing flattened on a bad index";
  DDPageRelease(page);
  // A full save rewrites the whole file, so the content added by flattening has to be reachable
  // from the page to be found after reopening.
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
  doc = openDoc(path);
  page = DDDocAcquirePage(doc, 0);
  DDPageGetBBox(page, &after);
  EXPECT_NEAR(DUFixedToFloat(after.right), 250, 2) << "the mark survives the save";
  DDPageRelease(page);
  DDDocClose(doc);
}

TEST(AnnotBBox, FlagsChooseAndNoRotateTurns)
{
  const std::string dir = makeScratchFolder("annot-bbox");
  // All four annotations share this form, which paints nothing. It is there because an annotation
  // without an appearance isn't counted; the extent comes from /Rect.
  const std::string ap = "/AP << /N 9 0 R >>";
  DDDoc doc = openDoc(onePage(
      dir + "/b.pdf", "/Annots [5 0 R 6 0 R 7 0 R 8 0 R]",
      {"<< /Type /Annot /Subtype /Widget /Rect [10 10 20 20] /F 4 " + ap + " >>",
       "<< /Type /Annot /Subtype /Square /Rect [100 100 200 150] /F 20 " + ap + " >>",
       "<< /Type /Annot /Subtype /Square /Rect [500 500 600 600] /F 0 " + ap + " >>",
       "<< /Type /Annot /Subtype /Square /Rect [0 700 50 750] /F 6 " + ap + " >>",
       "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream"}));
  DDPage page = DDDocAcquirePage(doc, 0);
  _t_DUFixedRect r{};
  // The flags decide who takes part. The widget has 4, print. The second has 20, which is 16 for
  // NoRotate plus 4. The third has 0 and doesn't print, and the fourth has 6, print plus hidden,
  // so the last two never count.
  ASSERT_TRUE(DDPageGetAnnotsBBox(page, DD_DRAW_PRINT, 0, &r));
  EXPECT_EQ(r.right, fx(20)) << "form fields only without comments";
  ASSERT_TRUE(DDPageGetAnnotsBBox(page, DD_DRAW_PRINT | DD_DRAW_PRINT_COMMENTS, 90, &r));
  // The NoRotate square turns about (100, 150): 50 high, 100 wide upward.
  EXPECT_EQ(r.left, fx(10));
  EXPECT_EQ(r.bottom, fx(10));
  // The far corner (200, 100) lies 100 right of and 50 below the pivot. After a quarter turn it
  // lies 50 right and 100 above, at (150, 250). Left and bottom come from the widget, which isn't
  // turned.
  EXPECT_NEAR(DUFixedToFloat(r.right), 150, 0.01);
  EXPECT_NEAR(DUFixedToFloat(r.top), 250, 0.01);
  DDPageRelease(page);
  DDDocClose(doc);

  doc = openDoc(onePage(dir + "/none.pdf", "", {}));
  page = DDDocAcquirePage(doc, 0);
  // A marker value: with no annotations the call returns false and must leave the caller's
  // rectangle as it was.
  r.left = 77;
  EXPECT_FALSE(DDPageGetAnnotsBBox(page, DD_DRAW_PRINT, 0, &r));
  EXPECT_EQ(r.left, 77);
  DDPageRelease(page);
  DDDocClose(doc);
}

TEST(AnnotBadInput, CyclicRelationsEndEveryWalk)
{
  const std::string dir = makeScratchFolder("annot-cycles");
  // /IRT, /Popup and /Parent run in circles; /Annots repeats an entry.
  DDDoc doc = openDoc(onePage(
      dir + "/c.pdf", "/Annots [5 0 R 6 0 R 5 0 R 99 0 R]",
      {"<< /Type /Annot /Subtype /Text /Rect [0 0 5 5] /IRT 6 0 R /Popup 6 0 R /Parent 6 0 R >>",
       "<< /Type /Annot /Subtype /Popup /Rect [0 0 5 5] /IRT 5 0 R /Parent 5 0 R /Popup 5 0 R "
       ">>"}));
  DDPage page = DDDocAcquirePage(doc, 0);
  // The count is that of raw /Annots entries: the repeated one and the reference to a missing
  // object are both included.
  EXPECT_EQ(DDPageGetNumAnnots(page), 4);
  EXPECT_TRUE(DDAnnotEqual(DDPageGetAnnot(page, 0), DDPageGetAnnot(page, 2)));
  EXPECT_EQ(DDPageGetAnnotIndex(page, DDPageGetAnnot(page, 2)), 0) << "the first entry";
  // Fetching a broken entry gives an invalid handle and raises nothing, so a loop over all indexes
  // can go on. Only using the handle, as in the next check, raises an error.
  EXPECT_FALSE(DDAnnotIsValid(DDPageGetAnnot(page, 3))) << "a reference to nothing";
  EXPECT_EQ(raisedCode([&] { DDAnnotGetSubtype(DDPageGetAnnot(page, 3)); }), DU_ERR_BAD_PARAMETER);

  // The walks that follow /IRT, /Popup and /Parent end and keep the circle
  // among the copies: a deep copy of one annotation, and the page copied
  // into another document.
  DDDoc other = DDDocCreate();
  const DUAtom irt = DUAtomFromString("IRT");
  const DabObj text =
      DabObjCopy(DDAnnotGetDabObj(DDPageGetAnnot(page, 0)), DDDocGetDabDoc(other), 1);
  // Following /IRT twice from the copy must lead back to the copy itself. This holds only if the
  // copier remembers what it has already copied, which is also what makes it end.
  const DabObj reply = DabDictGet(text, irt);
  ASSERT_EQ(DabObjGetType(reply), DAB_T_DICT);
  EXPECT_TRUE(DabObjEqual(DabDictGet(reply, irt), text)) << "the copy's /IRT circle is closed";
  DDDocInsertPages(other, DD_BEFORE_FIRST_PAGE, doc, 0, 1, 0, nullptr, nullptr, nullptr, nullptr);
  DDPage copied = DDDocAcquirePage(other, 0);
  // Of the four entries, the repeated one is kept as an entry of its own, so 5, 6, 5 give three.
  ASSERT_EQ(DDPageGetNumAnnots(copied), 3) << "the reference to nothing is left out";
  const DabObj first = DDAnnotGetDabObj(DDPageGetAnnot(copied, 0));
  const DabObj second = DDAnnotGetDabObj(DDPageGetAnnot(copied, 1));
  // Checked in both directions, so that neither copy is left pointing at a second duplicate of the
  // other.
  EXPECT_TRUE(DabObjEqual(DabDictGet(first, irt), second));
  EXPECT_TRUE(DabObjEqual(DabDictGet(second, irt), first));
  DDPageRelease(copied);
  DDDocClose(other);

  // None of these has an appearance or the hidden flag, so all go without a mark. Reaching 0 means
  // that the repeated entry and the reference to nothing are cleared as well.
  DDPageAnnotationFlattenAll(page, nullptr, 0, 0, 0);
  EXPECT_EQ(DDPageGetNumAnnots(page), 0);
  DDPageRelease(page);
  DDDocClose(doc);
}

} // namespace
