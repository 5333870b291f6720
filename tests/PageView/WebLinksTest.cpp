// Links in page text: the scan rules over words, the list that follows the
// visible pages with its size guard, and a page view's cursor, tooltip and
// click over a link.
#include "EngineViewHarness.h"
#include "PageViewFakes.h"

#include "BuildinAction/YuActionTargets.h"
#include "Common/AlertSink.h"
#include "DVAPI/DVAlertShortcutSink.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/YSDVPrefs.h"
#include "Dialog/YSAlertDlg.h"
#include "Dialog/YSAlertSink.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "PageView/YSPageViewHooks.h"
#include "PageView/YSWebLinks.h"
#include "common/ScriptedModalRunner.h"
#include "common/TestEnv.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

constexpr uint16_t kSpace = DD_WORD_SPACE_AFTER;
constexpr uint16_t kLineEnd = DD_WORD_LAST_OF_LINE;
constexpr uint16_t kJoined = 0;

// Rounds to 16.16 fixed point, so 72 becomes 4718592. Input and expected rectangles both pass
// through here, which lets the tests compare them for exact equality.
DUFixed fx(double v)
{
  return DUFixed(std::lround(v * 65536.0));
}

// A word without a position, for cases that check only the text rules; the empty rectangle goes
// with the false in the last field.
YSLinkWord word(const QString& text, uint16_t attr = kSpace)
{
  return {text, attr, {}, false};
}

// The parameters follow a PDF rectangle's order (left, bottom, right, top), but the fixed
// rectangle is filled left, top, right, bottom, so bottom and top swap places in the initializer.
YSLinkWord placed(const QString& text, uint16_t attr, double left, double bottom, double right,
                  double top)
{
  return {text, attr, {fx(left), fx(top), fx(right), fx(bottom)}, true};
}

// Keeps only the link texts, in scan order, so a comparison also catches a missing, extra or
// misplaced link.
std::vector<QString> linksOf(const std::vector<YSLinkWord>& words)
{
  std::vector<QString> links;
  for (const YSWebLinkItem& item : YSScanWebLinks(0, words))
    links.push_back(item.strWebLink);
  return links;
}

} // namespace

TEST(WebLinkScan, TextBecomesWebAndMailLinks)
{
  const QString fullWidthComma(QChar(0xFF0C));
  struct Case {
    const char* name;
    std::vector<YSLinkWord> words;
    std::vector<QString> links;
  };
  const Case cases[] = {
      {"a trailing full stop is dropped and the next word stays out",
       {word("Visit"), word("www.example.org."), word("today")},
       {"http://www.example.org"}},
      {"angle brackets around an address", {word("Write"), word("<a@b.org>")}, {"mailto:a@b.org"}},
      {"angle brackets as words of their own",
       {word("<", kJoined), word("a@b.org", kJoined), word(">")},
       {"mailto:a@b.org"}},
      {"a parenthesis cuts the link", {word("www.example.org(note)")}, {"http://www.example.org"}},
      {"a full-width comma cuts the link",
       {word("www.example.org" + fullWidthComma + "more")},
       {"http://www.example.org"}},
      {"joined words run up to a stop character",
       {word("www.exam", kJoined), word("ple.org", kJoined), word("(x)")},
       {"http://www.example.org"}},
      {"a prefix word ends the link before it",
       {word("www.a.org", kJoined), word("http://", kJoined), word("b.org")},
       {"http://www.a.org", "http://b.org"}},
      {"a prefix and its address",
       {word("https://", kJoined), word("ex.org/a")},
       {"https://ex.org/a"}},
      {"an at sign that is no address", {word("x@y"), word("@home")}, {}},
      // Local paths are never linked or looked up, existing or not.
      {"local paths", {word(QDir::tempPath()), word("/etc/passwd"), word("file:///tmp")}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(linksOf(c.words), c.links) << c.name;
}

TEST(WebLinkScan, AnAddressBrokenAfterAHyphenJoinsBothLines)
{
  const std::vector<YSWebLinkItem> items =
      YSScanWebLinks(3, {word("Mail"), placed("john-", kLineEnd, 72, 700, 110, 712),
                         placed("doe@b.org", kSpace, 72, 686, 130, 698), word("now")});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].strWebLink, "mailto:john-doe@b.org");
  EXPECT_EQ(items[0].pageNum, 3);
  // One rectangle encloses both pieces: right is the larger of 110 and 130, bottom comes from the
  // second line (686) and top from the first (712).
  EXPECT_EQ(items[0].rect.left, fx(72));
  EXPECT_EQ(items[0].rect.right, fx(130));
  EXPECT_EQ(items[0].rect.bottom, fx(686));
  EXPECT_EQ(items[0].rect.top, fx(712));
}

