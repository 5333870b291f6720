// The global "app" object in the real script engine over documents opened
// in a real frame: its properties, alerts, folders and the methods that
// only check their arguments.
#include "AppObjectFixture.h"
#include "Common/YuExternalOpen.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVSpecialFolder.h"
#include "DocCore/YSDocViewState.h"
#include "Document/YSDoc.h"
#include "JavaScript/JSCommon.h"
#include "Notification/YSDocChanges.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QUrl>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using AppObject = AppObjectFixture;

// Each script's last expression is its value, turned into text by run. Adding '' to an array joins
// its elements with commas, so one string checks several properties: lengths and counts of one
// give "1,1,1".
TEST_F(AppObject, PropertiesDescribeTheViewerAndItsDocuments)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  const struct {
    const char* script;
    const char* expected;
  } cases[] = {
      {"[app.platform, app.viewerType, app.viewerVariation] + ''", "MAC,Exchange-Pro,Full"},
      // The version 9.0 reads back as the whole number.
      {"app.viewerVersion === 9", "true"},
      {"var d = app.activeDocs; [d.length, d[0].numPages, app.constants.length] + ''", "1,1,1"},
      {"app.activeDocs[0].path == this.path", "true"},
      {"typeof app.media + typeof app.monitors + typeof app.printerNames",
       "undefinedundefinedundefined"},
      {"var t = app.thermometer; t.begin(); [t.duration, t.value, t.cancelled] + ''",
       "100,0,false"},
      {"typeof app.fs.isFullScreen", "boolean"},
      {"app.numPlugIns === app.plugIns.length", "true"},
      {"app.language.length", "3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(run(doc, c.script), c.expected) << c.script;
}

// Checks both directions of the translation: the script's icon and button set to what the alert
// window gets, and the pressed button back to the number the script receives.
TEST_F(AppObject, AlertMapsIconsAndButtonSetsAndAnswersByTheSet)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  viewer_test::ScriptedAlerts alerts;
  // pressed is the button's position and expected the script's answer. In set 2 the first button
  // answers 4 and the second 3; in set 3 the third answers 2. Icons 0, 1, 2 and 3 reach the window
  // as 1, 2, 4 and 3. An icon that is no number acts like none, and the unknown set 7 gives a
  // single button.
  const struct {
    const char* script;
    int16_t pressed;
    const char* expected;
    int32_t icon;
    int buttons;
  } cases[] = {
      {"app.alert('m')", 1, "1", 1, 1},       {"app.alert('m', 1)", 1, "1", 2, 1},
      {"app.alert('m', 2)", 1, "1", 4, 1},    {"app.alert('m', 3)", 1, "1", 3, 1},
      {"app.alert('m', 'x')", 1, "1", 1, 1},  {"app.alert('m', 0, 1)", 2, "2", 1, 2},
      {"app.alert('m', 0, 2)", 1, "4", 1, 2}, {"app.alert('m', 0, 2)", 2, "3", 1, 2},
      {"app.alert('m', 0, 3)", 1, "4", 1, 3}, {"app.alert('m', 0, 3)", 3, "2", 1, 3},
      {"app.alert('m', 0, 7)", 1, "1", 1, 1},
  };
  for (const auto& c : cases) {
    // Record and answers are both renewed for each case, so shown[0] belongs to the script just
    // run and no leftover answer is used.
    alerts.shown.clear();
    alerts.answers = {c.pressed};
    EXPECT_EQ(run(doc, c.script), c.expected) << c.script;
    ASSERT_EQ(alerts.shown.size(), 1u) << c.script;
    EXPECT_EQ(alerts.shown[0].iconType, c.icon) << c.script;
    EXPECT_EQ(alerts.shown[0].buttons.size(), c.buttons) << c.script;
    EXPECT_EQ(alerts.shown[0].message, QStringLiteral("m")) << c.script;
  }
}

