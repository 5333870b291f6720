#include "BuildinPanel/Thumbnail/YSExtractPagesWindowController.h"

YSExtractPagesWindowController::YSExtractPagesWindowController() = default;
YSExtractPagesWindowController::~YSExtractPagesWindowController() = default;

int64_t YSExtractPagesWindowController::runModal(DVDoc doc)
{
  return doc ? 0 : -1001;
}
