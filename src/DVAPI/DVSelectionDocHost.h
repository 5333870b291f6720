// What the selection entry points ask of a viewer document, which keeps
// the current selection and runs the server steps around it. The document
// model implements it and installs it at start-up.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

class DVSelectionDocHost {
public:
  virtual ~DVSelectionDocHost() = default;
  // The stored type (-1: none) and data; for a "General" selection these
  // are the General type and record.
  virtual DUAtom selectionType(DVDoc doc) const = 0;
  virtual void* selectionData(DVDoc doc) const = 0;
  // The current data, unwrapped from a "General" selection.
  virtual void* selection(DVDoc doc) const = 0;
  virtual DUBool setSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight) = 0;
  virtual DUBool addToSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight) = 0;
  virtual DUBool removeFromSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight) = 0;
  virtual DUBool clearSelection(DVDoc doc, DUBool highlight) = 0;
  virtual DUBool deleteSelection(DVDoc doc) = 0;
  virtual void copySelection(DVDoc doc) = 0;
  virtual void enumSelection(DVDoc doc, void* proc, void* clientData) = 0;
  virtual void doSelectionProperties(DVDoc doc) = 0;
  virtual void showSelection(DVDoc doc) = 0;
  virtual void enumPageRanges(DVDoc doc, void* proc, void* clientData) = 0;
  // Replaces the authoring chain the selection holds (also inside a
  // "General" one) when its first node changes under the selection.
  virtual void setAuthSelection(DVDoc, void*) {}
};

// Not owned; null uninstalls. Answers the previous one.
DVSelectionDocHost* DVInstallSelectionDocHost(DVSelectionDocHost* host);
DVSelectionDocHost* DVCurrentSelectionDocHost();
