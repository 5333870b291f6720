#include "BuildinPanel/Thumbnail/YSSwapPagesWindowController.h"

YSSwapPagesWindowController::YSSwapPagesWindowController() = default;
YSSwapPagesWindowController::~YSSwapPagesWindowController() = default;

int64_t YSSwapPagesWindowController::runModal(DVDoc doc)
{
  return doc ? 0 : -1001;
}
