// Shared set-up of the document model's tests: the registry installed, tab
// contents that host a real page area, the outside procedures recorded, the
// did-open notifications and alerts collected, and everything closed after
// each test.
#pragma once

#include "DialogTestSupport.h"
#include "Document/YSDocProcs.h"

#include <folvane/notify.h>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class YSDoc;

namespace document_test {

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
  std::vector<DidOpen> didOpen;
  QStringList recents;
  std::vector<std::pair<YSDoc*, DDAction>> actions;
  int scriptRequests = 0;
  int fullScreenRequests = 0;
  YSDocProcs procs;

private:
  std::string folder_;
};

} // namespace document_test
