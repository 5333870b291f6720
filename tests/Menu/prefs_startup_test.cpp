// The start-up preference page against a fake xdg-mime first on PATH that
// logs its arguments NUL-separated: the tab-mode box, the default-handler
// button's state, the exact change it asks for, and the note when the
// change fails, the tool is missing or hangs. Also the process call the
// button uses.
#include "CommandUI/YSPrefControllers.h"
#include "CommandUI/YSPrefStartupViewController.h"
#include "CommandUI/YSSetDefaultViewController.h"
#include "Common/LocalizedString.h"
#include "Common/ProcessRunner.h"
#include "DVAPI/YSDVPrefs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the fake does for "default": succeed, fail or never answer.
enum class Change { Succeeds, Fails, Hangs };

// The fake's state is two files in a temporary folder: "default" holds the entry that a query
// prints and a successful change overwrites, and "log" grows by one record per call. Tests steer
// the page through the first and read its behaviour from the second.
class FakeXdgMime : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(folder_.isValid());
    // Kept in its original form because install builds every new PATH from it and TearDown puts it
    // back for the tests that follow.
    savedPath_ = qgetenv("PATH");
    tabView_ = YSDVPrefs::shared().bUseTabView;
  }
  void TearDown() override
  {
    qputenv("PATH", savedPath_);
    YSDVPrefs::shared().bUseTabView = tabView_;
  }

  // Installs the fake with the desktop entry it answers as the default.
  void install(const QString& current, Change change)
  {
    const QString dir = folder_.path();
    QFile script(dir + QStringLiteral("/xdg-mime"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Each argument is written with a NUL after it and each call ends with a newline, so arguments
    // containing spaces stay distinct. A query exits before the part added below, so looking up
    // the default works even when changes fail or hang.
    QString body =
        QStringLiteral("#!/bin/sh\n"
                       "d='%1'\n"
                       "printf '%s\\0' \"$@\" >> \"$d/log\"\n"
                       "printf '\\n' >> \"$d/log\"\n"
                       "if [ \"$1\" = query ]; then cat \"$d/default\" 2>/dev/null; exit 0; fi\n")
            .arg(dir);
    // The failing form exits with 3 and a message on stderr. In the hanging form exec replaces the
    // shell, so ending the process ends the sleep too and leaves no child behind.
    if (change == Change::Fails)
      body += QStringLiteral("echo 'no permission' >&2; exit 3\n");
    else if (change == Change::Hangs)
      body += QStringLiteral("exec sleep 30\n");
    else
      body += QStringLiteral("printf '%s\\n' \"$2\" > \"$d/default\"\n");
    script.write(body.toUtf8());
    script.close();
    // The script can be run by name only with its execute bit set, and it is closed first so that
    // its whole text is on disk.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeDefault(current);
    // Puts the folder in front of the saved PATH rather than the current one, so repeated installs
    // do not pile up and an earlier withoutTool is undone. The rest must stay, as the script needs
    // cat and sleep.
    qputenv("PATH", (dir + QLatin1Char(':')).toUtf8() + savedPath_);
  }
  // A PATH where no xdg-mime exists.
  void withoutTool() { qputenv("PATH", folder_.path().toUtf8() + "/empty"); }

  void writeDefault(const QString& entry)
  {
    QFile file(folder_.path() + QStringLiteral("/default"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(entry.toUtf8() + "\n");
  }
  QString currentDefault() const
  {
    QFile file(folder_.path() + QStringLiteral("/default"));
    // Gives an empty string when the file cannot be opened, and trims off the newline that ends
    // the entry.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
  }
  // One line per call, its arguments joined by '|'.
  QStringList calls() const
  {
    QFile file(folder_.path() + QStringLiteral("/log"));
    QStringList lines;
    // Without a log the tool was never called, which counts as an empty list.
    if (!file.open(QIODevice::ReadOnly))
      return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.isEmpty())
        continue;
      QByteArray joined = line;
      // The NUL after the last argument goes first, or each line would end in a stray '|'. The
      // record query NUL default NUL application/pdf NUL becomes "query|default|application/pdf".
      joined.chop(1);
      lines << QString::fromUtf8(joined.replace('\0', '|'));
    }
    return lines;
  }

  static std::unique_ptr<YSPrefStartupViewController> startupPage()
  {
    auto page = YSMakePrefController("Startup");
    return std::unique_ptr<YSPrefStartupViewController>(
        dynamic_cast<YSPrefStartupViewController*>(page.release()));
  }
  static bool popupShown(const YSPrefStartupViewController& page)
  {
    // The page may have no popup yet, so the pointer is tested before its visibility.
    return page.popupViewController() && page.popupViewController()->isVisible();
  }

  QTemporaryDir folder_;

private:
  QByteArray savedPath_;
  uint16_t tabView_ = 1;
};

const QString kQuery = QStringLiteral("query|default|application/pdf");
const QString kSet = QStringLiteral("default|tessarin.desktop|application/pdf");

} // namespace

TEST_F(FakeXdgMime, TheButtonIsOffWhileTessarinIsTheDefault)
{
  install(QStringLiteral("tessarin.desktop"), Change::Succeeds);
  auto page = startupPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->btnSetDefault()->isEnabled());
  // click() does nothing on a disabled button, so the handler is called directly. The log then
  // shows one query from opening the page and one from the handler, which finds nothing to change
  // and stops.
  page->setDefaultClicked();
  EXPECT_EQ(calls(), (QStringList{kQuery, kQuery})) << "nothing is changed";
  EXPECT_FALSE(popupShown(*page));
}

