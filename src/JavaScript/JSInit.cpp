/*
 * Registers the script classes once the engine's table is known to exist; InitJSIdentity, among
 * others, dereferences it unchecked.
 */
#include "JavaScript/JSInit.h"

#include "JavaScript/JSCommon.h"

void InitBuildinJS()
{
  if (!JSEngine())
    return;
  InitJSApp();
  InitJSDoc();
  InitJSData();
  InitJSInfo();
  InitJSIcon();
  InitJSBookmark();
  InitJSFS();
  InitJSIdentity();
  InitJSLink();
  InitJSPlayerInfo();
  InitJSPlayerInfoList();
  InitJSPlugIn();
  InitJSPrintParams();
  InitJSMonitor();
  InitJSMonitors();
  InitJSAlternatePresentations();
  InitJSStream();
}