TEST(WebLinkList, ARangeOverTheGuardIsRecordedEmptyAndScrollingAddsOnlyNewPages)
{
  // The list needs only two distinct, non-null handles here, because the parser and the guard are
  // passed in and no engine document is opened.
  int docTag = 0, otherTag = 0;
  const DDDoc doc = reinterpret_cast<DDDoc>(&docTag);
  const DDDoc other = reinterpret_cast<DDDoc>(&otherTag);
  std::vector<int32_t> parsed;
  // Yields one link for each page asked for, so `parsed` shows what was scanned while the items
  // show what was kept.
  const auto parser = [&](int32_t page) {
    parsed.push_back(page);
    return std::vector<YSWebLinkItem>{{page, {}, QString("http://p%1").arg(page)}};
  };
  // False refuses the scan of a range; true lets it go ahead.
  const auto tooLarge = [](int32_t, int32_t) { return false; };
  auto pagesOf = [](const YSWebLinks& links) {
    std::vector<int32_t> pages;
    for (const auto& item : links.items())
      pages.push_back(item->pageNum);
    return pages;
  };

  // The refused range is still recorded as 0 to 2. That makes the later move to 1 to 3 an overlap:
  // pages 1 and 2 count as held, though they have no links, and only page 3 is parsed.
  YSWebLinks links;
  links.update(doc, 0, 2, parser, tooLarge);
  EXPECT_EQ(links.firstPage(), 0);
  EXPECT_EQ(links.lastPage(), 2);
  EXPECT_TRUE(links.items().empty());
  links.update(doc, 0, 2, parser, tooLarge);
  EXPECT_TRUE(parsed.empty());

  // One page down: only page 3 is scanned, and the guard is not asked.
  links.update(doc, 1, 3, parser, tooLarge);
  EXPECT_EQ(parsed, std::vector<int32_t>{3});
  EXPECT_EQ(pagesOf(links), std::vector<int32_t>{3});

  // A range that does not overlap is scanned afresh when the guard lets it.
  parsed.clear();
  links.update(doc, 5, 6, parser, [](int32_t, int32_t) { return true; });
  EXPECT_EQ(parsed, (std::vector<int32_t>{5, 6}));
  // Holds page 5's item itself, not its text, so the later comparison shows that the item stayed
  // in place while page 6 was scanned again.
  const auto kept = links.items().front();

  // A changed page is scanned again; other documents and pages are left.
  parsed.clear();
  // Only the first call matches both the document and the recorded range 5 to 6. The second names
  // another document, and page 9 lies outside the range.
  links.updatePage(doc, 6, parser);
  links.updatePage(other, 5, parser);
  links.updatePage(doc, 9, parser);
  EXPECT_EQ(parsed, std::vector<int32_t>{6});
  EXPECT_EQ(pagesOf(links), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(links.items().front(), kept);

  // Clearing for a document the list does not hold changes nothing; clearing for its own also
  // resets the handle to null and the first page to -1.
  links.clear(other);
  EXPECT_EQ(links.items().size(), 2u);
  links.clear(doc);
  EXPECT_TRUE(links.items().empty());
  EXPECT_EQ(links.pdDoc(), nullptr);
  EXPECT_EQ(links.firstPage(), -1);
}

namespace {

// Catches http and mailto URLs handed to QDesktopServices, so a test can check what would open
// without starting a browser or mail program. Qt calls the slot by its name, which is why the
// class needs Q_OBJECT and the file includes its own moc output at the end.
class UrlRecorder : public QObject {
  Q_OBJECT
public:
  UrlRecorder()
  {
    for (const char* scheme : {"http", "mailto"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
  }
  ~UrlRecorder() override
  {
    // URL handlers are registered for the whole process, so they are withdrawn before the next
    // test.
    for (const char* scheme : {"http", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  QList<QUrl> opened;
public slots:
  void open(const QUrl& url) { opened << url; }
};

// Global because the cursor hook is a plain function with no context argument; SetUp empties it
// for each test.
std::vector<Qt::CursorShape> gCursors;

void recordCursor(const QCursor& cursor)
{
  gCursors.push_back(cursor.shape());
}

// A page view over engine pages; alerts go through the dialog sink and the
// scripted modal runner.
class WebLinks : public testing::Test {
protected:
  static void SetUpTestSuite() { StartEngine("web-links"); }

  void SetUp() override
  {
    previousSink_ = InstallAlertSink(&DVAlertShortcutSink::shared());
    previousDVSink_ = DVInstallAlertSink(&YSAlertSink::shared());
    DVSysSetCursorApplyProc(&recordCursor);
    gCursors.clear();
    // Supplies the URI behind a link annotation's action; the annotation test depends on it for
    // the decoded address.
    YSPageViewHooks::uriOfAction.install(&YuGetURIInfoFromAction);
  }

  // The view closes first, while the hook and sinks are still installed; these are then undone in
  // the reverse of SetUp's order. The text link preference is shared, so it is restored here,
  // where an early exit from a test cannot skip it.
  void TearDown() override
  {
    CloseEngineView(view_, std::move(doc_), pdDoc_);
    YSPageViewHooks::uriOfAction.take();
    DVSysSetCursorApplyProc(nullptr);
    DVInstallAlertSink(previousDVSink_);
    InstallAlertSink(previousSink_);
    YSDVPrefs::shared().bCreateLinkFromURL = 1;
  }

  void open(const std::vector<PageSpec>& pages)
  {
    pdDoc_ = openDoc(makePdf(NewTestFile("web-links", "pdf"), pages));
    ASSERT_NE(pdDoc_, nullptr);
    doc_ = std::make_unique<TextDoc>(pdDoc_);
    view_ = OpenEngineView(doc_.get(), &prefs_, 800, 900);
  }

  // The view point in the middle of the link of that text on page 0.
  QPointF linkPoint(const QString& text)
  {
    // The items follow the visible pages, so the list is brought up to date before the search. If
    // no link has the text, the test is marked failed and a null point comes back.
    view_->webLinkUpdate();
    for (const auto& item : view_->webLinks().items())
      if (item->strWebLink == text)
        return view_->getPageLayout()->rectToView(item->rect, item->pageNum).center();
    ADD_FAILURE() << "no link " << text.toStdString();
    return {};
  }

  // Must be called before the click, since the confirmation runs inside it. The first button
  // agrees; the next response code declines.
  void addLinkAnswer(bool yes)
  {
    runner_.steps.push_back(
        {"YSAlertDlg", nullptr, YSAlertDlg::kFirstButtonResponse + (yes ? 0 : 1)});
  }

  // The view is given this object's address, so it is declared ahead of view_ and outlives it.
  FakePrefs prefs_;
  FakeDocHosts hosts_;
  FakeInput input_;
  ScriptedModalRunner runner_;
  UrlRecorder urls_;
  DDDoc pdDoc_ = nullptr;
  std::unique_ptr<TextDoc> doc_;
  std::unique_ptr<YSPageView> view_;
  AlertSink* previousSink_ = nullptr;
  DVAlertSink* previousDVSink_ = nullptr;
};

// The address is split over baselines 660 and 646, so the engine's own words must go through the
// hyphen rule. The last line has no link.
const char* const kLinkText = "BT /F1 12 Tf 72 700 Td (Visit www.example.org. today) Tj ET\n"
                              "BT /F1 12 Tf 72 660 Td (Mail john-) Tj ET\n"
                              "BT /F1 12 Tf 72 646 Td (doe@example.org now) Tj ET\n"
                              "BT /F1 12 Tf 72 600 Td (Plain words only) Tj ET";

} // namespace

TEST_F(WebLinks, HoverShowsThePointingHandAndAClickOpensAfterConfirmation)
{
  open({{612, 792, 0, "", kLinkText}});
  const QPointF link = linkPoint("http://www.example.org");
  EXPECT_FALSE(linkPoint("mailto:john-doe@example.org").isNull());

  view_->adjustCursor(link);
  ASSERT_FALSE(gCursors.empty());
  EXPECT_EQ(gCursors.back(), Qt::PointingHandCursor);
  EXPECT_EQ(view_->viewport()->toolTip(), "http://www.example.org");

  // Shift leaves the click to the rest of the chain.
  input_.modifiers = Qt::ShiftModifier;
  view_->onLButtonDown(link);
  input_.modifiers = Qt::NoModifier;
  EXPECT_TRUE(urls_.opened.isEmpty());

  addLinkAnswer(false);
  // Declining opens nothing, yet the click still counts as handled.
  EXPECT_TRUE(view_->webLinkDoClick(link, 0));
  EXPECT_TRUE(urls_.opened.isEmpty());

  addLinkAnswer(true);
  view_->onLButtonDown(link);
  ASSERT_EQ(urls_.opened.size(), 1);
  EXPECT_EQ(urls_.opened[0], QUrl("http://www.example.org"));
  // Two dialogs for the declined and the accepted click, so neither the hover nor the Shift press
  // raised one.
  EXPECT_EQ(runner_.ran, 2);
}

TEST_F(WebLinks, ThePointQueryAnswersOneOverALinkAndMinusOneElsewhere)
{
  open({{612, 792, 0, "", kLinkText}});
  const QPointF link = linkPoint("http://www.example.org");
  // View coordinates grow downwards; at one pixel per point this is level with the "Plain words
  // only" line, 100 points below the link.
  const QPointF plain = link + QPointF(0, 100);
  YSPageLayout& l = *view_->getPageLayout();
  l.setLogicalPageNum(0);
  int32_t x = 0, y = 0;
  l.viewPointToDevice(link, &x, &y);
  EXPECT_EQ(DVPageViewIsWebLinkAtPoint(view_->handle(), x, y), 1);
  l.viewPointToDevice(plain, &x, &y);
  EXPECT_EQ(DVPageViewIsWebLinkAtPoint(view_->handle(), x, y), -1);
  EXPECT_EQ(DVPageViewIsWebLinkAtPoint(nullptr, x, y), -1);
}

TEST_F(WebLinks, WithTextLinksOffOnlyLinkAnnotationsCount)
{
  PageSpec page{612, 792, 0, "", kLinkText};
  page.extra = "/Annots [<< /Type /Annot /Subtype /Link /Rect [300 300 400 320] /Border [0 0 0] "
               "/A << /S /URI /URI (http://annot.example/a%20b) >> >>]";
  open({page});
  // Taken while text links are still on, because linkPoint finds its target in the list that the
  // preference empties.
  const QPointF text = linkPoint("http://www.example.org");
  YSDVPrefs::shared().bCreateLinkFromURL = 0;
  view_->adjustCursor(text);
  EXPECT_EQ(view_->wlinkItem, nullptr);
  EXPECT_TRUE(view_->webLinks().items().empty());

  // The annotation's /Rect [300 300 400 320] in the fixed rectangle's order, with top (320)
  // second.
  _t_DUFixedRect annotRect{fx(300), fx(320), fx(400), fx(300)};
  const QPointF annot = view_->getPageLayout()->rectToView(annotRect, 0).center();
  view_->adjustCursor(annot);
  // The link reads its URI as the URI action does: decoded.
  ASSERT_NE(view_->wlinkItem, nullptr);
  EXPECT_EQ(view_->wlinkItem->strWebLink, "http://annot.example/a b");
  EXPECT_EQ(view_->viewport()->toolTip(), "http://annot.example/a b");
  EXPECT_EQ(gCursors.back(), Qt::PointingHandCursor);
  addLinkAnswer(true);
  EXPECT_TRUE(view_->webLinkDoClick(annot, 0));
  ASSERT_EQ(urls_.opened.size(), 1);
  // QUrl encodes the space again, so the decoded "a b" still opens the address as the annotation
  // wrote it.
  EXPECT_EQ(urls_.opened[0], QUrl("http://annot.example/a%20b"));
}

TEST(WebLinkGuard, ContentsOverTheLimitStopAFreshScan)
{
  StartEngine("web-link-guard");
  const std::string small = "BT /F1 12 Tf 72 700 Td (www.example.org) Tj ET\n";
  // The padding alone reaches the limit, so the small content in front of it takes the page over,
  // while the spaces add no text.
  const std::string large = small + std::string(size_t(kWebLinkScanLimit), ' ');
  DDDoc doc = openDoc(
      makePdf(NewTestFile("web-link-guard", "pdf"),
              {{612, 792, 0, "", small}, {612, 792, 0, "", small}, {612, 792, 0, "", large}}));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(IsContinueWebLinkUpdate(doc, 0, 1));
  EXPECT_FALSE(IsContinueWebLinkUpdate(doc, 2, 2));
  EXPECT_FALSE(IsContinueWebLinkUpdate(doc, 0, 2));
  // A range whose last page comes before its first has nothing to weigh, so it passes even though
  // it names the large page.
  EXPECT_TRUE(IsContinueWebLinkUpdate(doc, 2, 1));
  DDDocClose(doc);
}

#include "WebLinksTest.moc"
