// JavaScript actions in the started program with the plug-ins of the
// build: the document's open action runs its script once, a link's script
// shows its alert, and a link whose script never ends is stopped by the
// watchdog, after which the program answers keys at once.
#include "AnnotsBundle.h"

#include "CommandUI/YSAppCommands.h"
#include "DVAPI/DVAppPrefs.h"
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

std::string writeScripted(const QString& path, const std::string& openScript,
                          const std::vector<std::string>& linkScripts)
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
  const int page = w.add("<< /Type /Page /MediaBox [0 0 612 792] /Parent " + ref(pages) +
                         " /Annots [" + annots + "] >>");
  w.set(pages, "<< /Type /Pages /Count 1 /Kids [" + ref(page) + "] >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " /OpenAction << /S /JavaScript /JS (" +
                     openScript + ") >> >>");
  tessarin::test::writeFileBytes(path.toStdString(), w.finish(catalog));
  return path.toStdString();
}

class JavaScriptActionsEndToEnd : public BundleTest {};

TEST_F(JavaScriptActionsEndToEnd, OpenActionRunsOnceAndALinkShowsItsAlert)
{
  started_app::run([] {
    Notes notes;
    QTemporaryDir files;
    Shown s;
    show(s, writeScripted(files.filePath("scripted.pdf"), "app.alert\\('opened'\\);",
                          {"app.alert\\('clicked'\\);"}));
    ASSERT_FALSE(HasFailure());
    settle();
    EXPECT_EQ(notes.messages, QStringList{QStringLiteral("opened")});
    clickOnPage(s, 0, 100, kLinkY[0]);
    EXPECT_EQ(notes.messages, (QStringList{QStringLiteral("opened"), QStringLiteral("clicked")}));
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
