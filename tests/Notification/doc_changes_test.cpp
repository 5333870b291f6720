// The change signal: each engine operation reaches an observer of the
// document once, with exactly the flags that describe it.
#include "DocApiFakes.h"
#include "FakePageView.h"
#include "Notification/YSDocChanges.h"
#include "common/TestEnv.h"
#include "engine/Fixtures.h"

#include <folvane/errors.h>
#include <folvane/folvane.h>
#include <folvane/notify.h>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// Checks what observers of a document are told. A test subscribes through YSDocChanges::observe,
// runs an engine call or a viewer notification, and compares the collected records with the
// expected list, so extra, lacking or misordered reports fail. A subscription lasts as long as its
// object, and the tests use inner blocks to end it before the document is closed. The engine is
// started once for the whole suite, and the PDF files live in a folder below the process's
// temporary root, which this function creates on demand.
std::string folder()
{
  const std::string dir = processTempRoot() + "/doc-changes";
  std::filesystem::create_directories(dir);
  return dir;
}

// Three pages with one optional-content group, shown.
std::string layeredPdf()
{
  const std::string path = folder() + "/layers.pdf";
  // Built once and then shared by the tests, so nobody may save over it; a test that saves works
  // on a copy.
  if (std::filesystem::exists(path))
    return path;
  makePdf(path, 3);
  DDDoc pd = openDoc(path);
  DabDoc dab = DDDocGetDabDoc(pd);
  addLayer(dab, DabDocGetRoot(dab));
  // Writes the added group to disk, so that each later open of this path finds it.
  DDDocSave(pd, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(pd);
  return path;
}

// Lends the page to body for the length of the call. The page is released right after, so body
// must not keep it.
void withPage(DDDoc doc, int32_t number, const std::function<void(DDPage)>& body)
{
  DDPage page = DDDocAcquirePage(doc, number);
  body(page);
  DDPageRelease(page);
}

// One report cut down to its flags and page range. A change that concerns no particular page, such
// as a save, has -1 for both ends.
struct Seen {
  uint64_t flags;
  int32_t first;
  int32_t last;
  bool operator==(const Seen&) const = default;
};

// Found by GoogleTest through the argument's type, and used to print a record when a comparison
// fails. Flags are shown in hex, then the stream goes back to decimal for the page numbers.
void PrintTo(const Seen& s, std::ostream* os)
{
  *os << "{0x" << std::hex << s.flags << std::dec << ", " << s.first << ", " << s.last << "}";
}

// What a viewer event's record says.
struct Heard {
  // Each member has a default, so an expected row lists only the leading values it cares about and
  // the rest must be empty.
  uint32_t flags = 0;
  DDDoc doc = nullptr;
  DVDoc view = nullptr;
  DVPageView pageView = nullptr;
  DUErrorCode error = 0;
  DUAtom selectionType = 0;
  void* selectionData = nullptr;
  int16_t pageViewChange = 0;
  bool operator==(const Heard&) const = default;
};

void PrintTo(const Heard& h, std::ostream* os)
{
  *os << "{0x" << std::hex << h.flags << std::dec << ", doc " << h.doc << ", view " << h.view
      << ", page view " << h.pageView << ", error " << h.error << ", selection " << h.selectionType
      << "/" << h.selectionData << ", page view change " << h.pageViewChange << "}";
}

class DocChanges : public testing::Test {
protected:
  static void SetUpTestSuite()
  {
    const std::string tmp = processTempRoot() + "/doc-changes-tmp";
    // The folder has to exist before the engine is handed its path.
    std::filesystem::create_directories(tmp);
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, tmp.c_str());
    // Both 0 and -1 let the suite go on; any other answer fails it.
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
  }
  static void TearDownTestSuite() { CoreLibFin(); }

  // What an observer of doc sees while body runs.
  std::vector<Seen> watch(DDDoc doc, const std::function<void()>& body)
  {
    std::vector<Seen> seen;
    // Declared after seen, so it is destroyed first and cannot call back into a list that is gone.
    // It also outlasts body, which lets the close case hear the report that follows the closing.
    YSDocChangeSubscription subscription = YSDocChanges::observe(doc, [&](const YSDocChange& c) {
      seen.push_back({c.flags, c.firstPage, c.lastPage});
    });
    body();
    return seen;
  }
};

