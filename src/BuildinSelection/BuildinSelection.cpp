#include "BuildinSelection/BuildinSelection.h"

#include "BuildinSelection/AnnotSelServer.h"
#include "BuildinSelection/GeneralSelServer.h"
#include "BuildinSelection/GraphicSelServer.h"
#include "BuildinSelection/ImageSelServer.h"
#include "BuildinSelection/TextSelServer.h"

namespace {

// Servers that have not landed yet: each keeps its place in the order.
void RegisterAuthoringSelServer() {}

} // namespace

void InitBuildinSelection()
{
  RegisterGeneralSelServer();
  RegisterTextSelServer();
  RegisterAnnotSelServer();
  RegisterAuthoringSelServer();
  RegisterImageSelServer();
  RegisterGraphicSelServer();
}
