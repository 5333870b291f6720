// JavaScript actions in the started program with the plug-ins of the
// build: the document's open action and the page's opening run their
// scripts once, a link's and an outline item's scripts show their alerts,
// and a link whose script never ends is stopped by the
// watchdog, after which the program answers keys at once.
#include "AnnotsBundle.h"

#include "BuildinPanel/Bookmark/BookmarkCommands.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "CommandUI/YSAppCommands.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVBookmarkPanels.h"
#include "DVAPI/DVScriptTimeout.h"
#include "Fixtures.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace annots_test;

// A link at each height (from the top of the page) whose action runs the
// script of the same index.
constexpr double kLinkY[] = {700, 600};

// The document's open action, each link on the first page, the second
// page's opening and one outline item run a script of their own.
std::string writeScripted(const QString& path, const std::string& openScript,
                          const std::vector<std::string>& linkScripts,
                          const std::string& pageOpenScript = "",
                          const std::string& bookmarkScript = "")
{
  tessarin::test::PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  std::string annots;
  for (size_t i = 0; i < linkScripts.size(); ++i) {
    const int y = int(kLinkY[i]);
    annots += ref(w.add("<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [50 " +
                        std::to_string(y - 20) + " 300 " + std::to_string(y + 20) +
                        "] /A << /S /JavaScript /JS (" + linkScripts[i] + ") >> >>")) +
              " ";
  }
  const std::string pageOpen =
      pageOpenScript.empty() ? ""
                             : " /AA << /O << /S /JavaScript /JS (" + pageOpenScript + ") >> >>";
  const int page = w.add("<< /Type /Page /MediaBox [0 0 612 792] /Parent " + ref(pages) +
                         " /Annots [" + annots + "] >>");
  const int second =
      w.add("<< /Type /Page /MediaBox [0 0 612 792] /Parent " + ref(pages) + pageOpen + " >>");
  w.set(pages, "<< /Type /Pages /Count 2 /Kids [" + ref(page) + " " + ref(second) + "] >>");
  std::string outline;
  if (!bookmarkScript.empty()) {
    const int outlines = w.reserve();
    const int item = w.add("<< /Title (Scripted) /Parent " + ref(outlines) +
                           " /A << /S /JavaScript /JS (" + bookmarkScript + ") >> >>");
    w.set(outlines,
          "<< /Type /Outlines /First " + ref(item) + " /Last " + ref(item) + " /Count 1 >>");
    outline = " /Outlines " + ref(outlines);
  }
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + outline +
                     " /OpenAction << /S /JavaScript /JS (" + openScript + ") >> >>");
  tessarin::test::writeFileBytes(path.toStdString(), w.finish(catalog));
  return path.toStdString();
}

class JavaScriptActionsEndToEnd : public BundleTest {};

TEST_F(JavaScriptActionsEndToEnd, OpenAndPageActionsRunOnceAndLinksAndOutlineItemsShowTheirAlerts)
{
  started_app::run([] {
    Notes notes;
    QTemporaryDir files;
    Shown s;
    // Each script names the event it runs in.
    const std::string named = " + event.type + '/' + event.name\\);";
    show(s, writeScripted(files.filePath("scripted.pdf"), "app.alert\\('opened '" + named,
                          {"app.alert\\('clicked '" + named}, "app.alert\\('page '" + named,
                          "app.alert\\('bookmark '" + named));
    ASSERT_FALSE(HasFailure());
    settle();
    EXPECT_EQ(notes.messages, QStringList{QStringLiteral("opened Doc/Open")});
    notes.messages.clear();
    goTo(s, 1);
    EXPECT_EQ(notes.messages, QStringList{QStringLiteral("page Page/Open")});
    goTo(s, 0);
    notes.messages.clear();
    clickOnPage(s, 0, 100, kLinkY[0]);
    EXPECT_EQ(notes.messages, QStringList{QStringLiteral("clicked Link/Mouse Up")});
    notes.messages.clear();
    DVDocSelectBookmark(s.doc->dvDoc(),
                        DDBookmarkGetFirstChild(DDDocGetBookmarkRoot(s.doc->getPDDoc())));
    settle();
    YSBookmarkPanel* panel = GetBookmarkPanel();
    ASSERT_NE(panel, nullptr);
    panel->gotoBookmark();
    settle();
    EXPECT_EQ(notes.messages, QStringList{QStringLiteral("bookmark Bookmark/MouseUp")});
  });
}

TEST_F(JavaScriptActionsEndToEnd, ALinkWhoseScriptNeverEndsIsStoppedAndKeysAnswerAtOnce)
{
  started_app::run([] {
    const int32_t timeout =
        DVAppGetPrefInt(kESTimeoutPrefSection, kESTimeoutPrefKey, kESDefaultTimeoutSeconds);
    DVAppSetPrefInt(kESTimeoutPrefSection, kESTimeoutPrefKey, 1);
    Notes notes;
    QTemporaryDir files;
    Shown s;
    show(s, writeScripted(files.filePath("loop.pdf"), "var opened = 1;",
                          {"while \\(true\\) {}", "app.alert\\('after'\\);"}));
    ASSERT_FALSE(HasFailure());
    settle();
    QElapsedTimer timer;
    timer.start();
    clickOnPage(s, 0, 100, kLinkY[0]);
    EXPECT_LT(timer.elapsed(), 3000) << "the watchdog stops the script";
    int quits = 0;
    YSAppCommandHooks::quit.install([&quits] { ++quits; });
    timer.restart();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s.area, Qt::Key_Q,
                    Qt::ControlModifier);
    settle();
    EXPECT_EQ(quits, 1);
    EXPECT_LT(timer.elapsed(), 1000);
    // The next user action gets a budget of its own.
    settle();
    clickOnPage(s, 0, 100, kLinkY[1]);
    EXPECT_TRUE(notes.messages.contains(QStringLiteral("after")))
        << notes.messages.join(u'|').toStdString();
    DVAppSetPrefInt(kESTimeoutPrefSection, kESTimeoutPrefKey, timeout);
  });
}

} // namespace
