// Shared set-up of the document model's tests: the registry installed, the
// suite's window side, the outside procedures recorded, the
// did-open notifications and alerts collected, and everything closed after
// each test.
#pragma once

#include "DialogTestSupport.h"
#include "Document/YSDocProcs.h"

#include <folvane/dab.h>
#include <folvane/notify.h>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class YSDoc;

namespace document_test {

// Answers alerts from a script: each alert takes the next button number
// (Cancel, 3, when the script is empty), each confirmation the next yes or
// no (no when empty). Every message is recorded.
class ScriptedAlerts final : public AlertSink {
public:
  ScriptedAlerts();
  ~ScriptedAlerts() override;
  void alertNote(const char* message) override;
  bool alertConfirm(const char* message) override;
  int16_t alert(int32_t iconType, const char* message, const char* button1, const char* button2,
                const char* button3, int32_t beep) override;

  std::deque<int16_t> buttons;
  std::deque<bool> confirms;
  QStringList messages;
  // The icon of each alert (not of notes and confirmations), in order.
  std::vector<int32_t> icons;

private:
  AlertSink* previous_;
};

// The suite's window side: the document suite has none, the presenter's
// suite shows documents in frame windows whose tabs host a real page area
// and counts the full-screen requests.
void installWindowSide(int* fullScreenRequests);
// Deletes the frame windows a test left.
void removeWindows();
void removeWindowSide();

// Edits a fixture through the engine's object layer and writes it back.
void editFile(const std::string& path, const std::function<void(DDDoc, DabDoc, DabObj)>& edit);

struct DidOpen {
  DVDoc doc;
  int32_t error;
};

class DocumentTest : public testing::Test {
public:
  void didOpenSeen(DVDoc doc, int32_t error);

protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh folder for this test's files.
  std::string folder();
  // Opens through the viewer API, as the rest of the application does.
  YSDoc* openPath(const std::string& path);
  // Lets deferred deletions run.
  static void settle();

  dialog_test::NoteRecorder notes;
  ScriptedAlerts alerts;
  std::vector<DidOpen> didOpen;
  QStringList recents;
  std::vector<std::pair<YSDoc*, DDAction>> actions;
  int scriptRequests = 0;
  int fullScreenRequests = 0;

private:
  std::string folder_;
  std::function<void()> putBackHooks_;
};

} // namespace document_test
