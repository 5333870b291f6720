// Registration of the script classes with the script engine's table.
#pragma once

// Nothing without the table; otherwise every class in order.
void InitBuildinJS();

void InitJSApp();
void InitJSDoc();
void InitJSData();
void InitJSInfo();
void InitJSIcon();
void InitJSBookmark();
void InitJSFS();
void InitJSIdentity();
void InitJSLink();
void InitJSPlayerInfo();
void InitJSPlayerInfoList();
void InitJSPlugIn();
void InitJSPrintParams();
void InitJSMonitor();
void InitJSMonitors();
void InitJSAlternatePresentations();
void InitJSStream();
