// The document fixture of the action and panel tests: documents shown in
// frame windows whose page views the viewer layer reaches.
#pragma once

#include "DVAPI/DVDocViewHost.h"
#include "DocumentTestSupport.h"
#include "UIDocView/YSDocViewHost.h"

#include <QApplication>

namespace action_test {

class ShownDocumentTest : public document_test::DocumentTest {
protected:
  void SetUp() override
  {
    DocumentTest::SetUp();
    previousHost_ = DVInstallDocViewHost(&YSDocViewHost::shared());
  }
  void TearDown() override
  {
    DocumentTest::TearDown();
    DVInstallDocViewHost(previousHost_);
  }

  YSDoc* openShown(const std::string& path)
  {
    YSDoc* doc = openPath(path);
    settle();
    return doc;
  }

  static void settle()
  {
    for (int i = 0; i < 10; ++i)
      QApplication::processEvents();
  }

private:
  DVDocViewHost* previousHost_ = nullptr;
};

} // namespace action_test
