// The app methods that reach the viewer's menus and tool bar, and the
// procedures of the menu items scripts add.
#pragma once

#include "JavaScript/ESHFT.h"

DUBool JSAppAddMenuItem(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                        ESValue* result);
DUBool JSAppAddSubMenu(ESContext cx, ESObject object, int32_t argc, ESValue* argv, ESValue* result);
DUBool JSAppAddToolButton(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                          ESValue* result);
DUBool JSAppExecMenuItem(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                         ESValue* result);
DUBool JSAppHideMenuItem(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                         ESValue* result);
DUBool JSAppHideToolbarButton(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                              ESValue* result);
DUBool JSAppRemoveToolButton(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                             ESValue* result);
DUBool JSAppListMenuItems(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                          ESValue* result);
DUBool JSAppPopUpMenu(ESContext cx, ESObject object, int32_t argc, ESValue* argv, ESValue* result);
DUBool JSAppPopUpMenuEx(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                        ESValue* result);

// For the application-quit notification: drops the process-wide list of
// item scripts; the items that still run a script keep it.
void JSAppWillQuit(void* clientData);
