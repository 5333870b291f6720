// Read aloud in the started program, over a fake synthesizer: the hidden
// "ReadDoc" command run by name reads every page and the view follows;
// the tool buttons show what is being read and follow pause and resume.
#include "StartedApp.h"

#include "CommandUI/YSReadOutLoudCommands.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PageView/YSLayoutTypes.h"
#include "PageView/YSPageViewMenus.h"
#include "ReadOutLoud/CReadOutLoud.h"
#include "ReadOutLoud/QtSpeechSynth.h"
#include "ReadOutLoud/ReadOutLoudFakes.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "ViewerTestSupport.h"

#include <folvane/du.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs read aloud inside the started program with a fake synthesizer and compares the tool bar,
// the menu bar and the text menu with the state of the reader. The helpers look up buttons and
// items by name through the viewer API. useFakeSynth installs a shared CReadOutLoud over the
// program's own host; its synthesizer works on a State that is a local of the test, so the tests
// using it remove the reader with setShared(nullptr) before that local goes. The last test drives
// QtSpeechSynth directly.
_t_DVToolButton button(const char* name)
{
  return DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(name));
}

// The assertion leaves only this helper: a missing item is recorded as a failure and the calling
// test goes on.
void runByName(const char* name)
{
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), name);
  ASSERT_NE(item, nullptr) << name;
  DVMenuItemExecute(item);
  DVMenuItemRelease(item);
}

// A missing item fails the test through EXPECT_NE and then reads as disabled.
bool menubarItemEnabled(const char* name)
{
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), name);
  EXPECT_NE(item, nullptr) << name;
  const bool enabled = item && DVMenuItemIsEnabled(item);
  DVMenuItemRelease(item);
  return enabled;
}

// -1 when the text selection's context menu has no read-aloud item.
int readSelectionItemEnabled(DVDoc doc)
{
  _t_DVMenu menu = GetTextMenu(doc);
  int enabled = -1;
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    // Names are atoms, so two equal names compare equal as plain values.
    if (DVMenuItemGetName(item) == DUAtomFromString("ReadOutLoud"))
      enabled = DVMenuItemIsEnabled(item) ? 1 : 0;
    DVMenuItemRelease(item);
  }
  DVMenuRelease(menu);
  return enabled;
}

// Refuses only the request read aloud makes.
DUBool refuseReading(DVDoc, int32_t object, int32_t operation)
{
  // Both parts must match: object 1 with another operation, or operation 6 on another object, is
  // still granted.
  return object == 1 && operation == 6 ? 0 : 1;
}

// The started program's frame with a three-page document.
YSDoc* showThreePages(AppDelegate& delegate, const QTemporaryDir& files)
{
  started_app::showFrame(delegate);
  return started_app::openDocument(
      tessarin::test::makePdf(files.filePath("three.pdf").toStdString(), 3));
}

// The application's reader over the program's host and a fake synthesizer.
void useFakeSynth(FakeSpeechSynth::State& synth)
{
  // The reader owns the synthesizer and the host but not synth, which the tests read back later.
  CReadOutLoud::setShared(
      std::make_unique<CReadOutLoud>(std::make_unique<FakeSpeechSynth>(synth),
                                     std::unique_ptr<YReadOutLoudHost>(YSNewReadOutLoudAppHost())));
}

constexpr const char* kButtons[] = {"ReadCurrPage", "ReadToEnd",  "ReadPause",
                                    "ReadResume",   "ReadRateUp", "ReadRateDown"};

} // namespace