// One alert object gives its arguments by name, another has none of those names, and two calls are
// wrong. The count of shown alerts tells which of them reached the window.
TEST_F(AppObject, AlertReadsNamedArgumentsAndTheCheckBox)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  viewer_test::ScriptedAlerts alerts;
  alerts.answers = {1, 1, 1};
  EXPECT_EQ(run(doc, "app.alert({cMsg: 'hi', nIcon: 3, cTitle: 'T', oCheckbox: {cMsg: 'Again', "
                     "bInitialValue: true, bAfterValue: true}})"),
            "1");
  // Guards the indexing below, and shows that the check box is part of the same alert and not a
  // second one.
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, QStringLiteral("hi"));
  EXPECT_EQ(alerts.shown[0].title, QStringLiteral("T"));
  EXPECT_EQ(alerts.shown[0].iconType, 3);
  EXPECT_TRUE(alerts.shown[0].checkBoxShown);
  EXPECT_EQ(alerts.shown[0].checkBoxTitle, QStringLiteral("Again"));
  EXPECT_TRUE(alerts.shown[0].checkBoxChecked);
  // An object without any of the names is itself the message.
  EXPECT_EQ(run(doc, "app.alert({toString: function () { return 'self'; }})"), "1");
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(alerts.shown[1].message, QStringLiteral("self"));
  // A check box whose state is no boolean stops the alert.
  EXPECT_EQ(
      run(doc,
          "try { app.alert({cMsg: 'x', oCheckbox: {bInitialValue: null, bAfterValue: true}}) } "
          "catch (e) { e.message }"),
      "An argument has the wrong type.");
  EXPECT_EQ(run(doc, "try { app.alert() } catch (e) { e.message }"), "Wrong number of arguments.");
  // Still two: the bad check box and the missing arguments were both found before any window
  // opened.
  EXPECT_EQ(alerts.shown.size(), 2u);
}

// Huge script strings must be shortened before they become window texts, while the script's own
// string keeps its length of 67108864, which is 2^26.
TEST_F(AppObject, AlertTextsReachTheWindowSystemCut)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  viewer_test::ScriptedAlerts alerts;
  alerts.answers = {1};
  // 2^26 characters; the title ends before a pair it would split.
  // Made in one step: doubling it 26 times leaves garbage the memory ceiling
  // counts until the collector runs.
  EXPECT_EQ(run(doc, "var s = 'x'.repeat(1 << 26);"
                     "var t = new Array(256).join('a') + '\\uD83D\\uDE00';"
                     "app.alert({cMsg: s, cTitle: t, oCheckbox: {cMsg: s, bInitialValue: false, "
                     "bAfterValue: true}}); s.length"),
            "67108864");
  ASSERT_EQ(alerts.shown.size(), 1u);
  // The title is 255 letters followed by one character made of two UTF-16 units. A cut between
  // those units would leave half a character, so the first unit goes too and 255 letters remain.
  EXPECT_EQ(alerts.shown[0].title, QString(255, QLatin1Char('a')));
  EXPECT_EQ(alerts.shown[0].message.size(), kJSMessageUnits);
  // The check box text is all single units, so nothing has to be given up at the cut and it fills
  // the limit exactly.
  EXPECT_EQ(alerts.shown[0].checkBoxTitle.size(), kJSTitleUnits);
}

// The script's folders are compared with those the viewer reports for the same category. The
// comparison is by prefix, so the script's path may carry more at its end.
TEST_F(AppObject, GetPathNeedsTheConsoleAndNamesFoldersExactly)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(run(doc, "try { app.getPath('app', 'temp') } catch (e) { e.message }"),
            "This method is not allowed in the current event.");
  const std::string userTemp = DVSpecialFolderPathString(kDVUserCategory, 11).toStdString();
  const std::string appPrefs = DVSpecialFolderPathString(kDVAppCategory, 2).toStdString();
  // An empty text is a prefix of every string, so without this check the comparison below would
  // pass for any answer.
  ASSERT_FALSE(userTemp.empty());
  EXPECT_EQ(console(doc, "app.getPath('user', 'temp')").rfind(userTemp, 0), 0u);
  EXPECT_EQ(
      console(doc, "app.getPath({cCategory: 'app', cFolder: 'preferences'})").rfind(appPrefs, 0),
      0u);
  // "Temp" is no folder name: the same answer as none at all.
  EXPECT_EQ(console(doc, "app.getPath('user', 'Temp') === app.getPath('user')"), "true");
  // The category is matched by exact case as well: 'App' is not 'app' and is answered with the
  // user's folder.
  EXPECT_EQ(console(doc, "app.getPath('App', 'temp') === app.getPath('user', 'temp')"), "true");
}

