#include "BuildinSelection/BuildinSelection.h"

#include "BuildinSelection/AnnotSelServer.h"
#include "BuildinSelection/GeneralSelServer.h"

namespace {

// Servers that have not landed yet: each keeps its place in the order.
void RegisterTextSelServer() {}
void RegisterAuthoringSelServer() {}
void RegisterImageSelServer() {}
void RegisterGraphicSelServer() {}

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
