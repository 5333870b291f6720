// GoToR and Launch actions on documents shown in frame windows: where the
// target opens, the zoom it inherits, missing files, one file under two
// spellings, and what a Launch asks before anything leaves the viewer.
#include "ActionTestBase.h"
#include "BuildinAction/RemoteAction.h"
#include "BuildinAction/YSActionTargetInfo.h"
#include "BuildinAction/YuDestination.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "UrlRecorder.h"

#include <folvane/folvane.h>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <deque>

#include <sys/stat.h>

using namespace action_test;
using tessarin::test::makePdf;
using tessarin::test::writeFileBytes;

namespace {

// Answers the viewer's questions from a script (Cancel when empty) and
// records them.
class Questions final : public DVAlertSink {
public:
  Questions() : previous_(DVInstallAlertSink(this)) {}
  ~Questions() override { DVInstallAlertSink(previous_); }
  int16_t runAlert(DVAlertRequest& request) override
  {
    asked << request.message;
    request.checkBoxChecked = tick;
    if (answers.empty())
      return 2;
    const int16_t answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<int16_t> answers;
  QStringList asked;
  bool tick = false;

private:
  DVAlertSink* previous_;
};

class RemoteAction : public ShownDocumentTest {
protected:
  void SetUp() override
  {
    ShownDocumentTest::SetUp();
    registerBuildinActions();
    openInPlace_ = DVAppGetPreference(kDVPrefOpenInPlace);
  }
  void TearDown() override
  {
    DVAppSetPreference(kDVPrefOpenInPlace, openInPlace_);
    DVAlertSetPref("ActLaunchAlert", 0);
    ShownDocumentTest::TearDown();
  }

  static DDAction goToR(YSDoc* doc, const std::string& file, int32_t page, int32_t newWindow,
                        DUFixed zoom = 0x10000)
  {
    YSGoToRInfo info;
    info.setFilename(QString::fromStdString(file));
    _t_DVDestInfo dest = YuNewDestInfo();
    dest.pageNum = page;
    dest.fitType = DUAtomFromString("XYZ");
    dest.zoom = zoom;
    info.setAvDestInfo(dest);
    info.setNewWindow(newWindow);
    DDAction action = DDActionNew(doc->getPDDoc(), DUAtomFromString("GoToR"));
    YuSetGoToRInfoToAction(DDActionGetDabObj(action), &info, doc->getPDDoc());
    // A link the file already had: leaving the document asks nothing.
    DDDocClearFlags(doc->getPDDoc(), DD_DOC_MODIFIED);
    return action;
  }

  static DDAction launch(YSDoc* doc, const char* file)
  {
    DDAction action = DDActionNew(doc->getPDDoc(), DUAtomFromString("Launch"));
    const DabDoc dab = DDDocGetDabDoc(doc->getPDDoc());
    DabDictPut(DDActionGetDabObj(action), DUAtomFromString("F"),
               DabNewString(dab, 0, file, int32_t(std::strlen(file))));
    return action;
  }

  // Deferred opens run on later turns of the run loop.
  static void runDeferred()
  {
    for (int i = 0; i < 50; ++i)
      QApplication::processEvents();
  }

