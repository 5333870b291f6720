// The served tables with the real password prompt and security dialogs, for
// tests that set password security the way a user does; undone, with every
// document closed, when it goes.
#pragma once

#include "DVAPI/DVCrypt.h"
#include "DVAPI/YSGlobalData.h"
#include "Dialog/YSPasswordPrompt.h"
#include "Dialog/YSSecurityDialogs.h"
#include "Document/YSDocumentController.h"
#include "HFT/HFTInit.h"

class ServedSecurityDialogs {
public:
  ServedSecurityDialogs()
  {
    YSGlobalData::destroySharedForTesting();
    HFTInit();
    YSServePasswordPrompt();
    previous_ = DVInstallSecurityDialogs(&YSSecurityDialogs::shared());
  }
  ~ServedSecurityDialogs()
  {
    YSDocumentController::shared().closeAll();
    DVInstallSecurityDialogs(previous_);
    HFTUnInit();
    YSGlobalData::destroySharedForTesting();
  }
  ServedSecurityDialogs(const ServedSecurityDialogs&) = delete;
  ServedSecurityDialogs& operator=(const ServedSecurityDialogs&) = delete;

private:
  DVSecurityDialogs* previous_ = nullptr;
};
