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

// The application class and its aggregate; the other classes register in
// their own files.
void InitJSApp()
{
  JSCreateClass("App", 0);
  JSCreateClass("Aggregate", 0);
}