  static int openCount() { return int(YSDocumentController::shared().documents().size()); }
  static bool isOpen(YSDoc* doc)
  {
    return YSDocumentController::shared().documents().contains(doc);
  }

private:
  intptr_t openInPlace_ = 0;
};

} // namespace

TEST_F(RemoteAction, NewWindowDecidesWhereTheTargetOpensAndThePreferenceDecidesWithoutIt)
{
  const std::string target = makePdf(folder() + "/target.pdf", 3);
  struct Case {
    const char* what;
    int32_t newWindow;
    intptr_t openInPlace;
    bool sameWindow;
  };
  const Case cases[] = {
      {"NewWindow true", kYSOpenInNewWindow, 1, false},
      {"NewWindow false", kYSOpenInSameWindow, 0, true},
      {"absent, open in place", kYSOpenInDefault, 1, true},
      {"absent, new window", kYSOpenInDefault, 0, false},
  };
  for (const Case& c : cases) {
    YSDoc* source = openShown(makePdf(folder() + "/source.pdf", 1));
    ASSERT_NE(source, nullptr) << c.what;
    DVAppSetPreference(kDVPrefOpenInPlace, c.openInPlace);
    const int before = openCount();
    DVDocPerformAction(source->dvDoc(), goToR(source, target, 1, c.newWindow));
    EXPECT_TRUE(isOpen(source)) << c.what << ": nothing happens inside the click";
    runDeferred();
    // In the same window the source's place shows the target.
    EXPECT_EQ(DVDocFromPathName(QString::fromStdString(folder() + "/source.pdf")) != nullptr,
              !c.sameWindow)
        << c.what;
    EXPECT_NE(DVDocFromPathName(QString::fromStdString(target)), nullptr) << c.what;
    EXPECT_EQ(openCount(), c.sameWindow ? before : before + 1) << c.what;
    for (YSDoc* doc : YSDocumentController::shared().documents())
      doc->close(true);
    settle();
  }
}

TEST_F(RemoteAction, ZoomZeroTakesTheSourceZoomAndOneFileOpensOnce)
{
  const std::string target = makePdf(folder() + "/target.pdf", 3);
  YSDoc* source = openShown(makePdf(folder() + "/source.pdf", 1));
  ASSERT_NE(source, nullptr);
  const DVPageView sourceView = DVDocGetPageView(source->dvDoc());
  DVPageViewZoomTo(sourceView, 0, 0x20000);
  settle();
  DVDocPerformAction(source->dvDoc(), goToR(source, target, 2, kYSOpenInNewWindow, 0));
  runDeferred();
  YSDoc* opened = YSDoc::fromDVDoc(DVDocFromPathName(QString::fromStdString(target)));
  ASSERT_NE(opened, nullptr);
  const DVPageView view = DVDocGetPageView(opened->dvDoc());
  EXPECT_EQ(DVPageViewGetPageNum(view), 2);
  EXPECT_EQ(DVPageViewGetZoom(view), DVPageViewGetZoom(sourceView));

  const int before = openCount();
  DVDocPerformAction(source->dvDoc(),
                     goToR(source, folder() + "/./target.pdf", 0, kYSOpenInNewWindow));
  runDeferred();
  EXPECT_EQ(openCount(), before);
}

TEST_F(RemoteAction, AMissingTargetFileIsReported)
{
  YSDoc* source = openShown(makePdf(folder() + "/source.pdf", 1));
  ASSERT_NE(source, nullptr);
  const std::string missing = folder() + "/gone.pdf";
  const int before = openCount();
  DVDocPerformAction(source->dvDoc(), goToR(source, missing, 0, kYSOpenInNewWindow));
  runDeferred();
  EXPECT_EQ(openCount(), before);
  ASSERT_FALSE(alerts.messages.isEmpty());
  EXPECT_EQ(
      alerts.messages.last(),
      QStringLiteral("The file \"%1\" could not be opened.").arg(QString::fromStdString(missing)));
}

TEST_F(RemoteAction, AFifoOrDeviceTargetIsRefusedWithoutWaiting)
{
  UrlRecorder recorder;
  YSDoc* source = openShown(makePdf(folder() + "/source.pdf", 1));
  ASSERT_NE(source, nullptr);
  const std::string fifo = folder() + "/pipe.pdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int before = openCount();
  Questions questions;
  for (const std::string& target : {fifo, std::string("/dev/zero")}) {
    alerts.messages.clear();
    DVDocPerformAction(source->dvDoc(), goToR(source, target, 0, kYSOpenInNewWindow));
    runDeferred();
    questions.answers = {1};
    DVDocPerformAction(source->dvDoc(), launch(source, target.c_str()));
    runDeferred();
    EXPECT_EQ(openCount(), before) << target;
    ASSERT_EQ(alerts.messages.size(), 2) << target;
    for (const QString& message : alerts.messages)
      EXPECT_EQ(message, QStringLiteral("The file \"%1\" could not be opened.")
                             .arg(QString::fromStdString(target)))
          << target;
  }
  EXPECT_TRUE(questions.asked.isEmpty());
  EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST_F(RemoteAction, LaunchAsksWithTheAbsolutePathAndOpensOnlyAfterOK)
{
  UrlRecorder recorder;
  YSDoc* source = openShown(makePdf(folder() + "/source.pdf", 1));
  ASSERT_NE(source, nullptr);
  const QString notes =
      QDir(QString::fromStdString(folder())).filePath(QStringLiteral("notes.txt"));
  writeFileBytes(notes.toStdString(), "text");

  Questions questions;
  questions.answers = {2};
  DVDocPerformAction(source->dvDoc(), launch(source, "notes.txt"));
  runDeferred();
  EXPECT_EQ(questions.asked.size(), 1);
  EXPECT_TRUE(recorder.opened.isEmpty()) << "Cancel opens nothing";

  questions.asked.clear();
  questions.answers = {1};
  DVDocPerformAction(source->dvDoc(), launch(source, "notes.txt"));
  runDeferred();
  ASSERT_EQ(questions.asked.size(), 1);
  EXPECT_TRUE(questions.asked[0].contains(notes)) << questions.asked[0].toStdString();
  ASSERT_EQ(recorder.opened.size(), 1);
  EXPECT_EQ(recorder.opened[0].toLocalFile(), notes);
}

TEST_F(RemoteAction, LaunchRefusesProgramsScriptsAndDesktopEntries)
{
  UrlRecorder recorder;
  YSDoc* source = openShown(makePdf(folder() + "/source.pdf", 1));
  ASSERT_NE(source, nullptr);
  const QDir dir(QString::fromStdString(folder()));
  writeFileBytes(dir.filePath(QStringLiteral("tool")).toStdString(), "\x7f"
                                                                     "ELF");
  QFile::setPermissions(dir.filePath(QStringLiteral("tool")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  writeFileBytes(dir.filePath(QStringLiteral("run.sh")).toStdString(), "#!/bin/sh\necho hi\n");
  writeFileBytes(dir.filePath(QStringLiteral("app.desktop")).toStdString(),
                 "[Desktop Entry]\nExec=true\n");
  Questions questions;
  for (const char* file : {"tool", "run.sh", "app.desktop"}) {
    alerts.messages.clear();
    questions.answers = {1};
    DVDocPerformAction(source->dvDoc(), launch(source, file));
    runDeferred();
    ASSERT_EQ(alerts.messages.size(), 1) << file;
    EXPECT_EQ(alerts.messages[0],
              YSLocalizedFormat("error_open_file_no_permission", {QString::fromLatin1(file)}))
        << file;
    EXPECT_TRUE(alerts.messages[0].contains(QString::fromLatin1(file))) << file;
  }
  EXPECT_TRUE(questions.asked.isEmpty()) << "refused before anything is asked";
  EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST_F(RemoteAction, DetailsNameTheFileButNeverTheEmbeddedOne)
{
  YSDoc* source = openShown(makePdf(folder() + "/source.pdf", 1));
  ASSERT_NE(source, nullptr);
  const std::string target = makePdf(folder() + "/target.pdf", 3);
  auto lines = [](void (*details)(void*, DVDoc, DDAction, DUCab), DVDoc doc, DDAction action) {
    DUCab cab = DUCabNew();
    details(nullptr, doc, action, cab);
    QStringList found;
    for (const char* key : {"0", "1", "2"}) {
      if (DUCabKnown(cab, key))
        found << NSStringFromASText(DUCabGetText(cab, key));
    }
    DUCabDestroy(cab);
    return found;
  };
  const QStringList remote =
      lines(&GotoRGetDetails, source->dvDoc(), goToR(source, target, 1, kYSOpenInNewWindow));
  ASSERT_EQ(remote.size(), 3);
  EXPECT_TRUE(remote[0].contains(QStringLiteral("target.pdf")));
  EXPECT_EQ(remote[1], QStringLiteral("Page: 2"));

  DDAction embedded = DDActionNew(source->getPDDoc(), DUAtomFromString("GoToE"));
  const QStringList inside = lines(&GotoEGetDetails, source->dvDoc(), embedded);
  ASSERT_FALSE(inside.isEmpty());
  EXPECT_EQ(inside[0], QStringLiteral("File: a PDF attachment"));
}

TEST_F(RemoteAction, AMissingLaunchFileIsReportedOnlyWithoutParameters)
{
  YSDoc* source = openShown(makePdf(folder() + "/source.pdf", 1));
  ASSERT_NE(source, nullptr);
  const QString missing =
      QDir(QString::fromStdString(folder())).filePath(QStringLiteral("gone.txt"));
  Questions questions;
  alerts.messages.clear();
  DVDocPerformAction(source->dvDoc(), launch(source, "gone.txt"));
  runDeferred();
  EXPECT_EQ(alerts.messages, QStringList{YSLocalizedFormat("error_open_file_failure", {missing})});

  alerts.messages.clear();
  DDAction withParams = DDActionNew(source->getPDDoc(), DUAtomFromString("Launch"));
  const DabDoc dab = DDDocGetDabDoc(source->getPDDoc());
  DabObj win = DabNewDict(dab, 0, 2);
  const QByteArray file = missing.toUtf8();
  DabDictPut(win, DUAtomFromString("F"),
             DabNewString(dab, 0, file.constData(), int32_t(file.size())));
  DabDictPut(win, DUAtomFromString("P"), DabNewString(dab, 0, "-x", 2));
  DabDictPut(DDActionGetDabObj(withParams), DUAtomFromString("Win"), win);
  DVDocPerformAction(source->dvDoc(), withParams);
  runDeferred();
  EXPECT_TRUE(alerts.messages.isEmpty());
  EXPECT_TRUE(questions.asked.isEmpty());
}

TEST_F(RemoteAction, TheLaunchWarningIsRememberedOnlyWhenTickedAndAnsweredOK)
{
  YSDoc* source = openShown(makePdf(folder() + "/source.pdf", 1));
  ASSERT_NE(source, nullptr);
  makePdf(folder() + "/other.pdf", 2);
  DVAppSetPreference(kDVPrefOpenInPlace, 0);
  Questions questions;
  questions.tick = true;
  struct Step {
    int16_t answer; // 0: not asked
    bool opens;
  };
  // Ticked and cancelled: asked again; ticked and OK: not asked after.
  const Step steps[] = {{2, false}, {1, true}, {0, true}};
  for (const Step& step : steps) {
    questions.asked.clear();
    questions.answers.clear();
    if (step.answer)
      questions.answers = {step.answer};
    const auto shown = YSDocumentController::shared().documents();
    for (YSDoc* doc : shown)
      if (doc != source)
        DVDocClose(doc->dvDoc(), 1);
    settle();
    DVDocPerformAction(source->dvDoc(), launch(source, "other.pdf"));
    runDeferred();
    EXPECT_EQ(questions.asked.size(), step.answer ? 1 : 0) << step.answer;
    EXPECT_EQ(openCount(), step.opens ? 2 : 1) << step.answer;
  }
}
