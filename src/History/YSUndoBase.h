// An entry of a document's undo list: one change, or a group of changes
// undone and redone as one step.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <memory>

class YSUndoBase {
public:
  virtual ~YSUndoBase() = default;

  virtual bool canUndo() { return false; }
  virtual bool canRedo() { return false; }
  virtual bool undo() { return true; }
  virtual bool redo() { return true; }
  // Null strings when there is no title.
  virtual QString getUndoTitle() { return {}; }
  virtual QString getRedoTitle() { return {}; }
  // False when the entry cannot survive the save of the engine document;
  // scratch is a document the entry may move its objects into meanwhile.
  virtual bool pdDocWillSave(DDDoc /*scratch*/) { return true; }
  virtual void pdDocDidSave(DDDoc /*scratch*/) {}
  // The document is going away: entries that remember it forget it.
  virtual void forgetDoc() {}
};

using YSUndoRef = std::shared_ptr<YSUndoBase>;