TEST_F(DocChanges, EachEngineOperationIsReportedOnceWithItsFlags)
{
  // Coordinates are 16.16 fixed point, so 100 << 16 stands for 100 units.
  const _t_DUFixedRect box{0, 100 << 16, 100 << 16, 0};
  struct Case {
    const char* name;
    std::function<void(DDDoc)> operation;
    std::vector<Seen> expected;
  };
  // Expected reports are in order of arrival. Insert puts the new page after page 0, so it is
  // reported as page 1. Moving page 0 behind page 2 is reported as the range 0 to 2, the pages
  // whose numbers change. Delete, save and close each report twice, once before and once after.
  const Case cases[] = {
      {"insert",
       [&](DDDoc d) { DDPageRelease(DDDocCreatePage(d, 0, &box)); },
       {{kYSDocPagesInserted, 1, 1}}},
      {"delete",
       [](DDDoc d) { DDDocDeletePages(d, 1, 2, nullptr, nullptr); },
       {{kYSDocPagesWillDelete, 1, 2}, {kYSDocPagesDeleted, 1, 2}}},
      {"move", [](DDDoc d) { DDDocMovePage(d, 2, 0); }, {{kYSDocPagesMoved, 0, 2}}},
      {"rotate",
       [](DDDoc d) { withPage(d, 1, [](DDPage p) { DDPageSetRotate(p, 90); }); },
       {{kYSDocPageBoxes, 1, 1}}},
      {"crop",
       [&](DDDoc d) { withPage(d, 2, [&](DDPage p) { DDPageSetCropBox(p, &box); }); },
       {{kYSDocPageBoxes, 2, 2}}},
      {"presentation",
       [](DDDoc d) { withPage(d, 1, [](DDPage p) { DDPageSetDuration(p, 3 << 16); }); },
       {{kYSDocPagePresentation, 1, 1}}},
      {"annotation add",
       [&](DDDoc d) {
         withPage(d, 0, [&](DDPage p) { DDPageCreateAnnot(p, DUAtomFromString("Square"), &box); });
       },
       {{kYSDocAnnots, 0, 0}}},
      {"layer change",
       [](DDDoc d) {
         DabObj* groups = DDDocGetOCGs(d);
         // One state for each group in the list; the document has a single group. It starts out
         // shown, so 0 is a real change.
         const DUBool hidden[] = {0};
         DDOCContextSetOCGStates(DDDocGetOCContext(d), groups, hidden);
         // The list of groups belongs to the caller and is freed here.
         DUfree(groups);
       },
       {{kYSDocLayers, -1, -1}}},
      {"save",
       [](DDDoc d) { DDDocSave(d, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr); },
       {{kYSDocWillSave, -1, -1}, {kYSDocDidSave, -1, -1}}},
      {"close",
       [](DDDoc d) { DDDocClose(d); },
       {{kYSDocWillClose, -1, -1}, {kYSDocDidClose, -1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder() + "/" + c.name + ".pdf";
    // Each case starts from a fresh three-page copy, overwriting one left by an earlier run, so no
    // case sees another's edits.
    std::filesystem::copy_file(layeredPdf(), path,
                               std::filesystem::copy_options::overwrite_existing);
    DDDoc doc = openDoc(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(watch(doc, [&] { c.operation(doc); }), c.expected);
    // The close case has already closed its document, and the handle must not be used again.
    if (std::string(c.name) != "close")
      DDDocClose(doc);
  }
}

// An annotation that comes, changes and goes is named each time, with what
// happened to it, so an observer can tell one annotation from another.
TEST_F(DocChanges, AnnotationChangesNameTheAnnotationAndWhatHappened)
{
  DDDoc doc = openDoc(layeredPdf());
  ASSERT_NE(doc, nullptr);
  const _t_DUFixedRect box{0, 100 << 16, 100 << 16, 0};
  DDPage page = DDDocAcquirePage(doc, 0);
  struct Event {
    int32_t event;
    DUAtom key;
    uint64_t annot;
    int32_t page;
    bool operator==(const Event&) const = default;
  };
  // Packs a and b into one comparable number, a in the upper 32 bits: 1 and 2 give 0x100000002.
  // The cast comes before the shift, because shifting a 32-bit value by 32 is undefined.
  const auto idOf = [](DDAnnot a) {
    const DabObj obj = DDAnnotGetDabObj(a);
    return (uint64_t(obj.a) << 32) | obj.b;
  };
  std::vector<Event> heard;
  DDAnnot annot{};
  {
    YSDocChangeSubscription subscription = YSDocChanges::observe(doc, [&](const YSDocChange& c) {
      // Tests the bit and does not compare the whole value, so a report with further flags would
      // still be recorded.
      if (c.flags & kYSDocAnnots)
        heard.push_back({c.annotEvent, c.annotKey, idOf(c.annot), c.firstPage});
    });
    annot = DDPageCreateAnnot(page, DUAtomFromString("Square"), &box);
    DDAnnotSetTitle(annot, "me", 2);
    // Removal goes by position on the page, so the annotation's index is looked up first.
    DDPageRemoveAnnot(page, DDPageGetAnnotIndex(page, annot));
  }
  DDPageRelease(page);
  const uint64_t id = idOf(annot);
  // Setting the title is reported under the key T, where an annotation keeps it. Adding and
  // removing concern no single key and carry 0. All three name the same object, although the last
  // report comes with its removal.
  EXPECT_EQ(heard, (std::vector<Event>{{kYSAnnotAdded, 0, id, 0},
                                       {kYSAnnotChanged, DUAtomFromString("T"), id, 0},
                                       {kYSAnnotRemoved, 0, id, 0}}));
  DDDocClose(doc);
}

TEST_F(DocChanges, EachOutlineEditIsReportedOnceWithItsFlagAndBookmark)
{
  struct Case {
    const char* name;
    // On the top-level bookmarks a (with one child) and b.
    std::function<DDBookmark(DDBookmark root, DDBookmark a, DDBookmark b)> operation;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {"add",
       [](DDBookmark root, DDBookmark, DDBookmark) { return DDBookmarkAddNewChild(root, "C"); },
       {kYSDocOutlinePlaced}},
      {"delete",
       [](DDBookmark, DDBookmark a, DDBookmark) {
         DDBookmarkUnlink(a);
         return a;
       },
       {kYSDocOutlineUnlinked}},
      // A move takes the bookmark out, then links it at its new place.
      {"move",
       [](DDBookmark, DDBookmark a, DDBookmark b) {
         DDBookmarkUnlink(b);
         DDBookmarkAddChild(a, b);
         return b;
       },
       {kYSDocOutlineUnlinked, kYSDocOutlinePlaced}},
      {"expand",
       [](DDBookmark, DDBookmark a, DDBookmark) {
         DDBookmarkSetOpen(a, 1);
         return a;
       },
       {kYSDocOutlineOpenState}},
      {"rename",
       [](DDBookmark, DDBookmark, DDBookmark b) {
         DDBookmarkSetTitle(b, "Bee", 3);
         return b;
       },
       {kYSDocOutlineItem}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DDDoc doc = openDoc(layeredPdf());
    ASSERT_NE(doc, nullptr);
    const DDBookmark root = DDDocGetBookmarkRoot(doc);
    const DDBookmark a = DDBookmarkAddNewChild(root, "A");
    // Gives the first bookmark a child, so that the expand case has something to open. The whole
    // outline is built before anyone subscribes and is therefore not reported.
    DDBookmarkAddNewChild(a, "A1");
    const DDBookmark b = DDBookmarkAddNewChild(root, "B");
    std::vector<uint32_t> flags;
    bool sameBookmark = true;
    DDBookmark concerned{};
    {
      // The changes are stored first and compared afterwards, because the add case knows its
      // bookmark only when the operation has returned.
      std::vector<YSDocChange> seen;
      YSDocChangeSubscription subscription =
          YSDocChanges::observe(doc, [&](const YSDocChange& change) { seen.push_back(change); });
      concerned = c.operation(root, a, b);
      for (const YSDocChange& change : seen) {
        flags.push_back(change.flags);
        // Stays true when nothing was reported; the comparison of flags below is what catches
        // that.
        sameBookmark = sameBookmark && DDBookmarkEqual(change.bookmark, concerned);
      }
    }
    EXPECT_EQ(flags, c.expected);
    EXPECT_TRUE(sameBookmark);
    DDDocClose(doc);
  }
}

TEST_F(DocChanges, TheViewersSelectionAndAnAnnouncedChangeReachTheDocumentsObservers)
{
  DDDoc doc = openDoc(layeredPdf());
  ASSERT_NE(doc, nullptr);
  viewer_test::FakeDocument view;
  // Ties the viewer's document to the engine's; through this link a selection made in the viewer
  // reaches observers of doc.
  view.pd = doc;
  std::vector<YSDocChange> seen;
  {
    YSDocChangeSubscription subscription =
        YSDocChanges::observe(doc, [&](const YSDocChange& change) { seen.push_back(change); });
    Notify_DVDocDidSetSelection(DVDocFromImpl(&view), DUAtomFromString("Text"), nullptr);
    const std::vector<std::string> names{"Intro"};
    YSDocChange dest;
    dest.doc = doc;
    dest.flags = kYSDocDestinations;
    // The record holds a pointer, so the names must live until post has returned. They are gone
    // after the block, and the checks below leave this member alone.
    dest.destNames = &names;
    dest.firstPage = 2;
    YSDocChanges::post(dest);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].flags, kYSDocSelection);
  EXPECT_EQ(seen[0].selectionType, DUAtomFromString("Text"));
  EXPECT_EQ(seen[1].flags, kYSDocDestinations);
  // The kind was not set above, so this is the default of a new record.
  EXPECT_EQ(seen[1].destKind, kYSDestAdded);
  EXPECT_EQ(seen[1].firstPage, 2);
  DDDocClose(doc);
}

TEST_F(DocChanges, EachViewerEventArrivesOnceWithItsDocumentAndViewAndOnlyWhenAskedFor)
{
  DDDoc doc = openDoc(layeredPdf());
  ASSERT_NE(doc, nullptr);
  viewer_test::FakeDocument document;
  document.pd = doc;
  const DVDoc view = DVDocFromImpl(&document);
  viewer_test::FakePageView page;
  page.document = view;
  const DVPageView pageView = page.handle();
  // Only its address is used, as a recognisable pointer for the selection data.
  int selected = 0;
  const DUAtom text = DUAtomFromString("Text");

  struct Case {
    const char* name;
    std::function<void()> post;
    Heard expected;
  };
  // Some rows expect no document: a failed open, a page view about to go and the quitting
  // application. The observer is subscribed to doc and must hear these too, so an event without a
  // document is not filtered out.
  const Case cases[] = {
      {"opened", [&] { Notify_DVDocDidOpen(view, 0); }, {kYSDocViewerOpened, doc, view}},
      {"open failed",
       [&] { Notify_DVDocDidOpen(nullptr, DU_ERR_NOT_PDF); },
       {kYSDocViewerOpened, nullptr, nullptr, nullptr, DU_ERR_NOT_PDF}},
      {"activated", [&] { Notify_DVDocDidActivate(view); }, {kYSDocViewerActivated, doc, view}},
      {"deactivated",
       [&] { Notify_DVDocDidDeactivate(view); },
       {kYSDocViewerDeactivated, doc, view}},
      {"will close", [&] { Notify_DVDocWillClose(view); }, {kYSDocViewerWillClose, doc, view}},
      {"closed", [&] { Notify_DVDocDidClose(view); }, {kYSDocViewerClosed, doc, view}},
      {"selection set",
       [&] { Notify_DVDocDidSetSelection(view, text, &selected); },
       {kYSDocSelection, doc, view, nullptr, 0, text, &selected}},
      {"selection will clear",
       [&] { Notify_DVDocWillClearSelection(view, text, &selected); },
       {kYSDocSelectionWillClear, doc, view, nullptr, 0, text, &selected}},
      {"page view goes",
       [&] { Notify_DVPageViewWillDestroy(pageView); },
       {kYSDocPageViewWillGo, nullptr, nullptr, pageView}},
      {"page view changed",
       [&] { Notify_DVPageViewDidChange(pageView, 2); },
       {kYSDocPageViewChanged, doc, view, pageView, 0, 0, nullptr, 2}},
      {"quitting", [] { Notify_DVAppWillQuit(); }, {kYSAppWillQuit, nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Heard> heard;
    int contentCalls = 0;
    int endedCalls = 0;
    {
      // The third argument chooses the flags an observer is called for. This one asks for the same
      // events as the next but is ended before the post, so its count must stay 0.
      YSDocChangeSubscription ended = YSDocChanges::observe(
          doc, [&](const YSDocChange&) { ++endedCalls; }, kYSDocViewerEvents | kYSDocSelection);
      ended.reset();
      YSDocChangeSubscription viewer = YSDocChanges::observe(
          doc,
          [&](const YSDocChange& ch) {
            heard.push_back({ch.flags, ch.doc, ch.view, ch.pageView, ch.error, ch.selectionType,
                             ch.selectionData, ch.pageViewChange});
          },
          kYSDocViewerEvents | kYSDocSelection);
      // The default: a document's contents, not the viewer's events.
      YSDocChangeSubscription content =
          YSDocChanges::observe(doc, [&](const YSDocChange&) { ++contentCalls; });
      c.post();
    }
    EXPECT_EQ(heard, std::vector<Heard>{c.expected});
    // The default observer hears a selection being set, which is the one event here that belongs
    // to both groups; for a selection about to be cleared it expects 0.
    EXPECT_EQ(contentCalls, c.expected.flags == kYSDocSelection ? 1 : 0);
    EXPECT_EQ(endedCalls, 0);
  }
  DDDocClose(doc);
}

TEST_F(DocChanges, AMoveSaysWhereThePagesWent)
{
  const std::string path = folder() + "/move-target.pdf";
  std::filesystem::copy_file(layeredPdf(), path, std::filesystem::copy_options::overwrite_existing);
  DDDoc doc = openDoc(path);
  ASSERT_NE(doc, nullptr);
  std::vector<std::vector<YSDocPageMove>> changes;
  {
    YSDocChangeSubscription subscription = YSDocChanges::observe(doc, [&](const YSDocChange& c) {
      // Copies the list of moves, so it can be compared after the callback has returned.
      if (c.flags == kYSDocPagesMoved)
        changes.push_back(c.moves);
    });
    DDDocMovePage(doc, 2, 0);
    DDDocMovePage(doc, -1, 2);
    // A batch is one change carrying each of its moves.
    const int32_t pages[] = {1, 2};
    DDDocMovePages(doc, -1, pages, 2);
  }
  using Moves = std::vector<YSDocPageMove>;
  // Each move reads as target, first page, last page, where the pages go behind the target and -1
  // means the front. In the batch page 1 goes to the front and becomes page 0, so page 2 then
  // follows behind 0. The numbers are those in force at each step.
  EXPECT_EQ(changes, (std::vector<Moves>{{{2, 0, 0}}, {{-1, 2, 2}}, {{-1, 1, 1}, {0, 2, 2}}}));
  DDDocClose(doc);
}

TEST_F(DocChanges, ObserversSeeTheirDocumentOrEveryOneAndStopWhenTheSubscriptionEnds)
{
  DDDoc a = openDoc(layeredPdf());
  DDDoc b = openDoc(makePdf(folder() + "/other.pdf", 2));
  int ofA = 0;
  int ofAny = 0;
  YSDocChangeSubscription watchA = YSDocChanges::observe(a, [&](const YSDocChange&) { ++ofA; });
  // A null document subscribes to the changes of every document.
  YSDocChangeSubscription watchAny =
      YSDocChanges::observe(nullptr, [&](const YSDocChange&) { ++ofAny; });

  withPage(b, 0, [](DDPage p) { DDPageSetRotate(p, 180); });
  EXPECT_EQ(ofA, 0) << "another document's change";
  EXPECT_EQ(ofAny, 1);

  // An observer that ends its own subscription while called.
  YSDocChangeSubscription once;
  int onceCalls = 0;
  once = YSDocChanges::observe(a, [&](const YSDocChange&) {
    ++onceCalls;
    once.reset();
  });
  withPage(a, 0, [](DDPage p) { DDPageSetRotate(p, 90); });
  withPage(a, 0, [](DDPage p) { DDPageSetRotate(p, 180); });
  EXPECT_EQ(onceCalls, 1);
  // Both rotations of the first document still reached the other observer, although one
  // subscription ended during the first.
  EXPECT_EQ(ofA, 2);

  // Moving hands over the subscription, so resetting the new holder ends it and the old one no
  // longer keeps it alive.
  YSDocChangeSubscription moved = std::move(watchA);
  moved.reset();
  withPage(a, 0, [](DDPage p) { DDPageSetRotate(p, 0); });
  EXPECT_EQ(ofA, 2) << "ended subscription";
  // One change of the second document and three of the first make 4.
  EXPECT_EQ(ofAny, 4);
  DDDocClose(a);
  DDDocClose(b);
}

} // namespace
