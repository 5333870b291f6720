// Replacing a run of pages by the pages of other files: where the pages
// land, which bookmarks, links and named destinations follow to the new
// pages, what a refused source leaves, and what the replace dialog checks.
#include "ThumbnailTestSupport.h"

#include "BuildinAction/YuDestination.h"
#include "BuildinPanel/Thumbnail/ThumbInsertFile.h"
#include "BuildinPanel/Thumbnail/ThumbReplacePages.h"
#include "BuildinPanel/Thumbnail/YSReplaceAction.h"
#include "BuildinPanel/Thumbnail/YSReplacePagesWindowController.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVDestinationPanels.h"
#include "DialogTestSupport.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <folvane/dab.h>

#include <QDialog>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using thumbnail_test::PageTest;

namespace {

// Replaces runs of pages and checks the page order and where the destinations lead afterwards.
// Source pages are told apart by width, so those made by sources(doc, 2, 20) show up in order() as
// 20 and 21. fixture() plants bookmarks, links and named destinations before a replacement, and
// pageOf() resolves them after it. The panel callbacks log into gPanelCalls together with the page
// count of gPanelDoc, which shows whether they came before or after the change. The last test
// scripts the replace dialog and compares the notes it leaves.
QString text(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Coordinates are fixed-point numbers with 16 fraction bits, so 50 << 16 means 50. Left and top
// are not zero, so a view lost on the way to the new page would be noticed.
const _t_DUFixedRect kView{50 << 16, 700 << 16, 0, 0};

// The page number is zero-based and the zoom of 2 << 16 means 2.0. The page is needed only while
// the destination is created and is released before returning.
DDViewDest destTo(DDDoc pd, int page, const char* fit = "XYZ")
{
  DDPage p = DDDocAcquirePage(pd, page);
  DDViewDest dest = DDViewDestCreate(pd, p, DUAtomFromString(fit), &kView, 2 << 16, 0);
  DDPageRelease(p);
  return dest;
}

// Titles in these tests count pages from one while the argument counts from zero, so "to 4" is
// added with page 3. The new bookmark is returned so that others can be nested under it.
DDBookmark addBookmark(DDBookmark parent, const char* title, DDDoc pd, int page)
{
  DDBookmark b = DDBookmarkAddNewChild(parent, title);
  DDBookmarkSetAction(b, DDActionNewFromDest(pd, destTo(pd, page), pd));
  return b;
}

// Searches depth first: a bookmark is compared before its children, and its children before the
// next sibling. When nothing matches, the result is an invalid bookmark and not an error. The
// 64-byte buffer is enough for the short titles used here.
DDBookmark findBookmark(DDBookmark parent, const std::string& title)
{
  for (DDBookmark b = DDBookmarkGetFirstChild(parent); DDBookmarkIsValid(b);
       b = DDBookmarkGetNext(b)) {
    char buffer[64] = {};
    DDBookmarkGetTitle(b, buffer, sizeof buffer);
    if (title == buffer)
      return b;
    DDBookmark inner = findBookmark(b, title);
    if (DDBookmarkIsValid(inner))
      return inner;
  }
  return DDBookmark{};
}

// The link is appended after the existing annotations, so links already on the page keep their
// index.
void addLink(DDDoc pd, int onPage, DDAction action)
{
  DDPage p = DDDocAcquirePage(pd, onPage);
  const _t_DUFixedRect rect{10 << 16, 40 << 16, 40 << 16, 10 << 16};
  DDAnnot link = DDPageAddNewAnnot(p, DD_ANNOT_INDEX_END, DUAtomFromString("Link"), &rect);
  DDLinkAnnotSetAction(link, action);
  DDPageRelease(p);
}

// The page a destination leads to now, -1 when its page object is gone.
int pageOf(DDDoc pd, DDViewDest dest)
{
  // The destination is resolved before its page is read, so a link that goes by name can be
  // followed like one that holds its page.
  int32_t page = -1;
  DDViewDestGetAttr(DDViewDestResolve(dest, pd), &page, nullptr, nullptr, nullptr);
  return page;
}

// Treats every annotation on the page as a link, which holds for pages that addLink filled. The
// actions come in annotation order, so front() is the first link added.
std::vector<DDAction> linksOn(DDDoc pd, int page)
{
  std::vector<DDAction> actions;
  DDPage p = DDDocAcquirePage(pd, page);
  for (int i = 0; i < DDPageGetNumAnnots(p); ++i)
    actions.push_back(DDLinkAnnotGetAction(DDPageGetAnnot(p, i)));
  DDPageRelease(p);
  return actions;
}

// What the destination panels were told, with the page count at each call.
std::vector<std::pair<std::string, int>> gPanelCalls;
// Set by fixture() only. In tests that open their document in another way it stays null and the
// callbacks log -1 as the page count.
DDDoc gPanelDoc = nullptr;
int panelPages()
{
  return gPanelDoc ? DDDocGetNumPages(gPanelDoc) : -1;
}
void panelReload(DVDoc)
{
  gPanelCalls.emplace_back("reload", panelPages());
}
// Lock and unlock arrive through the same callback, and the flag decides which name is logged.
void panelLock(DVDoc, DUBool lock)
{
  gPanelCalls.emplace_back(lock ? "lock" : "unlock", panelPages());
}

class ReplaceTest : public PageTest {
protected:
  void SetUp() override
  {
    PageTest::SetUp();
    gPanelCalls.clear();
    DVSetDestinationPanelProcs(&panelReload, &panelLock);
  }
  void TearDown() override
  {
    // The callbacks are taken out before gPanelDoc is cleared and the base fixture tears down, so
    // closing documents adds no calls.
    DVSetDestinationPanelProcs(nullptr, nullptr);
    gPanelDoc = nullptr;
    PageTest::TearDown();
  }

  // Ten numbered pages with an outline, links and a "Dests" tree.
  YSDoc* fixture()
  {
    YSDoc* doc = openNumbered(10);
    if (!doc)
      return nullptr;
    DDDoc pd = doc->pdDoc();
    gPanelDoc = pd;
    DDBookmark root = DDDocGetBookmarkRoot(pd);
    // The bookmarks lead to pages inside and outside the runs replaced later, and "to 5" is nested
    // to show that children are followed too. With pages 2 to 4 replaced, "to 4" and "to 5" point
    // into the run, "to 8" lies behind it and "to 1" before it.
    DDBookmark chapter = addBookmark(root, "to 4", pd, 3);
    addBookmark(chapter, "to 5", pd, 4);
    addBookmark(root, "to 8", pd, 7);
    addBookmark(root, "to 1", pd, 0);
    addLink(pd, 0, DDActionNewFromDest(pd, destTo(pd, 2), pd));
    addLink(pd, 3, DDActionNewFromDest(pd, destTo(pd, 0), pd));
    DDNameTree names = DDDocCreateNameTree(pd, DUAtomFromString("Dests"));
    const DabDoc cos = DDDocGetDabDoc(pd);
    const auto put = [&](const char* name, DabObj value) {
      // The length is passed without the terminating zero, so the key is exactly the characters of
      // the name.
      DDNameTreePut(names, DabNewString(cos, 0, name, static_cast<int32_t>(strlen(name))), value);
    };
    put("chap", DDViewDestGetDabObj(destTo(pd, 3, "Fit")));
    // A page number instead of a page object: a remote destination.
    DDPage p = DDDocAcquirePage(pd, 0);
    put("remote",
        DDViewDestGetDabObj(DDViewDestCreate(pd, nullptr, DUAtomFromString("Fit"), nullptr, 0, 3)));
    DDPageRelease(p);
    // A link by name follows the tree.
    DDAction byName = DDActionNew(pd, DUAtomFromString("GoTo"));
    // The D entry is a string and not a destination array, so this link holds no page itself and
    // depends on what "chap" means in the tree.
    DabDictPut(DDActionGetDabObj(byName), DUAtomFromString("D"), DabNewString(cos, 0, "chap", 4));
    addLink(pd, 9, byName);
    return doc;
  }

  // The value of first marks both the page widths and the file name, so calls with different
  // values write different files. Two pages from 20 on get the tags 20 and 21.
  YSDocItems sources(YSDoc* target, int pages, int first)
  {
    std::vector<tessarin::test::PageSpec> specs(static_cast<std::size_t>(pages));
    for (int i = 0; i < pages; ++i)
      specs[static_cast<std::size_t>(i)].width = thumbnail_test::kTagWidth + first + i;
    const std::string path =
        tessarin::test::makePdf(folder() + "/src" + std::to_string(first) + ".pdf", specs);
    return PrepareDocsForInsertion(target->dvDoc(), {QString::fromStdString(path)});
  }

  dialog_test::NoteRecorder notes_;
};

TEST_F(ReplaceTest, ARunShorterThanBeforeKeepsEntriesOnTheirNumbers)
{
  YSDoc* doc = fixture();
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  YSDocItems items = sources(doc, 2, 20);
  ASSERT_EQ(items.size(), 1u);

  // The link by name and the remote destination are not collected.
  YSReplaceAction probe(pd, 2, 3, 2);
  // Lists a destination by its name if it has one and otherwise by its page. The run covers pages
  // 2 to 4, so the bookmarks to pages 7 and 0 must be missing from the result.
  std::vector<QString> collected;
  for (const YSReplaceActionItem& item : probe.actions())
    collected.push_back(item.destName.isEmpty() ? QString::number(item.info.pageNum)
                                                : item.destName);
  EXPECT_EQ(collected, std::vector<QString>({"3", "4", "2", "chap"}));

  // Three pages starting at page 2 give way to two, so the document shrinks to nine. With -1 and 0
  // as the last arguments, the whole source is taken.
  ASSERT_TRUE(ReplacePageRun(doc->dvDoc(), 2, 3, items, -1, 0));
  EXPECT_EQ(order(pd), std::vector<int>({0, 1, 20, 21, 5, 6, 7, 8, 9}));

  DDBookmark root = DDDocGetBookmarkRoot(pd);
  // Looks the bookmark up by title at each call, so it reads the action the bookmark has after the
  // replacement.
  const auto bookmarkPage = [&](const char* title) {
    return pageOf(pd, DDActionGetDest(DDBookmarkGetAction(findBookmark(root, title))));
  };
  EXPECT_EQ(bookmarkPage("to 4"), 3);
  // Old page 5 has no counterpart: the last new page.
  EXPECT_EQ(bookmarkPage("to 5"), 3);
  // Page 7 lay behind the run and moved up by one, the difference between three old pages and two
  // new ones.
  EXPECT_EQ(bookmarkPage("to 8"), 6);
  EXPECT_EQ(bookmarkPage("to 1"), 0);

  // The view goes along.
  _t_DVDestInfo info = YuNewDestInfo();
  YuGetDestInfoFromAction(DDBookmarkGetAction(findBookmark(root, "to 4")), pd, &info);
  EXPECT_EQ(info.fitType, DUAtomFromString("XYZ"));
  EXPECT_EQ(info.destRect.left, kView.left);
  EXPECT_EQ(info.destRect.top, kView.top);
  EXPECT_EQ(info.zoom, 2 << 16);

  EXPECT_EQ(pageOf(pd, DDActionGetDest(linksOn(pd, 0).front())), 2);
  // The named destination is rewritten under its name; the link by name
  // follows it.
  EXPECT_EQ(pageOf(pd, YuGetResolvePDViewDest(pd, "chap", 4)), 3);
  // This link was put on page 9, which is page 8 now that the document is one page shorter.
  EXPECT_EQ(pageOf(pd, DDActionGetDest(linksOn(pd, 8).front())), 3);

  // The panels reload once, after the pages changed.
  EXPECT_EQ(gPanelCalls,
            (std::vector<std::pair<std::string, int>>{{"lock", 10}, {"unlock", 9}, {"reload", 9}}));
}

TEST_F(ReplaceTest, ALongerRunMovesTheFollowingPages)
{
  YSDoc* doc = fixture();
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  YSDocItems items = sources(doc, 5, 30);
  ASSERT_TRUE(ReplacePageRun(doc->dvDoc(), 1, 2, items, -1, 0));
  // Pages 1 and 2 are replaced by five, so what followed them moves back by three: old page 3 is
  // now at index 6.
  EXPECT_EQ(order(pd), std::vector<int>({0, 30, 31, 32, 33, 34, 3, 4, 5, 6, 7, 8, 9}));
  DDBookmark root = DDDocGetBookmarkRoot(pd);
  // Old page 4 is page 7 (one-based) now, and its bookmark went with it.
  EXPECT_EQ(pageOf(pd, DDActionGetDest(DDBookmarkGetAction(findBookmark(root, "to 4")))), 6);
  // A link into the run leads to the new page at its number.
  EXPECT_EQ(pageOf(pd, DDActionGetDest(linksOn(pd, 0).front())), 2);
}

TEST_F(ReplaceTest, PartOfOneSourceAndSeveralSources)
{
  YSDoc* doc = openNumbered(6);
  ASSERT_NE(doc, nullptr);
  YSDocItems one = sources(doc, 4, 40);
  // The source carries the tags 40 to 43, and the last two arguments pick 41 and 42 out of it.
  // Only page 0 of the target is replaced.
  ASSERT_TRUE(ReplacePageRun(doc->dvDoc(), 0, 1, one, 1, 2));
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({41, 42, 1, 2, 3, 4, 5}));

  YSDocItems two = sources(doc, 2, 50);
  YSDocItems other = sources(doc, 1, 60);
  // The second file joins the first list, so a single call gets two sources. Its item is moved,
  // and other is not used again.
  two.push_back(std::move(other.front()));
  // With several sources a range is ignored: every page of each, in order.
  ASSERT_TRUE(ReplacePageRun(doc->dvDoc(), 5, 2, two, 0, 1));
  // The document had seven pages by then, and the run of two from index 5 removed the last ones,
  // tagged 4 and 5.
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({41, 42, 1, 2, 3, 50, 51, 60}));
}

