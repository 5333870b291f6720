/*
 * Runs the built-in tools' registration routines, then installs the image floating commands. The
 * call sequence fixes the order of enumeration, so moving a line changes it.
 */
#include "BuildinTool/BuildinTool.h"

#include "BuildinTool/CropTool.h"
#include "BuildinTool/HandTool.h"
#include "BuildinTool/ImageCommands.h"
#include "BuildinTool/LoupeTool.h"
#include "BuildinTool/SelectEditTool.h"
#include "BuildinTool/SelectTool.h"
#include "BuildinTool/SnapshotTool.h"
#include "BuildinTool/ZoomTool.h"

void InitBuildinTool()
{
  RegisterHandTool();
  RegisterSelectTool();
  RegisterSnapshotTool();
  RegisterSelectEditTool();
  RegisterCropTool();
  RegisterZoomInTool();
  RegisterZoomOutTool();
  RegisterZoomDynamicTool();
  RegisterLoupeTool();
  InstallImageFloatingCommands();
}
