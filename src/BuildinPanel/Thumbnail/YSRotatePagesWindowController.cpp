#include "BuildinPanel/Thumbnail/YSRotatePagesWindowController.h"

YSRotatePagesWindowController::YSRotatePagesWindowController() = default;
YSRotatePagesWindowController::~YSRotatePagesWindowController() = default;

int64_t YSRotatePagesWindowController::runModal(DVDoc doc)
{
  return doc ? 0 : -1001;
}