// Reads plug-in names by index, then calls the methods that do nothing further with their
// arguments, checking that neither an error nor an alert comes out.
TEST_F(AppObject, PlugInNamesByIndexAndQuietChecks)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  viewer_test::ScriptedAlerts alerts;
  // undefined joins as an empty text, so only commas remain. The two indexes out of range and the
  // call with one argument too many give ",,", and the eight calls in the last case give seven
  // commas.
  const struct {
    const char* script;
    const char* expected;
  } cases[] = {
      {"var n = app.numPlugIns; n > 0 && app.getNthPlugInName(n - 1) === app.plugIns[n - 1].name",
       "true"},
      {"app.getNthPlugInName({nIndex: 0}) === app.plugIns[0].name", "true"},
      {"[app.getNthPlugInName(-1), app.getNthPlugInName(app.numPlugIns), app.getNthPlugInName(0, "
       "1)] + ''",
       ",,"},
      // The methods that only check their arguments show nothing and raise
      // nothing, privileged or not.
      {"[app.beginPriv(), app.execDialog(), app.trustedFunction(function () {}), app.newFDF(), "
       "app.openFDF('/x.fdf'), app.browseForDoc({bSave: true}), app.mailGetAddrs({cTo: 'a'}), "
       "app.beep(1)] + ''",
       ",,,,,,,"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(run(doc, c.script), c.expected) << c.script;
  EXPECT_TRUE(alerts.shown.empty());
}

// Tries newDoc outside an event, with a bad argument, with named sizes and with plain numbers,
// counting the open documents in between.
TEST_F(AppObject, NewDocNumbersItsDocumentsAndCapsTheirSize)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  YSDocumentController& docs = YSDocumentController::shared();
  EXPECT_EQ(run(doc, "try { app.newDoc() } catch (e) { e.message }"),
            "This method is not allowed in the current event.");
  EXPECT_EQ(console(doc, "try { app.newDoc('wide') } catch (e) { e.message }"),
            "An argument has the wrong type.");
  // Neither the refused call nor the one with a wrong type may leave a document behind; only the
  // opened file is there.
  ASSERT_EQ(docs.numDocs(), 1);
  // The width of 20000 is cut to 14400, and the height that was not given becomes 842 after
  // rounding. b[1] - b[3] is positive because the box lists left, top, right, bottom, as
  // "0,200,100,0" in the next case shows.
  EXPECT_EQ(console(doc, "var d = app.newDoc({nWidth: 20000}); var b = d.getPageBox('Media', 0); "
                         "[d.numPages, b[2] - b[0], Math.round(b[1] - b[3])] + ''"),
            "1,14400,842");
  EXPECT_EQ(console(doc, "app.newDoc(100, 200).getPageBox('Media', 0) + ''"), "0,200,100,0");
  ASSERT_EQ(docs.numDocs(), 3);
  // Index 0 is the file opened at the start, so the two new documents are at 1 and 2 in the order
  // they were made.
  const QString first = docs.document(1)->title();
  const QString second = docs.document(2)->title();
  ASSERT_TRUE(first.startsWith(QStringLiteral("JS_New File")));
  // The counter lives for the process: the second is one further on.
  EXPECT_EQ(second.mid(11).toInt(), first.mid(11).toInt() + 1);
  EXPECT_TRUE(docs.document(1)->isTemp());
}

// Goes from no document at all to a relative path, a missing file, a pipe and an unknown file
// system. The number of open documents and of alerts is checked along the way.
TEST_F(AppObject, OpenDocFindsRelativePathsAndOpensRegularFilesOnly)
{
  YSDocumentController& docs = YSDocumentController::shared();
  viewer_test::ScriptedAlerts alerts;
  // No document to be relative to: nothing happens.
  run(nullptr, "app.openDoc('a.pdf')");
  EXPECT_EQ(docs.numDocs(), 0);
  EXPECT_TRUE(alerts.shown.empty());
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  // Two pages, against one in a.pdf, so the page count shows that the right file was opened. It
  // lies beside a.pdf, which is what the relative path is resolved against.
  tessarin::test::makePdf(dir.filePath(QStringLiteral("b.pdf")).toStdString(), 2);
  run(doc, "app.openDoc('b.pdf')");
  ASSERT_EQ(docs.numDocs(), 2);
  EXPECT_EQ(DDDocGetNumPages(docs.document(1)->pdDoc()), 2);
  // A path where nothing is says so.
  run(doc, "app.openDoc({cPath: 'gone.pdf', oDoc: this})");
  // The alert names the full path, so the user sees where the relative name was looked for.
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_TRUE(alerts.shown[0].message.contains(dir.filePath(QStringLiteral("gone.pdf"))));
  // A pipe is never handed to the reader, which would wait on it for ever.
  const std::string fifo = dir.filePath(QStringLiteral("pipe.pdf")).toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  run(doc, ("app.openDoc('" + fifo + "')").c_str());
  EXPECT_EQ(docs.numDocs(), 2);
  // The one alert is still that of gone.pdf: the pipe is turned down silently, and a reader
  // waiting on it would have kept this line from being reached.
  EXPECT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(run(doc, "try { app.openDoc({cPath: 'b.pdf', cFS: 'FTP'}) } catch (e) { e.message }"),
            "The value cannot be read.");
}

