// Save As PDF/A over the recording runtime: the order of the runtime's
// calls, progress, accepted recognition results, cancelling, failures, an
// open destination and the trace switches.
#include "BuildinConversion/PDFAConversion.h"
#include "DVAPI/DVConversion.h"
#include "DVAPI/YSGlobalData.h"
#include "Document/YSOpenOtherWithoutSave.h"
#include "FakeQrsk.h"
#include "PDFATestSupport.h"

#include "AppFakes.h"
#include "DocApiFakes.h"
#include "Fixtures.h"

#include "Common/StringConv.h"
#include "DocInfo/YuDocInfo.h"
#include "xmp/YAdditionalDataMgr.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using pdfa_test::RecordedAlerts;
using pdfa_test::RecordingMonitor;
using pdfa_test::Resources;
using tessarin::test::makePdf;

// The full log of a successful one-page run, in order. The four calls from kRecLoadImg to
// RecInsertPage are the ones made per page. The end mirrors the start: the image file closes
// before the document, and RecQuitPlus comes before kRecQuit.
const std::vector<std::string> kOnePageCalls = {"kRecInitU8",
                                                "RecInitPlusU8",
                                                "RecCreateDocU8",
                                                "kRecOpenImgFileU8",
                                                "kRecGetImgFilePageCount",
                                                "kRecLoadImg",
                                                "kRecPreprocessImg",
                                                "kRecRecognizeU8",
                                                "RecInsertPage",
                                                "RecSetOutputFormatU8",
                                                "kRecSetIntSettingU8",
                                                "RecConvert2DocU8",
                                                "kRecCloseImgFile",
                                                "RecCloseDoc",
                                                "RecQuitPlus",
                                                "kRecQuit"};

// Gives each test a one-page source, a destination that does not exist yet, both trace switches
// off and recorded alerts. Members are destroyed in reverse order, so the earlier alert sinks and
// the resource folder setting are put back before the temporary folder holding the PDFs is
// removed.
class PDFAHandler : public testing::Test {
protected:
  void SetUp() override
  {
    // The runtime's state is shared by the whole process, so it is cleared before the test as well
    // as after it.
    fake_qrsk::reset();
    source = dir.filePath(QStringLiteral("source.pdf"));
    destination = dir.filePath(QStringLiteral("result.pdf"));
    makePdf(source.toStdString(), 1);
  }
  void TearDown() override { fake_qrsk::reset(); }

  // Reads source and destination at the time of the call, so a test can change either one between
  // saves. Without a monitor the conversion gets a null pointer and must run without reporting
  // progress.
  bool save(const RecordingMonitor* monitor = nullptr)
  {
    return Mirot_SaveAsPDFA(source.toUtf8().constData(), destination.toUtf8().constData(),
                            monitor ? monitor->get() : nullptr);
  }
  // Everything the runtime gave was given back, and it was shut down once.
  void expectCleanEnd()
  {
    const fake_qrsk::State& s = fake_qrsk::state();
    EXPECT_EQ(s.liveDocs, 0);
    EXPECT_EQ(s.liveFiles, 0);
    EXPECT_EQ(s.loosePages, 0);
    EXPECT_EQ(fake_qrsk::count("RecQuitPlus"), 1);
    EXPECT_EQ(fake_qrsk::count("kRecQuit"), 1);
  }

  QTemporaryDir dir;
  QString source, destination;
  Resources resources;
  RecordedAlerts alerts;
};

TEST_F(PDFAHandler, ReportsProgressPerPageAndWritesTheDestination)
{
  // The pages share the span from 10 to 80 equally, with fractions dropped. For four pages the
  // steps are 10 + 70 * 1 / 4 = 27, then 45, 62 and 80. One page goes straight from 10 to 80, and
  // 100 follows at the end.
  const struct {
    int pages;
    std::vector<int32_t> progress;
  } cases[] = {{1, {0, 5, 10, 80, 100}}, {4, {0, 5, 10, 27, 45, 62, 80, 100}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pages);
    fake_qrsk::reset();
    // Without this the file left by the previous case would satisfy the existence check even if
    // nothing had been written.
    QFile::remove(destination);
    fake_qrsk::state().pageCount = c.pages;
    RecordingMonitor monitor;
    EXPECT_TRUE(save(&monitor));
    EXPECT_EQ(monitor.values, c.progress);
    EXPECT_EQ(monitor.duration, 100);
    EXPECT_EQ(monitor.begins, 1);
    EXPECT_EQ(monitor.ends, 1);
    EXPECT_EQ(fake_qrsk::count("RecInsertPage"), c.pages);
    EXPECT_TRUE(QFileInfo::exists(destination));
    expectCleanEnd();
  }
  EXPECT_TRUE(alerts.messages.isEmpty()) << alerts.messages.join(QLatin1Char('\n')).toStdString();

  // A run without a monitor on a fresh state, whose page count is 1 by default, so the log can be
  // compared call by call.
  fake_qrsk::reset();
  QFile::remove(destination);
  EXPECT_TRUE(save());
  EXPECT_EQ(fake_qrsk::state().calls, kOnePageCalls);
  // The runtime writes beside the destination, never to it.
  EXPECT_NE(fake_qrsk::state().output, destination.toStdString());
  // The working file lies in the destination's own folder, under another name.
  EXPECT_EQ(QFileInfo(QString::fromStdString(fake_qrsk::state().output)).absolutePath(),
            QFileInfo(destination).absolutePath());
}

