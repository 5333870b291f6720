// End to end: the script engine plug-in loaded from a plug-ins folder, the
// classes registered at start-up, and documents opened on the real open
// path whose document-level scripts run in the Doc/Open event.
#include "Common/LocalizedString.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVOutsideTables.h"
#include "DVAPI/YSGlobalData.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "EScriptWatchdog.h"
#include "Fixtures.h"
#include "HFT/HFTInit.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSInfo.h"
#include "JavaScript/JSInit.h"
#include "Plugin/PluginHost.h"
#include "ScriptAppFixture.h"
#include "ScriptDocFixtures.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Builds small PDFs with scripts in their JavaScript name tree, opens them through the fixture and
// checks what the scripts left behind. A native method, reachable from scripts as
// recorder.record(), appends the running event as "type/name" to this shared list, so its length
// counts calls and its order shows which script ran when. The fixture empties the list and
// registers the class before a test opens a document. The later tests put endless and oversized
// scripts on the same path and check elapsed time, memory growth and the notes shown.
std::vector<std::string> gRecorded;

DUBool record(ESContext, ESObject, int32_t, ESValue*, ESValue*)
{
  ESEventRec event{};
  // The call can succeed for a document that has no event, so the type and name are tested too
  // before they are read as text.
  if (!JSEngine()->currentEvent(nullptr, &event) || !event.type || !event.name)
    gRecorded.push_back("no event");
  else
    gRecorded.push_back(std::string(DUTextGetEncoded(event.type, 2)) + "/" +
                        DUTextGetEncoded(event.name, 2));
  return 1;
}

class OpenScripts : public ScriptAppFixture {
protected:
  void SetUp() override
  {
    gRecorded.clear();
    ScriptAppFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone; without this check the
    // registration below would go on with an engine that may not be there.
    if (HasFatalFailure())
      return;
    JSCreateClass("Recorder", 0);
    JSAddMethod("Recorder", "record", 0, &record);
    const ESHFTView* es = JSEngine();
    es->createObject(es->globalContext(nullptr), DUAtomFromString("Recorder"), "recorder",
                     es->globalObject(), nullptr);
  }

  // Opens a one-page document whose document-level scripts are `count`
  // actions, each running `js`: an inline string, or a reference to the
  // stream `stream` when given.
  YSDoc* openScripts(const char* name, const std::string& js, int count,
                     const std::string& stream = {})
  {
    using script_test::ref;
    // The stream is added once and its reference goes into the one action text that is repeated,
    // so all `count` names share a single stream object. An inline `js` must bring its own PDF
    // string parentheses.
    const std::string pdf =
        script_test::onePagePdf([&](tessarin::test::PdfWriter& w, std::string&) {
          const std::string action = "<< /S /JavaScript /JS " +
                                     (stream.empty() ? js : ref(w.addStream("", stream))) + " >>";
          std::string names;
          // Starting at 1000 keeps the keys equally long and so in the ascending order a name tree
          // needs: 100 scripts give s1000 to s1099.
          for (int i = 0; i < count; ++i)
            names += "(s" + std::to_string(1000 + i) + ") " + action + " ";
          return "/Names << /JavaScript << /Names [" + names + "] >> >>";
        });
    tessarin::test::writeFileBytes(dir.filePath(name).toStdString(), pdf);
    return openFile(QString::fromUtf8(name));
  }

  static qsizetype notesCut(const viewer_test::ScriptedAlerts& alerts)
  {
    const QString cut = LocalizedString::Lookup(QStringLiteral("js_doc_scripts_cut"));
    return std::count_if(alerts.shown.begin(), alerts.shown.end(),
                         [&](const DVAlertRequest& r) { return r.message == cut; });
  }

  // Opens a one-page document whose document-level script is script.
  YSDoc* open(const char* name, const std::string& script)
  {
    // The script lands unchanged inside a PDF literal string, so the caller escapes parentheses,
    // as in record\\(\\), which the PDF reader turns back into record().
    tessarin::test::makePdf(dir.filePath(name).toStdString(), {tessarin::test::PageSpec{}},
                            "/Names << /JavaScript << /Names [(a) << /S /JavaScript /JS (" +
                                script + ") >>] >> >>");
    return openFile(QString::fromUtf8(name));
  }
};

TEST_F(OpenScripts, ADocumentScriptCallsARegisteredClassInTheOpenEvent)
{
  ASSERT_NE(open("a.pdf", "recorder.record\\(\\)"), nullptr);
  EXPECT_EQ(gRecorded, std::vector<std::string>{"Doc/Open"});
  // Outside the open event the document's script sees no event.
  ESValue result = 0;
  const ESHFTView* es = JSEngine();
  // Passing the document picks the engine its open script ran in.
  EXPECT_TRUE(es->runScript(YSDocumentController::shared().document(0)->pdDoc(),
                            "recorder.record(); 1", &result));
  EXPECT_EQ(gRecorded.back(), "no event");
}