TEST_F(FakeXdgMime, SettingTheDefaultPassesExactArgumentsAndTurnsTheButtonOff)
{
  install(QStringLiteral("other-viewer.desktop"), Change::Succeeds);
  auto page = startupPage();
  EXPECT_TRUE(page->btnSetDefault()->isEnabled());
  page->btnSetDefault()->click();
  // In order: the query on opening, a second look just before the change, the change, and a last
  // query to learn whether it took effect. That last answer is what turns the button off.
  EXPECT_EQ(calls(), (QStringList{kQuery, kQuery, kSet, kQuery}));
  EXPECT_EQ(currentDefault(), QStringLiteral("tessarin.desktop"));
  EXPECT_FALSE(page->btnSetDefault()->isEnabled());
  EXPECT_FALSE(popupShown(*page));
}

TEST_F(FakeXdgMime, ARefusedChangeIsExplainedUnderTheButtonAndNothingIsStored)
{
  // detailKey names the text the note must end with. The failing tool has none, so there only the
  // common beginning is checked.
  struct Case {
    const char* name;
    bool tool;
    Change change;
    const char* detailKey;
  } cases[] = {
      {"fails", true, Change::Fails, nullptr},
      {"missing", false, Change::Succeeds, "prefs_setdefault_missing"},
      {"hangs", true, Change::Hangs, "prefs_setdefault_timeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake appends to its log, so calls from the case before would otherwise be counted again.
    QFile::remove(folder_.path() + QStringLiteral("/log"));
    if (c.tool)
      install(QStringLiteral("other-viewer.desktop"), c.change);
    else
      withoutTool();
    auto page = startupPage();
    // With no tool to ask, the default is unknown, and the button is still offered.
    EXPECT_TRUE(page->btnSetDefault()->isEnabled());
    page->btnSetDefault()->click();
    ASSERT_TRUE(popupShown(*page));
    const YSSetDefaultViewController* popup = page->popupViewController();
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(popup->text().startsWith(
        LocalizedString::Lookup(QStringLiteral("prefs_setdefault_failed"))));
    if (c.detailKey)
      EXPECT_TRUE(popup->text().endsWith(LocalizedString::Lookup(QLatin1String(c.detailKey))));
    // Under the button.
    const QPoint below =
        page->btnSetDefault()->mapToGlobal(QPoint(0, page->btnSetDefault()->height()));
    // The window manager's frame may shift it by its margins.
    EXPECT_LE((popup->geometry().topLeft() - below).manhattanLength(), 8);
    // The button stays on after a failure so the user can try again.
    EXPECT_TRUE(page->btnSetDefault()->isEnabled());
    // Without the tool nothing is logged, and the default file is merely a leftover from the
    // previous case. With it, the log ends at the change: a failed attempt is not followed by
    // another query.
    if (c.tool) {
      EXPECT_EQ(calls(), (QStringList{kQuery, kQuery, kSet}));
      EXPECT_EQ(currentDefault(), QStringLiteral("other-viewer.desktop"));
    }
    page->popupViewController()->close();
  }
}

TEST_F(FakeXdgMime, TabModeIsShownAndStoredOnlyOnOk)
{
  // Keeps the page from asking the real xdg-mime of the machine, whose answer plays no part here.
  withoutTool();
  for (const uint16_t stored : {uint16_t(1), uint16_t(0)}) {
    YSDVPrefs::shared().bUseTabView = stored;
    auto page = startupPage();
    EXPECT_EQ(page->checkTabMode()->isChecked(), stored != 0);
    page->checkTabMode()->click();
    // The click changes only the box; the shared preference keeps its value until updateData runs.
    // A stored 1 then becomes 0, and 0 becomes 1.
    EXPECT_EQ(YSDVPrefs::shared().bUseTabView, stored);
    EXPECT_TRUE(page->checkData());
    EXPECT_TRUE(page->updateData());
    EXPECT_EQ(YSDVPrefs::shared().bUseTabView, stored ? 0 : 1);
  }
}

// Needs no fixture, since every program is named by its full path and PATH is not consulted.
TEST(ProcessRun, CapturesOutputAndExitCodeAndGivesUpAtItsLimit)
{
  ProcessRunner& runner = ProcessRunner::current();
  // After -c and its script, sh takes the next argument as $0 and prints it back. Had the text
  // passed through another shell on the way, it would have been split at the semicolon and $(x)
  // would have been run. The exit code 4 makes a run that started and finished count as not
  // succeeded.
  const ProcessResult echoed =
      runner.run(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$0\"; exit 4"),
                  QStringLiteral("a b;$(x)")});
  EXPECT_TRUE(echoed.started);
  EXPECT_FALSE(echoed.timedOut);
  EXPECT_EQ(echoed.exitCode, 4);
  EXPECT_EQ(echoed.output, QByteArray("a b;$(x)")) << "an argument reaches the program as it is";
  EXPECT_FALSE(echoed.succeeded());

  // A program that cannot be started is told apart from one that ran and failed: started is false
  // and error says why.
  const ProcessResult missing = runner.run(QStringLiteral("/nonexistent/tool"), {});
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.error.isEmpty());

  // The limit of 200 runs out long before the 30 second sleep does. Such a run counts as started
  // and timed out, and not as succeeded.
  const ProcessResult slow = runner.run(
      QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec sleep 30")}, 200);
  EXPECT_TRUE(slow.started);
  EXPECT_TRUE(slow.timedOut);
  EXPECT_FALSE(slow.succeeded());
}