TEST(ReadOutLoudEndToEnd, ReadDocByNameReadsEveryPageAndTheViewFollows)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    YSDoc* doc = showThreePages(delegate, files);
    ASSERT_NE(doc, nullptr);
    DVPageView view = DVDocGetPageView(doc->dvDoc());
    ASSERT_NE(view, nullptr);
    // With a single page shown at a time, the page number tells plainly where the view has gone.
    DVPageViewSetLayoutMode(view, kYSLayoutSinglePage);
    started_app::settle();

    FakeSpeechSynth::State synth;
    useFakeSynth(synth);
    // Borrowed from the reader, which owns it, so that the test can report words as they are
    // spoken. The reference ends with the shared reader.
    auto& fake = static_cast<FakeSpeechSynth&>(CReadOutLoud::shared().speech());
    for (const char* name : kButtons)
      ASSERT_NE(button(name), nullptr) << name;
    EXPECT_TRUE(DVToolButtonIsEnabled(button("ReadToEnd")));
    // Nothing is being read yet, so there is nothing to pause.
    EXPECT_FALSE(DVToolButtonIsEnabled(button("ReadPause")));

    runByName("ReadDoc");
    started_app::settle();
    // simplified() folds whatever white space parts the pages into single spaces, so only the
    // words and their order count.
    EXPECT_EQ(synth.spoken.simplified(), QStringLiteral("Page 1 Page 2 Page 3"));
    EXPECT_TRUE(DVToolButtonIsMarked(button("ReadToEnd")));
    EXPECT_FALSE(DVToolButtonIsMarked(button("ReadCurrPage")));
    EXPECT_TRUE(DVToolButtonIsVisible(button("ReadPause")));
    EXPECT_FALSE(DVToolButtonIsVisible(button("ReadResume")));

    fake.word(5); // the "3" of "Page 3"
    started_app::settle();
    // Words and pages both count from 0: in "Page 1 Page 2 Page 3" word 5 is the "3", which lies
    // on page 2.
    EXPECT_EQ(DVPageViewGetPageNum(view), 2);

    // Pause and resume take each other's place: exactly one of the two is visible while a reading
    // is under way.
    DVToolButtonExecute(button("ReadPause"));
    EXPECT_FALSE(DVToolButtonIsVisible(button("ReadPause")));
    EXPECT_TRUE(DVToolButtonIsVisible(button("ReadResume")));
    DVToolButtonExecute(button("ReadResume"));
    EXPECT_TRUE(DVToolButtonIsVisible(button("ReadPause")));
    EXPECT_FALSE(DVToolButtonIsVisible(button("ReadResume")));

    // The page button stops the document reading and reads the page.
    DVToolButtonExecute(button("ReadCurrPage"));
    EXPECT_TRUE(DVToolButtonIsMarked(button("ReadCurrPage")));
    EXPECT_FALSE(DVToolButtonIsMarked(button("ReadToEnd")));
    // The view followed the reading to the third page, so that is the current one, and the earlier
    // text is no longer in spoken.
    EXPECT_EQ(synth.spoken.simplified(), QStringLiteral("Page 3"));
    // A second press of the marked button ends the reading.
    DVToolButtonExecute(button("ReadCurrPage"));
    EXPECT_FALSE(CReadOutLoud::shared().isReading());

    // A synthesizer without an engine: one note, the button stays unmarked.
    synth.error = true;
    // Counting from here keeps earlier notes out of the check below.
    const size_t shown = alerts.shown.size();
    DVPageViewGoTo(view, 0);
    started_app::settle();
    DVToolButtonExecute(button("ReadCurrPage"));
    // Pressed twice on purpose: the second failed start must not bring a second note.
    DVToolButtonExecute(button("ReadCurrPage"));
    EXPECT_FALSE(DVToolButtonIsMarked(button("ReadCurrPage")));
    ASSERT_EQ(alerts.shown.size(), shown + 1);
    EXPECT_TRUE(alerts.shown.back().message.contains(QStringLiteral("read aloud")));
    CReadOutLoud::setShared(nullptr);
  });
}

TEST(ReadOutLoudEndToEnd, RefusedReadingPermissionDisablesEveryButtonAndItem)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    YSDoc* doc = showThreePages(delegate, files);
    ASSERT_NE(doc, nullptr);
    FakeSpeechSynth::State synth;
    useFakeSynth(synth);
    // Reading and paused, so that every button and item would be enabled.
    runByName("ReadDoc");
    DVToolButtonExecute(button("ReadPause"));
    started_app::settle();
    // Without a paused reading some buttons could be disabled anyway, and the checks after the
    // refusal would prove nothing.
    ASSERT_TRUE(CReadOutLoud::shared().isPaused());
    for (const char* name : kButtons)
      EXPECT_TRUE(DVToolButtonIsEnabled(button(name))) << name;
    for (const char* name : {"ReadPage", "ReadDoc"})
      EXPECT_TRUE(menubarItemEnabled(name)) << name;
    // Compared with 1 and not just tested, since -1 for a missing item would count as true.
    EXPECT_EQ(readSelectionItemEnabled(doc->dvDoc()), 1);

    // The child process ends with the test, and the check with it.
    DVSetDocPermCheck(&refuseReading);
    // No events are run in between, so the new state has to come from the check at the moment it
    // is asked.
    for (const char* name : kButtons)
      EXPECT_FALSE(DVToolButtonIsEnabled(button(name))) << name;
    for (const char* name : {"ReadPage", "ReadDoc"})
      EXPECT_FALSE(menubarItemEnabled(name)) << name;
    // 0 and not -1: the item stays in the menu and is only disabled.
    EXPECT_EQ(readSelectionItemEnabled(doc->dvDoc()), 0);
    CReadOutLoud::setShared(nullptr);
  });
}

TEST(ReadOutLoudEndToEnd, QtSynthesizerStartsOrReportsAnErrorWithoutACrash)
{
  // Either a runtime directory or a sound device is enough to go on; the test is skipped only when
  // both are missing.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && !QFile::exists("/dev/snd"))
    GTEST_SKIP() << "no audio";
  QtSpeechSynth speech;
  // A synthesizer in its error state must refuse to start, and there is nothing further to try.
  if (speech.inErrorState()) {
    EXPECT_FALSE(speech.start(QStringLiteral("One. Two."), {0}));
    return;
  }
  speech.setRate(200);
  // A start may still fail here, which is accepted; either way nothing may be speaking afterwards.
  if (speech.start(QStringLiteral("One. Two."), {0}))
    speech.stopNow();
  EXPECT_FALSE(speech.speaking());
}