// The file exists and is a regular one, but its contents are no PDF. The user then gets an open
// dialog, and the file chosen there is opened in its place.
TEST_F(AppObject, OpenDocOffersTheOpenDialogForAFileItCannotRead)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  YSDocumentController& docs = YSDocumentController::shared();
  QFile broken(dir.filePath(QStringLiteral("broken.pdf")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a document");
  broken.close();
  tessarin::test::makePdf(dir.filePath(QStringLiteral("good.pdf")).toStdString(), 3);
  viewer_test::ScriptedAlerts alerts;
  // Answers are laid in beforehand for any alerts on the way to the dialog; without them the test
  // would depend on a user pressing buttons.
  alerts.answers = {1, 1, 1};
  // The step below writes to this by reference while openDoc is still running, so it is declared
  // before the runner that holds the step.
  QString offered;
  tessarin::test::ScriptedModalRunner runner;
  runner.steps.push_back({QStringLiteral("QFileDialog"),
                          [&](QDialog& dialog) {
                            auto& files = static_cast<QFileDialog&>(dialog);
                            // Read before another file is selected, since it must hold what the
                            // dialog proposed by itself. value(0) gives an empty string if nothing
                            // is selected, so the later comparison fails cleanly.
                            offered = files.selectedFiles().value(0);
                            // A bare file name is taken relative to the dialog's folder, which
                            // also holds the broken file.
                            files.selectFile(QStringLiteral("good.pdf"));
                            dialog.accept();
                          },
                          0});
  run(doc, "app.openDoc('broken.pdf')");
  EXPECT_EQ(offered, dir.filePath(QStringLiteral("broken.pdf")));
  ASSERT_EQ(docs.numDocs(), 2);
  // Only good.pdf has three pages, so this tells the chosen file from the one first asked for.
  EXPECT_EQ(DDDocGetNumPages(docs.document(1)->pdDoc()), 3);
}

TEST_F(AppObject, ViewerSettingsAndHistoryNeedTheirTargets)
{
  // No active document: no view to move back or forward in.
  EXPECT_EQ(run(nullptr, "try { app.goBack() } catch (e) { e.message }"),
            "The document cannot be found.");
  // Preferences outlive the test, so both values are kept here and written back at the end.
  const intptr_t vertical = DVAppGetPreference(72);
  const intptr_t inPlace = DVAppGetPreference(61);
  // Assigning null to openInPlace changes nothing: the value stays true from the assignment before
  // it, which is why the second value read back is true.
  EXPECT_EQ(run(nullptr, "app.toolbarVertical = false; app.openInPlace = true; "
                         "app.openInPlace = null; [app.toolbarVertical, app.openInPlace] + ''"),
            "false,true");
  // The script's property and preference 72 are the same setting, so the viewer sees what the
  // script wrote.
  EXPECT_EQ(DVAppGetPreference(72), 0);
  DVAppSetPreference(72, vertical);
  DVAppSetPreference(61, inPlace);
}

// Drives the history through scripts on a real page view and watches the document's change
// notices, so a step that leads nowhere can be told from a real move.
TEST_F(AppObject, GoBackAndGoForwardWalkTheActiveDocumentsHistoryPostingEachMove)
{
  tessarin::test::makePdf(dir.filePath(QStringLiteral("five.pdf")).toStdString(), 5);
  YSDoc* doc = openFile(QStringLiteral("five.pdf"));
  ASSERT_NE(doc, nullptr);
  // goBack and goForward act on the active document, so the file just opened must be that one.
  ASSERT_EQ(DVAppGetActiveDoc(), doc->dvDoc());
  const DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  YSDocViewState* state = YSDocViewState::of(doc);
  // The starting place has to be in the history before the view moves, or there would be no entry
  // for goBack to return to.
  state->record(view);
  DVPageViewGoTo(view, 3);
  ASSERT_TRUE(state->canGoBack());
  // Declared before the subscription that writes to it, so it is destroyed after it.
  std::vector<int32_t> moves;
  const YSDocChangeSubscription watch =
      YSDocChanges::observe(doc->pdDoc(), [&](const YSDocChange& change) {
        // flags can combine several kinds of change; the others are passed over so that moves
        // lists view changes alone.
        if (change.flags & kYSDocView)
          moves.push_back(change.firstPage);
      });

  run(doc->pdDoc(), "app.goBack()");
  // Page numbers count from 0, so this is the first page, where the view stood before it went to
  // 3.
  EXPECT_EQ(DVPageViewGetCurPageNo(view), 0);
  run(doc->pdDoc(), "app.goBack()"); // nowhere to go: no move
  run(doc->pdDoc(), "app.goForward()");
  EXPECT_EQ(DVPageViewGetCurPageNo(view), 3);
  // Three calls but two entries: the second goBack found nothing earlier and posted no change.
  EXPECT_EQ(moves, (std::vector<int32_t>{0, 3}));
}

// The open procedure is a plain function with no context argument, so what it receives is
// collected here, outside the test.
std::vector<QUrl> gOpened;

bool recordURL(const QUrl& url)
{
  gOpened.push_back(url);
  // Reports the address as opened, though nothing outside the test is started.
  return true;
}

// Covers a document script, whose user is asked each time, the console, which is not asked, and an
// executable file, which is refused to both. gOpened holds what got through.
TEST_F(AppObject, LaunchURLAsksOutsideTheConsoleAndNeverRunsFiles)
{
  DDDoc doc = openDoc();
  ASSERT_NE(doc, nullptr);
  gOpened.clear();
  YuSetURLOpenProc(&recordURL);
  // Clears the procedure when the test is left by any path, so later tests do not go on writing to
  // gOpened.
  struct Restore {
    ~Restore() { YuSetURLOpenProc(nullptr); }
  } restore;
  viewer_test::ScriptedAlerts alerts;
  // A document script: the user is asked, and "no" opens nothing.
  alerts.answers = {2, 1};
  run(doc, "app.launchURL('https://example.org/a', true)");
  EXPECT_TRUE(gOpened.empty());
  ASSERT_EQ(alerts.shown.size(), 1u);
  // The question shows the address itself, so the user can judge what would be opened.
  EXPECT_TRUE(alerts.shown[0].message.contains(QStringLiteral("https://example.org/a")));
  // This call uses up the second answer, 1, which agrees. The first address was declined and is
  // absent, so this one is at index 0.
  run(doc, "app.launchURL('ftp://example.org/b')");
  ASSERT_EQ(gOpened.size(), 1u);
  EXPECT_EQ(gOpened[0].toString(), QStringLiteral("ftp://example.org/b"));
  // The console opens unasked.
  alerts.shown.clear();
  console(doc, "app.launchURL('https://example.org/c')");
  ASSERT_EQ(gOpened.size(), 2u);
  EXPECT_TRUE(alerts.shown.empty());
  // A file that would run is refused even from the console.
  const QString tool = dir.filePath(QStringLiteral("tool.sh"));
  QFile file(tool);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n");
  file.close();
  // The owner's execute permission marks the file as one that would run; a newly written file
  // normally lacks it.
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  const std::string script =
      "app.launchURL('" + QUrl::fromLocalFile(tool).toString().toStdString() + "')";
  console(doc, script.c_str());
  // The count is unchanged from the console's web address, so the file never got as far as the
  // open procedure.
  EXPECT_EQ(gOpened.size(), 2u);
  // Nothing to open, or a frame flag that is no boolean: nothing happens.
  alerts.shown.clear();
  // The earlier call passed true as its second argument and was accepted as far as the question.
  // Here null is given, and the whole call is dropped instead of the flag being ignored.
  run(doc, "app.launchURL(); app.launchURL('https://example.org/d', null)");
  EXPECT_EQ(gOpened.size(), 2u);
}

} // namespace
