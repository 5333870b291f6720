#include "BuildinPanel/Thumbnail/YSDeletePagesWindowController.h"

YSDeletePagesWindowController::YSDeletePagesWindowController() = default;
YSDeletePagesWindowController::~YSDeletePagesWindowController() = default;

int64_t YSDeletePagesWindowController::runModal(DVDoc doc)
{
  return doc ? 0 : -1001;
}