TEST_F(OpenScripts, AnOpenScriptWritesItsDocumentsInfoThroughThis)
{
  tessarin::test::makePdf(dir.filePath("info.pdf").toStdString(), {tessarin::test::PageSpec{}},
                          "/Names << /JavaScript << /Names [(a) << /S /JavaScript /JS "
                          "(this.info.Title = this.numPages + \" pages\") >>] >> >>",
                          "/Title (Old) /Author (A) /Custom (C)");
  YSDoc* doc = openFile(QStringLiteral("info.pdf"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(GetInfoByKey(doc->pdDoc(), "Title"), "1 pages");
  EXPECT_TRUE(doc->isModified());
  // The info object carries every entry, its own and the others.
  ESValue result = 0;
  // The lower-case i.title must find the entry that the open script wrote as Title.
  ASSERT_TRUE(JSEngine()->runScript(
      doc->pdDoc(), "var i = this.info; [i.title, i.Author, i.Custom, this.external].join('|')",
      &result));
  DUText text = JSEngine()->valueToText(nullptr, result);
  EXPECT_STREQ(DUTextGetEncoded(text, 2), "1 pages|A|C|false");
  DUTextDestroy(text);
  // Reading the entries changes nothing.
  tessarin::test::makePdf(dir.filePath("read.pdf").toStdString(), {tessarin::test::PageSpec{}},
                          "/Names << /JavaScript << /Names [(a) << /S /JavaScript /JS "
                          "(var t = this.info.Title + this.info.Custom + this.title) >>] >> >>",
                          "/Title <FEFF00C4> /Custom (C)");
  YSDoc* read = openFile(QStringLiteral("read.pdf"));
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->isModified());
  // The title's hex string is a UTF-16 byte order mark followed by U+00C4, which is C3 84 in
  // UTF-8.
  EXPECT_EQ(GetInfoByKey(read->pdDoc(), "Title"), "\xC3\x84");
  // Closing asks nothing.
  DDDocClearFlags(doc->pdDoc(), DD_DOC_MODIFIED);
}

TEST_F(OpenScripts, ADocumentWhoseOpenScriptLoopsForeverStaysOpenAndUsable)
{
  DVAppSetPrefInt("JSPrefs", "TimeoutSeconds", 1);
  YSDoc* doc = open("loop.pdf", "while \\(true\\) {}");
  ASSERT_NE(doc, nullptr);
  ESValue result = 0;
  const ESHFTView* es = JSEngine();
  // Runs in the engine whose script was just interrupted, so an interrupt left pending would fail
  // it.
  ASSERT_TRUE(es->runScript(doc->pdDoc(), "recorder.record(); 6 * 7", &result));
  int32_t answer = 0;
  EXPECT_TRUE(es->valueToInt(nullptr, result, &answer));
  EXPECT_EQ(answer, 42);
  // Another document opens and runs its script as usual.
  ASSERT_NE(open("b.pdf", "recorder.record\\(\\)"), nullptr);
  // "no event" comes first because the direct run above happened outside the open event, before
  // b.pdf was opened.
  EXPECT_EQ(gRecorded, (std::vector<std::string>{"no event", "Doc/Open"}));
}

TEST_F(OpenScripts, EndlessOpenScriptsShareOneBudgetAndTheRestAreSkippedWithOneNote)
{
  DVAppSetPrefInt("JSPrefs", "TimeoutSeconds", 1);
  viewer_test::ScriptedAlerts alerts;
  QElapsedTimer timer;
  timer.start();
  // Eight scripts of one second each would take eight.
  ASSERT_NE(openScripts("endless.pdf", "(recorder.record(); while (true) {})", 8), nullptr);
  EXPECT_LT(timer.elapsed(), 4000);
  // One entry means the seven later scripts were never started, since each would record before it
  // loops.
  EXPECT_EQ(gRecorded, std::vector<std::string>{"Doc/Open"});
  EXPECT_EQ(notesCut(alerts), 1);
}

TEST_F(OpenScripts, OneLargeScriptNamedAHundredTimesIsDecodedOnceAndCutByTotalSize)
{
  // 8 MiB: the largest script that runs at all.
  std::string script = "recorder.record(); /*";
  // The 2 is the closing comment mark: 21 characters of opening text, 8388585 of filler and 2 at
  // the end make exactly 8388608 bytes.
  script += std::string((8 << 20) - script.size() - 2, 'x') + "*/";
  viewer_test::ScriptedAlerts alerts;
  const int64_t base = EScriptWatchdog::residentBytes();
  std::atomic<bool> done{false};
  std::atomic<int64_t> peak{0};
  // Samples resident memory while the open blocks this thread. Only the sampler writes the peak,
  // so its separate load and store lose no update.
  std::thread sampler([&] {
    while (!done) {
      peak = std::max<int64_t>(peak, EScriptWatchdog::residentBytes() - base);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  YSDoc* doc = openScripts("large.pdf", {}, 100, script);
  done = true;
  // Joined before the assertion below, which returns on failure; destroying a thread that is still
  // joinable would end the whole test program.
  sampler.join();
  ASSERT_NE(doc, nullptr);
  // A hundred separate 8 MiB copies would need 800 MiB, well above this limit.
  EXPECT_LT(peak, int64_t(300) << 20);
  EXPECT_GE(gRecorded.size(), 1u);
  // The exact number that fits is left open: at least one script must run and at least one must be
  // cut.
  EXPECT_LT(gRecorded.size(), 100u);
  EXPECT_EQ(notesCut(alerts), 1);
}

} // namespace
