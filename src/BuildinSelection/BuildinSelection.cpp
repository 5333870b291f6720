/*
 * Registers the six built-in servers. General may come before those it wraps, because it looks
 * them up by type on each call.
 */
#include "BuildinSelection/BuildinSelection.h"

#include "BuildinSelection/AnnotSelServer.h"
#include "BuildinSelection/AuthoringSelServer.h"
#include "BuildinSelection/GeneralSelServer.h"
#include "BuildinSelection/GraphicSelServer.h"
#include "BuildinSelection/ImageSelServer.h"
#include "BuildinSelection/TextSelServer.h"

void InitBuildinSelection()
{
  RegisterGeneralSelServer();
  RegisterTextSelServer();
  RegisterAnnotSelServer();
  RegisterAuthoringSelServer();
  RegisterImageSelServer();
  RegisterGraphicSelServer();
}
