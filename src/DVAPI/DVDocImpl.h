// What the document API asks of an open document. A viewer document handle
// is the document object itself, seen through DVDocImpl; the document model
// implements it.
#pragma once

#include "DVAPI/DVWindowHandle.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

class QString;
class QWidget;
class YSDocUndoList;

class DVDocImpl {
public:
  virtual ~DVDocImpl() = default;

  // Kept by the document; callers do not close it.
  virtual DDDoc pdDoc() const = 0;
  // Empty for a document without a file.
  virtual QString filePath() const = 0;
  // The explicit save path, else the title for temporary and cloud
  // documents, else the file path.
  virtual QString savePath() const = 0;
  virtual QString title() const = 0;
  // The container path of the attach target of a document opened from an
  // attachment; empty otherwise.
  virtual QString attachContainerPath() const = 0;

  // Brings the document's window and tab to the front.
  virtual void show() = 0;
  // The window of the frame that shows the document, or null; by default
  // the handle the document answers.
  virtual QWidget* frameWindow() const { return QWidgetFromDVWindow(frameWindowHandle()); }
  virtual DVWindow frameWindowHandle() const { return nullptr; }

  // Modified, or a new blank document, and not shown from outside.
  virtual bool canSave() const = 0;
  virtual bool isModified() const = 0;
  // Answers whether the save succeeded.
  virtual bool save() = 0;
  // The save-as sheet with local and cloud destinations.
  virtual void saveAsWithCloud() = 0;
  virtual int16_t saveAs(bool withFilters, const char* filterID, bool useDefaults,
                         bool openFile) = 0;
  // Both answer 1 on success, 0 on failure; only the first shows messages.
  virtual int32_t saveToFile(const _t_DDDocSaveParams* params) = 0;
  virtual int32_t saveToFileSilent(const _t_DDDocSaveParams* params) = 0;
  // A document opened from an attachment goes back into its container;
  // true when the container got it, or when there is none.
  virtual bool saveBackToContainer() { return true; }
  // All null and false: back to the document's own cloud item.
  virtual void saveToCloud(const QString& name, const QString& parentPath, void* fileItem,
                           bool saveChanges) = 0;

  virtual void setReadOnly(bool readOnly) = 0;
  virtual bool isReadOnly() const = 0;
  virtual void setTemp(bool temp) = 0;
  virtual bool isTemp() const = 0;
  // Ignores an empty path; makes the extension "pdf".
  virtual void setFromPath(const QString& path) = 0;

  // Opens path in place of this document, in the same tab. A cancelled
  // save prompt sets *cancel to 1 and answers null; the answer is this
  // document itself when path is its own file.
  virtual DVDoc openAnotherFile(DUPathName path, bool noSaveOldFile, DUFileSys fileSys,
                                DUBool* cancel) = 0;

  // The document's undo list; null for documents that keep none.
  virtual YSDocUndoList* undoList() { return nullptr; }
  // The document's text caret flag.
  virtual bool isCaretShown() const { return false; }
  virtual void showCaret(bool) {}
  // Kept by the document; null for documents without one.
  virtual DDWordFinder wordFinder() { return nullptr; }
  // Whether pages are drawn with their line weights.
  virtual bool isShowLineWeights() const { return true; }
  virtual void setShowLineWeights(bool) {}
};

inline DVDocImpl* DVDocToImpl(DVDoc doc)
{
  return reinterpret_cast<DVDocImpl*>(doc);
}

inline DVDoc DVDocFromImpl(DVDocImpl* impl)
{
  return reinterpret_cast<DVDoc>(impl);
}
