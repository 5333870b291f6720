// The document fixture of the action and panel tests: documents shown in
// frame windows whose page views the viewer layer reaches.
#pragma once

#include "BuildinAction/BuildinAction.h"
#include "BuildinAction/YuActionTargets.h"
#include "DVAPI/DVDocViewHost.h"
#include "DocumentTestSupport.h"
#include "UIDocView/YSDocViewHost.h"

#include <folvane/folvane.h>

#include <QApplication>

namespace action_test {

// The registries keep the first registration: once a process is enough.
inline void registerBuildinActions()
{
  static const bool registered = [] {
    InitBuildinAction();
    return true;
  }();
  (void)registered;
}

// A "Named" action; "N" only when name is given.
inline DDAction newNamedAction(DDDoc pd, const char* name)
{
  DDAction action = DDActionNew(pd, DUAtomFromString("Named"));
  if (name)
    YuSetNameInfoToAction(action, name, pd);
  return action;
}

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
