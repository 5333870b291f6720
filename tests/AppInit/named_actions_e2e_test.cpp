// Named actions in the started program with the annotation services bundle
// loaded from its plug-ins folder: links and outline items naming NextPage,
// PrevPage, FirstPage and LastPage move the page; a name the viewer has no
// command for does nothing and says nothing; the action's row in an action
// list carries the handler's name.
#include "AnnotsBundle.h"

#include "BuildinAction/YSActionItems.h"
#include "BuildinPanel/Bookmark/BookmarkCommands.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVBookmarkPanels.h"
#include "Fixtures.h"

#include <folvane/dd.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace annots_test;

constexpr int kPages = 4;

// The names, each a link at its own height on every page and an outline
// item of the same order.
const char* const kNames[] = {"NextPage", "PrevPage", "FirstPage", "LastPage", "NoSuchCommand"};

double linkY(int index)
{
  return 715 - 50 * index;
}

std::string writeNamed(const QString& path)
{
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int outlines = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  auto named = [](const char* name) { return std::string("<< /S /Named /N /") + name + " >>"; };
  std::string kids;
  for (int p = 0; p < kPages; ++p) {
    std::string annots;
    for (int i = 0; i < int(std::size(kNames)); ++i) {
      const std::string y = std::to_string(int(linkY(i)) - 15);
      const std::string top = std::to_string(int(linkY(i)) + 15);
      annots += ref(w.add("<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [50 " + y +
                          " 200 " + top + "] /A " + named(kNames[i]) + " >>")) +
                " ";
    }
    kids += ref(w.add("<< /Type /Page /MediaBox [0 0 612 792] /Parent " + ref(pages) +
                      " /Annots [" + annots + "] >>")) +
            " ";
  }
  int items[std::size(kNames)];
  for (int& item : items)
    item = w.reserve();
  const int count = int(std::size(kNames));
  for (int i = 0; i < count; ++i) {
    std::string body = "<< /Title (" + std::string(kNames[i]) + ") /Parent " + ref(outlines) +
                       " /A " + named(kNames[i]);
    if (i > 0)
      body += " /Prev " + ref(items[i - 1]);
    if (i + 1 < count)
      body += " /Next " + ref(items[i + 1]);
    w.set(items[i], body + " >>");
  }
  w.set(outlines, "<< /Type /Outlines /First " + ref(items[0]) + " /Last " + ref(items[count - 1]) +
                      " /Count " + std::to_string(count) + " >>");
  w.set(pages, "<< /Type /Pages /Count " + std::to_string(kPages) + " /Kids [" + kids + "] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " /Outlines " + ref(outlines) + " >>");
  tessarin::test::writeFileBytes(path.toStdString(), w.finish(catalog));
  return path.toStdString();
}

// The outline item of that index, chosen and followed as a click does.
void followOutlineItem(Shown& s, int index)
{
  DDBookmark item = DDBookmarkGetFirstChild(DDDocGetBookmarkRoot(s.doc->getPDDoc()));
  for (int i = 0; i < index; ++i)
    item = DDBookmarkGetNext(item);
  DVDocSelectBookmark(s.doc->dvDoc(), item);
  settle();
  YSBookmarkPanel* panel = GetBookmarkPanel();
  ASSERT_NE(panel, nullptr);
  panel->gotoBookmark();
  settle();
}

class NamedActionsEndToEnd : public BundleTest {};

TEST_F(NamedActionsEndToEnd, LinksAndOutlineItemsMoveThePageAndAnUnknownNameDoesNothing)
{
  started_app::run([] {
    Notes notes;
    QTemporaryDir files;
    Shown s;
    show(s, writeNamed(files.filePath("named.pdf")));
    ASSERT_FALSE(HasFailure());

    // Each case: the name's index, the page it starts on, where it lands.
    const struct {
      int name;
      int32_t from;
      int32_t lands;
    } cases[] = {
        {0, 1, 2}, {0, 3, 3}, // NextPage, and on the last page it stays
        {1, 2, 1}, {1, 0, 0}, // PrevPage, and on the first page it stays
        {2, 3, 0},            // FirstPage
        {3, 0, 3},            // LastPage
        {4, 2, 2},            // an unknown name
    };
    for (const auto& c : cases) {
      goTo(s, c.from);
      clickOnPage(s, c.from, 100, linkY(c.name));
      EXPECT_EQ(DVPageViewGetCurPageNo(s.view), c.lands) << "link " << kNames[c.name];
    }
    for (const auto& c : cases) {
      goTo(s, c.from);
      followOutlineItem(s, c.name);
      EXPECT_EQ(DVPageViewGetCurPageNo(s.view), c.lands) << "outline item " << kNames[c.name];
    }
    EXPECT_TRUE(notes.messages.isEmpty()) << notes.messages.join(u'|').toStdString();

    // The row of the action in an action list has the handler's name.
    const DDBookmark first = DDBookmarkGetFirstChild(DDDocGetBookmarkRoot(s.doc->getPDDoc()));
    YSActionItem row(DDBookmarkGetAction(first), s.doc->dvDoc());
    EXPECT_EQ(row.desc(), LocalizedString::Lookup(QStringLiteral("action_username_named")));
    EXPECT_FALSE(row.desc().isEmpty());
    YSDocumentController::shared().closeAll();
  });
}

} // namespace
