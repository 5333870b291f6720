// The JavaScript action type: the viewer performs an action whose /JS is a
// script by running it in its document's engine, inside an event of its
// own and under the bounds every document script runs under (the shared
// time and memory budget, the watchdog, no menu item that acts for the
// user, the alert limit).
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

class QByteArray;

// What performing needs of the host, taken from its tables.
struct EScriptActionImports {
  DUAtom (*atomFromString)(const char* name) = nullptr;
  DDDoc (*docOf)(DVDoc doc) = nullptr;
  DabObj (*actionObject)(DDAction action) = nullptr;
  DabObj (*dictGet)(DabObj dict, DUAtom key) = nullptr;
  int32_t (*objType)(DabObj obj) = nullptr;
  const char* (*stringValue)(DabObj obj, int32_t* length) = nullptr;
  DUStm (*streamOpen)(DabObj stream, int32_t mode) = nullptr;
  size_t (*streamRead)(char* buffer, size_t itemSize, size_t count, DUStm stm) = nullptr;
  void (*streamClose)(DUStm stm) = nullptr;
};

// The script of an action (a string or a stream), cut at the size any
// document script may have; empty when it has none.
QByteArray EScriptActionScript(const EScriptActionImports& host, DDAction action);

// Runs the script in the document's engine, in the document's current event
// (a page opening) or else in a "Link" "Mouse Up" event of its own; false
// when scripts are off or the script failed or was stopped.
bool EScriptRunAction(DDDoc doc, const QByteArray& script);
