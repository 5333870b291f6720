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

// The classes whose members come with their own objects: each step makes
// its class with the private data its objects carry.
void InitJSApp()
{
  JSCreateClass("App", 0);
  JSCreateClass("Aggregate", 0);
}

void InitJSData()
{
  JSCreateClass("Data", 16);
}

void InitJSIcon()
{
  JSCreateClass("Icon", 16);
}

void InitJSBookmark()
{
  JSCreateClass("Bookmark", 8);
}

void InitJSFS()
{
  JSCreateClass("fullScreenPrefs", 2);
}

void InitJSIdentity()
{
  JSCreateClass("Identity", 4);
}

void InitJSLink()
{
  JSCreateClass("Link", 8);
}

void InitJSStream()
{
  JSCreateClass("Stream", 8);
}