TEST_F(ReplaceTest, ARefusedSourceKeepsTheRun)
{
  YSDoc* doc = fixture();
  ASSERT_NE(doc, nullptr);
  const std::string plainFile = folder() + "/plain.pdf";
  tessarin::test::makePdf(plainFile, {tessarin::test::PageSpec{300, 400}});
  const std::string locked = folder() + "/locked.pdf";
  // Opens with the content readable (so the list takes it) but refuses
  // taking pages out.
  ASSERT_TRUE(tessarin::test::encryptWithQpdf(plainFile, locked, "", "owner", 128, true,
                                              {"--modify=none", "--extract=n"}));
  DUPathName name = ASPathNameFromString(QString::fromStdString(locked));
  DDDoc source = DDDocOpenEx(name, DUGetDefaultFileSys(), nullptr, nullptr, 1);
  DUFileSysReleasePath(nullptr, name);
  ASSERT_NE(source, nullptr);
  // Whether the restriction holds depends on the library's answer, so the test is skipped if
  // insertion is granted after all. The source is not in a list yet at this point and has to be
  // closed by hand.
  if (DDDocPermRequest(source, DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT, nullptr) ==
      DD_PERM_REQUEST_GRANTED) {
    DDDocClose(source);
    GTEST_SKIP() << "the restricted fixture still grants page insertion";
  }
  YSDocItems items;
  // From here on the list item holds the source, and the test no longer closes it itself.
  items.emplace_back(source, QString::fromStdString(locked), QString::fromStdString(locked));
  EXPECT_FALSE(ReplacePageRun(doc->dvDoc(), 2, 3, items, -1, 0));
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The note names the file without its folder, although the item was given the full path.
  EXPECT_EQ(notes_.notes, QStringList({YSLocalizedFormat("thumbnail_error_insertpages_protected",
                                                         {"locked.pdf"})}));
  // Untouched entries still lead to their old pages.
  DDBookmark root = DDDocGetBookmarkRoot(doc->pdDoc());
  // Page 4 is inside the run that was to be replaced, so a redirect made in spite of the refusal
  // would show here.
  EXPECT_EQ(pageOf(doc->pdDoc(), DDActionGetDest(DDBookmarkGetAction(findBookmark(root, "to 5")))),
            4);
  // The panels are reloaded at the end even though no page was replaced.
  EXPECT_EQ(gPanelCalls.back().first, "reload");
}

