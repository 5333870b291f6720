// What the document model tells the view state that the document core
// keeps for it; the core makes it on first use, and it goes with the
// document.
#pragma once

class QString;

class YSDocViewStateBase {
public:
  virtual ~YSDocViewStateBase() = default;

  // The document's file took a new path (Save As): the views recorded in the
  // old file follow it.
  virtual void fileMoved(const QString& oldPath, const QString& newPath) = 0;
};
