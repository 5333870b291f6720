#include "BuildinTool/BuildinTool.h"

#include "BuildinTool/CropTool.h"
#include "BuildinTool/HandTool.h"
#include "BuildinTool/ImageCommands.h"
#include "BuildinTool/SelectEditTool.h"
#include "BuildinTool/SelectTool.h"
#include "BuildinTool/ZoomTool.h"

namespace {

// Tools that have not landed yet: each keeps its place in the order.
void RegisterSnapshotTool() {}
void RegisterLoupeTool() {}

} // namespace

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
