// Quitting tells the application will quit once, before any document
// closes, and the print job left by a request goes with it.
#include "AppDelegate.h"
#include "DVAPI/DVApp.h"
#include "FrameFakes.h"
#include "Print/CYPDFPrint.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameViewController.h"

#include <folvane/hft.h>
#include <folvane/notify.h>

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives the two quit calls of AppDelegate and checks what is told, how often and in what order.
// SetUp registers willQuit with log as its data and gives the same log to two fake documents in
// one frame, so the notification and the closes land in one list in the order they happen.
// quitSteps then reduces that list to those two kinds of entry.
class QuitNotification : public testing::Test {
protected:
  void SetUp() override
  {
    DVAppRegisterNotification(NTF_AppWillQuit, gExtensionID, proc(), &log);
    frame = YSFrameController::create();
    frame->showWindow();
    client = frame->frameViewController()->clientViewController();
    for (const char* name : {"D0", "D1"}) {
      docs.push_back(std::make_unique<frame_test::FakeDoc>(QString::fromLatin1(name), &log));
      docs.back()->client = client;
      client->showWithDoc(docs.back().get());
    }
    // Entries made while the documents were being shown must not count as quit steps.
    log.clear();
  }

  void TearDown() override
  {
    DVAppUnregisterNotification(NTF_AppWillQuit, gExtensionID, proc(), &log);
    FreePDFPrintInstance();
    delete frame->window();
    // The fixture's members go after TearDown, so deferred deletions run here, while the fake
    // documents still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static void willQuit(void* log) { static_cast<QStringList*>(log)->append("will quit"); }
  static void* proc() { return reinterpret_cast<void*>(&willQuit); }

  // The notification and the closes, in order; activations left out.
  QStringList quitSteps() const
  {
    QStringList steps = log;
    steps.removeIf([](const QString& s) { return s != "will quit" && !s.startsWith("close "); });
    return steps;
  }

  QStringList log;
  frame_test::FakeRegistry registry;
  std::vector<std::unique_ptr<frame_test::FakeDoc>> docs;
  YSFrameController* frame = nullptr;
  YSClientViewController* client = nullptr;
  AppDelegate delegate;
};

TEST_F(QuitNotification, IsPostedOnceBeforeTheDocumentsCloseAndEndsThePrintJob)
{
  ASSERT_NE(GetPDFPrintInstance(), nullptr);
  ASSERT_TRUE(delegate.applicationShouldTerminate());
  // The documents close in the reverse of the order in which they were shown.
  EXPECT_EQ(quitSteps(), (QStringList{"will quit", "close D1", "close D0"}));
  EXPECT_EQ(PDFPrintInstance(), nullptr) << "the job's will-quit handler freed it";

  delegate.applicationWillTerminate();
  EXPECT_EQ(log.count("will quit"), 1) << "one quit, one notification";
}

TEST_F(QuitNotification, EachQuitAttemptIsToldAndAQuitWithoutAskingIsToo)
{
  docs[0]->refuseClose = true;
  EXPECT_FALSE(delegate.applicationShouldTerminate());
  // D1 closes before D0 refuses, so the refused quit leaves only D0 open.
  EXPECT_EQ(quitSteps(), (QStringList{"will quit", "close D1", "close D0"}));

  docs[0]->refuseClose = false;
  log.clear();
  EXPECT_TRUE(delegate.applicationShouldTerminate());
  // D1 went in the first attempt, hence a single close; the new attempt is told again.
  EXPECT_EQ(quitSteps(), (QStringList{"will quit", "close D0"}));

  // The session ends the program without asking: told all the same.
  AppDelegate other;
  log.clear();
  // A second delegate is needed, as the first has already told of its accepted quit and would stay
  // silent.
  other.applicationWillTerminate();
  EXPECT_EQ(quitSteps(), QStringList{"will quit"});
}

} // namespace