TEST_F(PDFAHandler, RecognitionWarningsStillInsertThePageOtherResultsFail)
{
  // Three specific results count as warnings and the page is kept. A neighbouring value such as
  // 0x4C906 is still a failure, so acceptance goes by exact value and not by range.
  const struct {
    RECERR result;
    bool accepted;
  } cases[] = {{0x4C902, true},
               {0x4C905, true},
               {static_cast<RECERR>(0x8004C904), true},
               {0x4C906, false},
               {API_FILE_ERR, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    fake_qrsk::reset();
    QFile::remove(destination);
    alerts.messages.clear();
    fake_qrsk::state().pageCount = 2;
    // Only page 1 gets the result; page 2 succeeds by default. An accepted result therefore leads
    // to two inserted pages. A refused one ends the run at page 1, which is freed and not
    // inserted, and page 2 is never loaded.
    fake_qrsk::state().recognizeResults[1] = c.result;
    EXPECT_EQ(save(), c.accepted);
    EXPECT_EQ(fake_qrsk::count("RecInsertPage"), c.accepted ? 2 : 0);
    EXPECT_EQ(fake_qrsk::count("kRecFreeImg"), c.accepted ? 0 : 1);
    EXPECT_EQ(QFileInfo::exists(destination), c.accepted);
    EXPECT_EQ(alerts.messages,
              c.accepted ? QStringList() : QStringList{QStringLiteral("IDS_SAVE_PDFA_ERROR")});
    expectCleanEnd();
  }
}

// A cancel or a failed write leaves the file the user chose to replace as
// it was, and no file where there was none.
TEST_F(PDFAHandler, CancelOrFailedWriteKeepsTheDestinationAsItWas)
{
  // Both ways of failing are tried with and without a file already at the destination.
  const struct {
    bool cancel;
    bool existing;
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cancel " << c.cancel << " existing " << c.existing);
    fake_qrsk::reset();
    alerts.messages.clear();
    QFile::remove(destination);
    if (c.existing)
      tessarin::test::writeFileBytes(destination.toStdString(), "old contents");
    fake_qrsk::state().pageCount = 4;
    RecordingMonitor monitor;
    if (c.cancel)
      monitor.cancelAt = [](int32_t value) { return value == 45; }; // after page 2
    else
      fake_qrsk::state().convertResult = API_CONVERT_ERR;
    EXPECT_FALSE(save(&monitor));
    // Progress reaches 45 after the second of four pages, 10 + 70 * 2 / 4, so cancelling there
    // prevents the third load. A failing conversion comes later, when all four pages have been
    // loaded.
    EXPECT_EQ(fake_qrsk::count("kRecLoadImg"), c.cancel ? 2 : 4);
    EXPECT_EQ(fake_qrsk::count("RecCloseDoc"), 1);
    EXPECT_EQ(fake_qrsk::count("kRecCloseImgFile"), 1);
    EXPECT_EQ(monitor.ends, 1);
    expectCleanEnd();
    // A cancelled save shows the same message as a failed one.
    EXPECT_EQ(alerts.messages, QStringList{QStringLiteral("IDS_SAVE_PDFA_ERROR")});
    if (c.existing)
      EXPECT_EQ(tessarin::test::readFileBytes(destination.toStdString()), "old contents");
    else
      EXPECT_FALSE(QFileInfo::exists(destination));
    // Counts what is left in the folder: the source, plus the old destination if there was one.
    // Hidden files are included, so a leftover working file would be noticed even if its name
    // began with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), c.existing ? 2 : 1);
  }
}

TEST_F(PDFAHandler, EngineThatDoesNotStartIsShutDownAsFarAsItStarted)
{
  // If the first start-up call fails there is nothing to shut down. If only the second fails, the
  // first must be undone with kRecQuit, while RecQuitPlus must not be called because its
  // counterpart never succeeded.
  const struct {
    RECERR init, initPlus;
    int quits;
  } cases[] = {{API_INIT_ERR, REC_OK, 0}, {REC_OK, API_INIT_ERR, 1}};
  for (const auto& c : cases) {
    fake_qrsk::reset();
    alerts.messages.clear();
    fake_qrsk::state().initResult = c.init;
    fake_qrsk::state().initPlusResult = c.initPlus;
    RecordingMonitor monitor;
    EXPECT_FALSE(save(&monitor));
    EXPECT_EQ(fake_qrsk::count("kRecQuit"), c.quits);
    EXPECT_EQ(fake_qrsk::count("RecQuitPlus"), 0);
    EXPECT_EQ(fake_qrsk::count("RecCreateDocU8"), 0);
    // Progress stops at its first value, 0, but the operation is still ended, so the monitor is
    // not left open by an early failure.
    EXPECT_EQ(monitor.values, std::vector<int32_t>{0});
    EXPECT_EQ(monitor.ends, 1);
    EXPECT_EQ(alerts.messages, QStringList{QStringLiteral("IDS_SAVE_PDFA_ERROR")});
  }
}

TEST_F(PDFAHandler, MissingPathsFailSilentlyAndAnUnwritableSourceWithAMessage)
{
  // A null source and an empty destination are both turned down without an alert or a crash.
  EXPECT_FALSE(Mirot_SaveAsPDFA(nullptr, "/tmp/x.pdf", nullptr));
  EXPECT_FALSE(Mirot_SaveAsPDFA(source.toUtf8().constData(), "", nullptr));
  EXPECT_TRUE(alerts.messages.isEmpty());
  QFile::setPermissions(source, QFile::ReadOwner);
  // An account such as root can write to the file whatever its mode says, so the case can't be set
  // up there and is skipped.
  if (QFileInfo(source).isWritable())
    GTEST_SKIP() << "running with rights that ignore file modes";
  EXPECT_FALSE(save());
  EXPECT_EQ(alerts.messages, QStringList{QStringLiteral("IDS_SAVE_PDFA_ERROR")});
  // The empty log shows that the source is refused before the runtime is touched.
  EXPECT_TRUE(fake_qrsk::state().calls.empty());
}

// The file of an open document is refused however the destination spells
// it, before the runtime starts.
TEST_F(PDFAHandler, DestinationThatIsAnOpenDocumentsFileIsRefused)
{
  const QString open = dir.filePath(QStringLiteral("open.pdf"));
  makePdf(open.toStdString(), 1);
  // A second name for the same file, so comparing path strings alone would not recognise it as the
  // open document.
  ASSERT_TRUE(QFile::link(open, dir.filePath(QStringLiteral("link.pdf"))));
  DDDoc pd = tessarin::test::openDoc(open.toStdString());
  ASSERT_NE(pd, nullptr);
  // The frame list points to the frame, and the frame to the document. All of them are locals of
  // the test, so they stay alive for every save below.
  viewer_test::FakeDocument document;
  document.pd = pd;
  document.path = open;
  viewer_test::FakeFrame frame;
  frame.tabs = {DVDocFromImpl(&document)};
  viewer_test::FakeFrameList frames;
  frames.list = {&frame};

  const QString spellings[] = {open, dir.path() + QStringLiteral("/./open.pdf"),
                               dir.filePath(QStringLiteral("link.pdf"))};
  for (const QString& spelling : spellings) {
    SCOPED_TRACE(spelling.toStdString());
    alerts.messages.clear();
    fake_qrsk::reset();
    destination = spelling;
    EXPECT_FALSE(save());
    EXPECT_EQ(alerts.messages, QStringList{QStringLiteral("IDS_FILE_PDFASAVE_EXIST")});
    EXPECT_TRUE(fake_qrsk::state().calls.empty());
  }
  // The counterpart: with the same document still open, another destination in the same folder is
  // accepted. The refusals above thus depend on the file and not on a document being open.
  alerts.messages.clear();
  destination = dir.filePath(QStringLiteral("other.pdf"));
  EXPECT_TRUE(save());
  EXPECT_TRUE(alerts.messages.isEmpty());
  DDDocClose(pd);
}

TEST_F(PDFAHandler, TraceSwitchesShowStartAndEndTextsOnlyAtOne)
{
  fake_qrsk::state().pageCount = 1;
  // Only the value 1 turns a trace on; 2 counts as off.
  resources.setSwitches(2, 2);
  EXPECT_TRUE(save());
  EXPECT_TRUE(alerts.messages.isEmpty());

  // One Start per wrapped call: all but the start and shut-down calls.
  fake_qrsk::reset();
  QFile::remove(destination);
  resources.setSwitches(1, 0);
  EXPECT_TRUE(save());
  // The log has 16 calls. Leaving out the two start-up and two shut-down calls gives 12 messages.
  ASSERT_EQ(alerts.messages.size(), static_cast<qsizetype>(kOnePageCalls.size() - 4));
  for (const QString& message : alerts.messages)
    EXPECT_TRUE(message.startsWith(QStringLiteral("Start "))) << message.toStdString();
  // The text uses the function's name without the U8 ending, and an empty document path shows as
  // nothing after the equals sign.
  EXPECT_EQ(alerts.messages[0], QStringLiteral("Start RecCreateDoc sid=0 pDocFile= mode=0"));

  fake_qrsk::reset();
  QFile::remove(destination);
  alerts.messages.clear();
  resources.setSwitches(0, 1);
  // A failing recognition makes the returned value visible in the end text, and shows that end
  // texts also appear for calls that fail.
  fake_qrsk::state().recognizeResults[1] = API_FILE_ERR;
  EXPECT_FALSE(save());
  ASSERT_FALSE(alerts.messages.isEmpty());
  const QString created = alerts.messages[0];
  // The handle's address differs from run to run, so the comparison stops after its 0x prefix.
  EXPECT_TRUE(
      created.startsWith(QStringLiteral("End RecCreateDoc sid=0 pDocFile= mode=0 phDoc=0x")))
      << created.toStdString();
  const QStringList recognised = alerts.messages.filter(QStringLiteral("End kRecRecognize "));
  ASSERT_EQ(recognised.size(), 1);
  EXPECT_TRUE(recognised[0].endsWith(QStringLiteral(" pFilename=(null) ret=") +
                                     QString::number(API_FILE_ERR)))
      << recognised[0].toStdString();
  // The error message comes after the end texts of the closing calls, so it is shown once the
  // image file and the document have been closed.
  EXPECT_EQ(alerts.messages.last(), QStringLiteral("IDS_SAVE_PDFA_ERROR"));
}

TEST_F(PDFAHandler, HandlerIsRegisteredOnceAndItsConversionReplacesTheDocument)
{
  // Drops handlers registered earlier in the process, so that the index checked below can be 0.
  YSGlobalData::destroySharedForTesting();
  // Registering twice must leave a single entry: the handler is found at index 0 and index 1 is
  // empty.
  InitToPDFAHandler();
  InitToPDFAHandler();
  ASSERT_EQ(DVGetPDFHandlerIndex("com.ynok.quarnel.pdfa"), 0);
  EXPECT_EQ(DVGetFromPDFHandler(1), nullptr);
  DVConversionFromPDFHandler handler = DVGetFromPDFHandler(0);
  EXPECT_EQ(handler->common.size, 368u);
  EXPECT_EQ(handler->common.priority, 100);
  EXPECT_EQ(handler->common.numFileFilters, 1);
  EXPECT_STREQ(handler->common.fileFilters[0].extension, "pdf");
  EXPECT_EQ(NSStringFromASText(handler->common.title), QStringLiteral("PDF/A"));
  EXPECT_EQ(handler->common.ShowSettingsDialog, nullptr);
  EXPECT_EQ(handler->common.GetDefaultSettings, nullptr);

  // Replaces the source made in SetUp with one that has a title, which can be looked for in the
  // result.
  makePdf(source.toStdString(), {tessarin::test::PageSpec{}}, "", "/Title (Quarterly)");
  DDDoc pd = tessarin::test::openDoc(source.toStdString());
  ASSERT_NE(pd, nullptr);
  // The flag is shared by the process. Clearing it first means that the 1 read after the
  // conversion was set by the conversion, and it is cleared again so later tests do not inherit
  // it.
  setOpenOtherWithoutSave(0);
  alerts.messages.clear();
  DUPathName target = ASPathNameFromString(destination);
  EXPECT_EQ(DVConversionConvertFromPDFWithHandler(handler, nullptr, 0, pd, target,
                                                  DUGetDefaultFileSys(), nullptr),
            1);
  // The result replacing the document is the answer; no note on top.
  EXPECT_TRUE(alerts.messages.isEmpty()) << alerts.messages.join(QLatin1Char('\n')).toStdString();
  DUFileSysReleasePath(nullptr, target);
  // As the application's did-close handler does: a later document may get
  // the same handle.
  YAdditionalDataMgr::sharedInstance().resetXmpData(pd);
  DDDocClose(pd);
  EXPECT_EQ(openOtherWithoutSave(), 1);
  setOpenOtherWithoutSave(0);
  DDDoc result = tessarin::test::openDoc(destination.toStdString());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(YuPDDocGetInfo(result, "Title"), QStringLiteral("Quarterly"));
  DDDocClose(result);
  // Removes the registered handler again, so tests that run later in this process start without
  // it.
  YSGlobalData::destroySharedForTesting();
}

} // namespace
