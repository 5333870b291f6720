/*
 * Keeps the one process-wide cloud drive pointer, null until set.
 */
#include "Document/YSCloudDrive.h"

namespace {
YSCloudDrive* gDrive = nullptr;
}

void YSSetCloudDrive(YSCloudDrive* drive)
{
  gDrive = drive;
}

YSCloudDrive* YSGetCloudDrive()
{
  return gDrive;
}
