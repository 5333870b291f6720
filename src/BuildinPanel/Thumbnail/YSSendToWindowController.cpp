#include "BuildinPanel/Thumbnail/YSSendToWindowController.h"

YSSendToWindowController::YSSendToWindowController() = default;
YSSendToWindowController::~YSSendToWindowController() = default;

bool YSSendToWindowController::initWithDoc(DDDoc pdDoc)
{
  mPdDoc = pdDoc;
  return pdDoc != nullptr;
}

int64_t YSSendToWindowController::runModal()
{
  return 0;
}
