/*
 * Runs each document test between a set-up that installs the document registry, the window side,
 * the did-open callback and recording hooks, and a tear-down that closes the documents and takes
 * all of this away again. The engine calls back into a plain function, which reaches the running
 * fixture through a file-level pointer. Alerts pass through a sink that remembers the one it
 * replaced and puts it back when destroyed. Files are opened by path through the viewer API, and
 * the resulting document is looked up from the viewer's handle.
 */
#include "DocumentTestSupport.h"

#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <QCoreApplication>

namespace document_test {

namespace {

DocumentTest* gCurrent = nullptr;

void recordDidOpen(DVDoc doc, int32_t error, void*)
{
  // The callback is registered with null client data, so this pointer is its only way to the
  // fixture; it is null outside a running test.
  if (gCurrent)
    gCurrent->didOpenSeen(doc, error);
}

} // namespace

ScriptedAlerts::ScriptedAlerts() : previous_(InstallAlertSink(this)) {}

ScriptedAlerts::~ScriptedAlerts()
{
  InstallAlertSink(previous_);
}

void ScriptedAlerts::alertNote(const char* message)
{
  messages << QString::fromUtf8(message ? message : "");
  if (previous_)
    previous_->alertNote(message);
}

bool ScriptedAlerts::alertConfirm(const char* message)
{
  messages << QString::fromUtf8(message ? message : "");
  // With no scripted answer the previous sink decides, and without such a sink the answer is no.
  if (confirms.empty())
    return previous_ && previous_->alertConfirm(message);
  const bool answer = confirms.front();
  confirms.pop_front();
  return answer;
}

int16_t ScriptedAlerts::alert(int32_t iconType, const char* message, const char*, const char*,
                              const char*, int32_t)
{
  messages << QString::fromUtf8(message ? message : "");
  icons.push_back(iconType);
  // Unlike notes, alerts are not passed on to the previous sink.
  if (buttons.empty())
    return 3;
  const int16_t answer = buttons.front();
  buttons.pop_front();
  return answer;
}

void editFile(const std::string& path, const std::function<void(DDDoc, DabDoc, DabObj)>& edit)
{
  DDDoc pd = tessarin::test::openDoc(path);
  // A failed assertion leaves only this function: the edit is skipped, but the calling test goes
  // on.
  ASSERT_NE(pd, nullptr);
  DabDoc dab = DDDocGetDabDoc(pd);
  edit(pd, dab, DabDocGetRoot(dab));
  DDDocSave(pd, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(pd);
}

void DocumentTest::didOpenSeen(DVDoc doc, int32_t error)
{
  didOpen.push_back({doc, error});
}

void DocumentTest::SetUp()
{
  gCurrent = this;
  YSDocumentController::install();
  installWindowSide(&fullScreenRequests);
  DVAppRegisterNotification(NTF_DVDocDidOpen, 0, reinterpret_cast<void*>(&recordDidOpen), nullptr);
  // The document model's hooks are the suite's for the test; the ones the
  // test does not set stay empty.
  putBackHooks_ = YSHookRegistry::withdrawAll("Doc.");
  YSDocHooks::performAction.install(
      [this](YSDoc* doc, DDAction action) { actions.emplace_back(doc, action); });
  YSDocHooks::runDocumentScripts.install([this](DDDoc) { ++scriptRequests; });
  YSDocHooks::addRecentFile.install([this](const QString& path, bool) { recents.append(path); });
}

void DocumentTest::TearDown()
{
  // The recording hooks capture the fixture, so they go before the documents are closed.
  YSHookRegistry::withdrawAll("Doc.");
  // Unsaved changes of a test are dropped without a prompt.
  for (YSDoc* doc : YSDocumentController::shared().documents())
    doc->close(true);
  removeWindows();
  settle();
  DVAppUnregisterNotification(NTF_DVDocDidOpen, 0, reinterpret_cast<void*>(&recordDidOpen),
                              nullptr);
  removeWindowSide();
  YSDocumentController::uninstall();
  gCurrent = nullptr;
  // The member is emptied before the function runs, so the hooks are put back once at most.
  if (putBackHooks_)
    std::exchange(putBackHooks_, {})();
}

std::string DocumentTest::folder()
{
  if (folder_.empty())
    folder_ = dialog_test::scratchFolder("document");
  return folder_;
}

YSDoc* DocumentTest::openPath(const std::string& path)
{
  DUPathName name = ASPathNameFromString(QString::fromStdString(path));
  DVDoc doc = DVDocOpenFromFile(name, DUGetDefaultFileSys(), nullptr);
  DUFileSysReleasePath(nullptr, name);
  return YSDoc::fromDVDoc(doc);
}

void DocumentTest::settle()
{
  // Deferred deletions are sent explicitly because processEvents alone does not carry them out
  // when no event loop is running.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

} // namespace document_test