TEST_F(ReplaceTest, DialogChecksTheTargetRange)
{
  YSDoc* doc = openNumbered(10);
  ASSERT_NE(doc, nullptr);
  struct Case {
    const char* from;
    const char* to;
    const char* note; // null: accepted
  };
  // The texts are one-based. "7" to "4" runs backwards and an empty start is no number, so both
  // are refused with their own note; "3" to "5" is accepted.
  const Case cases[] = {
      {"7", "4", "error_pagenum_order"},
      {"", "4", "error_pagenum_empty"},
      {"3", "5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    // The recorder lives as long as the test, so notes of the previous case are dropped first.
    notes_.notes.clear();
    const int before = DDDocGetNumPages(doc->pdDoc());
    YSReplacePagesWindowController dlg;
    dialog_test::DialogRunner runner;
    // The step is queued before runModal, which runs it while the dialog is open. The first checks
    // confirm that the fields show the run one-based, 2 to 3, and the page count of the target.
    runner.steps.push_back({"YSReplacePagesWindowController",
                            [&](QDialog& d) {
                              EXPECT_EQ(dlg.editDestFrom()->text(), "2");
                              EXPECT_EQ(dlg.editDestTo()->text(), "3");
                              EXPECT_EQ(dlg.labelDestCount()->text(), "10");
                              dlg.editDestFrom()->setText(QString::fromLatin1(c.from));
                              dlg.editDestTo()->setText(QString::fromLatin1(c.to));
                              // The source's row, as the user picks it.
                              QTableView* table = dlg.tableFiles();
                              QTest::mouseClick(
                                  table->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  table->visualRect(table->model()->index(0, 0)).center());
                              dialog_test::clickWidget(d.findChild<QWidget*>("okButton"));
                            },
                            0});
    const int64_t result = dlg.runModal(doc->dvDoc(), 1, 2, sources(doc, 2, 70));
    if (c.note) {
      // A refused range must give the result 0 and leave the page count alone, even though OK was
      // clicked.
      EXPECT_EQ(result, 0);
      EXPECT_EQ(notes_.notes, QStringList({text(c.note)}));
      EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), before);
    } else {
      EXPECT_EQ(result, 1);
      // Pages 3 to 5 are three pages and the source has two, so one page fewer remains.
      EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), before - 1);
    }
  }
}

} // namespace
