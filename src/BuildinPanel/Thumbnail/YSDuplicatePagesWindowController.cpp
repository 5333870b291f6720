#include "BuildinPanel/Thumbnail/YSDuplicatePagesWindowController.h"

YSDuplicatePagesWindowController::YSDuplicatePagesWindowController() = default;
YSDuplicatePagesWindowController::~YSDuplicatePagesWindowController() = default;

int64_t YSDuplicatePagesWindowController::runModal(DVDoc doc)
{
  return doc ? 0 : -1001;
}
